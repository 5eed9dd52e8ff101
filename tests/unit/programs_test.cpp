// Program letters, option and file lists, and program-path resolution with
// -B, -t, -qpath and ZQ_LINKER.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "command_line.h"
#include "programs.h"
#include "run_state.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// Copies exactly count entries and does not look for the null terminator, so the tests check that
// separately.
std::vector<std::string> entries(char** items, int count) {
  std::vector<std::string> result;
  for (int i = 0; i < count; ++i) result.emplace_back(items[i]);
  return result;
}

// Gives each test empty option and file lists and no path settings. The static helpers feed the
// handlers the way a command line would, and the tests then look at the global tables or at the
// resolved path.
class Programs : public testing::Test {
 protected:
  void SetUp() override {
    // The lists are emptied first and then initialized; the table test repeats this pair for each
    // of its cases.
    reset();
    initializeOptionLists();
  }
  void TearDown() override {
    reset();
    unsetenv("ZQ_LINKER");
    // The tests run with this at 0, as on the command line; it is left at 1 afterwards.
    parsingConfigurationOptions = 1;
  }

  static void reset() {
    parsingConfigurationOptions = 0;
    for (OptionList& list : optionLists) {
      // Only the arrays are freed, not the words in them: the lists store the callers' pointers,
      // which here refer to character arrays of the tests.
      std::free(list.items);
      list = OptionList{};
    }
    for (FileList& list : fileLists) {
      std::free(list.items);
      list = FileList{};
    }
    for (unsigned& count : optionDerivedCount) count = 0;
    for (ProgramRow& row : ProgramTable) {
      std::free(row.qpathDirectory);
      std::free(row.resolvedPath);
      // Cleared as well as freed, because a resolved path that stayed behind would be handed out
      // again for the next case.
      row.qpathDirectory = row.resolvedPath = nullptr;
    }
    std::free(programPrefix);
    programPrefix = nullptr;
    // An empty value is the string literal set below and must not be freed; a non-empty one is on
    // the heap.
    if (*prefixedPrograms != '\0') std::free(prefixedPrograms);
    prefixedPrograms = const_cast<char*>("");
    prefixDisabled = 0;
  }

  // A handler of the single-dash table sees its option text at currentOptionText.
  static void runFlagHandler(void (*handler)(int, int), int row, const char* text) {
    // A writable copy without the leading dash. It lives only for this call, so currentOptionText
    // is cleared again before it goes away.
    std::string word = text;
    currentOptionText = &word[0];
    // The length includes the option letter: "B/p/" is passed as 4.
    handler(row, static_cast<int>(word.size()));
    currentOptionText = nullptr;
  }

  // "B...", "t...", "qpath=..." or "ZQ_LINKER=...", as the driver would see
  // them on the command line; "config" makes the later steps the stanza's.
  static void apply(const char* step) {
    if (std::strcmp(step, "config") == 0) {
      // Stays in force for the remaining steps of a case, until the next reset.
      parsingConfigurationOptions = 1;
    } else if (step[0] == 'B') {
      runFlagHandler(handleOptionB, ROW_B, step);
    } else if (step[0] == 't') {
      runFlagHandler(handleOptionT, ROW_t, step);
    } else if (std::strncmp(step, "qpath=", 6) == 0) {
      std::string value = step + 6;
      handleQpath(&value[0]);
    } else if (std::strncmp(step, "ZQ_LINKER=", 10) == 0) {
      // Skips the 10 characters of "ZQ_LINKER=". The variable has to be set before
      // readLinkerEnvironment looks at it.
      setenv("ZQ_LINKER", step + 10, 1);
      readLinkerEnvironment();
    }
  }
};

// A letter's index is its position in the string, and case matters: b has index 2 while B is
// unknown. An unknown letter gives 16, and so does the null character, which must not match the
// string's terminator.
TEST_F(Programs, LettersAndIndexes) {
  EXPECT_STREQ(programLetters, "cCbial?!ILE&@fd");
  const char* letters = "cCbial?!ILE&@fd";
  for (int i = 0; letters[i] != '\0'; ++i) EXPECT_EQ(programIndex(letters[i]), i) << letters[i];
  for (char letter : {'x', 'p', '\0', 'B'}) EXPECT_EQ(programIndex(letter), 16) << letter;
}

TEST_F(Programs, LinkerSplitsGluedOutputName) {
  char glued[] = "-oout";
  char alone[] = "-o";
  char other[] = "-oout";
  // For the linker "-oout" becomes two entries, "-o" and "out", while a bare "-o" stays one. The
  // back end's copy, added through the other function, is not split.
  appendToOptionList(PROG_LINKER, glued);
  appendToOptionList(PROG_LINKER, alone);
  addToOptionList(PROG_BACK_END, other);
  EXPECT_EQ(entries(optionLists[PROG_LINKER].items, optionLists[PROG_LINKER].count),
            (std::vector<std::string>{"-o", "out", "-o"}));
  // The second entry points into the caller's word, so the word must outlive the list.
  EXPECT_EQ(optionLists[PROG_LINKER].items[1], glued + 2) << "a pointer into the word";
  EXPECT_EQ(optionLists[PROG_LINKER].items[3], nullptr);
  EXPECT_EQ(entries(optionLists[PROG_BACK_END].items, optionLists[PROG_BACK_END].count),
            (std::vector<std::string>{"-oout"}));

  clearOptionList(PROG_LINKER);
  EXPECT_EQ(optionLists[PROG_LINKER].count, 0);
  // Clearing leaves the array in place but keeps the terminator, so the list can still be walked.
  EXPECT_EQ(optionLists[PROG_LINKER].items[0], nullptr);
}

// Growth past several blocks; the split at a block's end must not overrun.
TEST_F(Programs, ListsGrowAndStayNullTerminated) {
  static char word[] = "-w";
  static char output[] = "-ox";
  // This word adds two entries at once: 62 + 2 = 64, and the terminator needs slot 64 as well.
  // Growing for a single entry would not be enough at a block's end.
  for (int i = 0; i < 62; ++i) appendToOptionList(PROG_LINKER, word);
  appendToOptionList(PROG_LINKER, output);
  EXPECT_EQ(optionLists[PROG_LINKER].count, 64);
  EXPECT_EQ(optionLists[PROG_LINKER].items[64], nullptr);
  EXPECT_EQ(optionLists[PROG_LINKER].capacity, 2);

  for (int i = 0; i < 40000; ++i) {
    appendToOptionList(PROG_STEP, word);
    ASSERT_EQ(optionLists[PROG_STEP].items[i + 1], nullptr) << i;
  }
  EXPECT_EQ(optionLists[PROG_STEP].count, 40000);

  static char file[] = "a.c";
  for (int i = 0; i < 40; ++i) {
    // Both functions add to the same list, but only addCountedFile raises the count of files that
    // came from options, hence 20 of the 40.
    if (i % 2 == 0)
      addToFileList(KIND_C, file);
    else
      addCountedFile(KIND_C, file);
    ASSERT_EQ(fileLists[KIND_C].items[i + 1], nullptr) << i;
  }
  EXPECT_EQ(fileLists[KIND_C].count, 40);
  EXPECT_EQ(fileLists[KIND_C].capacity, 4);   // 1, 2, then 4 blocks
  EXPECT_EQ(optionDerivedCount[KIND_C], 20u);
}

// With 0 the text is copied as it is, without a dash. A positive n puts a dash in front and takes
// at most n characters, stopping at the end of a shorter text: "ab" with 5 gives "-ab".
TEST_F(Programs, MakeDashOption) {
  struct Case {
    const char* text;
    int n;
    const char* expected;
  } cases[] = {
      {"qfoo=bar", 0, "qfoo=bar"},
      {"qfoo=bar", 4, "-qfoo"},
      {"I/usr/include", 13, "-I/usr/include"},
      {"ab", 5, "-ab"},
  };
  for (const Case& c : cases) {
    char* word = makeDashOption(c.text, c.n);
    EXPECT_STREQ(word, c.expected);
    std::free(word);
  }
}

// The SUFFIX_ROW constants are positions in this table, so inserting or moving a row means
// adjusting them too.
TEST_F(Programs, SuffixTableRows) {
  const char* suffixes[] = {"cc", "cpp", "cxx", "C", "cp", "c++", "c", "i",
                            "upc", "S", "s", "a", "o", "so", "cl"};
  int kinds[] = {0, 0, 0, 0, 0, 0, 1, 1, 2, 3, 4, 5, 5, 5, 1};
  for (int i = 0; i < 15; ++i) {
    EXPECT_STREQ(SuffixTable[i].suffix, suffixes[i]);
    EXPECT_EQ(SuffixTable[i].kind, kinds[i]) << suffixes[i];
  }
  // The row after the last suffix has a null suffix that ends the table, and its kind is the one
  // for link input.
  EXPECT_EQ(SuffixTable[15].suffix, nullptr);
  EXPECT_EQ(SuffixTable[15].kind, KIND_LINK_INPUT);
  EXPECT_STREQ(SuffixTable[SUFFIX_ROW_BIG_C].suffix, "C");
  EXPECT_STREQ(SuffixTable[SUFFIX_ROW_C].suffix, "c");
  EXPECT_STREQ(SuffixTable[SUFFIX_ROW_S].suffix, "s");
  EXPECT_STREQ(SuffixTable[SUFFIX_ROW_O].suffix, "o");
}

// The -B prefix is put before the base name with no slash added, so "B/opt/tools" gives
// "/opt/toolsld", whereas a -qpath directory gets a slash if it lacks one. A -qpath directory wins
// over -B in either order, and a "C" entry wins over "c" for the C++ front end. ZQ_LINKER supplies
// only a directory: "/usr/local/bin/ld.gold" leaves the name "ld".
TEST_F(Programs, ResolveProgramPath) {
  struct Case {
    // Applied in order. For -B the later one wins, and a -t list with an unknown letter, such as
    // "tcz", switches the prefix off whether it comes before or after.
    std::vector<const char*> steps;
    int program;
    const char* path;
    const char* expected;
    const char* message;  // id of the warning the steps draw, or NULL
  } cases[] = {
      {{}, PROG_LINKER, "/usr/bin/ld", "/usr/bin/ld", nullptr},
      {{"B/opt/tools/"}, PROG_LINKER, "/usr/bin/ld", "/opt/tools/ld", nullptr},
      {{"B/opt/tools"}, PROG_LINKER, "/usr/bin/ld", "/opt/toolsld", nullptr},
      {{"B"}, PROG_ASSEMBLER, "as", "/lib/o/as", nullptr},
      {{"B/x/", "B/y/"}, PROG_ASSEMBLER, "/usr/bin/as", "/y/as", nullptr},
      {{"tb"}, PROG_BACK_END, "/opt/bin/zqCcode", "/lib/n/zqCcode", nullptr},
      {{"tb"}, PROG_LINKER, "/usr/bin/ld", "/usr/bin/ld", nullptr},
      {{"tb", "B/p/"}, PROG_BACK_END, "/opt/bin/zqCcode", "/p/zqCcode", nullptr},
      {{"B/p/", "tc"}, PROG_CPP_FRONT_END, "/opt/zqCentry", "/p/zqCentry", nullptr},
      {{"B/p/", "tC"}, PROG_CPP_FRONT_END, "/opt/zqCentry", "/opt/zqCentry", nullptr},
      {{"B/p/", "tC"}, PROG_C_FRONT_END, "/opt/zqcentry", "/opt/zqcentry", nullptr},
      {{"B/p/", "tcz"}, PROG_C_FRONT_END, "/opt/zqcentry", "/opt/zqcentry", "1501-210"},
      {{"tcz", "B/p/"}, PROG_LINKER, "/usr/bin/ld", "/usr/bin/ld", "1501-210"},
      {{"B/p/"}, PROG_STEP, "/bin/mv", "/bin/mv", nullptr},
      {{"qpath=?:/q"}, PROG_STEP, "/bin/mv", "/bin/mv", nullptr},
      {{"qpath=c:/tmp/fe"}, PROG_C_FRONT_END, "/opt/zqcentry", "/tmp/fe/zqcentry", nullptr},
      {{"qpath=c:/tmp/fe"}, PROG_CPP_FRONT_END, "/opt/zqCentry", "/tmp/fe/zqCentry", nullptr},
      {{"qpath=C:/a", "qpath=c:/b"}, PROG_CPP_FRONT_END, "/opt/zqCentry", "/a/zqCentry", nullptr},
      {{"qpath=C:/a", "qpath=c:/b"}, PROG_C_FRONT_END, "/opt/zqcentry", "/b/zqcentry", nullptr},
      {{"qpath=bl:/d/", "B/p/"}, PROG_LINKER, "/usr/bin/ld", "/d/ld", nullptr},
      {{"qpath=b:"}, PROG_BACK_END, "/opt/zqCcode", "/zqCcode", nullptr},
      {{"qpath=:dir"}, PROG_BACK_END, "/opt/zqCcode", "/opt/zqCcode", "1501-210"},
      {{"qpath=cb"}, PROG_BACK_END, "/opt/zqCcode", "/opt/zqCcode", "1501-210"},
      {{"qpath=bx:/d"}, PROG_BACK_END, "/opt/zqCcode", "/opt/zqCcode", "1501-210"},
      {{"qpath="}, PROG_BACK_END, "/opt/zqCcode", "/opt/zqCcode", "1501-246"},
      {{"config", "qpath="}, PROG_BACK_END, "/opt/zqCcode", "/opt/zqCcode", "1501-281"},
      {{"ZQ_LINKER=/usr/local/bin/ld.gold"}, PROG_LINKER, "/usr/bin/ld", "/usr/local/bin/ld", nullptr},
      {{"ZQ_LINKER=/usr/local/bin/ld.gold", "qpath=l:/q"}, PROG_LINKER, "/usr/bin/ld", "/q/ld", nullptr},
      {{"ZQ_LINKER="}, PROG_LINKER, "/usr/bin/ld", "/usr/bin/ld", nullptr},
      {{"ZQ_LINKER=ld.gold"}, PROG_LINKER, "/usr/bin/ld", "/usr/bin/ld", nullptr},
  };
  for (const Case& c : cases) {
    // Without this the path resolved in an earlier case would be returned again.
    reset();
    initializeOptionLists();
    std::string label;
    for (const char* step : c.steps) label += std::string(step) + " ";
    CaptureStderr();
    for (const char* step : c.steps) apply(step);
    std::string errors = GetCapturedStderr();
    // A writable copy that must stay in scope while the result is checked, because an unchanged
    // path comes back as the same pointer.
    std::string path = c.path;
    EXPECT_STREQ(resolveProgramPath(&path[0], c.program), c.expected) << label;
    if (c.message != nullptr)
      EXPECT_NE(errors.find(c.message), std::string::npos) << label << errors;
    else
      EXPECT_EQ(errors, "") << label;
  }
  // A program without a path stays without one, whatever the settings.
  EXPECT_EQ(resolveProgramPath(nullptr, PROG_LINKER), nullptr);
}

TEST_F(Programs, FirstResolutionStands) {
  apply("qpath=b:/first");
  char path[] = "/opt/zqCcode";
  char other[] = "/elsewhere/code";
  EXPECT_STREQ(resolveProgramPath(path, PROG_BACK_END), "/first/zqCcode");
  // Comes too late: the first resolution is stored in the program's row, so neither this directory
  // nor the different path passed next has any effect.
  apply("qpath=b:/second");
  EXPECT_STREQ(resolveProgramPath(other, PROG_BACK_END), "/first/zqCcode");
  char plain[] = "/usr/bin/ld";
  EXPECT_EQ(resolveProgramPath(plain, PROG_LINKER), plain) << "an unchanged path is not kept";
}

}  // namespace
