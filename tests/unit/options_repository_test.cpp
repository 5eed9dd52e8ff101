// The option repository: its options' defaults, names and paths, the dump
// lines of what was given, and the value scanners.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CandCPPOptionsRepository.h"
#include "Interface/ValueScanners.h"

namespace {

using namespace VelmorCompilers::OptionProcessors::Version6;

// Joins the names along a path with "/", starting at entry 0, so listfmt, xml and transforms give
// "listfmt/xml/transforms". An empty path gives an empty string, which is what the "all" and
// "none" cases below expect.
std::string pathNames(const OptionPath& path) {
  std::string names;
  for (std::size_t i = 0; i < path.length(); ++i) names += (i ? "/" : "") + path.get()[i]->getName();
  return names;
}

TEST(OptionsRepository, StartsWithEveryOptionAtItsDefault) {
  CandCPPOptionsRepository repository;
  // Constructing a repository is enough to make it the current one; no separate call installs it.
  EXPECT_EQ(currentRepository, &repository);
  EXPECT_FALSE(repository.getXml().getValue());
  EXPECT_FALSE(repository.getHtml().getValue());
  EXPECT_FALSE(repository.getXmlInlines().getValue());
  EXPECT_FALSE(repository.getHtmlPdf().getValue());
  EXPECT_EQ(repository.getXmlFilename().getValue(), "");
  EXPECT_EQ(repository.getHtmlStylesheet().getValue(), "");
  EXPECT_FALSE(repository.getListfmt().getInfo().isSpecified());
  EXPECT_FALSE(repository.getOptionsFile().getInfo().isSpecified());
  // The mode matters when an option is given twice: the optfile case of the dump test gets both
  // values, [a][b].
  EXPECT_EQ(repository.getOptionsFile().getListMode(), ListModeAppend);
  EXPECT_EQ(repository.getXmlFilename().getListMode(), ListModeLast);
  EXPECT_STREQ(repository.getXml().getVersion().getValueName(), "");
  EXPECT_TRUE(repository.getXmlStylesheet().getInfo().isSubOption());
  EXPECT_FALSE(repository.getOptionsFile().getInfo().isSubOption());
  EXPECT_TRUE(repository.getOptionsFile().getInfo().isThirdFlag());
  EXPECT_FALSE(repository.getXmlFilename().getInfo().isThirdFlag());
}

TEST(OptionsRepository, EachOptionNamesItselfAndWhereItLives) {
  CandCPPOptionsRepository repository;
  struct Case {
    // The cases refer to paths rather than copying them, so the repository has to be declared
    // before the table and outlive it.
    const OptionPath& path;
    const char* names;
  } cases[] = {
      {repository.getListfmt().getPath(), "listfmt"},
      {repository.getOptionsFile().getPath(), "optfile"},
      {repository.getXml().getPath(), "listfmt/xml"},
      {repository.getHtml().getPath(), "listfmt/html"},
      {repository.getXmlTransforms().getPath(), "listfmt/xml/transforms"},
      {repository.getHtmlInlines().getPath(), "listfmt/html/inlines"},
      {repository.getHtmlFilename().getPath(), "listfmt/html/filename"},
      {repository.getXmlStylesheet().getPath(), "listfmt/xml/stylesheet"},
      {repository.getHtml().getVersion().getPath(), "listfmt/html/version"},
      {repository.getXml().getAll().getPath(), ""},
      {repository.getHtml().getNone().getPath(), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(pathNames(c.path), c.names) << c.names;
  // Compares addresses, not names: entry 0 is listfmt, and entry 1 must be the info object of this
  // repository's own html group.
  EXPECT_EQ(repository.getHtmlData().getPath().get()[1], &repository.getHtml().getInfo());
  EXPECT_EQ(repository.getXml().getNone().getInfo().getName(), "none");
}

TEST(OptionsRepository, AGroupCopyKeepsItsOwnSettingAndFreshMembers) {
  CandCPPOptionsRepository repository;
  XMLOption& xml = repository.getXml();
  // The member is set before the group, so that the false read from the copy below shows that
  // members are not carried over.
  xml.getInlines().assign(true, true, 3, 0);
  xml.assign(true, true, 3, 0);
  // The second assignment pushes the first state into the history: previous() then holds true
  // while the live option holds false.
  xml.assign(false, true, 3, 0);
  const XMLOption* copy = xml.getHistory().previous();
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->getValue());
  EXPECT_TRUE(copy->getInfo().isSpecified());
  EXPECT_FALSE(copy->getInlines().getValue());
  // The copy stands outside the option tree, so its own path is empty, unlike the paths of its
  // members.
  EXPECT_EQ(copy->getPath().length(), 0u);
  // A fresh member of a copy names the repository's own group.
  EXPECT_EQ(copy->getInlines().getPath().get()[1], &xml.getInfo());
  // Making the copy must leave the live group's members as they were.
  EXPECT_TRUE(xml.getInlines().getValue());
}

TEST(OptionsRepository, TheVersionValueNamesItsRow) {
  CandCPPOptionsRepository repository;
  VersionOption& version = repository.getXml().getVersion();
  // The text has to be in place before setValue, which matches "v1" to the row named "v1.0" and
  // then clears the text. Without a text the names stay empty, as in the dump line "value=0 --  --
  // ".
  version.getInfo().setValueText("v1");
  version.setValue(0, version, 3, 0, true);
  EXPECT_STREQ(version.getValueName(), "v1.0");
  EXPECT_EQ(version.getInfo().getValueText(), "");
  EXPECT_TRUE(version.getInfo().isSpecified());
}

TEST(OptionsRepository, TwoRepositoriesStayApart) {
  // Held on the heap so that the older repository can be destroyed first, the reverse of scope
  // order.
  auto first = std::make_unique<CandCPPOptionsRepository>();
  CandCPPOptionsRepository second;
  EXPECT_EQ(currentRepository, &second);
  // Paths lead to the repository that owns the option, even while currentRepository points at
  // another one.
  EXPECT_EQ(first->getXmlPdf().getPath().get()[0], &first->getListfmt().getInfo());
  first.reset();
  // A destructor may clear currentRepository only when it points at the object being destroyed;
  // otherwise the newer repository would be lost here.
  EXPECT_EQ(currentRepository, &second);
}

TEST(OptionsRepository, GroupCopiesOutliveADestroyedCurrentRepository) {
  CandCPPOptionsRepository kept;
  { CandCPPOptionsRepository gone; }
  // Destroying the current repository leaves null; the earlier one is not put back.
  EXPECT_EQ(currentRepository, nullptr);
  kept.getXml().assign(true, true, 3, 0);
  kept.getXml().assign(false, true, 3, 0);
  ASSERT_NE(kept.getXml().getHistory().previous(), nullptr);
  // One entry, where the copy in the earlier test also reached its group at entry 1: a copy's
  // member finds its group through currentRepository, which is null here.
  EXPECT_EQ(kept.getXml().getHistory().previous()->getInlines().getPath().length(), 1u);
}

TEST(OptionsRepositoryDump, PrintsTheLineOfEverySpecifiedOption) {
  struct Case {
    const char* name;
    // Plain function pointers suffice because the lambdas capture nothing; what they change is the
    // repository passed in.
    void (*given)(CandCPPOptionsRepository&);
    const char* lines;
  } cases[] = {
      {"nothing given", [](CandCPPOptionsRepository&) {}, ""},
      {"the xml group alone",
       [](CandCPPOptionsRepository& r) {
         r.getXml().assign(true, true, 3, 0);
         // With 0 as the third argument neither member gets a dump line, whereas assignments with
         // 3 do in the next case.
         r.getXmlInlines().assign(true, true, 0, 0);
         r.getXmlTransforms().assign(true, true, 0, 0);
       },
       "XMLOption specified, value=true\n"},
      {"members of both groups",
       [](CandCPPOptionsRepository& r) {
         // The options are given in a different order from the expected lines: dump follows its
         // own fixed order, so data and stylesheet come out before the pdf option.
         r.getHtmlPdf().assign(false, true, 3, 0);
         r.getHtmlTransforms().assign(true, true, 3, 0);
         r.getXmlData().assign(true, true, 3, 0);
         r.getXmlStylesheet().setValue("s.xsl", r.getXmlStylesheet(), 3, 0, true);
         r.getHtml().getVersion().setValue(0, r.getHtml().getVersion(), 3, 0, true);
         // Marking "all" as specified adds no line to the dump.
         r.getXml().getAll().getInfo().setSpecified(true);
       },
       "DataOption specified, value=true\n"
       "StylesheetOption specified, value=[s.xsl][ Size=1 ]\n"
       "HtmlTransformsOption specified, value=true\n"
       "HtmlPDFOption specified, value=false\n"
       "HtmlVersionOption specified, value=0 --  -- \n"},
      {"optfile",
       [](CandCPPOptionsRepository& r) {
         OptionsFileOption& optfile = r.getOptionsFile();
         optfile.setValue("a", optfile, 3, 0, true);
         optfile.setValue("b", optfile, 3, 0, true);
         // Given after optfile but printed before it, again because the order of giving does not
         // count.
         r.getHtml().assign(false, true, 3, 0);
       },
       "HTMLOption specified, value=false\n"
       "OptionsFileOption specified, value=[a][b][ Size=2 ]\n"},
      {"optfile without a value",
       [](CandCPPOptionsRepository& r) { r.getOptionsFile().keepValue(r.getOptionsFile(), 3, 0, true); },
       "OptionsFileOption specified, value=[ Size=0 ]\n"},
  };
  for (const Case& c : cases) {
    // A fresh repository for each case keeps options specified by one case out of the next dump.
    CandCPPOptionsRepository repository;
    c.given(repository);
    testing::internal::CaptureStdout();
    repository.dump();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.lines) << c.name;
  }
}

// A character that is not a hex digit counts as a zero digit instead of ending the scan: "1g" is 1
// * 16 + 0 = 16, and the x in "0x1F" adds nothing, leaving 31. Nine digits overflow 32 bits and
// lose the top one, so "123456789" gives 0x23456789.
TEST(ValueScanners, HexStringToUnsigned) {
  struct Case {
    const char* text;
    std::uint32_t value;
  } cases[] = {
      {"ff", 255},        {"FF", 255}, {"", 0}, {"1g", 16}, {"0x1F", 31}, {"123456789", 0x23456789},
      {"ffffffff", 0xffffffffu},
  };
  for (const Case& c : cases) EXPECT_EQ(hexStringToUnsigned(c.text), c.value) << c.text;
}

// A backslash is dropped only directly before a space, comma or colon. Of two backslashes before a
// colon the first stays and the second goes; a backslash at the end, or before another character,
// stays.
TEST(ValueScanners, EscapeAndUnescapeDelimiters) {
  struct Case {
    const char* escaped;
    const char* plain;
  } cases[] = {
      {"a\\ b\\,c\\:d", "a b,c:d"},
      {"a\\nb", "a\\nb"},
      {"\\\\:", "\\:"},
      {"a\\", "a\\"},
      {"\\\\", "\\\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(unescapeDelimiters(c.escaped), c.plain) << c.escaped;
  EXPECT_EQ(escapeDelimiters("a b,c:d"), "a\\ b\\,c\\:d");
  // Backslashes themselves are not escaped, so only the three delimiters grow by one character.
  EXPECT_EQ(escapeDelimiters("a\\b"), "a\\b");
  EXPECT_EQ(unescapeDelimiters(escapeDelimiters("x: y,z")), "x: y,z");
}

}  // namespace
