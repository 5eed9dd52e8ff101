// The lister process and its connections against the stand-in lister.
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "ListerConnection.h"
#include "ListerMessages.h"
#include "ListerProcess.h"
#include "RequestGuard.h"
#include "lister_support.h"

using VelmorCompilers::Listers::ListerConnection;
using VelmorCompilers::Listers::ListerProcess;
using VelmorCompilers::Listers::ReportConnection;
using VelmorCompilers::Sockets::Socket;
using Lines = std::vector<std::string>;

namespace {

const char kClass[] = "TransformationReport";
const char kLibrary[] = "libzqlisting.so.1";
const char kStylesheet[] = "zqlisting.xsl";

}  // namespace

// A missing slash is added to the two paths, "/t" becoming "/t/", and an existing one is not
// doubled. The HTML path is passed along only when HTML is requested.
TEST_F(ListerTest, ArgumentVectorWithAndWithoutHtml) {
  struct Case {
    bool html;
    const char* transformPath;
    const char* libPath;
    Lines expected;
  };
  const Case cases[] = {
      {false, "/t", "/l/", {"-qtransformer=/x/xalan", "-qtransformpath=/t/", "-qlibpath=/l/"}},
      {true, "/t/", "/l", {"-qtransformer=/x/xalan", "-qtransformpath=/t/", "-qlibpath=/l/", "-qgenhtml",
                           "-qgenhtmlpath=/g/genhtml"}},
  };
  for (const Case& c : cases) {
    // The log grows with each run, so it is removed to keep the earlier case's arguments out of
    // the count below.
    std::remove(logPath().c_str());
    std::string listerPath = lister();
    EXPECT_EQ(runAsDriver([&] {
                // Construction starts the lister and destruction ends it, so the log is complete
                // once runAsDriver returns.
                delete new ListerProcess(listerPath.c_str(), "/x/xalan", c.transformPath, c.libPath, c.html,
                                         "/g/genhtml");
                return 0;
              }),
              0);
    Lines argv = logLinesStartingWith("argv[");
    // Two more than expected: the program path and the -qsocket argument. The socket's name
    // changes from run to run, so for that argument the first 12 characters alone are compared.
    ASSERT_EQ(argv.size(), c.expected.size() + 2) << c.html;
    EXPECT_EQ(argv[0], "0] " + listerPath);
    EXPECT_EQ(argv[1].compare(0, 12, "1] -qsocket="), 0) << argv[1];
    for (std::size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_EQ(argv[i + 2], std::to_string(i + 2) + "] " + c.expected[i]);
  }
}

TEST_F(ListerTest, OneReportInOrderWithTheSemaphoreRaisedForEachRequest) {
  std::string listerPath = lister();
  std::string reportFile = path("a.xml");
  EXPECT_EQ(runAsDriver([&] {
              auto* process = new ListerProcess(listerPath.c_str(), "x", "t", "l", false, "g");
              // Each step returns its own status, so a failure shows how far the driver got.
              if (std::strlen(process->getName()) == 0) return 2;
              auto* connection = new ListerConnection(process->getName());
              if (!connection->isConnected()) return 3;
              ReportConnection* report =
                  connection->createReport(kClass, kLibrary, kStylesheet, 3u, reportFile.c_str());
              if (!report->isConnected() || report->getReportId() != 1) return 4;
              // The order of the deletes gives the order in the log: the report sends its close
              // request, the connection its disconnect request, and the process the final stop.
              delete report;
              delete connection;
              delete process;
              return 0;
            }),
            0);
  // The second record is compared with itself because it holds the varying socket name. sem=1 on a
  // request shows that the semaphore was raised when the lister handled it.
  EXPECT_EQ(records(), (Lines{"argv[0] " + listerPath, records()[1], "argv[2] -qtransformer=x",
                              "argv[3] -qtransformpath=t/", "argv[4] -qlibpath=l/",
                              "create size=524 sem=1 flags=3 class=TransformationReport "
                              "library=libzqlisting.so.1 stylesheet=zqlisting.xsl file=" + reportFile,
                              "report 1", "close size=8 sem=1 report=1", "disconnect size=8 sem=1", "stop",
                              "ack"}));
  EXPECT_EQ(driverErrors(), "");
}

TEST_F(ListerTest, TracesOfSemaphoresAndSocketsInOrder) {
  std::string listerPath = lister();
  EXPECT_EQ(runAsDriver([&] {
              auto* process = new ListerProcess(listerPath.c_str(), "x", "t", "l", false, "g");
              // Set after the lister has been started, so that the start itself leaves no lines in
              // the trace.
              setenv("DBG_SEM", "", 1);
              setenv("DBG_SOC", "1", 1);
              auto* connection = new ListerConnection(process->getName());
              delete connection->createReport(kClass, kLibrary, kStylesheet, 1u, "a.xml");
              delete connection;
              delete process;
              return 0;
            }),
            0);
  // Descriptors and set identifiers vary; the shape of each line does not.
  std::string trace = driverErrors();
  std::vector<std::string> shapes;
  std::size_t start = 0;
  while (start < trace.size()) {
    std::size_t end = trace.find('\n', start);
    std::string line = trace.substr(start, end - start);
    start = end + 1;
    // The varying number is the last word of a line, so cutting at the last space leaves "SEM::
    // Set of semaphore set" and the like. Byte counts stand earlier in the line and are still
    // compared.
    shapes.push_back(line.substr(0, line.find_last_of(' ')));
  }
  // The connection and the report each have a semaphore set of their own, hence the two creations.
  // Every request is a raise, a send and a wait, and the 148-byte reply is read after the wait.
  // The report's set goes before the connection's, and the last two lines are the stop byte and
  // its acknowledgement.
  EXPECT_EQ(shapes, (Lines{
                        "SEM:: Creation of semaphore set",
                        "SEM:: Set of semaphore set",
                        "SOC:: 524 bytes sending on socket",
                        "SEM:: Wait of semaphore set",
                        "SOC:: 148 bytes received on socket",
                        "SEM:: Creation of semaphore set",
                        "SEM:: Set of semaphore set",
                        "SOC:: 8 bytes sending on socket",
                        "SEM:: Wait of semaphore set",
                        "SEM:: Destruction of semaphore set",
                        "SEM:: Set of semaphore set",
                        "SOC:: 8 bytes sending on socket",
                        "SEM:: Wait of semaphore set",
                        "SEM:: Destruction of semaphore set",
                        "SOC:: 1 bytes sending on socket",
                        "SOC:: 8 bytes received on socket",
                    }))
      << trace;
}

// Every failure of the lister ends the run without a hang; the driver goes
// on without reports and still stops the lister.
TEST_F(ListerTest, FailingListersNeverHangTheDriver) {
  struct Case {
    const char* mode;
    // Whether the lister delivers a name, and below it whether a connection can be made without an
    // exception. An empty name counts as connecting: the constructor does not throw, but the
    // report is not connected.
    bool named;
    bool connects;
    const char* errors;
  };
  const Case cases[] = {
      {"empty-name", false, true, ""},
      {"no-hello", false, true, ""},
      {"not-listening", true, false, "Call to connect failed"},
      {"die-mid-request", true, true, ""},
      {"late-ack", true, true, ""},
      {"missing", false, true, "1501-221"},
  };
  // One log for every case: the teardown checks every set the cases made.
  for (const Case& c : cases) {
    setenv("STANDIN_LISTER_MODE", c.mode, 1);
    std::string listerPath = std::string(c.mode) == "missing" ? path("missing/zqclist") : lister();
    int status = runAsDriver([&] {
      // Declared outside the try block, so the lister is stopped after a failed connection as
      // well.
      ListerProcess process(listerPath.c_str(), "x", "t", "l", false, "g");
      if ((std::strlen(process.getName()) != 0) != c.named) return 2;
      try {
        ListerConnection connection(process.getName());
        ReportConnection* report = connection.createReport(kClass, kLibrary, kStylesheet, 1u, "a.xml");
        bool reported = report->isConnected();
        delete report;
        // In late-ack mode the report itself works and the delay comes at the stop; in the other
        // modes no report may be connected.
        if (reported != (c.mode == std::string("late-ack"))) return 3;
      } catch (Socket::SocketError* error) {
        std::fprintf(stderr, "%s\n", error->getMessage());
        delete error;
        if (c.connects) return 4;
      }
      return 0;
    });
    EXPECT_EQ(status, 0) << c.mode;
    if (*c.errors != '\0') {
      EXPECT_NE(driverErrors().find(c.errors), std::string::npos) << c.mode << ": " << driverErrors();
    }
    unsetenv("STANDIN_LISTER_MODE");
  }
}

TEST_F(ListerTest, ReportFileNameTooLongForItsFieldIsRefusedNotCut) {
  std::string listerPath = lister();
  // 200 characters do not fit the 128-byte file field of the create request.
  std::string longName(200, 'n');
  EXPECT_EQ(runAsDriver([&] {
              ListerProcess process(listerPath.c_str(), "x", "t", "l", false, "g");
              ListerConnection connection(process.getName());
              ReportConnection* report = connection.createReport(kClass, kLibrary, kStylesheet, 1u, longName.c_str());
              bool connected = report->isConnected();
              delete report;
              return connected ? 1 : 0;
            }),
            0);
  // No create record reached the lister, so the name was refused before sending. The message
  // carries the full name.
  EXPECT_EQ(logLinesStartingWith("create").size(), 0u);
  EXPECT_EQ(driverErrors(), "Report text too long for the lister: " + longName + "\n");
}
