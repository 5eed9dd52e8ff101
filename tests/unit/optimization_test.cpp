// The -O, -g and related rows: the level, the words passed on, and what the
// high levels imply.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "command_line.h"
#include "invocation.h"
#include "optimization.h"
#include "pre_scan.h"
#include "programs.h"
#include "q_options.h"
#include "run_state.h"

namespace {

using Words = std::vector<std::string>;

// Copies the words out of the global list, so that a later reset cannot change what a test
// compares.
Words listWords(int list) {
  Words words;
  for (int i = 0; i < optionLists[list].count; ++i) words.emplace_back(optionLists[list].items[i]);
  return words;
}

struct OptimizationCase {
  Words options;        // option texts behind the "-", parsed in order
  int c99;
  int level;
  Words frontEnd;       // list 0
  Words ipaLink;        // list 9
  Words ipaCompile;     // list 8
  int ipa;
  int hot;
};

class OptimizationTest : public ::testing::Test {
 protected:
  // Parsing leaves its results in globals, and the table test calls this again for each row.
  // Whatever is not cleared here would carry over from one row to the next.
  void SetUp() override {
    initializeOptionLists();
    for (int row = 0; row < FLAG_OPTION_ROWS; ++row) FlagOptionTable[row].count = 0;
    dryRun = verboseRun = shellDisplay = 0;
    optimizationLevel = 0;
    ipaRequested = ipaTurnedOff = hotRequested = hotGiven = 0;
    dependencyOutput = 0;
    c99Mode = 0;
    parsingConfigurationOptions = 0;
    // The implications without what the host's processor would add.
    autoConfig = 0;
  }
  void TearDown() override {
    c99Mode = 0;
    parsingConfigurationOptions = 1;
    autoConfig = 1;
  }
  void parse(const Words& options) {
    for (const std::string& option : options) {
      // Each option gets an argument vector of its own, with a writable copy of the text at index
      // 1. The text pointer starts behind the dash, and the loop runs until the parser has moved
      // it to the end.
      std::vector<char*> argv = {const_cast<char*>("zqc"), strdup(("-" + option).c_str()), nullptr};
      argumentIndex = 1;
      currentOptionText = argv[1] + 1;
      while (*currentOptionText) parseFlagOption(2, argv.data());
    }
  }
};

TEST_F(OptimizationTest, LevelsAndTheWordsTheyPassOn) {
  // Levels 4 and 5 pass -O3 to the front end and differ only in the word for the interprocedural
  // steps, -qipa or -qipa=level=2. O1 passes nothing on, but in C99 mode it counts as O2. O3
  // requests hot without passing -qhot.
  const OptimizationCase cases[] = {
      {{"O"}, 0, 2, {"-O"}, {"-O2"}, {}, 0, 0},
      {{"O2"}, 0, 2, {"-O2"}, {"-O2"}, {}, 0, 0},
      {{"O0"}, 0, 0, {"-O0"}, {}, {}, 0, 0},
      {{"O1"}, 0, 1, {}, {}, {}, 0, 0},
      {{"O1"}, 1, 2, {"-O2"}, {"-O2"}, {}, 0, 0},
      {{"O3"}, 0, 3, {"-O3"}, {"-O3"}, {}, 0, 1},
      {{"O4"}, 0, 4, {"-O3", "-qhot"}, {"-O3", "-qipa", "-qhot"}, {"-qipa", "-qhot"}, 1, 1},
      {{"O5"}, 0, 5, {"-O3", "-qhot"}, {"-O3", "-qipa=level=2", "-qhot"}, {"-qipa=level=2", "-qhot"}, 1, 1},
      {{"g2", "ma", "ae"}, 0, 0, {"-g2", "-ma", "-ae"}, {}, {}, 0, 0},
  };
  for (const OptimizationCase& c : cases) {
    SetUp();
    // This has to follow SetUp, which clears the mode.
    c99Mode = c.c99;
    std::string label = c.options[0] + (c.c99 ? " (c99)" : "");
    // Captured and dropped: the plain O1 row gives a warning, which the next test checks.
    testing::internal::CaptureStderr();
    parse(c.options);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(optimizationLevel, c.level) << label;
    EXPECT_EQ(listWords(PROG_C_FRONT_END), c.frontEnd) << label;
    EXPECT_EQ(listWords(PROG_IPA_LINK), c.ipaLink) << label;
    EXPECT_EQ(listWords(PROG_IPA_COMPILE), c.ipaCompile) << label;
    EXPECT_EQ(ipaRequested, c.ipa) << label;
    EXPECT_EQ(hotRequested, c.hot) << label;
  }
}

TEST_F(OptimizationTest, O1OutsideC99IsWarningTen) {
  testing::internal::CaptureStderr();
  parse({"O1"});
  EXPECT_NE(testing::internal::GetCapturedStderr().find("1501-210"), std::string::npos);
}

TEST_F(OptimizationTest, O0SwitchesTheInterproceduralOptimizerOff) {
  // Starting from 1 makes the zero below the work of O0 and not of SetUp.
  ipaRequested = 1;
  parse({"O0"});
  EXPECT_EQ(ipaRequested, 0);
}

TEST_F(OptimizationTest, O3LeavesAnEarlierNohotAlone) {
  // With this flag at 0 the same O3 sets hotRequested to 1, as the table above shows; an earlier
  // explicit choice has to win.
  hotGiven = 1;
  parse({"O3"});
  EXPECT_EQ(hotRequested, 0);
}

TEST_F(OptimizationTest, MAloneAsksForDependencies) {
  parse({"M"});
  EXPECT_EQ(dependencyOutput, 1);
  // Besides setting the flag, the word itself must still reach the front end.
  EXPECT_EQ(listWords(PROG_C_FRONT_END), Words{"-M"});
}

}  // namespace
