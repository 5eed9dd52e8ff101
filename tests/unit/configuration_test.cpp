// The configuration reader: text, stanza chain, merging over the chain, the
// option-letter attributes and the stanza's options.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "attribute_table.h"
#include "command_line.h"
#include "configuration_attributes.h"
#include "configuration_file.h"
#include "invocation.h"
#include "option_framework.h"
#include "programs.h"
#include "run_state.h"
#include "start_up.h"

using testing::ExitedWithCode;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// A typed null for the expected-value pairs below. The gathering test reads it as "this attribute
// must have no value" and then checks for a null pointer instead of comparing text.
const char* const kUnset = nullptr;

// Copies a null-terminated pointer array into strings, so that lists can be compared by content
// with one EXPECT_EQ. A null array and an array whose first item is null both give an empty
// vector, so callers cannot tell these two apart.
std::vector<std::string> entries(char** items) {
  std::vector<std::string> result;
  for (; items != nullptr && *items != nullptr; ++items) result.emplace_back(*items);
  return result;
}

std::vector<std::string> listEntries(int list) {
  return entries(optionLists[list].items);
}

// The driver keeps its configuration in global variables, so the fixture saves those the tests
// change, starts each test from a cleared state and puts them back afterwards. Most tests write
// configuration files into a private temporary directory, run the reader on them and look at the
// resulting globals. A test that changes a global not handled here has to restore it itself, as
// the last test does.
class Configuration : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/zqc-config-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    savedConfigPath_ = configFilePath;
    // Only the pointers are saved, not the strings behind them. The member arrays must have the
    // same length as the global tables, because the byte count comes from the members.
    std::memcpy(savedTools_, ToolPathTable, sizeof savedTools_);
    std::memcpy(savedLetters_, optionLetterSets, sizeof savedLetters_);
    savedStanza_ = stanzaName;
    savedParsing_ = parsingConfigurationOptions;
    savedLanguage_ = languageMode;
    // A value left in the environment of whoever runs the tests would otherwise bring a second
    // configuration file into them.
    unsetenv("ZQC_USR_CONFIG");
    userConfigFilePath = nullptr;
    stanzaOptions.clear();
    initializeOptionLists();
  }
  void TearDown() override {
    configFilePath = savedConfigPath_;
    userConfigFilePath = nullptr;
    std::memcpy(ToolPathTable, savedTools_, sizeof savedTools_);
    std::memcpy(optionLetterSets, savedLetters_, sizeof savedLetters_);
    stanzaName = savedStanza_;
    parsingConfigurationOptions = savedParsing_;
    languageMode = savedLanguage_;
    argumentIndex = 0;
    currentOptionText = nullptr;
    // Forgets the values without freeing them. Both pointers go together, because an unset
    // attribute is expected to have a null end pointer as well as a null value.
    for (int i = 0; i < ATTRIBUTE_COUNT; ++i) AttributeTable[i].value = AttributeTable[i].valueEnd = nullptr;
    // Parsed options raise these counters, and a later test expects a count of exactly 1 after a
    // single -c.
    for (FlagOption& row : FlagOptionTable) row.count = 0;
    dryRun = verboseRun = shellDisplay = 0;
    unsetenv("ZQC_USR_CONFIG");
    stanzaOptions.clear();
    std::system(("rm -rf " + dir_).c_str());
  }

  // Writes all bytes of the text, embedded NULs included, since the string carries its own length.
  // The stream is a temporary, so the file is flushed and closed before the path is returned and
  // the reader can open it at once.
  std::string write(const std::string& name, const std::string& text) {
    std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // Gathers the stanza from a system file and, when given, a user file.
  void load(const std::string& system, const char* user, const char* stanza) {
    // The path is duplicated because the string returned by write() dies at the end of this
    // statement, while the global pointer is read later.
    configFilePath = strdup(write("kel.cfg", system).c_str());
    // With no user text the environment variable is left as it is, not removed. Loops that call
    // load() repeatedly must therefore unset it themselves, and the test of an empty variable
    // relies on its own setting surviving this call.
    if (user != nullptr) setenv("ZQC_USR_CONFIG", write("user.cfg", user).c_str(), 1);
    loadStanzaAttributes(stanza);
  }

  // Sets a table row directly, without a file. The name must exist in the table, since a failed
  // lookup gives -1 and would index in front of it.
  static void setAttribute(const char* name, const char* value) {
    ConfigAttribute& row = AttributeTable[findAttribute(name, std::strlen(name))];
    row.value = value ? strdup(value) : nullptr;
    // The end pointer addresses the last character, not the NUL behind it: for "/usr" it is value
    // + 3.
    row.valueEnd = value ? row.value + std::strlen(value) - 1 : nullptr;
  }

  std::string dir_;
  char* savedConfigPath_ = nullptr;
  const char* savedTools_[TOOL_SLOT_COUNT] = {};
  const char* savedLetters_[LETTER_ATTRIBUTE_COUNT] = {};
  const char* savedStanza_ = nullptr;
  int savedParsing_ = 0;
  int savedLanguage_ = 0;
};

TEST_F(Configuration, TableShape) {
  // The table holds one row more than ATTRIBUTE_COUNT, and its null name marks the end.
  EXPECT_EQ(AttributeTable[ATTRIBUTE_COUNT].name, nullptr);
  EXPECT_STREQ(AttributeTable[0].name, "options");
  EXPECT_EQ(AttributeTable[0].listFlag, 1);
  EXPECT_STREQ(AttributeTable[ATTRIBUTE_COUNT - 1].name, "use");
  // Looking up a row's own name must lead back to the same index, so a duplicated name in the
  // table would fail here.
  for (int i = 0; i < ATTRIBUTE_COUNT; ++i)
    EXPECT_EQ(findAttribute(AttributeTable[i].name, std::strlen(AttributeTable[i].name)), i);
  // The length argument decides how much of the text is the name: two characters of "ldx" are
  // "ld". The match must still cover the whole table name, so five characters of "crt_6" do not
  // find "crt_64", and an empty name finds nothing.
  EXPECT_EQ(findAttribute("ldx", 2), findAttribute("ld", 2));
  EXPECT_EQ(findAttribute("nosuch", 6), -1);
  EXPECT_EQ(findAttribute("crt_6", 5), -1);
  EXPECT_EQ(findAttribute("", 0), -1);
  EXPECT_STREQ(ToolPathTable[TOOL_LD], "/bin/ld");
  EXPECT_STREQ(ToolPathTable[TOOL_READELF], "readelf");
}

// Each fixture: the system file, the user file (or none), the stanza, and
// the values expected of some attributes (NULL = unset).
struct GatherCase {
  const char* what;
  const char* system;
  const char* user;
  const char* stanza;
  // Only the attributes listed here are checked; a fixture says nothing about the others.
  std::vector<std::pair<const char*, const char*>> expected;
};

// Shows how DEFLT differs from an ordinary used stanza: its crt gives way to the one in zqc, while
// its options stay behind those of zqc, giving "-qb,-qa". The fixtures below hold pointers into
// this string, so it has to be defined before them and live as long as they do.
const std::string kDefaults =
    "DEFLT:\n\tcrt = /a/crt0.o\n\toptions = -qa\n\n"
    "zqc:\n\tuse = DEFLT\n\tcrt = /b/crt0.o\n\toptions = -qb\n\n";

// Follow one chain for the operators: kDefaults gives crt the value "/b/crt0.o". A user stanza
// that uses its own name continues with the system stanza, so "=" yields "/c/crt0.o,/b/crt0.o" and
// ":=" yields "/c/crt0.o" alone. Without that "use" line the user stanza simply hides the system
// one. Values run to the end of the line, so one line can set several attributes whose values
// overlap, as in "crt = /a ld = /b".
const GatherCase kGatherCases[] = {
    {"stanza on the first line", "zqc:\n\tld = /x\n", nullptr, "zqc", {{"ld", "/x"}}},
    {"first line behind a user file", "zqc:\n\tld = /x\n", "other:\n\tld = /u\n", "zqc",
     {{"ld", "/x"}}},
    {"user stanza hides the system one", "zqc:\n\tld = /x\n", "zqc:\n\tld = /u\n", "zqc",
     {{"ld", "/u"}}},
    {"a line of one blank ends the stanza", "zqc:\n\tld = /a\n \n\tas = /b\n", nullptr, "zqc",
     {{"ld", "/a"}, {"as", kUnset}}},
    {"a line of one tab ends the stanza", "zqc:\n\tld = /a\n\t\n\tas = /b\n", nullptr, "zqc",
     {{"as", kUnset}}},
    {"a line of \"*\" does not", "zqc:\n\tld = /a\n*\n\tas = /b\n", nullptr, "zqc",
     {{"as", "/b"}}},
    {"a line of one letter does not", "zqc:\n\tld = /a\nx\n\tas = /b\n", nullptr, "zqc",
     {{"as", "/b"}}},
    {"no final newline", "zqc:\n\tld = /a", nullptr, "zqc", {{"ld", "/a"}}},
    {"own name continues in the system file", "zqc:\n\tas = /s\n",
     "zqc:\n\tuse = zqc\n\tas += /u\n", "zqc", {{"as", "/s,/u"}}},
    {"system stanza overrides DEFLT", kDefaults.c_str(), nullptr, "zqc",
     {{"crt", "/b/crt0.o"}, {"options", "-qb,-qa"}}},
    {"user \"=\" goes in front", kDefaults.c_str(), "zqc:\n\tuse = zqc\n\tcrt = /c/crt0.o\n", "zqc",
     {{"crt", "/c/crt0.o,/b/crt0.o"}}},
    {"user \":=\" replaces", kDefaults.c_str(), "zqc:\n\tuse = zqc\n\tcrt := /c/crt0.o\n", "zqc",
     {{"crt", "/c/crt0.o"}}},
    {"user \"+=\" on options", kDefaults.c_str(), "zqc:\n\tuse = zqc\n\toptions += -qc\n", "zqc",
     {{"options", "-qb,-qa,-qc"}}},
    {"\"=\" goes behind a \"-=\" prefix", "zqc:\n\tlibraries = -lb\n",
     "zqc:\n\tuse = zqc\n\tlibraries -= -lp\n\tlibraries = -lq\n", "zqc",
     {{"libraries", "-lp,-lq,-lb"}}},
    {"a lone \"-=\" or \"+=\" is the value", "zqc:\n\tld -= /p\n\tas += /q\n", nullptr, "zqc",
     {{"ld", "/p"}, {"as", "/q"}}},
    {"a name behind a blank inside a line, not behind a comma", "zqc:\n\tx,ld = /l\n\tfoo:bar as = /a\n",
     nullptr, "zqc", {{"ld", kUnset}, {"as", "/a"}}},
    {"bytes beyond ASCII end no name", "zqc:\n\tld = /\xe9t\xe9 \xa0\n\t\xe9 as = /a\n", nullptr, "zqc",
     {{"ld", "/\xe9t\xe9 \xa0"}, {"as", "/a"}}},
    {"empty value leaves the inherited one", "zqc:\n\tld = /b\n", "zqc:\n\tuse = zqc\n\tld =\n",
     "zqc", {{"ld", "/b"}}},
    {"empty value in the system file", "base:\n\tld = /b\n\nzqc:\n\tuse = base\n\tld =   \n",
     nullptr, "zqc", {{"ld", "/b"}}},
    {"comment lines do not count", "zqc:\n* ld = x\n*\tas = y\n\tas = z\n", nullptr, "zqc",
     {{"ld", kUnset}, {"as", "z"}}},
    {"prefixes of longer names",
     "zqc:\n\tldopt = \"Z\"\n\tld_64 = /l64\n\tcodeopt = \"c\"\n\tccomp = /cc\n"
     "\tasopt = \"a\"\n\tlistlibs = /ll\n\toptions32 = -x\n",
     nullptr, "zqc",
     {{"ld", kUnset}, {"code", kUnset}, {"cc", kUnset}, {"as", kUnset}, {"list", kUnset},
      {"options", kUnset}, {"ld_64", "/l64"}, {"ldopt", "\"Z\""}, {"options32", "-x"}}},
    {"stanza name lines do not count", "zqC:\n\tld = /l\n\ncc:\n\tuse = zqC\n", nullptr, "cc",
     {{"zqC", kUnset}, {"cc", kUnset}, {"ld", "/l"}}},
    {"a name behind a blank further along", "zqc:\n\tcrt = /a ld = /b\n", nullptr, "zqc",
     {{"crt", "/a ld = /b"}, {"ld", "/b"}}},
    {"operators without blanks", "zqc:\n\tld=/a\n\tas:=/b\n", nullptr, "zqc",
     {{"ld", "/a"}, {"as", "/b"}}},
    {"name behind the colon is whole", "zqc++:\n\tld = /p\n\nzqc:\n\tld = /c\n", nullptr, "zqc",
     {{"ld", "/c"}}},
    {"the first of two stanzas of a name", "zqc:\n\tld = /1\n\nzqc:\n\tld = /2\n", nullptr, "zqc",
     {{"ld", "/1"}}},
    {"a name holding a colon", "a:b:\n\tld = /ab\n\na:\n\tld = /a\n\nzqc:\n\tuse = a:b\n", nullptr,
     "zqc", {{"ld", "/ab"}}},
    {"a name line inside a stanza starts one", "zqc:\n\tuse = base\n\nx:\n\tld = /x\nbase:\n\nbase:\n\tld = /b\n",
     nullptr, "zqc", {{"ld", kUnset}}},
    // Where a name counts behind a blank, and where not.
    {"names behind a blank with every operator",
     "zqc:\n\tcrt = /c as += /a ld -= /l\n\tcrt_64=/d libraries:=/e\n", nullptr, "zqc",
     {{"crt", "/c as += /a ld -= /l"}, {"as", "/a ld -= /l"}, {"ld", "/l"}, {"crt_64", "/d libraries:=/e"},
      {"libraries", "/e"}}},
    {"names behind anything but a blank or tab",
     "zqc:\n\tcrt = x,as=/a y\vld=/l -as=/m \xe9ld=/n\n", nullptr, "zqc",
     {{"crt", "x,as=/a y\vld=/l -as=/m \xe9ld=/n"}, {"as", kUnset}, {"ld", kUnset}}},
    {"\"=\" inside values", "zqc:\n\toptions = -Da=1 ld = /l\n", nullptr, "zqc",
     {{"options", "-Da=1 ld = /l"}, {"ld", "/l"}}},
    {"the first \"=\" is the operator", "zqc:\n\tld == /a\n\tas +== /b\n\tcrt =+ /c\n", nullptr,
     "zqc", {{"ld", "= /a"}, {"as", "= /b"}, {"crt", "+ /c"}}},
    {"no operator behind a vertical tab or a lone colon",
     "zqc:\n\tcrt = /c ld\v= /l\n\tcrt_64:=/a as: = /b\n", nullptr, "zqc",
     {{"ld", kUnset}, {"as", kUnset}, {"crt_64", "/a as: = /b"}}},
    {"a first word behind a vertical tab", "zqc:\n\vld = /a\n\v as = /b\n", nullptr, "zqc",
     {{"ld", kUnset}, {"as", "/b"}}},
};

TEST_F(Configuration, GatheringOverTheChain) {
  for (const GatherCase& c : kGatherCases) {
    SCOPED_TRACE(c.what);
    // SetUp runs once for the whole table, so the user file of the previous fixture has to be
    // dropped here. The attribute table is not cleared between fixtures: a row expecting an unset
    // attribute also shows that loading discards values from the load before.
    unsetenv("ZQC_USR_CONFIG");
    userConfigFilePath = nullptr;
    load(c.system, c.user, c.stanza);
    for (const auto& [name, value] : c.expected) {
      const char* got = attributeValue(name);
      if (value == nullptr) {
        // The streamed text is evaluated only when the check fails, and then got is not null.
        EXPECT_EQ(got, nullptr) << name << " = " << got;
      } else {
        // A fatal check, because the lines below would read through a null pointer. It leaves the
        // whole test, so the fixtures after it do not run.
        ASSERT_NE(got, nullptr) << name;
        EXPECT_STREQ(got, value) << name;
        EXPECT_EQ(AttributeTable[findAttribute(name, std::strlen(name))].valueEnd,
                  got + std::strlen(got) - 1);
      }
    }
  }
}

// A chain of 100,000 stanzas, each using the one before it in the file, and
// the same chain closed into a cycle at its far end.
TEST_F(Configuration, DeepChain) {
  // Reading starts at s99999 and follows the chain down to s0. With three stanzas the results
  // would be "/2,/1,/0" for ld, where "=" puts the nearer stanza in front, and "-D0,-D1,-D2" for
  // options, where "+=" puts it at the end.
  const int depth = 100000;
  std::string text, expectedLd, expectedOptions;
  for (int i = 0; i < depth; ++i) {
    std::string n = std::to_string(i);
    text += "s" + n + ":\n";
    if (i > 0) text += "\tuse = s" + std::to_string(i - 1) + "\n";
    text += "\tld = /" + n + "\n\toptions += -D" + n + "\n\n";
    expectedOptions += (i > 0 ? ",-D" : "-D") + n;
  }
  // Built from the highest number down, because the stanza named in the call contributes the first
  // piece of ld.
  for (int i = depth - 1; i >= 0; --i) expectedLd += "/" + std::to_string(i) + (i > 0 ? "," : "");
  std::string last = "s" + std::to_string(depth - 1);
  load(text, nullptr, last.c_str());
  EXPECT_EQ(attributeValue("ld"), expectedLd);
  EXPECT_EQ(attributeValue("options"), expectedOptions);

  // Replaces the header of s0 with one that uses the last stanza. The first "\tld" in the text
  // belongs to s0, so everything from there on is kept and the chain becomes a ring.
  std::string cycle = "s0:\n\tuse = " + last + "\n" + text.substr(text.find("\tld"));
  // The block runs in a child process, since the reader ends the process on an error. The exit(0)
  // is reached only if loading returns normally, and then shows up as a wrong status.
  EXPECT_EXIT(
      {
        load(cycle, nullptr, last.c_str());
        std::exit(0);
      },
      ExitedWithCode(41), "1501-204");
}

TEST_F(Configuration, NulByteEndsAValue) {
  const char text[] = "zqc:\n\tld = /a\0bc\n\tas = \0x\n";
  // The explicit length keeps the embedded NUL bytes and drops only the terminator that the
  // compiler adds. Building the string from the bare pointer would stop behind "/a".
  load(std::string(text, sizeof text - 1), nullptr, "zqc");
  ASSERT_STREQ(attributeValue("ld"), "/a");
  // The end pointer follows the shortened value: it addresses the "a" at index 1, not the end of
  // the line in the file.
  EXPECT_EQ(AttributeTable[findAttribute("ld", 2)].valueEnd, attributeValue("ld") + 1);
  // A value that starts with a NUL is empty, and an empty value leaves the attribute unset.
  EXPECT_EQ(attributeValue("as"), nullptr);
  EXPECT_EQ(AttributeTable[findAttribute("as", 2)].valueEnd, nullptr);
}

TEST_F(Configuration, TextLayoutAndNormalisation) {
  write("user.cfg", "u:\n");
  setenv("ZQC_USR_CONFIG", (dir_ + "/user.cfg").c_str(), 1);
  configFilePath = strdup(write("kel.cfg", "s:\n \t\nx\n").c_str());
  readConfigurationText();
  // The user text comes first and the system text second, with newlines added around both. Even a
  // stanza name on the first line of a file therefore has a newline in front of it.
  EXPECT_STREQ(configText, "\nu:\n\n\ns:\n \t\nx\n\n\n");
  // Offset 5 is the newline directly in front of "s:". The characters before it are a newline,
  // "u:" and two more newlines.
  EXPECT_EQ(systemPartStart, configText + 5);
  EXPECT_STREQ(userConfigFilePath, (dir_ + "/user.cfg").c_str());
  normalizeEmptyLines();
  // The blank that opens the whitespace-only line has become a newline, and the tab behind it is
  // kept. One character replaces another, so the length stays the same and pointers into the text,
  // such as systemPartStart, still fit.
  EXPECT_STREQ(configText, "\nu:\n\n\ns:\n\n\t\nx\n\n\n");
}

TEST_F(Configuration, EmptyUserVariableIsIgnored) {
  setenv("ZQC_USR_CONFIG", "", 1);
  CaptureStderr();
  // Passing no user text keeps the empty variable set above. It counts as no user file at all:
  // there is no warning, no path is recorded and the system stanza applies.
  load("zqc:\n\tld = /x\n", nullptr, "zqc");
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_EQ(userConfigFilePath, nullptr);
  EXPECT_STREQ(attributeValue("ld"), "/x");
}

TEST_F(Configuration, RelativeUserFileWarnsAndIsRead) {
  write("kel.cfg", "zqc:\n\tld = /x\n");
  write("user.cfg", "zqc:\n\tld = /u\n");
  char* cwd = getcwd(nullptr, 0);
  // The working directory belongs to the whole process. It is changed so that the bare file names
  // resolve, and set back before the values are checked.
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  configFilePath = strdup("kel.cfg");
  setenv("ZQC_USR_CONFIG", "user.cfg", 1);
  CaptureStderr();
  loadStanzaAttributes("zqc");
  std::string err = GetCapturedStderr();
  ASSERT_EQ(chdir(cwd), 0);
  std::free(cwd);
  // The message is only a warning. The value "/u" below proves that the user file was still read,
  // because its stanza hides the one with "/x".
  EXPECT_NE(err.find("1501-283"), std::string::npos) << err;
  EXPECT_STREQ(attributeValue("ld"), "/u");
}

// The failure table: the message number reaches standard error (catalog text
// or fall-back line, both hold the id) and the run ends with its status.
struct FailureCase {
  const char* what;
  const char* system;   // NULL: no system file
  const char* user;     // NULL: none; "" names a missing user file
  const char* stanza;
  int status;
  const char* messages;   // regular expression over standard error
};

// In this table a stanza that cannot be found ends with status 40, and unreadable files, cycles
// and malformed lines end with 41. A stanza using its own name asks for a further stanza of that
// name, so finding none is message 203 and not the cycle message 204. The first pattern spans
// lines because a missing system file must produce two messages in this order.
const FailureCase kFailureCases[] = {
    {"system file missing", nullptr, nullptr, "zqc", 41, "1501-238.*\n(.*\n)*.*1501-270"},
    {"user file missing", "zqc:\n", "", "zqc", 41, "1501-238"},
    {"stanza missing", "cc:\n\tld = /x\n", nullptr, "zqc", 40, "1501-203"},
    {"use of the own name with no further stanza", "zqc:\n\tuse = zqc\n", nullptr, "zqc", 40,
     "1501-203"},
    {"use of a missing stanza", "zqc:\n\tuse = base\n", nullptr, "zqc", 40, "1501-203"},
    {"A uses B uses A", "A:\n\tuse = B\n\nB:\n\tuse = A\n", nullptr, "A", 41, "1501-204"},
    {"name and blank without operator", "zqc:\n\tld /x\n", nullptr, "zqc", 41, "1501-205"},
    {"name alone on its line", "zqc:\n\tas\n", nullptr, "zqc", 41, "1501-205"},
    {"malformed line in a user stanza", "zqc:\n", "zqc:\n\tuse = zqc\n  crt +\n", "zqc", 41,
     "1501-205"},
};

TEST_F(Configuration, FailureTable) {
  for (const FailureCase& c : kFailureCases) {
    SCOPED_TRACE(c.what);
    // The path and the environment are set inside the child process, so a row leaves neither
    // behind for the next one. The names none.cfg and nouser are never written, which makes them
    // the missing files.
    EXPECT_EXIT(
        {
          configFilePath = strdup(
              c.system ? write("kel.cfg", c.system).c_str() : (dir_ + "/none.cfg").c_str());
          if (c.user != nullptr)
            setenv("ZQC_USR_CONFIG",
                   *c.user ? write("user.cfg", c.user).c_str() : (dir_ + "/nouser").c_str(), 1);
          loadStanzaAttributes(c.stanza);
          std::exit(0);
        },
        ExitedWithCode(c.status), c.messages);
  }
}

TEST_F(Configuration, ShortReadIsMessage2) {
  // A directory opens and has a size, but cannot be read.
  EXPECT_EXIT(
      {
        configFilePath = strdup(dir_.c_str());
        loadStanzaAttributes("zqc");
        std::exit(0);
      },
      ExitedWithCode(253), "1501-202");
}

TEST_F(Configuration, MergeModes) {
  struct Step {
    // As the expected results show, 1 adds at the end and 2 at the very front, while 0 and 4
    // insert behind whatever 2 has put in front. Mode 4 first removes the default part.
    int mode;
    const char* value;
    // Marks the text as the default part. The merge has to keep track of where that part lies,
    // since later steps can move it before mode 4 cuts it out.
    bool isDefault;
  };
  struct Case {
    std::vector<Step> steps;
    const char* expected;   // NULL: no value
  };
  // The first row goes from "d" to "x,d"; mode 4 then cuts ",d", leaving "x", and puts "y" in
  // front for "y,x". In the row with four steps "q" lands before "p" because each prefix goes to
  // the front, and "x" settles between the prefixes and "a".
  const Case cases[] = {
      // The default part moved right, then cut with the comma before it.
      {{{0, "d", true}, {0, "x", false}, {4, "y", false}}, "y,x"},
      // Cut behind a prefix; "=" then goes behind the prefix.
      {{{0, "d", true}, {2, "p", false}, {4, "y", false}}, "p,y"},
      // Cut at the front with the comma after it.
      {{{0, "d", true}, {1, "e", false}, {4, "y", false}}, "y,e"},
      // Cut down to nothing leaves no value and no stray comma.
      {{{4, "d", true}, {4, "z", false}}, "z"},
      {{{3, "a", false}, {2, "p", false}, {2, "q", false}, {0, "x", false}}, "q,p,x,a"},
      {{{1, "a", false}, {1, "b", false}}, "a,b"},
      {{{0, "d", true}, {3, "r", false}, {4, "s", false}}, "s,r"},
  };
  for (const Case& c : cases) {
    AttributeMerge merge;
    for (const Step& step : c.steps)
      mergeAttributeValue(merge, step.mode, step.value, std::strlen(step.value), step.isDefault);
    EXPECT_TRUE(merge.present);
    EXPECT_EQ(mergedValue(merge), c.expected);
  }
}

TEST_F(Configuration, GccPathExpansion) {
  setAttribute("gcc_path", "/usr");
  setAttribute("gcc_path_64", "/usr64");
  char buffer[2048];
  struct Case {
    const char* value;
    const char* expected;
  };
  // The longer name has to win: reading "$gcc_path_64" as "$gcc_path" plus "_64" would give
  // "/usr_64/lib". A dollar sign that starts neither name is copied unchanged, also at the end of
  // the text.
  const Case cases[] = {
      {"$gcc_path/lib:$ORIGIN", "/usr/lib:$ORIGIN"},
      {"-L$gcc_path_64/lib,-L$gcc_path/lib", "-L/usr64/lib,-L/usr/lib"},
      {"$x$gcc_path$", "$x/usr$"},
  };
  for (const Case& c : cases) {
    const char* result = expandGccPath(c.value, buffer, sizeof buffer);
    EXPECT_STREQ(result, c.expected);
    EXPECT_NE(result, buffer) << "kept results must outlive the buffer";
  }
  // Text with nothing to expand comes back as the very pointer passed in, so a caller cannot
  // assume that the result is a fresh allocation. A null value comes back as null.
  for (const char* same : {"/bin/ld", "$gcc_pat", "$ORIGIN/lib/x"})
    EXPECT_EQ(expandGccPath(same, buffer, sizeof buffer), same);
  EXPECT_EQ(expandGccPath(nullptr, buffer, sizeof buffer), nullptr);

  // An unset attribute expands to nothing. The size check below depends on this: the nine
  // characters of "$gcc_path" vanish and exactly 2047 remain.
  setAttribute("gcc_path", nullptr);
  EXPECT_STREQ(expandGccPath("$gcc_path/lib", buffer, sizeof buffer), "/lib");

  // 2047 characters and the NUL fit; one more does not.
  std::string fits = "$gcc_path" + std::string(2047, 'x');
  EXPECT_EQ(std::strlen(expandGccPath(fits.c_str(), buffer, sizeof buffer)), 2047u);
  EXPECT_EXIT(
      {
        std::string overflows = fits + "y";
        expandGccPath(overflows.c_str(), buffer, sizeof buffer);
        std::exit(0);
      },
      ExitedWithCode(250), "1501-219");
  setAttribute("gcc_path_64", nullptr);
}

TEST_F(Configuration, CommaLists) {
  struct Case {
    const char* text;
    std::vector<std::string> split;   // splitCommaList
    std::vector<std::string> words;   // splitOptionWords
  };
  // A comma at the end adds no empty piece, but two commas in a row do. Only the option-word
  // splitter drops leading blanks and tabs and turns "\," into a plain comma; a backslash before
  // another character stays, as in "x\y".
  const Case cases[] = {
      {"a,b,", {"a", "b"}, {"a", "b"}},
      {"a,,b", {"a", "", "b"}, {"a", "", "b"}},
      {"", {}, {}},
      {"-qa, -qb,\t-qc", {"-qa", " -qb", "\t-qc"}, {"-qa", "-qb", "-qc"}},
      {"-Dname=a\\,b,x\\y", {"-Dname=a\\", "b", "x\\y"}, {"-Dname=a,b", "x\\y"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(entries(splitCommaList(c.text)), c.split) << c.text;
    // The word splitter takes writable text, so it gets a private copy instead of the literal in
    // the table.
    std::string text = c.text;
    std::vector<std::string> words;
    for (char* word : splitOptionWords(&text[0])) words.emplace_back(word);
    EXPECT_EQ(words, c.words) << c.text;
  }
  for (std::size_t n : {130u, 1000000u}) {
    std::string many;
    for (std::size_t i = 0; i < n; ++i) many += std::to_string(i % 10) + ",";
    char** pieces = splitCommaList(many.c_str());
    std::vector<std::string> got = entries(pieces);
    ASSERT_EQ(got.size(), n);
    // The null terminator must directly follow the last piece. The fatal size check above comes
    // first, so that this index and those in the loop below are known to be in range.
    EXPECT_EQ(pieces[n], nullptr);
    for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(got[i], std::to_string(i % 10)) << i;
  }
}

TEST_F(Configuration, StanzaOptionWordsForTheFramework) {
  struct Case {
    const char* options;
    std::vector<std::string> words;
  };
  // Here blanks separate words as well as commas, and runs of separators give no empty word.
  // Quotes protect both the blanks and the commas inside them and stay in the word; one that is
  // never closed reaches to the end of the text.
  const Case cases[] = {
      {"-Dx='a b',-qc  -qd,,\"q r\"s", {"-Dx='a b'", "-qc", "-qd", "\"q r\"s"}},
      {"-Dx='a b", {"-Dx='a b"}},
      {"", {}},
      {" , ", {}},
  };
  for (const Case& c : cases) {
    stanzaOptions = c.options;
    // A start value that no case expects, so a splitter that failed to set the count would be
    // noticed.
    int count = -1;
    char** words = splitStanzaOptions(&count);
    EXPECT_EQ(count, static_cast<int>(c.words.size()));
    EXPECT_EQ(entries(words), c.words) << c.options;
    // Writes the words back into stanzaOptions with one comma between them, so the first case
    // becomes "-Dx='a b',-qc,-qd,"q r"s".
    joinWords(words, count);
    std::string joined;
    for (const std::string& word : c.words) joined += (joined.empty() ? "" : ",") + word;
    EXPECT_EQ(stanzaOptions, joined);
  }
}

TEST_F(Configuration, LetterAttributesNeedTheirQuotes) {
  struct Case {
    const char* value;
    const char* letters;   // NULL: message 6, exit 40
  };
  // The first and the last character must be two separate quotes with none between them. Two
  // quotes alone give an empty letter set, while a single quote is refused because it cannot serve
  // as both ends.
  const Case cases[] = {
      {"\"D:U:\"", "D:U:"}, {"\"\"", ""}, {"D:", nullptr}, {"\"D:", nullptr},
      {"\"D\"U\"", nullptr}, {"\"", nullptr}, {"x\"D\"", nullptr},
  };
  for (const Case& c : cases) {
    setAttribute("cppopt", c.value);
    if (c.letters != nullptr) {
      EXPECT_STREQ(stripAttributeQuotes("cppopt"), c.letters);
    } else {
      EXPECT_EXIT(stripAttributeQuotes("cppopt"), ExitedWithCode(40), "1501-206") << c.value;
    }
  }
  setAttribute("cppopt", nullptr);
  // An attribute that is not set gives null and no message; only a value without proper quotes
  // ends the run.
  EXPECT_EQ(stripAttributeQuotes("cppopt"), nullptr);
}

TEST_F(Configuration, OptionLettersRouteToTheirLists) {
  // A colon behind a letter means that the letter takes an argument. Sets 0 to 3 fill the option
  // list of the same index, while letters of set 4 go to the linker's input files.
  optionLetterSets[0] = "D:U:";
  optionLetterSets[1] = "k";
  optionLetterSets[2] = "j:";
  optionLetterSets[3] = "a";
  optionLetterSets[4] = "Z:";
  parsingConfigurationOptions = 1;
  // "-D" with nothing behind it takes the next word, giving "-DY=2". "-kak" is taken apart letter
  // by letter into -k, -a and -k, so list 1 receives two entries and list 3 one. The escaped comma
  // does not split its word.
  std::string text = "-DX=1,-D,Y=2,-Dname=a\\,b,-kak,-jv,-Zlib";
  applyOptionList(0, &text[0]);
  EXPECT_EQ(listEntries(0), (std::vector<std::string>{"-DX=1", "-DY=2", "-Dname=a,b"}));
  EXPECT_EQ(listEntries(1), (std::vector<std::string>{"-k", "-k"}));
  EXPECT_EQ(listEntries(2), (std::vector<std::string>{"-jv"}));
  EXPECT_EQ(listEntries(3), (std::vector<std::string>{"-a"}));
  EXPECT_EQ(entries(fileLists[KIND_LINK_INPUT].items), (std::vector<std::string>{"-Zlib"}));
}

TEST_F(Configuration, OptionLetterOnTheCommandLine) {
  optionLetterSets[0] = "D:";
  char program[] = "zqc", flag[] = "-D", value[] = "X=1", other[] = "-c";
  char* argv[] = {program, flag, value, other, nullptr};
  argumentIndex = 1;
  // The position is the letter behind the dash. Nothing follows that letter in its word, so the
  // argument comes from the next one: the index moves from 1 to 2 and the text position ends on a
  // NUL, which tells the caller that the word is used up.
  currentOptionText = flag + 1;
  EXPECT_EQ(parseConfiguredLetterOption(4, argv), 1);
  EXPECT_EQ(argumentIndex, 2);
  EXPECT_EQ(*currentOptionText, '\0');
  EXPECT_EQ(listEntries(0), (std::vector<std::string>{"-DX=1"}));
  argumentIndex = 3;
  currentOptionText = other + 1;
  // No letter set holds "c", so the result is 0 and the position stays put, leaving the word to be
  // parsed by other code.
  EXPECT_EQ(parseConfiguredLetterOption(4, argv), 0);
  EXPECT_EQ(currentOptionText, other + 1);
}

TEST_F(Configuration, OptionWordRefusals) {
  struct Case {
    const char* text;
    int language;
    int configuration;   // parsingConfigurationOptions
    int status;
    const char* message;
  };
  // A word without a dash is refused even behind a good one. In "-D,-c" the second word starts
  // with a dash and is not taken as the argument of -D. The same missing argument gives message
  // 207 while the configuration is parsed and 208 otherwise.
  const Case cases[] = {
      {"O2", 0, 1, 41, "1501-217"},
      {"-c,O2", 0, 1, 41, "1501-217"},
      {"-G", 0, 1, 41, "1501-252"},
      {"-Gx", 2, 1, 41, "1501-252"},
      {"-D", 0, 1, 40, "1501-207"},
      {"-D,-c", 0, 1, 40, "1501-207"},
      {"-D", 0, 0, 40, "1501-208"},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          optionLetterSets[0] = "D:";
          languageMode = c.language;
          parsingConfigurationOptions = c.configuration;
          std::string text = c.text;
          applyOptionList(0, &text[0]);
          std::exit(0);
        },
        ExitedWithCode(c.status), c.message)
        << c.text;
  }
}

TEST_F(Configuration, ModeSixAppendsWords) {
  // The words go into the list of this step as they stand, without being sorted by letter. Blanks
  // are dropped, the escaped comma becomes plain and the comma at the end adds nothing.
  std::string text = "-lfoo, -L/x\\,y,";
  applyOptionList(PROG_STEP, &text[0]);
  EXPECT_EQ(listEntries(PROG_STEP), (std::vector<std::string>{"-lfoo", "-L/x,y"}));
}

TEST_F(Configuration, ReadConfigurationAppliesTheStanza) {
  // The stanza takes cppopt from DEFLT and overrides its ld. The inherited "D:" is what sends the
  // -D option below to list 0, so letter sets have to be in place before the options are applied.
  configFilePath = strdup(write("kel.cfg",
                                "DEFLT:\n\tld = /deflt/ld\n\tcppopt = \"D:\"\n\n"
                                "zqc:\n\tuse = DEFLT\n\tld = /usr/bin/ld\n\tcsuffix = cx\n"
                                "\toptions = -DX='a b', -c\n\toptions64 = -m,-n\n"
                                "\tdefaultmsg = /msg\n\tldsysroot = /root\n")
                              .c_str());
  stanzaName = "zqc";
  parsingConfigurationOptions = 1;
  char program[] = "zqc";
  char* argv[] = {program, nullptr};
  DriverCommandLineProcessor processor(1, argv, 1, 8, &driverErrorHandler);
  // The fixture does not save this pointer, so the test keeps it and puts it back at the end.
  const char* savedMessageDirectory = defaultMessageDirectory;
  readConfiguration(processor);

  // The blank behind the comma is gone, but the one inside the quotes is kept.
  EXPECT_EQ(stanzaOptions, "-DX='a b',-c");
  EXPECT_EQ(listEntries(0), (std::vector<std::string>{"-DX='a b'"}));
  EXPECT_EQ(FlagOptionTable[ROW_c].count, 1);
  EXPECT_STREQ(ToolPathTable[TOOL_LD], "/usr/bin/ld");
  // Neither stanza sets as, so the tool keeps its built-in path.
  EXPECT_STREQ(ToolPathTable[TOOL_AS], "/bin/as");
  EXPECT_STREQ(SuffixTable[SUFFIX_ROW_C].suffix, "cx");
  EXPECT_STREQ(defaultMessageDirectory, "/msg");
  EXPECT_STREQ(linkerSysroot, "/root");
  EXPECT_EQ(entries(options64List), (std::vector<std::string>{"-m", "-n"}));
  EXPECT_STREQ(optionLetterSets[0], "D:");
  // The chosen linker is also put into the environment, which outlives this test unless it is
  // removed below.
  EXPECT_STREQ(getenv("ZQ_LINKER"), "/usr/bin/ld");
  // From here on the test undoes by hand what TearDown does not cover: the suffix, the sysroot,
  // the 64-bit options, the message directory and the environment variables.
  SuffixTable[SUFFIX_ROW_C].suffix = "c";
  linkerSysroot = nullptr;
  options64List = nullptr;
  defaultMessageDirectory = savedMessageDirectory;
  for (const char* name : {"ZQ_LINKER", "ZQ_DIS", "ZQ_AS", "ZQ_ASM_AS", "ZQ_DEFMSG", "ZQ_BOLT",
                           "ZQ_AREX", "ZQ_IPAMSG", "ZQ_BACKEND", "ZQ_BACKENDMSG"})
    unsetenv(name);
}

}  // namespace
