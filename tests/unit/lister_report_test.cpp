// Report proxies and the remote-call stubs against the stand-in lister.
#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "ListerConnection.h"
#include "ListerProcess.h"
#include "TransformationReport.h"
#include "lister_support.h"

using VelmorCompilers::Listers::ListerConnection;
using VelmorCompilers::Listers::ListerProcess;
using VelmorCompilers::Listers::ListingBase;
using VelmorCompilers::Listers::TransformationReport;
using Lines = std::vector<std::string>;

namespace {

// The records after the lister's start (its argument vector).
Lines exchanges(const Lines& records) {
  // Lines shorter than five characters are kept, since compare then sees a shorter text that
  // cannot equal the prefix. With the argument vector gone, the first record left in a connected
  // run is the first "create", so tests can index the result directly.
  Lines lines;
  for (const std::string& line : records)
    if (line.compare(0, 5, "argv[") != 0) lines.push_back(line);
  return lines;
}

}  // namespace

// Test bodies run in a child process, where a failed gtest check would never reach the parent's
// result. They therefore return 0 for success and a different small number for each failed step,
// and the test compares that status with 0.
class ReportTest : public ListerTest {
 protected:
  // Starts the lister and connects, runs `body` on the connection, then
  // ends as the exit routine does.
  int withLister(const std::function<int(ListerConnection*)>& body) {
    // The path is kept in a named string because only its c_str() pointer is handed on, and that
    // must stay valid while the body runs.
    std::string listerPath = lister();
    return runAsDriver([&] {
      auto* process = new ListerProcess(listerPath.c_str(), "x", "t", "l", false, "g");
      auto* connection = new ListerConnection(process->getName());
      int status = body(connection);
      // The connection goes before the process: its disconnect record has to precede the "stop"
      // and "ack" that end the expected logs.
      delete connection;
      delete process;
      return status;
    });
  }
};

TEST_F(ReportTest, SourceReportRecordsInOrder) {
  EXPECT_EQ(withLister([](ListerConnection* connection) {
              // Held and deleted through the base pointer, so the "close" record below also shows
              // that the derived report is destroyed properly that way.
              ListingBase* report = new TransformationReport(connection, 6u, "a.xml");
              auto* transformation = static_cast<TransformationReport*>(report);
              transformation->setListingOptions("LISTFMT=XML=*", "LISTFMT=XML");
              transformation->sendStylesheet("my.xsl", "");
              transformation->sendCommandLine("zqc a.c -qlistfmt=xml ");
              delete report;
              return 0;
            }),
            0);
  EXPECT_EQ(exchanges(records()),
            (Lines{"create size=524 sem=1 flags=6 class=TransformationReport library=libzqlisting.so.1 "
                   "stylesheet=zqlisting.xsl file=a.xml",
                   "report 1",
                   "listing-options size=44 sem=1 report=1 length1=13 length2=11 text1=LISTFMT=XML=* "
                   "text2=LISTFMT=XML",
                   "call size=16 sem=1 report=1 function=25 count=2",
                   "arg size=30 kind=1 index=0 text=my.xsl",
                   "arg size=24 kind=1 index=1 text=",
                   "call size=16 sem=1 report=1 function=24 count=1",
                   "arg size=46 kind=1 index=0 text=zqc a.c -qlistfmt=xml ",
                   "close size=8 sem=1 report=1",
                   "disconnect size=8 sem=1",
                   "stop",
                   "ack"}));
}

TEST_F(ReportTest, TwoReportsHoldTheirOwnConnections) {
  EXPECT_EQ(withLister([](ListerConnection* connection) {
              ListingBase* first = new TransformationReport(connection, 1u, "a.xml");
              ListingBase* link = new TransformationReport(connection, 1u, "b.xml", "ipalink");
              // The first report is closed while the second is still to be used. The later call
              // must go out under report=2, so closing one proxy may not end the connection that
              // the other one uses.
              delete first;
              static_cast<TransformationReport*>(link)->sendCommandLine("ld");
              delete link;
              return 0;
            }),
            0);
  // Two pairs of "create" and "report" fill 0 to 3, the first close is 4, the call and its
  // argument are 5 and 6, and the second close is 7. Disconnect, stop and ack make up the eleven.
  Lines lines = exchanges(records());
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[4], "close size=8 sem=1 report=1");
  EXPECT_EQ(lines[5], "call size=16 sem=1 report=2 function=24 count=1");
  EXPECT_EQ(lines[7], "close size=8 sem=1 report=2");
}

TEST_F(ReportTest, ListingFormatFromTheListerOrFixedTextsWithoutIt) {
  EXPECT_EQ(withLister([](ListerConnection* connection) {
              TransformationReport report(connection, 1u, "a.xml");
              std::string first, second;
              report.getListingFormat(first, second, false);
              // These two texts are the lister's own answer; they also leave both strings filled,
              // so the next step can show that the fallback overwrites the first and empties the
              // second.
              if (first != "FIRST" || second != "SECOND") return 2;
              // Not connected: a proxy without connection, which deletes nothing.
              ListingBase unconnected(connection, nullptr);
              // The pair "a", "b" is neither sent nor remembered: the fixed text that follows
              // shows no trace of it, and the log holds no listing-options record.
              unconnected.setListingOptions("a", "b");
              unconnected.getListingFormat(first, second, false);
              if (first != "LISTFMT=XML=NOINLINES:NOTRANSFORMS:NODATA:NOPDF:VERSION=V1" || !second.empty())
                return 3;
              // The last parameter selects the notation of the fixed text: false gives the form
              // with equals signs and colons, true the form in parentheses.
              unconnected.getListingFormat(first, second, true);
              if (first != "LISTFMT(XML(NOINLINES),(NOTRANSFORMS),(NODATA),(NOPDF),VERSION(V1))") return 4;
              if (unconnected.queryBaseId(2) != 0) return 5;
              return 0;
            }),
            0);
  Lines lines = exchanges(records());
  // Of the three requests for the format only the connected report's reaches the lister, hence
  // exactly one record.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "listing-format size=8 sem=1 report=1"), 1);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) { return line.compare(0, 15, "listing-options") == 0; }),
            0);
}

TEST_F(ReportTest, IdCountersStartAtTheBaseAndAreSharedByEveryReport) {
  EXPECT_EQ(withLister([](ListerConnection* connection) {
              TransformationReport first(connection, 1u, "a.xml");
              TransformationReport second(connection, 1u, "b.xml");
              // Each function has a counter of its own, shared by all reports. Function 2 yields
              // 11 and then 12 although the second call comes from another report, while function
              // 5 starts again at 11.
              if (first.remoteCall2(1, 2, 3) != 11) return 2;
              if (second.remoteCall2(4, 5, 6) != 12) return 3;
              if (second.remoteCall5("text") != 11) return 4;
              return 0;
            }),
            0);
  Lines lines = exchanges(records());
  // The base is asked for once per function, by whichever report calls it first: report 1 for
  // function 2 and report 2 for function 5.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "base-id size=12 sem=1 report=1 function=2"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "base-id size=12 sem=1 report=2 function=5"), 1);
  // The new id travels in front of the caller's parameters, so remoteCall2(4, 5, 6) becomes four
  // arguments: 12 at index 0 and the 6 at index 3.
  auto call = std::find(lines.begin(), lines.end(), "call size=16 sem=1 report=2 function=2 count=4");
  ASSERT_NE(call, lines.end());
  EXPECT_EQ(*(call + 1), "arg size=24 kind=7 index=0 value=12");
  EXPECT_EQ(*(call + 4), "arg size=24 kind=7 index=3 value=6");
}

TEST_F(ReportTest, InternedKeysAreSentOnceAndNeverConfused) {
  EXPECT_EQ(withLister([](ListerConnection* connection) {
              TransformationReport report(connection, 1u, "a.xml");
              unsigned first = report.remoteCall1("key");
              if (first != 11 || report.remoteCall1("key") != first) return 2;
              // (12, 3) and (1, 23) are two keys.
              unsigned a = report.remoteCall8(12, 3, 0, 0, 0, 0, 0, 0, -1, 2);
              // Joined without a separator both pairs would read "123", so equal ids here would
              // mean that the key is built ambiguously.
              unsigned b = report.remoteCall8(1, 23, 0, 0, 0, 0, 0, 0, 5, 6);
              // Only the first two parameters form the key. The eight that follow differ from the
              // first call, yet the old id comes back and nothing new is sent.
              if (a == b || report.remoteCall8(12, 3, 9, 9, 9, 9, 9, 9, 9, 9) != a) return 3;
              report.remoteCall11(5, "defined");
              report.remoteCall11(5, "again");
              return 0;
            }),
            0);
  Lines lines = exchanges(records());
  auto count = [&](const std::string& prefix) {
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& line) { return line.compare(0, prefix.size(), prefix) == 0; });
  };
  // The blank at the end of the prefix keeps function=11 from being counted as function=1.
  EXPECT_EQ(count("call size=16 sem=1 report=1 function=1 "), 1);
  EXPECT_EQ(count("lookup size=16 sem=1 report=1 function=1 count=1"), 1);
  EXPECT_EQ(count("call size=16 sem=1 report=1 function=8 count=11"), 2);
  // One lookup per new key, carrying just the two key parameters; the third call is answered
  // without asking the lister again.
  EXPECT_EQ(count("lookup size=16 sem=1 report=1 function=8 count=2"), 2);
  EXPECT_EQ(count("call size=16 sem=1 report=1 function=11 count=2"), 1);
  // For function 11 the first text given for a key stays: "again" is dropped together with its
  // whole call.
  EXPECT_EQ(count("arg size=31 kind=1 index=1 text=defined"), 1);
  // Index 0 holds the id, so index 9 is the ninth parameter, the -1 of the first call, which must
  // arrive with its sign.
  EXPECT_EQ(count("arg size=24 kind=9 index=9 value=-1"), 1);
}

TEST_F(ReportTest, CallZeroSendsTheLocalTimeInPlaceOfItsLastParameter) {
  EXPECT_EQ(withLister([](ListerConnection* connection) {
              TransformationReport report(connection, 1u, "a.xml");
              report.remoteCall0(-1, "name", "", "ignored");
              return 0;
            }),
            0);
  Lines lines = exchanges(records());
  auto call = std::find(lines.begin(), lines.end(), "call size=16 sem=1 report=1 function=0 count=4");
  ASSERT_NE(call, lines.end());
  // No id is put in front here, so index 0 is the first parameter itself. It is sent as an
  // unsigned 32-bit number, which turns -1 into 4294967295.
  EXPECT_EQ(*(call + 1), "arg size=24 kind=6 index=0 value=4294967295");
  EXPECT_EQ(*(call + 2), "arg size=28 kind=1 index=1 text=name");
  // The time differs from run to run, so only its shape is checked: three pairs of digits, three
  // more, and a word without blanks. The size is left open because that word can vary in length.
  EXPECT_TRUE(std::regex_match(*(call + 4), std::regex("arg size=\\d+ kind=1 index=3 text=\\d\\d/\\d\\d/\\d\\d "
                                                       "\\d\\d:\\d\\d:\\d\\d \\S+")))
      << *(call + 4);
}

// An empty lister name: no exchange reaches anybody, and nothing hangs.
TEST_F(ReportTest, NotConnectedReportsSendNothing) {
  // Set before the child is started, so that the lister inherits it; TearDown removes it again.
  setenv("STANDIN_LISTER_MODE", "empty-name", 1);
  EXPECT_EQ(withLister([](ListerConnection* connection) {
              TransformationReport report(connection, 1u, "a.xml");
              report.setListingOptions("a", "b");
              report.sendCommandLine("zqc");
              // Without a lister the ids still count, starting from a base of zero, so each
              // function's first id is 1.
              if (report.remoteCall2(1, 2, 3) != 1 || report.remoteCall1("k") != 1) return 2;
              return report.isConnected() ? 3 : 0;
            }),
            0);
  // Not even a disconnect is recorded; only the end of the process itself leaves a trace.
  EXPECT_EQ(exchanges(records()), (Lines{"stop", "ack"}));
}
