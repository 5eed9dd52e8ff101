// The single-dash option table, value fetching and the walk's file classification.
#include <gtest/gtest.h>
#include <malloc.h>
#include <cstring>
#include <string>
#include <vector>
#include "command_line.h"
#include "configuration_attributes.h"
#include "invocation.h"
#include "messages.h"
#include "optimization.h"
#include "pre_scan.h"
#include "programs.h"
#include "q_options.h"
#include "run_state.h"

namespace {

using Words = std::vector<std::string>;
using Texts = std::vector<std::string>;

// The code under test keeps its state in globals, so each test starts from known values and puts
// the suffix table and program prefix back at the end. A global that reset() does not set, such as
// optimizationLevel or stripOutput, has to be restored by the test that changes it.
class CommandLineTest : public ::testing::Test {
 protected:
  // The kinds are saved here and not in SetUp because SetUp already writes them back through
  // reset().
  CommandLineTest() : savedPrefix(programPrefix) {
    for (int row = 0; row < 16; ++row) savedKinds[row] = SuffixTable[row].kind;
  }
  void SetUp() override { reset(); }
  // Fresh lists, counts and settings; cases of one table call it in turn.
  void reset() {
    initializeOptionLists();
    for (int row = 0; row < FLAG_OPTION_ROWS; ++row) FlagOptionTable[row].count = 0;
    dryRun = verboseRun = shellDisplay = 0;
    for (unsigned& count : optionDerivedCount) count = 0;
    for (int row = 0; row < 16; ++row) SuffixTable[row].kind = savedKinds[row];
    languageMode = 1;
    // Command-line parsing is the normal case for these tests. With 1 the messages for a missing
    // value differ, and words are not recorded for template recompiles.
    parsingConfigurationOptions = 0;
    c99Mode = 0;
    passQyToLinker = 1;
    keepComments = 0;
    forceCppSources = 0;
    plusOptionGiven = 0;
    sourceTypeGiven = 0;
    unknownSuffixSeen = 0;
    exitStatus = 0;
    outputFile = nullptr;
    outputDirectory = nullptr;
    linkerSysroot = nullptr;
    sharedOutput = 0;
  }
  // The last two values are not the ones reset() uses: configuration parsing is left on and the
  // language mode at 0.
  void TearDown() override {
    for (int row = 0; row < 16; ++row) SuffixTable[row].kind = savedKinds[row];
    programPrefix = savedPrefix;
    parsingConfigurationOptions = 1;
    languageMode = 0;
  }

  // argv for `words` behind a program name; the strings live as long as the test.
  char** argvOf(const Words& words) {
    // Each call refills the same vector, so an argv pointer from an earlier call must not be used
    // again. The copied strings are not freed, which keeps pointers into them valid when the lists
    // hold on to them.
    argv.assign(1, const_cast<char*>("zqc"));
    for (const std::string& word : words) argv.push_back(strdup(word.c_str()));
    argv.push_back(nullptr);
    return argv.data();
  }
  // Leaves out the closing null. Valid only after argvOf(), since an empty vector would give -1.
  int argc() const { return static_cast<int>(argv.size()) - 1; }

  // Parses the one option that begins the first word.
  void parseFirst(const Words& words) {
    // Sets the two globals that the walk would otherwise keep, the word's index and the text
    // behind its dash, and then parses a single option. Letters left over stay in
    // currentOptionText and are not parsed.
    char** args = argvOf(words);
    argumentIndex = 1;
    currentOptionText = args[1] + 1;
    parseFlagOption(argc(), args);
  }
  // Nothing is reset first, so a second walk in the same test adds to the lists and flags of the
  // one before.
  void walk(const Words& words) {
    char** args = argvOf(words);
    processCommandLine(argc(), args);
  }

  static Texts options(int list) {
    const OptionList& l = optionLists[list];
    return Texts(l.items, l.items + l.count);
  }
  static Texts files(int kind) {
    const FileList& l = fileLists[kind];
    return Texts(l.items, l.items + l.count);
  }

  std::vector<char*> argv;
  int savedKinds[16];
  char* savedPrefix;
};

// Rows are matched by prefix in table order: longer names stand first.
TEST_F(CommandLineTest, FirstMatchingRowWins) {
  struct Case {
    const char* word;
    int row;
    const char* rest;   // left of the word after the option
  } cases[] = {
      {"-C!", ROW_C_bang, ""}, {"-C", ROW_C, ""},       {"-MFdep", ROW_MF, ""},
      {"-M", ROW_M, ""},       {"-g7", ROW_g7, ""},     {"-g", ROW_g, ""},
      {"-pg", ROW_pg, ""},     {"-px", ROW_p, "x"},     {"-ma", ROW_ma, ""},
      {"-ae", ROW_ae, ""},     {"-a", ROW_a, ""},       {"-O2", ROW_O2, ""},
      {"-O", ROW_O, ""},       {"-nc", ROW_nc, ""},     {"-cv", ROW_c, "v"},
      {"-kc", ROW_k, "c"},     {"-Wl,x", ROW_W, ""},    {"-Sx", ROW_S, ""},
  };
  for (const Case& c : cases) {
    reset();
    parseFirst({c.word});
    // Exactly one row may count. For "-px" the p row matches and leaves "x", and for "-MFdep" the
    // longer MF row takes the whole word without M being counted too.
    for (int row = 0; row < FLAG_OPTION_ROWS; ++row)
      EXPECT_EQ(optionCount(row), row == c.row ? 1 : 0) << c.word << " row " << row;
    EXPECT_STREQ(currentOptionText, c.rest) << c.word;
  }
}

// The complete word becomes a link input, and the derived count marks that entry as coming from an
// option and not from a file argument. The empty rest matters: otherwise the letters of "foo"
// would be parsed as further options.
TEST_F(CommandLineTest, UnknownOptionGoesToLinker) {
  parseFirst({"-zfoo"});
  EXPECT_EQ(files(KIND_LINK_INPUT), Texts{"-zfoo"});
  EXPECT_EQ(optionDerivedCount[KIND_LINK_INPUT], 1u);
  EXPECT_STREQ(currentOptionText, "");
  for (int row = 0; row < FLAG_OPTION_ROWS; ++row) EXPECT_EQ(optionCount(row), 0);
}

// B, I, Q and S take an optional value, each in its own way.
TEST_F(CommandLineTest, OptionalValueForms) {
  struct Case {
    Words words;
    // 2 means that the next word was taken as the value, 1 that it was left. -B and -S leave it,
    // -I takes it unless it begins with a dash, and -Q takes "n" and "y" but not "x".
    int nextIndex;   // argumentIndex after the option
    int list;
    Texts entries;
    int passQy;
  } cases[] = {
      {{"-B", "x"}, 1, PROG_C_FRONT_END, {}, 1},
      {{"-Bpre/", "x"}, 1, PROG_C_FRONT_END, {}, 1},
      {{"-S", "x"}, 1, PROG_IPA_LINK, {"-S"}, 1},
      {{"-Sc", "x"}, 1, PROG_IPA_LINK, {"-Sc"}, 1},
      {{"-I", "dir"}, 2, PROG_C_FRONT_END, {"-Idir"}, 1},
      {{"-Idir", "x"}, 1, PROG_C_FRONT_END, {"-Idir"}, 1},
      {{"-I", "-w"}, 1, PROG_C_FRONT_END, {"-I"}, 1},
      {{"-I"}, 1, PROG_C_FRONT_END, {"-I"}, 1},
      {{"-Q", "x"}, 1, PROG_C_FRONT_END, {"-qinline"}, 1},
      {{"-Q!"}, 1, PROG_BACK_END, {"-qnoinline"}, 1},
      {{"-Q+f"}, 1, PROG_IPA_LINK, {"-qinline+f"}, 1},
      {{"-Q", "n"}, 2, PROG_C_FRONT_END, {}, 0},
      {{"-Q", "y"}, 2, PROG_C_FRONT_END, {}, 1},
      {{"-Qn"}, 1, PROG_C_FRONT_END, {}, 0},
      {{"-Qy"}, 1, PROG_IPA_LINK, {}, 1},
  };
  for (const Case& c : cases) {
    reset();
    parseFirst(c.words);
    EXPECT_EQ(argumentIndex, c.nextIndex) << c.words[0];
    EXPECT_STREQ(currentOptionText, "") << c.words[0];
    // Looks at one list per row; an empty expectation says only that nothing was added to that
    // list.
    EXPECT_EQ(options(c.list), c.entries) << c.words[0];
    EXPECT_EQ(passQyToLinker, c.passQy) << c.words[0];
  }
}

TEST_F(CommandLineTest, InlineWordReachesItsFourLists) {
  parseFirst({"-Q"});
  for (int list : {PROG_IPA_LINK, PROG_C_FRONT_END, PROG_BACK_END, PROG_I})
    EXPECT_EQ(options(list), Texts{"-qinline"}) << list;
}

// The result is the option name without its dash, joined to the value: "-D" and "x" give "Dx". A
// next word that begins with a dash is no value for -D, and the index then stays put. For -o it is
// accepted and gets "./" in front, so that the name cannot be taken for an option later.
TEST_F(CommandLineTest, FetchOptionArgumentForms) {
  struct Case {
    Words words;
    int nameLength;
    const char* result;   // NULL: no value
    int nextIndex;
  } cases[] = {
      {{"-Dx"}, 1, "Dx", 1},
      {{"-D", "x"}, 1, "Dx", 2},
      {{"-D", "-x"}, 1, nullptr, 1},
      {{"-o", "-x"}, 1, "o./-x", 2},
      {{"-MF", "d"}, 2, "MFd", 2},
      {{"-MFd"}, 2, "MFd", 1},
  };
  for (const Case& c : cases) {
    char** args = argvOf(c.words);
    argumentIndex = 1;
    currentOptionText = args[1] + 1;
    char* result = fetchOptionArgument(argc(), args, c.nameLength);
    if (c.result == nullptr)
      EXPECT_EQ(result, nullptr) << c.words[0];
    else
      EXPECT_STREQ(result, c.result) << c.words[0];
    EXPECT_EQ(argumentIndex, c.nextIndex) << c.words[0];
  }
}

TEST_F(CommandLineTest, MissingValueEndsTheRun) {
  struct Case {
    Words words;
    int configuration;
    const char* message;
  } cases[] = {
      {{"-D"}, 0, "1501-208"},       {{"-D"}, 1, "1501-207"},
      {{"-MF"}, 0, "1501-246"},      {{"-MF"}, 1, "1501-281"},
      {{"-e", "-c"}, 0, "1501-208"},
  };
  for (const Case& c : cases) {
    // The flag selects which message is printed for the same mistake. Each parse runs in a child
    // process that exits, so lists and counts here stay untouched and no reset is needed between
    // rows.
    parsingConfigurationOptions = c.configuration;
    EXPECT_EXIT(parseFirst(c.words), ::testing::ExitedWithCode(40), c.message) << c.words[0];
  }
}

TEST_F(CommandLineTest, C99OptimizeTakesDigitWord) {
  c99Mode = 1;
  parseFirst({"-O", "3"});
  EXPECT_EQ(argumentIndex, 2);
  EXPECT_EQ(optimizationLevel, 3);
  // Clears the count and lists of the first half, and c99Mode with them, which is why the mode is
  // set again below. The word "7" is not accepted as a level, so the index stays at 1.
  SetUp();
  c99Mode = 1;
  parseFirst({"-O", "7"});
  EXPECT_EQ(argumentIndex, 1);
  // Not covered by reset(), so the level 3 from above would reach later tests.
  optimizationLevel = 0;
}

TEST_F(CommandLineTest, PreprocessorOptionsReachFrontEnd) {
  walk({"-DX", "-D", "Y", "-I", "-w", "-UZ", "-C", "-MFdeps", "-E"});
  // A value given as a separate word is joined to its option, so "-D" and "Y" arrive as "-DY".
  // "-I" finds no value in "-w" and goes on alone, leaving "-w" to be parsed as its own option.
  EXPECT_EQ(options(PROG_C_FRONT_END), (Texts{"-DX", "-DY", "-I", "-w", "-UZ", "-E"}));
  EXPECT_EQ(keepComments, 1);
  EXPECT_STREQ(dependencyFile, "deps");
  // Walks without a reset in between, so that -C! has a value of 1 to switch off.
  walk({"-C!"});
  EXPECT_EQ(keepComments, 0);
}

TEST_F(CommandLineTest, RecordedForTemplateRecompiles) {
  walk({"-cO", "-v", "-D", "X", "-#", "-MF", "d"});
  // The whole word is recorded once for each recorded option in it, so "-cO" appears twice, for c
  // and for O. "-D" and "X" stay two words here, unlike in the front end's list. -v, -# and -MF
  // with its value are left out.
  EXPECT_EQ(options(PROG_TEMPINC), (Texts{"-cO", "-cO", "-D", "X"}));
  SetUp();
  parsingConfigurationOptions = 1;
  walk({"-c"});
  EXPECT_EQ(options(PROG_TEMPINC), Texts{});
}

TEST_F(CommandLineTest, OptionWItems) {
  // A backslash before a comma keeps the comma in the item, so the first word yields the one item
  // "-a,b"; a backslash at the very end is dropped. The --sysroot item is taken as a setting and
  // does not reach the front end, -C for p sets the flag, and "x" for b leaves no entry.
  walk({"-Wl,-a\\,b", "-Wc,--sysroot=/r,-DX", "-Wp,-C", "-Wb,x,-y", "-Wl,-z\\"});
  EXPECT_EQ(files(KIND_LINK_INPUT), (Texts{"-a,b", "-z"}));
  EXPECT_EQ(optionDerivedCount[KIND_LINK_INPUT], 2u);
  EXPECT_STREQ(linkerSysroot, "/r");
  EXPECT_EQ(options(PROG_C_FRONT_END), Texts{"-DX"});
  EXPECT_EQ(keepComments, 1);
  EXPECT_EQ(options(PROG_BACK_END), Texts{"-y"});
}

// 10,000 items in one -Wl word must not take memory per item in proportion to
// the rest of the word.
TEST_F(CommandLineTest, OptionWItemsTakeLinearMemory) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the sanitizer's allocator keeps no mallinfo";
#else
  std::string word = "-Wl,-a";
  for (int i = 1; i < 10000; ++i) word += ",-a";
  // Built before the first measurement, so the copy of the word itself is not counted.
  char** args = argvOf({word});
  struct mallinfo2 before = mallinfo2();
  processCommandLine(argc(), args);
  struct mallinfo2 after = mallinfo2();
  EXPECT_EQ(files(KIND_LINK_INPUT).size(), 10000u);
  // Large blocks may be mapped separately and are counted in hblkhd, not in uordblks, so both are
  // added. The word has 30,003 characters; copying the rest of it for each of the 10,000 items
  // would take about 150 MB, far above the limit of 4 MiB.
  std::size_t used = (after.uordblks + after.hblkhd) - (before.uordblks + before.hblkhd);
  EXPECT_LT(used, 4u << 20);
#endif
}

// A word of 65,536 letters c still counts -c as given.
TEST_F(CommandLineTest, CountsDoNotWrap) {
  walk({"-" + std::string(65536, 'c')});
  EXPECT_TRUE(optionGiven(ROW_c));
  // The count stops at 65,535, the largest 16-bit value. One more step in 16 bits would give 0,
  // and the option would read as not given.
  EXPECT_EQ(optionCount(ROW_c), 65535);
}

TEST_F(CommandLineTest, OptionWRefusesBadLetter) {
  // A character that is no letter, a letter that is not accepted, and a missing comma after the
  // letter end the run with the same message.
  for (const char* word : {"-W?,-x", "-Wz,-x", "-Wl-x"}) {
    EXPECT_EXIT(walk({word}), ::testing::ExitedWithCode(40), "1501-210") << word;
  }
  parsingConfigurationOptions = 1;
  // Configuration parsing prints one more message first; the pattern lets the two stand on
  // different lines.
  EXPECT_EXIT(walk({"-Wz,-x"}), ::testing::ExitedWithCode(40), "1501-209(.|\n)*1501-210");
}

TEST_F(CommandLineTest, OutputTarget) {
  walk({"-o", "prog"});
  EXPECT_STREQ(outputFile, "prog");
  EXPECT_EQ(files(KIND_LINK_INPUT), Texts{"-oprog"});
  SetUp();
  // The value names an existing directory, so it is stored as the directory and the linker gets
  // the default name a.out inside it. A name with a source suffix is refused, and in c99 mode so
  // is a directory.
  walk({"-o/tmp"});
  EXPECT_STREQ(outputDirectory, "/tmp");
  EXPECT_EQ(files(KIND_LINK_INPUT), Texts{"-o/tmp/a.out"});
  EXPECT_EXIT(walk({"-oa.c"}), ::testing::ExitedWithCode(40), "1501-218");
  c99Mode = 1;
  EXPECT_EXIT(walk({"-o/tmp"}), ::testing::ExitedWithCode(40), "1501-210");
}

TEST_F(CommandLineTest, LinkOptions) {
  walk({"-lm", "-L/lib", "-R/r", "-s", "-r", "-ex"});
  EXPECT_EQ(files(KIND_LINK_INPUT), (Texts{"-lm", "-r", "-ex"}));
  // The list has three entries but the count is 2, so the derived count must not be taken for the
  // length of the list.
  EXPECT_EQ(optionDerivedCount[KIND_LINK_INPUT], 2u);
  EXPECT_EQ(options(PROG_LINKER), (Texts{"-L/lib", "-R/r"}));
  EXPECT_EQ(stripOutput, 1);
  EXPECT_EQ(relocatableLink, 1);
  // reset() does not clear these two, so they are put back by hand.
  stripOutput = relocatableLink = 0;
}

TEST_F(CommandLineTest, StrictSearchDirectories) {
  // In this mode a directory that does not exist ends the run, and so does -I without a value,
  // which in mode 1 is simply passed on as "-I".
  languageMode = 3;
  walk({"-I/tmp", "-L/tmp"});
  EXPECT_EQ(options(PROG_C_FRONT_END), Texts{"-I/tmp"});
  EXPECT_EXIT(walk({"-I/no/such/dir"}), ::testing::ExitedWithCode(40), "1501-248");
  EXPECT_EXIT(walk({"-L/no/such/dir"}), ::testing::ExitedWithCode(40), "1501-248");
  EXPECT_EXIT(walk({"-I"}), ::testing::ExitedWithCode(40), "1501-208");
}

// Input files, with -# first so that no file has to exist.
TEST_F(CommandLineTest, InputFilesByKind) {
  struct Case {
    Words words;
    // Expected lists by kind. A source file also puts its object into the link inputs, named
    // without the directory: "d/b.C" gives "b.o". Objects and libraries pass through in their
    // place, so the link order follows the command line. After "--" words with a dash are files
    // and get "./" in front. With -E, "noext" and "z.o" go to the C list and add no link input. -+
    // also applies to files standing before it, as a.c shows.
    Texts cpp, c, asmPreprocess, assembler, linkInputs;
    int unknownSuffix;
  } cases[] = {
      {{"-#", "a.c", "d/b.C", "x.s", "y.S", "lib.a", "z.o", "i.i"},
       {"d/b.C"}, {"a.c", "i.i"}, {"y.S"}, {"x.s"},
       {"a.o", "b.o", "x.o", "y.o", "lib.a", "z.o", "i.o"}, 0},
      {{"-#", "foo.", "u.upc", "k.cl", "plain"},
       {}, {}, {}, {}, {"foo.", "u.upc", "k.cl", "plain"}, 1},
      {{"-#", "--", "-a.o", "-b", "-c.c", "-x"},
       {}, {"./-c.c"}, {}, {}, {"./-a.o", "./-b", "./-c.o", "./-x"}, 0},
      {{"-#", "-E", "x.s", "y.S", "noext", "w.cpp", "z.o"},
       {"w.cpp"}, {"x.s", "noext", "z.o"}, {"y.S"}, {}, {"x.o", "y.o", "w.o"}, 0},
      {{"-#", "a.c", "-+", "b.c", "c.i", "u.upc"},
       {"a.c", "b.c", "c.i", "u.upc"}, {}, {}, {}, {"a.o", "b.o", "c.o", "u.o"}, 0},
      {{"-#", "-+", "-E", "x.s", "y.cxx"},
       {"x.s", "y.cxx"}, {}, {}, {}, {"x.o", "y.o"}, 0},
  };
  for (const Case& c : cases) {
    reset();
    walk(c.words);
    EXPECT_EQ(files(KIND_CPP), c.cpp) << c.words[1];
    EXPECT_EQ(files(KIND_C), c.c) << c.words[1];
    EXPECT_EQ(files(KIND_ASM_PREPROCESS), c.asmPreprocess) << c.words[1];
    EXPECT_EQ(files(KIND_ASM), c.assembler) << c.words[1];
    EXPECT_EQ(files(KIND_LINK_INPUT), c.linkInputs) << c.words[1];
    EXPECT_EQ(unknownSuffixSeen, c.unknownSuffix) << c.words[1];
  }
}

TEST_F(CommandLineTest, CppModeTakesIFilesUnlessSourceTypeGiven) {
  languageMode = 2;
  walk({"-#", "a.i"});
  EXPECT_EQ(files(KIND_CPP), Texts{"a.i"});
  SetUp();
  // Set again because SetUp() has put the mode back to 1; without it the second half would not
  // test the effect of sourceTypeGiven.
  languageMode = 2;
  sourceTypeGiven = 1;
  walk({"-#", "a.i"});
  EXPECT_EQ(files(KIND_C), Texts{"a.i"});
}

TEST_F(CommandLineTest, UnreadableInputs) {
  // -# works from its place onwards: the two names before it are still checked and set the status
  // to 252, while later.c is accepted without existing. The walk goes on after an unreadable file.
  walk({"no-such.c", "+no-such", "-#", "later.c"});
  EXPECT_EQ(exitStatus, 252);
  EXPECT_EQ(files(KIND_C), Texts{"later.c"});
  SetUp();
  // A missing object given with a leading plus is skipped quietly: no status and no link input.
  walk({"+no-such.o"});
  EXPECT_EQ(exitStatus, 0);
  EXPECT_EQ(files(KIND_LINK_INPUT), Texts{});
}

// The refusal depends on the order, since the source type must already have been given when -+ is
// met.
TEST_F(CommandLineTest, PlusAfterSourceTypeIsRefused) {
  sourceTypeGiven = 1;
  EXPECT_EXIT(walk({"-+"}), ::testing::ExitedWithCode(40), "1501-259");
}

TEST_F(CommandLineTest, PlusActsOnlyAlone) {
  // With another letter behind it the plus is counted like an option and c is parsed after it, but
  // the C++ switch stays off, so a.c remains a C file.
  walk({"-#", "-+c", "a.c"});
  EXPECT_EQ(forceCppSources, 0);
  EXPECT_EQ(optionCount(ROW_plus), 1);
  EXPECT_EQ(optionCount(ROW_c), 1);
  EXPECT_EQ(files(KIND_C), Texts{"a.c"});
}

TEST_F(CommandLineTest, PrescanDecidesAutoConfigOnce) {
  // Writable copies, since the scan takes char* words. The command line starts with the program
  // name, while the stanza's first word is already an option and has to be scanned too.
  char commandLine[][24] = {"zqc", "-qnoautoconfig", "-qautoconfig", "x.c"};
  char stanza[][27] = {"-qnoautoconfig", "-qdebug=dfp_noconfigsuffix"};
  char* words[4] = {commandLine[0], commandLine[1], commandLine[2], commandLine[3]};
  char* stanzaWords[2] = {stanza[0], stanza[1]};
  autoConfig = 1;
  autoConfigDecided = 0;
  dfpConfigSuffixCheck = 1;
  // Within one scan the later word wins, leaving autoConfig at 1. That scan also marks the matter
  // as decided, so the stanza's -qnoautoconfig has no effect, while its -qdebug word still does.
  prescanOptions(4, words);
  prescanOptions(2, stanzaWords);
  EXPECT_EQ(autoConfig, 1);
  EXPECT_EQ(dfpConfigSuffixCheck, 0);
  // With the mark cleared, the same stanza now switches autoConfig off, which shows that it was
  // the mark that held it back before.
  autoConfigDecided = 0;
  prescanOptions(2, stanzaWords);
  EXPECT_EQ(autoConfig, 0);
  // These three globals are not part of reset(), so they are put back here for later tests.
  autoConfig = 1;
  autoConfigDecided = 0;
  dfpConfigSuffixCheck = 1;
}

}  // namespace
