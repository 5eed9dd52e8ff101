// The command-line processor, its pre-processor and tokenizer, options files
// and the recording error handler, observed through a handler that writes
// down every report.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "option_framework.h"

namespace {

using VelmorCompilers::CommandLineProcessors::Version6::MainCLP::CommandLinePreprocessor;
using VelmorCompilers::OptionProcessors::Version6::currentContext;
using VelmorCompilers::OptionProcessors::Version6::MainCLP::OptionsErrorHandler;
using Words = std::vector<std::string>;

// Writes each report as "operation:argument[:argument]".
class RecordingHandler : public OptionsErrorHandler {
 public:
  // Reports stand in the order of the calls, and the tests compare the whole list, so an extra,
  // missing or swapped report fails a test just as a wrong one does.
  Words reports;
  std::string emptyNamed;  // optionsFileFound empties this name
  void unbalancedParentheses(const char* token) override { add("unbalancedParentheses", token); }
  void unterminatedQuote(const char* text, char quote) override {
    add("unterminatedQuote", text, std::string(1, quote));
  }
  void optionsFileRepeated(const char* fileName) override { add("optionsFileRepeated", fileName); }
  void reserved3(const char* text) override { add("reserved3", text); }
  void optionsFileNotFound(const char* fileName) override { add("optionsFileNotFound", fileName); }
  void optionsFileNotReadable(const char* fileName) override { add("optionsFileNotReadable", fileName); }
  void unrecognizedOption(const char* argument) override { add("unrecognizedOption", argument); }
  void unrecognizedSuboption(const char* option, const char* suboption) override {
    add("unrecognizedSuboption", option, suboption);
  }
  void invalidOptionSyntax(const char* text) override { add("invalidOptionSyntax", text); }
  void unrecognizedKeyword(const char* argument, int index) override {
    add("unrecognizedKeyword", argument, std::to_string(index));
  }
  void reserved10(const char* text) override { add("reserved10", text); }
  void textAfterQuotedValue(const char* text) override { add("textAfterQuotedValue", text); }
  void negativeFormNotAllowed(const char* keyword) override { add("negativeFormNotAllowed", keyword); }
  void suboptionsNotAllowed(const char* keyword) override { add("suboptionsNotAllowed", keyword); }
  void incompatibleOptions(const char* text) override { add("incompatibleOptions", text); }
  void valueRejected(const char* value) override { add("valueRejected", value); }
  // The report is written before the name is emptied, so it still shows the name that came in. The
  // parameter is a reference, so clearing it changes the caller's string; that is how a handler
  // turns a file down.
  void optionsFileFound(std::string& fileName) override {
    add("optionsFileFound", fileName.c_str());
    if (fileName == emptyNamed) fileName.clear();
  }

 private:
  // An empty second text drops its colon as well, so a report with an empty second argument reads
  // the same as one with a single argument.
  void add(const char* kind, const std::string& a, const std::string& b = "") {
    reports.push_back(std::string(kind) + ":" + a + (b.empty() ? "" : ":" + b));
  }
};

// The result points into the strings of `words`, which must outlive it and stay unchanged while it
// is used; a temporary list would leave dangling pointers. The closing null is an extra entry, so
// callers pass words.size() as the count and not the size of this vector.
std::vector<char*> argumentVector(const Words& words) {
  std::vector<char*> vector;
  for (const std::string& word : words) vector.push_back(const_cast<char*>(word.c_str()));
  vector.push_back(nullptr);
  return vector;
}

// The words are copied out before the preprocessor goes out of scope, so the result does not
// depend on who owns the argv strings. No program name is expected here: the first word is
// processed like the others.
Words preprocess(const Words& words, RecordingHandler& handler) {
  std::vector<char*> vector = argumentVector(words);
  CommandLinePreprocessor preprocessor(static_cast<int>(words.size()), vector.data(), 1, 8, &handler);
  return Words(preprocessor.getArgv(), preprocessor.getArgv() + preprocessor.getArgc());
}

// The words of an options file's text, as an options file gives them.
Words splitText(const char* text, const char* prefix = "") {
  RecordingHandler handler;
  // With a count of 0 the constructor has no words to add, so what getArgv() holds afterwards
  // comes from the tokenize() call alone. Reports go to the local handler and are dropped.
  std::vector<char*> none{nullptr};
  CommandLinePreprocessor preprocessor(0, none.data(), 1, 8, &handler);
  preprocessor.tokenize(text, prefix, true);
  return Words(preprocessor.getArgv(), preprocessor.getArgv() + preprocessor.getArgc());
}

// Each row gives the words going in, the words coming out and the reports. A "-W" followed by
// "c,x" is joined to "-Wc,x", while one with no usable next word is reported and dropped. A list
// is split with its prefix repeated: "-Wc,ab,cd" gives "-Wc,ab" and "-Wc,cd". A single character
// right after the phase letter stays in the prefix, so "-Wl,I,x,y" gives "-Wl,I,x" and "-Wl,I,y",
// and "-Wc,a,b" remains one word.
TEST(CommandLinePreprocessor, JoinsSplitsAndReports) {
  struct Case {
    Words input;
    Words expected;
    // Empty for rows that must pass without a report. Malformed "-W" words are reported and
    // vanish, whereas words with unbalanced brackets or quotes are reported and kept.
    Words reports;
  } cases[] = {
      {{"-W", "c,x"}, {"-Wc,x"}, {}},
      {{"-W", "-c"}, {"-c"}, {"invalidOptionSyntax:-W"}},
      {{"-W"}, {}, {"invalidOptionSyntax:-W"}},
      {{"-W c,x"}, {"-Wc,x"}, {}},
      {{"-Wc,ab,cd"}, {"-Wc,ab", "-Wc,cd"}, {}},
      {{"-Wl,I,x,y"}, {"-Wl,I,x", "-Wl,I,y"}, {}},
      {{"-Wc,a,b"}, {"-Wc,a,b"}, {}},
      {{"-Wc,", "-Wc", "-Wc,x"}, {"-Wc,x"}, {"invalidOptionSyntax:-Wc,", "invalidOptionSyntax:-Wc"}},
      {{"-Wall"}, {}, {"invalidOptionSyntax:-Wall"}},
      {{"-Wall x"}, {}, {"invalidOptionSyntax:-Wall x"}},
      {{"-Wc,(b,c)"}, {"-Wc,(b", "-Wc,c)"}, {}},
      {{"-Wc,a b,c"}, {"-Wc,a b", "-Wc,c"}, {}},
      {{"-Wc,a ,c"}, {"-Wc,a ", "c"}, {}},
      {{"-Wc,ab,"}, {"-Wc,ab"}, {}},
      {{"-Wc,ab,,cd"}, {"-Wc,ab", "-Wc,,cd"}, {}},
      {{" a b"}, {"a b"}, {}},
      {{"'a\\b' \\c"}, {"'ab' \\c"}, {}},
      {{"x,y", "a(b)"}, {"x,y", "a(b)"}, {}},
      // A rejected word keeps its one place, with its prefix.
      {{"x).c", "y"}, {"x).c", "y"}, {"unbalancedParentheses:x).c"}},
      {{"(foo", "y"}, {"(foo", "y"}, {"unbalancedParentheses:(foo"}},
      {{"it's", "y"}, {"it's", "y"}, {"unterminatedQuote:it's:'"}},
      {{"-Wl,-X("}, {"-Wl,-X("}, {"unbalancedParentheses:-X("}},
      {{"-Wc,a),b"}, {"-Wc,a),b"}, {"unbalancedParentheses:a),b"}},
      // An empty word stays a word.
      {{"-o", "", "x.o"}, {"-o", "", "x.o"}, {}},
  };
  for (const Case& c : cases) {
    // A new handler for each row, or the reports of earlier rows would show up in the comparison
    // below.
    RecordingHandler handler;
    EXPECT_EQ(preprocess(c.input, handler), c.expected) << c.input[0];
    EXPECT_EQ(handler.reports, c.reports) << c.input[0];
  }
}

// In split mode blanks and tabs separate words, quotes are taken off, and a backslash is removed
// while the character after it stays plain. Blanks inside brackets become a comma, and a blank
// before an opening bracket disappears: "a (b c)" gives the one word "a(b,c)". A closing quote
// followed by more text ends the word, so "a " and b come out as two words.
TEST(ArgumentTokenizer, SplitModeWords) {
  struct Case {
    const char* text;
    // Put before the words as if the text had been named by a word with this prefix; empty for
    // text without one.
    const char* prefix;
    Words expected;
  } cases[] = {
      {"a b", "", {"a", "b"}},
      {"a\tb", "", {"a", "b"}},
      {"a (b c)", "", {"a(b,c)"}},
      // Longer runs of plain characters: one comma between bracketed items,
      // and a quote of the other kind inside quotes stays plain.
      {"ab (cd  ef)gh ij", "", {"ab(cd,ef)gh", "ij"}},
      {"\"it's ok\" y", "", {"it's ok", "y"}},
      {"'a b'", "", {"a b"}},
      {"a\\ b", "", {"a b"}},
      {"\"a \"b", "", {"a ", "b"}},
      {"a \\# b", "", {"a", "#", "b"}},
      {"-qa\\-qb", "", {"-qa-qb"}},
      {"'x # y'", "", {"x # y"}},
      {"-Wc,x y", "", {"-Wc,x", "y"}},
      // A malformed "-W" word drops only itself from a file.
      {"-qa -Wall -qb", "", {"-qa", "-qb"}},
      // A prefix reaches the comma items of the first word only.
      {"-qa,-qb x", "-Wc,", {"-Wc,-qa", "-Wc,-qb", "x"}},
  };
  for (const Case& c : cases) EXPECT_EQ(splitText(c.text, c.prefix), c.expected) << c.text;
}

// Cleaning turns the lines into one line of text and leaves quotes and backslashes for the
// tokenizer. A line end becomes a single blank, but a comment goes together with its line end:
// "a#c", newline, "b" gives "ab". After a backslash the line end vanishes and the backslash stays,
// giving "-qa\-qb", which the tokenizer then reads as "-qa-qb". A # inside quotes, after a
// backslash or after a quote that is never closed starts no comment.
TEST(OptionsFileText, Cleaning) {
  struct Case {
    std::string text;
    std::string expected;
  } cases[] = {
      {"-qa -qb\n# a comment\n-qc\n", "-qa -qb -qc"},
      {"-qa -qb\n# a comment\n-qc", "-qa -qb -qc"},
      {"a#c\nb", "ab"},
      {"a \\# b", "a \\# b"},
      {"-qa\\\n-qb", "-qa\\-qb"},
      {"'x # y'", "'x # y'"},
      {"'a\\' b' c", "'a\\' b' c"},
      {"'a\\\\' #x", "'a\\\\'"},
      {"\n\n  a  \n\n b\t\r\n", "a b"},
      {"a'b", "a'b"},
      {"'open # text", "'open # text"},
      {"x\\\n", "x\\"},
      {"-qa  # trailing", "-qa"},
  };
  for (const Case& c : cases) EXPECT_EQ(CommandLinePreprocessor::cleanOptionsText(c.text), c.expected) << c.text;
}

// The name is matched whole and without regard to case, and the value is what follows the first
// "=" or ":", so "-qOptFile=a:b" gives "a:b". An empty result stands both for a word that names no
// file and for one whose value is empty; a caller cannot tell the two apart. A "-Wc," prefix is
// not looked past here.
TEST(OptionsFileText, NamingArguments) {
  struct Case {
    const char* token;
    const char* name;
  } cases[] = {
      {"-qoptfile=f", "f"},   {"-qoptfile:f", "f"},      {"-qOPTFILE=f", "f"},  {"-qOptFile=a:b", "a:b"},
      {"-qnooptfile=f", ""},  {"-qoptfile=", ""},        {"-qoptfile", ""},     {"-qoptfil=f", ""},
      {"-optfile=f", ""},     {"optfile=f", ""},         {"-Wc,-qoptfile=f", ""}, {"-qoptfilex=f", ""},
      {"-qoptfile(f)", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CommandLinePreprocessor::findOptionValue(c.token, 1, 8), c.name) << c.token;
  // The same word with 2 in place of 1 as the first number yields no name, so recognition depends
  // on the context numbers as well as on the text.
  EXPECT_EQ(CommandLinePreprocessor::findOptionValue("-qoptfile=f", 2, 8), "");
}

// A fresh directory per test: the names of files read are remembered for
// the whole process.
class OptionsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the six X characters, so this has to be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/zqoptfilesXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf " + dir_).c_str()); }
  // The temporary stream is closed at the end of its statement, so the text is on disk before the
  // path is returned and handed to the code under test.
  std::string write(const std::string& name, const std::string& text) {
    std::string path = dir_ + "/" + name;
    std::ofstream(path) << text;
    return path;
  }
  std::string dir_;
};

// A file's words come directly after the word that names it, and that word stays. The same holds
// one level down: -qi from the inner file stands before -qb, which follows the naming word in the
// outer file. The outer file is reported first because the inner name is met only while the outer
// text is being processed.
TEST_F(OptionsFiles, WordsKeepTheirPlaceAndFilesNest) {
  std::string inner = write("inner", "-qi # from inner\n");
  std::string outer = write("outer", "-qa\n-qoptfile=" + inner + "\n-qb\n");
  RecordingHandler handler;
  Words words = preprocess({"-c", "-qoptfile=" + outer, "x.c"}, handler);
  EXPECT_EQ(words, (Words{"-c", "-qoptfile=" + outer, "-qa", "-qoptfile=" + inner, "-qi", "-qb", "x.c"}));
  EXPECT_EQ(handler.reports, (Words{"optionsFileFound:" + outer, "optionsFileFound:" + inner}));
}

// The naming word's "-Wc," is put before both comma items of the file's first word, giving
// "-Wc,-qa" and "-Wc,-qb". The blank ends its reach, so x comes out bare.
TEST_F(OptionsFiles, ThePrefixOfTheNamingWordReachesTheFile) {
  std::string file = write("f", "-qa,-qb x");
  RecordingHandler handler;
  EXPECT_EQ(preprocess({"-Wc,-qoptfile=" + file}, handler),
            (Words{"-Wc,-qoptfile=" + file, "-Wc,-qa", "-Wc,-qb", "x"}));
}

TEST_F(OptionsFiles, ProblemsAreReportedAndTheNamingWordStays) {
  std::string self = dir_ + "/self";
  // The file names itself. Its name must be remembered before its text is processed, or reading it
  // would never end. The inner mention is reported as repeated and kept as a word, -qs follows it,
  // and the second mention on the command line is reported as repeated too.
  write("self", "-qoptfile=" + self + " -qs");
  std::string empty = write("empty", "");
  std::string missing = dir_ + "/missing";
  RecordingHandler handler;
  // The handler empties this name when it is announced. The file is then not read: -qz is absent
  // from the words, and no further report follows, not even that a file was not found.
  handler.emptyNamed = write("emptied", "-qz");
  Words words = preprocess({"-qoptfile=" + missing, "-qoptfile=" + dir_, "-qoptfile=" + self,
                            "-qoptfile=" + self, "-qoptfile=" + empty, "-qoptfile=" + handler.emptyNamed},
                           handler);
  EXPECT_EQ(words, (Words{"-qoptfile=" + missing, "-qoptfile=" + dir_, "-qoptfile=" + self,
                          "-qoptfile=" + self, "-qs", "-qoptfile=" + self, "-qoptfile=" + empty,
                          "-qoptfile=" + handler.emptyNamed}));
  // A name is announced through optionsFileFound before the file is tried, so each problem report
  // follows an announcement of the same name. A directory counts as not found. An empty file gives
  // neither words nor a problem report.
  EXPECT_EQ(handler.reports,
            (Words{"optionsFileFound:" + missing, "optionsFileNotFound:" + missing, "optionsFileFound:" + dir_,
                   "optionsFileNotFound:" + dir_, "optionsFileFound:" + self, "optionsFileFound:" + self,
                   "optionsFileRepeated:" + self, "optionsFileFound:" + self, "optionsFileRepeated:" + self,
                   "optionsFileFound:" + empty, "optionsFileFound:" + handler.emptyNamed}));
}

TEST_F(OptionsFiles, UnreadableFileIsReported) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  std::string locked = write("locked", "-qa");
  // Mode 0 leaves the file in place but refuses reading, which must be told apart from a missing
  // file. The mode need not be restored, since removing a file depends on the permissions of its
  // directory.
  chmod(locked.c_str(), 0);
  std::string hidden = write("sub/x", "");
  // Without search permission on the directory a lookup of sub/x fails for lack of permission and
  // not because the name is absent, so the expected report is optionsFileNotReadable and not
  // optionsFileNotFound.
  mkdir((dir_ + "/sub").c_str(), 0);
  RecordingHandler handler;
  EXPECT_EQ(preprocess({"-qoptfile=" + locked, "-qoptfile=" + dir_ + "/sub/x"}, handler),
            (Words{"-qoptfile=" + locked, "-qoptfile=" + dir_ + "/sub/x"}));
  EXPECT_EQ(handler.reports, (Words{"optionsFileFound:" + locked, "optionsFileNotReadable:" + locked,
                                    "optionsFileFound:" + dir_ + "/sub/x",
                                    "optionsFileNotReadable:" + dir_ + "/sub/x"}));
  // Gives the permissions back so that the rm in TearDown can open the directory.
  chmod((dir_ + "/sub").c_str(), 0755);
}

TEST_F(OptionsFiles, TheOptionsFileListOfTheLatestPass) {
  std::string a = write("a", "-qa\n# note\n-qb");
  Words command{"zqc", "-qoptfile=" + a};
  std::vector<char*> vector = argumentVector(command);
  RecordingHandler handler;
  // The constructor itself runs the command-line pass, with the program name as the first word.
  // The list it leaves holds pairs: a file's name, then its cleaned text, here "-qa -qb" without
  // the note.
  DriverCommandLineProcessor processor(2, vector.data(), 1, 8, &handler);
  EXPECT_EQ(processor.getOptionsFiles(), (Words{a, "-qa -qb"}));
  // A file read by the command-line pass is not read again by the
  // configuration's pass.
  std::string b = write("b", "-qc");
  Words options{"-qoptfile=" + a, "-qoptfile=" + b};
  std::vector<char*> optionVector = argumentVector(options);
  // The words of this pass begin at index 0, with no program name before them. Its list replaces
  // the former one, so only b and its text remain.
  processor.process(2, optionVector.data(), 3);
  EXPECT_EQ(processor.getOptionsFiles(), (Words{b, "-qc"}));
  std::vector<char*> none{nullptr};
  // A pass without words still replaces the list, leaving it empty instead of keeping the pair for
  // b.
  processor.process(0, none.data(), 3);
  EXPECT_TRUE(processor.getOptionsFiles().empty());
}

// The processor hands over an allocated vector of allocated strings, closed by a null that the
// count leaves out. The caller owns both, so the texts are copied first, then each string is freed
// and the vector last. A caller must not use the pointers after this.
Words remaining(DriverCommandLineProcessor& processor) {
  int count = 0;
  char** vector = nullptr;
  processor.getRemainingArguments(count, vector);
  Words words(vector, vector + count);
  EXPECT_EQ(vector[count], nullptr);
  for (int i = 0; i < count; ++i) std::free(vector[i]);
  std::free(vector);
  return words;
}

// The program name comes back first and is not reported. The index in a keyword report counts the
// words after preprocessing, starting behind the program name: "-W" and "c,-qx" become one word,
// so in a, -Wc,-qx, b the last has index 2. Words such as "###1###" are neither handed back nor
// reported but still take an index, which is why b gets 3 in that row.
TEST(CommandLineProcessor, HandsBackWhatItDoesNotConsume) {
  struct Case {
    Words command;
    Words remaining;
    // Reports from preprocessing come before those about unrecognized words, since the whole
    // command line is preprocessed first. Dropped words take no index: after "-Wall" is removed,
    // "x).c" has index 0.
    Words reports;
  } cases[] = {
      {{"zqc", "-c", "x.c"}, {"zqc", "-c", "x.c"}, {"unrecognizedOption:-c", "unrecognizedKeyword:x.c:1"}},
      {{"zqc", "a", "-W", "c,-qx", "b"},
       {"zqc", "a", "-Wc,-qx", "b"},
       {"unrecognizedKeyword:a:0", "unrecognizedOption:-Wc,-qx", "unrecognizedKeyword:b:2"}},
      {{"zqc", "-Wl,x,y", "-Wz,x", "-Wc,-Wl,x"},
       {"zqc", "-Wl,x,y", "-Wz,x", "-Wc,-Wl", "-Wc,x"},
       {"unrecognizedOption:-Wl,x,y", "unrecognizedOption:-Wz,x", "unrecognizedOption:-Wc,-Wl",
        "unrecognizedOption:-Wc,x"}},
      {{"zqc", "###1###", "-qa", "###5###x", "b"},
       {"zqc", "-qa", "b"},
       {"unrecognizedOption:-qa", "unrecognizedKeyword:b:3"}},
      {{"zqc", "-Wall", "x).c", "-o", "it's", "-W"},
       {"zqc", "x).c", "-o", "it's"},
       {"invalidOptionSyntax:-Wall", "unbalancedParentheses:x).c", "unterminatedQuote:it's:'",
        "invalidOptionSyntax:-W", "unrecognizedKeyword:x).c:0", "unrecognizedOption:-o",
        "unrecognizedKeyword:it's:2"}},
  };
  for (const Case& c : cases) {
    std::vector<char*> vector = argumentVector(c.command);
    RecordingHandler handler;
    DriverCommandLineProcessor processor(static_cast<int>(c.command.size()), vector.data(), 1, 8, &handler);
    // The label is the second word because the program name is the same in every row.
    EXPECT_EQ(remaining(processor), c.remaining) << c.command[1];
    EXPECT_EQ(handler.reports, c.reports) << c.command[1];
  }
}

// The words left over add up across passes, while the original arguments stay as they were given
// to the constructor. So "-W" and "c,x" are still two words there but "-Wc,x" among the remaining
// ones, and the words of the second pass are missing from the originals.
TEST(CommandLineProcessor, SecondPassAddsItsWordsAndKeepsTheGivenArguments) {
  Words command{"zqc", "-c", "-W", "c,x"};
  std::vector<char*> vector = argumentVector(command);
  RecordingHandler handler;
  DriverCommandLineProcessor processor(4, vector.data(), 1, 8, &handler);
  Words options{"-qy", "z"};
  std::vector<char*> optionVector = argumentVector(options);
  processor.process(2, optionVector.data(), 3);
  EXPECT_EQ(remaining(processor), (Words{"zqc", "-c", "-Wc,x", "-qy", "z"}));
  int count = 0;
  char** given = nullptr;
  processor.getOriginalArguments(count, given);
  EXPECT_EQ(Words(given, given + count), command);
  EXPECT_EQ(given[count], nullptr);
  for (int i = 0; i < count; ++i) std::free(given[i]);
  std::free(given);
}

// The last word of each row decides what is left in the context. After "-Wa,-x" a bare w keeps
// target 7 but changes syntax from 3 to 2, whereas -qw sets the target back to 0 and syntax to 1.
// The phase letter's case matters: "-WC" gives target 2. The digit in "###5###x" becomes the
// level, and "###1###" sets the level that the following -qa keeps; rows without such a word end
// at 3.
TEST(CommandLineProcessor, ContextOfTheLatestPass) {
  struct Case {
    Words command;
    std::uint32_t target;
    std::uint32_t syntax;
    std::uint32_t level;
  } cases[] = {
      {{"zqc", "-Wl,I,-qfoo"}, 3, 1, 3}, {{"zqc", "-Wl,p,x"}, 10, 2, 3}, {{"zqc", "-Wl,-x"}, 6, 3, 3},
      {{"zqc", "-WC,-x"}, 2, 3, 3},      {{"zqc", "-Wa,-x"}, 7, 3, 3},   {{"zqc", "-WI,x"}, 0, 2, 3},
      {{"zqc", "-Wa,-x", "w"}, 7, 2, 3}, {{"zqc", "-Wa,-x", "-qw"}, 0, 1, 3},
      {{"zqc", "###1###", "-qa"}, 0, 1, 1}, {{"zqc", "###5###x"}, 0, 1, 5},
  };
  for (const Case& c : cases) {
    std::vector<char*> vector = argumentVector(c.command);
    RecordingHandler handler;
    DriverCommandLineProcessor processor(static_cast<int>(c.command.size()), vector.data(), 1, 8, &handler);
    // An assertion and not an expectation, because the lines below go through the pointer.
    ASSERT_NE(currentContext, nullptr);
    EXPECT_EQ(currentContext->getTarget(), c.target) << c.command.back();
    EXPECT_EQ(currentContext->getSyntax(), c.syntax) << c.command.back();
    EXPECT_EQ(currentContext->getLevel(), c.level) << c.command.back();
    EXPECT_EQ(currentContext->getContextWord2(), 8u);
  }
  // The context goes with the processor that made it.
  EXPECT_EQ(currentContext, nullptr);
}

// A repository whose -qlistfmt takes "-qlistfmt..." words and reports a
// stray text after a quoted value, and whose -qoptfile takes the next word too.
struct FakeRepository {
  struct Listfmt {
    // The cursor arrives behind the "-q". Comparing seven characters accepts whatever follows the
    // name, so "listfmt=xml=filename='a'b" matches. Returning true marks the word as consumed. The
    // report goes through the current context's handler, so a context must be in place while
    // options are parsed.
    bool parse(VelmorCompilers::OptionProcessors::Version6::DeferredWords&, const char*& cursor, int, char**, int&) {
      if (std::strncmp(cursor, "listfmt", 7) != 0) return false;
      currentContext->getErrorHandler()->textAfterQuotedValue("b");
      return true;
    }
  };
  struct OptionsFile {
    // Here the whole rest of the word must equal the name, and a next word must exist; as the last
    // word it is refused. Advancing the index, passed by reference, is what consumes that next
    // word.
    bool parse(const char*& cursor, int argc, char** argv, int& index) {
      if (std::strcmp(cursor, "optfile") != 0 || index + 1 >= argc) return false;
      ++index;
      return true;
    }
  };
  void beforeAccess() { ++accesses; }
  Listfmt& getListfmt() { return listfmt; }
  OptionsFile& getOptionsFile() { return optfile; }
  Listfmt listfmt;
  OptionsFile optfile;
  int accesses = 0;
};

TEST(CommandLineProcessor, ConsumedWordsAndTheirReportsAreNotHandedBack) {
  using Processor = VelmorCompilers::CommandLineProcessors::Version6::MainCLP::CommandLineProcessor<FakeRepository>;
  // The bare "-qoptfile" has no value, so preprocessing reads no file for it and the word reaches
  // the repository, which takes "f" along with it. Consumed words still count in the index: x.c is
  // reported with 3 although it is the only word left over.
  Words command{"zqc", "-qlistfmt=xml=filename='a'b", "-qoptfile", "f", "x.c"};
  std::vector<char*> vector = argumentVector(command);
  RecordingHandler handler;
  Processor processor(5, vector.data(), 1, 8, &handler);
  int count = 0;
  char** words = nullptr;
  processor.getRemainingArguments(count, words);
  EXPECT_EQ(Words(words, words + count), (Words{"zqc", "x.c"}));
  for (int i = 0; i < count; ++i) std::free(words[i]);
  std::free(words);
  EXPECT_EQ(handler.reports, (Words{"textAfterQuotedValue:b", "unrecognizedKeyword:x.c:3"}));
  // One call covers the whole pass, though two options were consumed in it.
  EXPECT_EQ(processor.repository().accesses, 1);
}

// The number in each text is the position of its operation in the interface, so the recorded list
// shows directly which operations keep their text: 0, 1, 6, 9, 10, 11 and 12. The others are
// forwarded without being recorded. Only the first argument is kept; the quote character of s1 and
// the index of s9 are not.
TEST(CLPErrorHandler, RecordsSevenSlotsAndForwardsAll) {
  RecordingHandler wrapped;
  DriverCommandLineProcessor::CLPErrorHandler handler(&wrapped);
  // Calls go through the base class, as they would from code that knows only the interface, so an
  // operation that the derived class failed to override would show up in the lists.
  OptionsErrorHandler& base = handler;
  std::string name = "f";
  wrapped.emptyNamed = "f";
  base.unbalancedParentheses("s0");
  base.unterminatedQuote("s1", '"');
  base.optionsFileRepeated("s2");
  base.reserved3("s3");
  base.optionsFileNotFound("s4");
  base.optionsFileNotReadable("s5");
  base.unrecognizedOption("s6");
  base.unrecognizedSuboption("s7", "sub");
  base.invalidOptionSyntax("s8");
  base.unrecognizedKeyword("s9", 4);
  base.reserved10("s10");
  base.textAfterQuotedValue("s11");
  base.negativeFormNotAllowed("s12");
  base.suboptionsNotAllowed("s13");
  base.incompatibleOptions("s14");
  base.valueRejected("s15");
  base.optionsFileFound(name);
  EXPECT_EQ(wrapped.reports,
            (Words{"unbalancedParentheses:s0", "unterminatedQuote:s1:\"", "optionsFileRepeated:s2", "reserved3:s3",
                   "optionsFileNotFound:s4", "optionsFileNotReadable:s5", "unrecognizedOption:s6",
                   "unrecognizedSuboption:s7:sub", "invalidOptionSyntax:s8", "unrecognizedKeyword:s9:4",
                   "reserved10:s10", "textAfterQuotedValue:s11", "negativeFormNotAllowed:s12",
                   "suboptionsNotAllowed:s13", "incompatibleOptions:s14", "valueRejected:s15",
                   "optionsFileFound:f"}));
  EXPECT_EQ(name, "");  // the wrapped handler emptied the caller's string
  EXPECT_EQ(handler.recorded(), (Words{"s0", "s1", "s6", "s9", "s10", "s11", "s12"}));
  // No count is returned; the null after the last copy marks the end. The strings and the vector
  // are separate allocations that belong to the caller.
  char** copies = handler.getRecordedArguments();
  EXPECT_EQ(Words(copies, copies + 7), handler.recorded());
  EXPECT_EQ(copies[7], nullptr);
  for (int i = 0; i < 7; ++i) std::free(copies[i]);
  std::free(copies);
}

TEST_F(OptionsFiles, DriverHandlerKnowsAFileByItsIdentity) {
  std::string file = write("f", "-qa");
  ASSERT_EQ(symlink(file.c_str(), (dir_ + "/link").c_str()), 0);
  // One handler serves all rows, and their order matters: the first row makes the file known, and
  // the next three are emptied because of it. The other path spelling and the symbolic link lead
  // to the same file, so comparing names would not be enough. A missing file has no identity to
  // remember, so its name is left alone both times.
  ZQDriverErrorHandler handler;
  struct Case {
    std::string name;
    std::string after;
  } cases[] = {
      {file, file},
      {file, ""},
      {dir_ + "/./f", ""},
      {dir_ + "/link", ""},
      {dir_ + "/missing", dir_ + "/missing"},
      {dir_ + "/missing", dir_ + "/missing"},
  };
  for (const Case& c : cases) {
    // A copy, because the handler may empty the string it is given.
    std::string name = c.name;
    handler.optionsFileFound(name);
    EXPECT_EQ(name, c.after) << c.name;
  }
}

}  // namespace
