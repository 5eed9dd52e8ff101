// The listing text of the options in the four case modes: the text of the
// options given and the text of all options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CandCPPOptionsRepository.h"
#include "Interface/ListingText.h"
#include "option_test_support.h"

namespace {

using namespace VelmorCompilers::OptionProcessors::Version6;

std::string listing(CandCPPOptionsRepository& repository, bool includeAll, unsigned mode,
                    SyntaxType syntax = QOptionSyntax) {
  // The old content must be replaced and not appended to, which shows most clearly where the
  // expected text is empty.
  std::string out = "left over";
  repository.getListfmt().getListingText(includeAll, mode, out, syntax);
  return out;
}

// A star marks a setting that was not given and stands at its default. With no option at all,
// every keyword carries one, the option's own name included.
const char kNothingGivenAll[] =
    "*listfmt=*noxml=*notransforms:*noinlines:*nodata:*nopdf:*filename:*stylesheet:*version=v1.0:"
    "*nohtml=*notransforms:*noinlines:*nodata:*nopdf:*filename:*stylesheet:*version=v1.0";

// The given text holds only what the user set, in the fixed order of the keywords and not as
// typed: version=v1.0:transforms comes out as transforms:version=v1.0. In these rows an xml or
// html that ends its word switches the four kinds of content on as starred defaults. A lone "all"
// stays "all", but is written out as its members once one of them is changed.
TEST(ListingText, TheDriversTwoTextsForEachExample) {
  struct Case {
    std::vector<std::string> words;
    const char* given;
    const char* all;
  } cases[] = {
      {{}, "", kNothingGivenAll},
      {{"-qlistfmt=xml=inlines:pdf:html"},
       "listfmt=xml=inlines:pdf:html",
       "listfmt=xml=*notransforms:inlines:*nodata:pdf:*filename:*stylesheet:*version=v1.0:"
       "html=*transforms:*inlines:*data:*pdf:*filename:*stylesheet:*version=v1.0"},
      {{"-qlistfmt=html"},
       "listfmt=html",
       "listfmt=*noxml=*notransforms:*noinlines:*nodata:*nopdf:*filename:*stylesheet:*version=v1.0:"
       "html=*transforms:*inlines:*data:*pdf:*filename:*stylesheet:*version=v1.0"},
      {{"-qlistfmt=xml=filename=a.xml"},
       "listfmt=xml=filename=\"a.xml\"",
       "listfmt=xml=*notransforms:*noinlines:*nodata:*nopdf:filename=\"a.xml\":*stylesheet:*version=v1.0:"
       "*nohtml=*notransforms:*noinlines:*nodata:*nopdf:*filename:*stylesheet:*version=v1.0"},
      {{"-qlistfmt=xml:html"},
       "listfmt=xml:html",
       "listfmt=xml=*notransforms:*noinlines:*nodata:*nopdf:*filename:*stylesheet:*version=v1.0:"
       "html=*transforms:*inlines:*data:*pdf:*filename:*stylesheet:*version=v1.0"},
      {{"-qlistfmt=noxml"},
       "listfmt=noxml",
       "listfmt=noxml=*notransforms:*noinlines:*nodata:*nopdf:*filename:*stylesheet:*version=v1.0:"
       "*nohtml=*notransforms:*noinlines:*nodata:*nopdf:*filename:*stylesheet:*version=v1.0"},
      {{"-qlistfmt=xml=all:noinlines"},
       "listfmt=xml=transforms:noinlines:data:pdf",
       "listfmt=xml=transforms:noinlines:data:pdf:*filename:*stylesheet:*version=v1.0:"
       "*nohtml=*notransforms:*noinlines:*nodata:*nopdf:*filename:*stylesheet:*version=v1.0"},
      {{"-qlistfmt=xml=all", "-qlistfmt=html=none"}, "listfmt=xml=all:html=none", "listfmt=xml=all:html=none"},
      {{"-qlistfmt=html=version=v1.0:transforms"},
       "listfmt=html=transforms:version=v1.0",
       "listfmt=*noxml=*notransforms:*noinlines:*nodata:*nopdf:*filename:*stylesheet:*version=v1.0:"
       "html=transforms:*noinlines:*nodata:*nopdf:*filename:*stylesheet:version=v1.0"},
      // A typed member spelling gives way to the keyword once a group keyword
      // given alone sets the member again.
      {{"-qlistfmt=xml=INL", "-qlistfmt=xml"},
       "listfmt=xml=inlines",
       "listfmt=xml=*transforms:inlines:*data:*pdf:*filename:*stylesheet:*version=v1.0:"
       "*nohtml=*notransforms:*noinlines:*nodata:*nopdf:*filename:*stylesheet:*version=v1.0"},
      {{"-qlistfmt=html=ver=V1:styles='My.XSL'"},
       "listfmt=html=styles=\"My.XSL\":ver=V1",
       "listfmt=*noxml=*notransforms:*noinlines:*nodata:*nopdf:*filename:*stylesheet:*version=v1.0:"
       "html=*notransforms:*noinlines:*nodata:*nopdf:*filename:styles=\"My.XSL\":ver=V1"},
  };
  for (const Case& c : cases) {
    ParseRun run(c.words);
    // Only the first word labels a failure; the row without words needs a name of its own.
    std::string name = c.words.empty() ? "nothing" : c.words[0];
    EXPECT_EQ(listing(run.repository, false, 1), c.given) << name;
    EXPECT_EQ(listing(run.repository, true, 1), c.all) << name;
  }
}

TEST(ListingText, TheCaseModes) {
  ParseRun run({"-qLISTF=XML=INL:noPDF"});
  // Modes 0 and 1 keep the typed spelling of the suboptions and differ in the case of the option's
  // name, which is completed from LISTF. Modes 2 and 3 write full keywords in upper or lower case.
  // Mode 7 has both low bits set as 3 has, yet gives the upper case of mode 2.
  struct Case {
    unsigned mode;
    const char* given;
  } cases[] = {
      {0, "LISTFMT=XML=INL:noPDF"},
      {1, "listfmt=XML=INL:noPDF"},
      {2, "LISTFMT=XML=INLINES:NOPDF"},
      {3, "listfmt=xml=inlines:nopdf"},
      {7, "LISTFMT=XML=INLINES:NOPDF"},
  };
  for (const Case& c : cases) EXPECT_EQ(listing(run.repository, false, c.mode), c.given) << c.mode;
  // Typed and default keywords mix here: INL and noPDF stay as typed, while the starred ones come
  // in the lower case of the mode.
  EXPECT_EQ(listing(run.repository, true, 1),
            "listfmt=XML=*notransforms:INL:*nodata:noPDF:*filename:*stylesheet:*version=v1.0:"
            "*nohtml=*notransforms:*noinlines:*nodata:*nopdf:*filename:*stylesheet:*version=v1.0");
  EXPECT_EQ(listing(run.repository, true, 2),
            "LISTFMT=XML=*NOTRANSFORMS:INLINES:*NODATA:NOPDF:*FILENAME:*STYLESHEET:*VERSION=V1.0:"
            "*NOHTML=*NOTRANSFORMS:*NOINLINES:*NODATA:*NOPDF:*FILENAME:*STYLESHEET:*VERSION=V1.0");
}

TEST(ListingText, SyntaxesWithoutKeywordsKeepOnlyValuesAndPunctuation) {
  ParseRun run({"-qlistfmt=xml=filename=a.xml"});
  // The names listfmt, xml and filename vanish and their brackets or equals signs remain around
  // the quoted value. Asking for all options adds nothing, as the defaults are not written in this
  // syntax.
  EXPECT_EQ(listing(run.repository, false, 1, PlainWordSyntax), "((\"a.xml\"))");
  EXPECT_EQ(listing(run.repository, true, 1, PlainWordSyntax), "((\"a.xml\"))");
  EXPECT_EQ(listing(run.repository, false, 1, DashOptionSyntax), "==\"a.xml\"");
}

TEST(ListingText, WithoutAPassNoKeywordIsWritten) {
  CandCPPOptionsRepository repository;
  // A parse run left active by another test would supply the keywords, so the test stops here
  // unless there is none. What then remains is the single star of an option that was not given.
  ASSERT_EQ(currentContext, nullptr);
  EXPECT_EQ(listing(repository, true, 1), "*");
}

TEST(ListingText, TheOptionsFileText) {
  struct Case {
    std::vector<std::string> words;
    bool includeAll;
    const char* text;
  } cases[] = {
      {{"-qoptfile=one", "-qoptfile=two"}, false, "optfile=\"one:two\""},
      {{}, true, "*optfile"},
      {{}, false, ""},
  };
  for (const Case& c : cases) {
    ParseRun run(c.words);
    std::string out = "left over";
    run.repository.getOptionsFile().getListingText(c.includeAll, 1, out, QOptionSyntax);
    EXPECT_EQ(out, c.text);
  }
}

TEST(ListingText, FormatKeywordAndOptionPaths) {
  // The typed spelling counts only in modes 0 and 1 and only if it is not empty: mode 0 returns
  // "Inl", while mode 1 without a spelling puts the text in lower case. Modes 2 and 3 ignore it
  // and convert the text. An empty text stays empty even when a spelling is present.
  struct Case {
    unsigned mode;
    const char* spelling;
    const char* text;
    const char* formatted;
  } cases[] = {
      {0, "Inl", "*noinlines", "Inl"}, {1, "", "*noInlines", "*noinlines"}, {2, "Inl", "v1.0", "V1.0"},
      {3, "Inl", "*NO=X", "*no=x"},    {1, "Inl", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(formatKeyword(c.mode, c.spelling, c.text), c.formatted) << c.text;
  // The parents come first and the keyword last. Here only the keyword is put in upper case; the
  // parents stay as passed.
  EXPECT_EQ(buildOptionPath(0, QOptionSyntax, "inlines", {"listfmt", "xml"}), "listfmt=xml=INLINES");
  // In this syntax each parent opens a bracket, and all of them are closed behind the keyword.
  EXPECT_EQ(buildOptionPath(1, PlainWordSyntax, "Pdf", {"listfmt", "xml"}), "listfmt(xml(pdf))");
  EXPECT_EQ(buildOptionPath(3, DashOptionSyntax, "PDF", {"listfmt"}), "listfmt(pdf");
}

}  // namespace
