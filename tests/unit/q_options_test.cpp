// The -q handler's pure pieces: the interprocedural link prefixes, the
// listing options and the settings the handler records.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "command_line.h"
#include "invocation.h"
#include "optimization.h"
#include "programs.h"
#include "q_options.h"
#include "run_state.h"

namespace {

// The rows come in two kinds. Some match only as a whole name, so "qatomic_updates" passes and
// "qatomic_updatesx" does not; others match on a leading part such as "qarch=". A name may need
// its value: "qtm=stm" is true and "qtm" false. "QARCH=PWR7" shows that case does not count.
TEST(PassToIpaLinkStep, MatchesTheTableByText) {
  struct Case {
    const char* text;
    bool expected;
  } cases[] = {
      // Rows that sit under a character their text does not have there.
      {"qhvx", true},
      {"qravk", true},
      {"qnoravk", true},
      {"qarch=pwr7", true},
      {"QARCH=PWR7", true},
      {"qatomic_updates", true},
      {"qatomic_updatesx", false},
      {"qnoatomic_updates", true},
      {"qfloat=rrm", true},
      {"qflag=i:i", true},
      {"qfl", false},
      {"qinitauto=ff", true},
      {"qinlglue", true},
      {"qignerrno", true},
      {"qieee=n", true},
      {"qlibposix", true},
      {"qlist", true},
      {"qlist=offset", true},
      {"qlistopt", false},
      {"qlistx", false},
      {"qnoinline", true},
      {"qnoprint", true},
      {"qnosuppress", true},
      {"qnotm", true},
      {"qnotmx", false},
      {"qnosmp", false},
      {"qhot=novector", true},
      {"qstrict", true},
      {"qswcache_size=2", true},
      {"qswcache_size", false},
      {"qtm=stm", true},
      {"qtm", false},
      {"qipa", false},
      {"qfoo", false},
      {"qzz", false},
      {"wfoo", true},
      {"xfoo", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(passToIpaLinkStep(c.text, static_cast<int>(std::strlen(c.text))), c.expected)
        << c.text;
}

// The length cuts the text before it is compared: "qstrict" with 4 counts as "qstr" and matches
// nothing, while "qstrictfoo" with 7 counts as "qstrict" and matches.
TEST(PassToIpaLinkStep, ComparesOnlyTheGivenLength) {
  EXPECT_FALSE(passToIpaLinkStep("qstrict", 4));
  EXPECT_TRUE(passToIpaLinkStep("qstrictfoo", 7));
  // The copy holds at most 40 characters, so a longer text is never exact.
  std::string longName = std::string("qnoatomic_updates") + std::string(30, 'x');
  // 17 + 30 = 47 characters, past the 40 that are copied, so the exact row "qnoatomic_updates"
  // must not match on its leading part.
  EXPECT_FALSE(passToIpaLinkStep(longName.c_str(), static_cast<int>(longName.size())));
}

// These are prefix matches, unlike the exact rows of passToIpaLinkStep: "qlistopt" and "qlistx"
// count as listing requests here but are refused there. "qlis" is shorter than the prefix and
// gives LISTING_NONE.
TEST(ListingOptionTable, FirstPrefixDecides) {
  struct Case {
    const char* text;
    int kind;
  } cases[] = {
      {"qsource", LISTING_REQUEST}, {"qlistopt", LISTING_REQUEST}, {"qlistx", LISTING_REQUEST},
      {"qxref=full", LISTING_REQUEST}, {"qnoprint", LISTING_NOPRINT}, {"qnosource", LISTING_NONE},
      {"qlis", LISTING_NONE},
  };
  for (const Case& c : cases) EXPECT_EQ(listingOptionKind(c.text), c.kind) << c.text;
}

// Runs the handler over one option text as the walk would hand it over; the
// texts stay in place, as the settings may point into them.
void runQ(const char* text) {
  // A deque does not move its elements when it grows at the end. In a vector the strings could
  // move, and the characters of a short string move with it, leaving settings that point into an
  // earlier text dangling.
  static std::deque<std::string> keep;
  keep.emplace_back(text);
  std::string& word = keep.back();
  // The handler is passed only a row and a length, so the text has to be in this global before the
  // call.
  currentOptionText = &word[0];
  handleQOption(ROW_q, static_cast<int>(word.size()));
}

TEST(HandleQOption, OptimizeLevels) {
  struct Case {
    const char* text;
    int level;   // -1: unchanged
  } cases[] = {
      {"qoptimize", 2}, {"qopt", 2},       {"qopti", 2},        {"qoptimize=0", 0},
      {"qOPT", 2},      {"qoptimize=1", 1}, {"qoptimizex", 2},  {"qoptimize=9", -1},
      {"qoptimize=22", -1}, {"qopt=1", -1}, {"qopti=1", 1},
  };
  for (const Case& c : cases) {
    // No row expects 7, so a 7 afterwards proves that the option was refused and the level left
    // alone: "qoptimize=9" keeps 7, while "qoptimize=0" must store 0.
    optimizationLevel = 7;
    runQ(c.text);
    EXPECT_EQ(optimizationLevel, c.level < 0 ? 7 : c.level) << c.text;
  }
  optimizationLevel = 0;
}

TEST(HandleQOption, NoOptKeepsWhatWasGiven) {
  struct Case {
    // In these rows -qnoopt keeps ipa when it was given itself, or when hot was both given and on.
    // In the last row hot was given but is off, so it does not protect ipa, which drops from 1 to
    // 0.
    int ipaGiven, ipaOn, hotGiven, hotOn;
    int ipaAfter, hotAfter;
  } cases[] = {
      {0, 1, 0, 1, 0, 0},  // implied by a level: both go
      {0, 1, 1, 1, 1, 1},  // -qhot given and on: neither changes
      {1, 1, 0, 1, 1, 0},  // -qipa given: it stays
      {0, 1, 1, 0, 0, 0},  // -qnohot given: ipa still goes
  };
  for (const Case& c : cases) {
    ipaGiven = c.ipaGiven;
    ipaRequested = c.ipaOn;
    hotGiven = c.hotGiven;
    hotRequested = c.hotOn;
    // Starts above 0 so that the 0 checked below can only come from the handler.
    optimizationLevel = 3;
    runQ("qnoopt");
    EXPECT_EQ(optimizationLevel, 0);
    EXPECT_EQ(ipaRequested, c.ipaAfter) << c.ipaGiven << c.ipaOn << c.hotGiven << c.hotOn;
    EXPECT_EQ(hotRequested, c.hotAfter) << c.ipaGiven << c.ipaOn << c.hotGiven << c.hotOn;
  }
  ipaGiven = ipaRequested = hotGiven = hotRequested = 0;
}

TEST(HandleQOption, StaticLinkFamily) {
  struct Case {
    // Run in order on one state, so a later option can undo an earlier one. In the fifth row
    // "qstaticlink" sets staticLink, "qnostaticlink=libgcc" records the ignored request, and the
    // plain "qnostaticlink" takes both back to 0. The "bogus::libgcc" row ends like plain
    // "libgcc": an unknown or empty part does not stop the rest.
    std::vector<const char*> options;
    int staticLink, dynamic, sharedZq, ignoredLibgcc, ignoredZq, shared;
  } cases[] = {
      {{"qstaticlink=libgcc"}, 0, 0, 1, 0, 0, 0},
      {{"qstaticlink=libgcc:zqlibs", "qnostaticlink=zqlibs"}, 0, 0, 1, 0, 0, 0},
      {{"qstaticlink", "qnostaticlink=libgcc"}, 1, 1, 1, 1, 0, 0},
      {{"qstaticlink", "qstaticlink=zqlibs"}, 1, 1, 1, 0, 0, 0},
      {{"qstaticlink", "qnostaticlink=libgcc", "qnostaticlink"}, 0, 1, 1, 0, 0, 0},
      {{"qstaticlink=libgcc", "qmkshrobj"}, 0, 1, 1, 0, 0, 1},
      {{"qmkshrobj", "qstaticlink"}, 1, 1, 1, 0, 0, 0},
      {{"qmkshrobj", "qstaticlink=zqlibs"}, 0, 1, 0, 0, 0, 0},
      {{"qstaticlink", "qmkshrobj"}, 0, 1, 1, 0, 0, 1},
      {{"qstaticlink=bogus::libgcc"}, 0, 0, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    staticLink = ignoredNoStaticLibgcc = ignoredNoStaticZqLibraries = sharedOutput = 0;
    // These two are 1 by default and the four above 0. Each row needs this fresh start, as its
    // expected values assume nothing left over from the row before.
    dynamicLinking = sharedZqLibraries = 1;
    for (const char* option : c.options) runQ(option);
    std::string name = c.options[0];
    EXPECT_EQ(staticLink, c.staticLink) << name;
    EXPECT_EQ(dynamicLinking, c.dynamic) << name;
    EXPECT_EQ(sharedZqLibraries, c.sharedZq) << name;
    EXPECT_EQ(ignoredNoStaticLibgcc, c.ignoredLibgcc) << name;
    EXPECT_EQ(ignoredNoStaticZqLibraries, c.ignoredZq) << name;
    EXPECT_EQ(sharedOutput, c.shared) << name;
  }
  staticLink = ignoredNoStaticLibgcc = ignoredNoStaticZqLibraries = sharedOutput = 0;
  dynamicLinking = sharedZqLibraries = 1;
}

// The last entry of the back-end list, or "" when the list is empty.
std::string lastBackEndWord() {
  const OptionList& list = optionLists[PROG_BACK_END];
  // The count is tested first, since an empty list would otherwise be read at index -1.
  return list.count > 0 ? list.items[list.count - 1] : "";
}

// The order of the rows matters, because the settings are not reset between them. "qlibposix"
// expects 0 only because "qnolib" has just stored it, and "qnocrtx" expects the 1 left by "qcrt".
// A row added or moved can change what its neighbours must expect.
TEST(HandleQOption, ExactNamesLetLongerNamesPass) {
  struct Case {
    const char* text;
    int* setting;
    int expected;   // the setting afterwards
    bool passed;
  } cases[] = {
      {"qlib", &linkDefaultLibraries, 1, false},   {"qnolib", &linkDefaultLibraries, 0, false},
      {"qlibposix", &linkDefaultLibraries, 0, true}, {"qcrt", &linkStartFiles, 1, false},
      {"qnocrtx", &linkStartFiles, 1, true},        {"qreport", &reportRequested, 1, false},
      {"qreportx", &reportRequested, 1, true},      {"qnoreport", &reportRequested, 0, false},
  };
  for (const Case& c : cases) {
    std::string before = lastBackEndWord();
    runQ(c.text);
    EXPECT_EQ(*c.setting, c.expected) << c.text;
    EXPECT_EQ(lastBackEndWord() == std::string("-") + c.text, c.passed) << c.text;
    // An option that is consumed must leave the end of the back-end list as it was; only a passed
    // one may add a word there.
    EXPECT_TRUE(c.passed || lastBackEndWord() == before) << c.text;
  }
  linkDefaultLibraries = linkStartFiles = 1;
  reportRequested = 0;
}

TEST(HandleQOption, MkshrobjInSpuOrCellosModeIsPassed) {
  int* modes[] = {&spuMode, &cellOsVariant};
  for (int* mode : modes) {
    *mode = 1;
    runQ("qmkshrobj");
    *mode = 0;
    EXPECT_EQ(sharedOutput, 0);
    EXPECT_EQ(lastBackEndWord(), "-qmkshrobj");
  }
}

// One running sequence in which each check builds on the options before it. The two families are
// not symmetric: "qtempinc" clears the registry file, but "qtemplateregistry" leaves the tempinc
// directory set and turns templateInstantiation from 0 back to 1.
TEST(HandleQOption, TemplateOptions) {
  runQ("qtemplateregistry");
  EXPECT_STREQ(templateRegistryFile, "templateregistry");
  runQ("qtempinc=Dir");
  EXPECT_STREQ(tempincDirectory, "Dir");
  EXPECT_EQ(templateRegistryFile, nullptr);
  runQ("qtmplinst=none");
  EXPECT_EQ(templateInstantiation, 0);
  runQ("qtemplateregistry=reg");
  EXPECT_STREQ(templateRegistryFile, "reg");
  EXPECT_STREQ(tempincDirectory, "Dir");
  EXPECT_EQ(templateInstantiation, 1);
  runQ("qnotempinc");
  EXPECT_EQ(tempincDirectory, nullptr);
  templateRegistryFile = nullptr;
}

}  // namespace
