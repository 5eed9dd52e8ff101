// Parsing -qlistfmt and -qoptfile words into the repository: what each word
// stores, what it reports, and which words are handed back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CandCPPOptionsRepository.h"
#include "option_test_support.h"

namespace {

using namespace VelmorCompilers::OptionProcessors::Version6;

// Rows with an empty remaining list show that a word can be reported and still be consumed:
// -qoptfile= is reported and gone, while a bare -qoptfile is both reported and handed back. Short
// spellings count too: -qlistf is taken as listfmt, but -qlist and -qoptfil come back without a
// report. Reports name the keyword as typed, so XML stays in upper case.
TEST(ListfmtParse, ReportsAndRemainingWordsByWord) {
  struct Case {
    std::vector<std::string> words;
    // Words that neither listfmt nor optfile claimed, in the order given.
    std::vector<std::string> remaining;
    // Expected log lines in order of reporting. One word can give several, as xml=inlines=yes
    // does: first the refused suboption list of inlines, then the leftover =yes as an unknown
    // suboption of xml.
    std::vector<std::string> reports;
  } cases[] = {
      {{"-qlistfmt"}, {}, {"invalidOptionSyntax(listfmt)"}},
      {{"-qlistfmt:xml"}, {}, {"invalidOptionSyntax(listfmt)"}},
      {{"-qlistfmt=pdf"}, {}, {"unrecognizedSuboption(listfmt,pdf)"}},
      {{"-qlistf=XML=foo:bar"}, {}, {"unrecognizedSuboption(XML,foo)", "unrecognizedSuboption(XML,bar)"}},
      {{"-qlistfmt=xml=inlines=yes"}, {}, {"suboptionsNotAllowed(inlines)", "unrecognizedSuboption(xml,=yes)"}},
      {{"-qlistfmt=xml=version:inlines"}, {}, {"invalidOptionSyntax(version)"}},
      {{"-qlistfmt=xml=version="}, {}, {"invalidOptionSyntax(version)"}},
      {{"-qlistfmt=xml=version=v2"}, {}, {"unrecognizedSuboption(version,v2)"}},
      {{"-qlistfmt=xml=filename:pdf"}, {}, {"invalidOptionSyntax(filename)"}},
      {{"-qlistfmt=xml=inlines :pdf"}, {}, {"unrecognizedSuboption(xml,inlines )"}},
      {{"-qlistfmt=xml=inlines:html=foo"}, {}, {"unrecognizedSuboption(html,foo)"}},
      {{"-qlistfmt=xml=stylesheet='s.xsl"},
       {},
       {"unterminatedQuote('s.xsl)", "invalidOptionSyntax(stylesheet)"}},
      {{"-qlistfmt=xml=filename='a'b"}, {}, {"textAfterQuotedValue(b)", "invalidOptionSyntax(filename)"}},
      {{"-qlistfmt=xml=filename:foo", "-qlistfmt=html=bar"},
       {},
       {"invalidOptionSyntax(filename)", "unrecognizedSuboption(xml,foo)", "unrecognizedSuboption(html,bar)"}},
      {{"-qlistfmt=xml=foo", "-qlistfmt=html=bar"},
       {},
       {"unrecognizedSuboption(xml,foo)", "unrecognizedSuboption(html,bar)"}},
      {{"-qnolistfmt=xml", "-qlist=xml", "-qnooptfile"}, {"-qnolistfmt=xml", "-qlist=xml", "-qnooptfile"}, {}},
      {{"-qoptfile", "-qoptfile:x"},
       {"-qoptfile", "-qoptfile:x"},
       {"invalidOptionSyntax(optfile)", "invalidOptionSyntax(optfile)"}},
      {{"-qoptfile="}, {}, {"invalidOptionSyntax(optfile)"}},
      {{"-qoptfile=a", "-qoptfile"}, {}, {}},
      {{"-qoptfil=a"}, {"-qoptfil=a"}, {}},
      {{"-qlistfmt=xml=all:noinlines", "-qLISTFMT=NoXML=NoInLiNeS"}, {}, {}},
  };
  // Each row gets its own ParseRun and so a fresh repository. This matters for the row
  // -qoptfile=a, -qoptfile, where the bare keyword goes unreported because the same run already
  // holds a value.
  for (const Case& c : cases) {
    ParseRun run(c.words);
    std::string name = c.words[0];
    EXPECT_EQ(run.remaining, c.remaining) << name;
    EXPECT_EQ(run.log.lines, c.reports) << name;
  }
}

// Two repositories exist side by side and only the first one parses. If the groups found their
// contents through anything shared, the pdf setting would show up in the second one as well.
TEST(ListfmtParse, AGroupParseReachesItsOwnMembers) {
  CLPContext context(1, 8, nullptr, 3);
  CLPContext* saved = currentContext;
  // The global pointer now refers to a local object, so it has to be put back before the test
  // returns. The checks in between are EXPECT_ ones, which let control reach that last line even
  // when they fail.
  currentContext = &context;
  CandCPPOptionsRepository first;
  CandCPPOptionsRepository second;
  // The text starts after the "-q", which is where ParseRun also places the cursor. Both cursor
  // and argv point into this string, so it must stay alive and unchanged during the parse.
  std::string word = "listfmt=xml";
  const char* cursor = word.c_str();
  char* argv[] = {&word[0]};
  int index = 0;
  DeferredWords deferredWords;
  EXPECT_TRUE(first.getListfmt().parse(deferredWords, cursor, 1, argv, index));
  EXPECT_TRUE(first.getXmlPdf().getValue());
  EXPECT_FALSE(second.getXmlPdf().getValue());
  currentContext = saved;
}

// Both groups are named without a list, yet only xml, the last one, gets its contents switched on;
// html is on and specified while its inlines stay off. The extra text follows the same split:
// "xml" for xml and empty for html.
TEST(ListfmtParse, AGroupAloneTurnsItsContentsOnUnspecified) {
  ParseRun run({"-qlistfmt=html:xml"});
  CandCPPOptionsRepository& r = run.repository;
  EXPECT_TRUE(r.getListfmt().getInfo().isSpecified());
  EXPECT_EQ(r.getListfmt().getInfo().getLevel(), 3u);
  EXPECT_TRUE(r.getHtml().getValue());
  EXPECT_TRUE(r.getHtml().getInfo().isSpecified());
  EXPECT_EQ(r.getHtml().getInfo().getSpelling(), "html");
  EXPECT_FALSE(r.getHtmlInlines().getValue());
  EXPECT_TRUE(r.getXml().getValue());
  EXPECT_EQ(r.getXml().getInfo().getExtraText(), "xml");
  EXPECT_EQ(r.getHtml().getInfo().getExtraText(), "");
  // Contents that a group switches on by itself have a true value but stay unspecified at level 0.
  // This keeps them apart from contents the user typed, and it is why -qlistfmt=xml regenerates as
  // just that word and not with four contents listed.
  for (const OptionInfo* info : {&r.getXmlTransforms().getInfo(), &r.getXmlInlines().getInfo(),
                                 &r.getXmlData().getInfo(), &r.getXmlPdf().getInfo()}) {
    EXPECT_FALSE(info->isSpecified());
    EXPECT_EQ(info->getLevel(), 0u);
  }
  EXPECT_TRUE(r.getXmlTransforms().getValue() && r.getXmlInlines().getValue() && r.getXmlData().getValue() &&
              r.getXmlPdf().getValue());
}

// The four contents of a group, as "TIDP" letters: upper case when on, a dot
// when off; then "*" for each specified content.
std::string contents(CandCPPOptionsRepository& r, bool html) {
  // The order transforms, inlines, data, pdf has to match the letters of "TIDP" and the order of
  // the specified array below, since all three are read with the same index.
  bool values[] = {html ? r.getHtmlTransforms().getValue() : r.getXmlTransforms().getValue(),
                   html ? r.getHtmlInlines().getValue() : r.getXmlInlines().getValue(),
                   html ? r.getHtmlData().getValue() : r.getXmlData().getValue(),
                   html ? r.getHtmlPdf().getValue() : r.getXmlPdf().getValue()};
  bool specified[] = {html ? r.getHtmlTransforms().getInfo().isSpecified() : r.getXmlTransforms().getInfo().isSpecified(),
                      html ? r.getHtmlInlines().getInfo().isSpecified() : r.getXmlInlines().getInfo().isSpecified(),
                      html ? r.getHtmlData().getInfo().isSpecified() : r.getXmlData().getInfo().isSpecified(),
                      html ? r.getHtmlPdf().getInfo().isSpecified() : r.getXmlPdf().getInfo().isSpecified()};
  // The result is eight characters long, four letters or dots and then four marks or blanks. With
  // inlines and pdf typed for xml it is ".I.P * *"; with xml alone it is "TIDP" and four blanks.
  std::string text;
  for (int i = 0; i < 4; ++i) text += values[i] ? "TIDP"[i] : '.';
  for (int i = 0; i < 4; ++i) text += specified[i] ? '*' : ' ';
  return text;
}

// A group with nothing after it switches its four contents on, but a trailing colon or equals sign
// leaves them off. In xml=inlines:html:pdf the bare html gets all four contents, while the pdf
// after it still goes to xml. A negated group such as noxml=inlines stores the content and only
// turns the group's own value off.
TEST(ListfmtParse, WhatEachFormSwitches) {
  struct Case {
    std::vector<std::string> words;
    const char* xml;
    const char* html;
    // Value of the xml group itself, which is independent of its contents: after -qlistfmt=xml and
    // then -qlistfmt=noxml it is false while the contents remain "TIDP".
    bool xmlValue;
    // Whether the keyword all still counts as specified at the end. In all:noinlines the four
    // contents keep their marks, but the later noinlines makes all itself unspecified, so the row
    // expects false. The field below does the same for none, as in none:pdf.
    bool allSpecified;
    bool noneSpecified;
  } cases[] = {
      {{"-qlistfmt=xml"}, "TIDP    ", "....    ", true, false, false},
      {{"-qlistfmt=xml:"}, "....    ", "....    ", true, false, false},
      {{"-qlistfmt=xml="}, "....    ", "....    ", true, false, false},
      {{"-qlistfmt=xml=inlines:html:pdf"}, ".I.P * *", "TIDP    ", true, false, false},
      {{"-qlistfmt=xml=inlines:html=pdf"}, ".I.. *  ", "...P   *", true, false, false},
      {{"-qlistfmt=xml", "-qlistfmt=noxml"}, "TIDP    ", "....    ", false, false, false},
      {{"-qlistfmt=noxml=inlines"}, ".I.. *  ", "....    ", false, false, false},
      {{"-qlistfmt=xml=all:noinlines"}, "T.DP****", "....    ", true, false, false},
      {{"-qlistfmt=xml=all"}, "TIDP****", "....    ", true, true, false},
      {{"-qlistfmt=xml=none:pdf"}, "...P****", "....    ", true, false, false},
      {{"-qlistfmt=xml=none"}, "....****", "....    ", true, false, true},
      {{"-qlistf=html=trans:inl"}, "....    ", "TI..**  ", false, false, false},
      {{"-qlistfmt=xml=NoInLiNeS"}, ".... *  ", "....    ", true, false, false},
  };
  for (const Case& c : cases) {
    ParseRun run(c.words);
    // The last word names the case, because rows of two words can start with a word that is a row
    // of its own.
    std::string name = c.words.back();
    // The expected texts are written with the letters first, then the marks.
    std::string xml = c.xml, html = c.html;
    // Brings the expected text to the eight characters that contents() returns, so a text written
    // without its trailing blanks would still compare equal.
    xml.resize(8, ' ');
    html.resize(8, ' ');
    EXPECT_EQ(contents(run.repository, false), xml) << name;
    EXPECT_EQ(contents(run.repository, true), html) << name;
    EXPECT_EQ(run.repository.getXml().getValue(), c.xmlValue) << name;
    EXPECT_EQ(run.repository.getXml().getAll().getInfo().isSpecified(), c.allSpecified) << name;
    EXPECT_EQ(run.repository.getXml().getNone().getInfo().isSpecified(), c.noneSpecified) << name;
  }
}

// Keywords and values keep the case and the abbreviation they were typed with, for example NoXml,
// FILEN and V1. The lookup itself ignores case, so NoXml still turns xml off.
TEST(ListfmtParse, SpellingsAsTyped) {
  ParseRun run({"-qLISTF=NoXml=noINL:FILEN=out.xml:ver=V1:all", "-qlistfmt=html=version=v1.0:stylesheet=s.xsl"});
  CandCPPOptionsRepository& r = run.repository;
  EXPECT_EQ(r.getListfmt().getInfo().getSpelling(), "listfmt");
  EXPECT_EQ(r.getXml().getInfo().getSpelling(), "NoXml");
  EXPECT_FALSE(r.getXml().getValue());
  // The word typed noINL first, but the all at its end sets inlines again, and a new setting
  // starts with an empty spelling. The earlier spelling therefore no longer shows on the current
  // record.
  EXPECT_EQ(r.getXmlInlines().getInfo().getSpelling(), "");
  EXPECT_EQ(r.getXmlFilename().getInfo().getSpelling(), "FILEN");
  EXPECT_EQ(r.getXmlFilename().getValue(), "out.xml");
  EXPECT_EQ(r.getXml().getVersion().getInfo().getSpelling(), "ver");
  EXPECT_EQ(r.getXml().getVersion().getInfo().getValueText(), "V1");
  EXPECT_EQ(r.getXml().getAll().getInfo().getSpelling(), "all");
  EXPECT_EQ(r.getHtml().getVersion().getInfo().getValueText(), "v1.0");
  EXPECT_STREQ(r.getHtml().getVersion().getValueName(), "v1.0");
  EXPECT_EQ(r.getHtmlStylesheet().getValue(), "s.xsl");
  EXPECT_TRUE(r.getHtmlStylesheet().getInfo().isSpecified());
  EXPECT_TRUE(run.log.lines.empty());
}

// Blanks around an unquoted filename are dropped, and a colon inside quotes belongs to the value.
// A backslash does not protect a colon in a listfmt value: a\:b.xml stores "a" and leaves b.xml to
// be read as a suboption. For optfile the colon is no separator, so a:b is one value, but after a
// closing quote, as in 'a':x, the rest is left out without a report.
TEST(StringValues, WhatEachValueStores) {
  struct Case {
    std::vector<std::string> words;
    // Stays empty when nothing was stored. A later filename replaces an earlier one, whether in
    // the same word or the next, while a later bare filename keeps the value and is not reported.
    std::string xmlFilename;
    std::string xmlStylesheet;
    // One entry for each -qoptfile word that had a value. The list keeps a:b as a single entry,
    // which the joined text of getValue() could not tell apart from two entries.
    std::vector<std::string> optfiles;
    std::vector<std::string> reports;
  } cases[] = {
      {{"-qlistfmt=xml=filename= x.xml :stylesheet=\"a:b.xsl\""}, "x.xml", "a:b.xsl", {}, {}},
      {{"-qlistfmt=xml=filename=a.xml:filename=b.xml"}, "b.xml", "", {}, {}},
      {{"-qlistfmt=xml=filename=a.xml", "-qlistfmt=xml=filename=b.xml"}, "b.xml", "", {}, {}},
      {{"-qlistfmt=xml=filename=a\\:b.xml"}, "a", "", {}, {"unrecognizedSuboption(xml,b.xml)"}},
      {{"-qlistfmt=xml=filename=a\\'b"}, "a'b", "", {}, {}},
      {{"-qlistfmt=xml=filename=''"}, "", "", {}, {"invalidOptionSyntax(filename)"}},
      {{"-qlistfmt=xml=filename=a.xml:filename:pdf"}, "a.xml", "", {}, {}},
      {{"-qoptfile=a:b"}, "", "", {"a:b"}, {}},
      {{"-qoptfile=a", "-qoptfile=b"}, "", "", {"a", "b"}, {}},
      {{"-qoptfile='a b'"}, "", "", {"a b"}, {}},
      {{"-qoptfile=a\\ b"}, "", "", {"a b"}, {}},
      {{"-qoptfile=a\\\\b\\"}, "", "", {"a\\b"}, {}},
      {{"-qoptfile='a':x"}, "", "", {"a"}, {}},
      {{"-qoptfile=   "}, "", "", {}, {"invalidOptionSyntax(optfile)"}},
  };
  for (const Case& c : cases) {
    ParseRun run(c.words);
    std::string name = c.words.back();
    CandCPPOptionsRepository& r = run.repository;
    EXPECT_EQ(r.getXmlFilename().getValue(), c.xmlFilename) << name;
    EXPECT_EQ(r.getXmlStylesheet().getValue(), c.xmlStylesheet) << name;
    EXPECT_EQ(r.getOptionsFile().getValueList(), c.optfiles) << name;
    EXPECT_EQ(run.log.lines, c.reports) << name;
  }
}

// Two words give one joined value, with the state after the first word kept as the previous
// record.
TEST(StringValues, TwoOptionsFileWordsJoinAndKeepTheirHistory) {
  ParseRun run({"-qoptfile=a", "-qoptfile=b"});
  OptionsFileOption& optfile = run.repository.getOptionsFile();
  EXPECT_EQ(optfile.getValue(), "a:b");
  EXPECT_TRUE(optfile.getInfo().isSpecified());
  EXPECT_EQ(optfile.getInfo().getSpelling(), "optfile");
  EXPECT_EQ(optfile.getInfo().getSyntaxKind(), QOptionSyntax);
  // An ASSERT_ check ends the test here on a null pointer, before the next line dereferences it.
  ASSERT_NE(optfile.getHistory().previous(), nullptr);
  EXPECT_EQ(optfile.getHistory().previous()->getValue(), "a");
}

// The value of a dash option may be the following argument. The first call starts at index 0,
// takes next.txt and moves index to 1; the second starts at index 2, the last argument, finds
// nothing to take and leaves index alone. Both return true.
TEST(StringValues, ADashOptionTakesTheNextArgumentOnlyWhenThereIsOne) {
  ReportLog log;
  CLPContext context(1, 8, &log, 3);
  context.setSyntax(DashOptionSyntax);
  CLPContext* saved = currentContext;
  currentContext = &context;
  // A keyword table that holds syntax 3, as another user of the framework
  // would give it.
  const std::uint32_t pairs[] = {3, 1, 5, 6};
  const std::uint32_t word2[] = {8, 17};
  const KeywordEntry table[] = {{0, 4, 4, "file", "FILE", pairs, word2}, {0, 0, 0, nullptr, nullptr, nullptr, nullptr}};
  // A local option type that appends to its list, so a second stored value would show up as a
  // joined text. The unchanged "next.txt" at the end therefore proves that the second call added
  // nothing.
  struct FileOption : StringListOption<FileOption> {
    explicit FileOption(const KeywordEntry* table)
        : StringListOption<FileOption>("", ListModeAppend, table, false, false, false) {}
  };
  std::string words[] = {"file", "next.txt", "file"};
  char* argv[] = {&words[0][0], &words[1][0], &words[2][0]};
  FileOption option(table);
  int index = 0;
  const char* cursor = argv[0];
  EXPECT_TRUE(option.process(false, ValueCaseKept, cursor, 3, argv, index, option));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(option.getValue(), "next.txt");
  // Moves on to the last argument by hand. With three arguments no index 3 exists, so the option
  // has to succeed without a value and keep the earlier one.
  index = 2;
  cursor = argv[2];
  EXPECT_TRUE(option.process(false, ValueCaseKept, cursor, 3, argv, index, option));
  EXPECT_EQ(index, 2);
  EXPECT_EQ(option.getValue(), "next.txt");
  currentContext = saved;
}

}  // namespace
