// printMessage with and without catalog text, the suppression and halt lists,
// the cleaning of -qsuppress/-qhaltonmsg values and noteStepStatus.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "install_paths.h"
#include "messages.h"
#include "run_state.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// Collects the ids from head to tail, so a comparison checks the order of the list as well as its
// content. A null head gives an empty vector.
std::vector<std::string> listIds(const MessageIdNode* list) {
  std::vector<std::string> ids;
  for (; list != nullptr; list = list->next) ids.emplace_back(list->id);
  return ids;
}

// The message code keeps its state in globals: the open catalogs, both id lists, the command name
// and the exit status. The fixture puts them back before and after each test, so no test depends
// on which one ran earlier.
class Messages : public testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }

  static void reset() {
    closeMessageCatalogs();
    clearSuppressedList();
    clearHaltList();
    unsetenv("NLSPATH");
    // Tests point this and commandName at text in local strings, so both have to be replaced once
    // the test body has returned.
    defaultCatalogPath = nullptr;
    commandName = "zqc";
    exitStatus = 0;
  }

  // Catalog text comes from the built catalog, named through NLSPATH.
  static void useTestCatalog() {
    // Closing comes first, so that a catalog opened under an earlier NLSPATH is not used any
    // further.
    closeMessageCatalogs();
    setenv("NLSPATH", ZQ_TEST_CATALOG, 1);
  }

  static void skipIfCatalogInstalled() {
    struct stat status;
    if (stat(ZQ_INSTALLED_CATALOG_PATH, &status) == 0)
      GTEST_SKIP() << "an installed catalog would supply the text";
  }
};

TEST_F(Messages, FallbackLineWithoutCatalog) {
  skipIfCatalogInstalled();
  // Without a catalog the line gives only the number, and messages that have a built-in text add
  // it on a second line. Both lines say (E) although the severity passed is SEV_SEVERE; the letter
  // follows the severity only when catalog text is found.
  struct Case {
    int number;
    const char* argument;
    const char* expected;
  } cases[] = {
      {MSG_NEEDS_VALUE, nullptr, "zqc: (E) cannot retrieve message number 1501-208\n"},
      {MSG_CONFIG_MISSING, "/etc/kel.cfg",
       "zqc: (E) cannot retrieve message number 1501-238\n"
       "(E) Configuration file /etc/kel.cfg does not exist\n"},
      {MSG_CONFIGURE_TOOL, "kel_configure",
       "zqc: (E) cannot retrieve message number 1501-270\n"
       "(E) You may use the kel_configure tool to create a configuration file.\n"},
      // User text stays text.
      {MSG_CONFIG_MISSING, "%s%n",
       "zqc: (E) cannot retrieve message number 1501-238\n"
       "(E) Configuration file %s%n does not exist\n"},
  };
  for (const Case& c : cases) {
    CaptureStderr();
    // A null argument marks the message that takes a character instead of a string. The two need
    // separate calls, because the type passed must match the conversion in the text.
    if (c.argument == nullptr)
      printMessage(c.number, SEV_SEVERE, 'F');
    else
      printMessage(c.number, SEV_SEVERE, c.argument);
    EXPECT_EQ(GetCapturedStderr(), c.expected) << c.number;
  }
}

TEST_F(Messages, CatalogTextWithSeverityLetter) {
  useTestCatalog();
  CaptureStderr();
  // The catalog holds the id and the text without a letter, and printMessage puts the letter
  // between them: "1501-208 Option" is shown as "1501-208 (S) Option".
  printMessage(MSG_NEEDS_VALUE, SEV_SEVERE, 'F');
  printMessage(MSG_DIRECTORY_NOT_WRITABLE, SEV_WARNING);
  printMessage(MSG_CONFIG_MISSING, SEV_SEVERE, "/etc/kel.cfg");
  printMessage(MSG_KILLED_BY_SIGNAL, SEV_SEVERE, "/bin/zqCcode", 11);
  EXPECT_EQ(GetCapturedStderr(),
            "zqc: 1501-208 (S) Option -F needs a value.\n"
            "zqc: 1501-220 (W) The current directory is not writable.\n"
            "zqc: 1501-238 (S) Configuration file /etc/kel.cfg does not exist.\n"
            "zqc: 1501-224 (S) Program /bin/zqCcode was ended by signal 11.\n");
}

// Every message has catalog text that starts with its id and converts exactly
// the arguments its callers pass.
TEST_F(Messages, CatalogCoversEveryMessage) {
  useTestCatalog();
  // Each entry lists the conversion letters of one message in order, so "sd" stands for a string
  // followed by an integer. A translated or edited text that changes their number, order or type
  // would make printMessage read its arguments wrongly.
  struct Entry {
    int number;
    const char* conversions;
  } table[] = {
      {1, "s"},    {2, "s"},   {3, "ss"},  {4, "ss"},  {5, "ss"},   {6, "ss"},  {7, "c"},
      {8, "c"},    {9, "s"},   {10, "s"},  {15, "s"},  {16, "s"},   {17, "s"},  {18, "s"},
      {19, ""},    {20, ""},   {21, "ss"}, {22, "s"},  {23, "c"},   {24, "sd"}, {25, ""},
      {26, ""},    {28, "s"},  {30, ""},   {31, ""},   {33, "s"},   {35, "s"},  {38, "s"},
      {39, ""},    {40, "s"},  {42, "s"},  {43, "s"},  {44, "sss"}, {46, "s"},  {47, "ss"},
      {48, "ss"},  {50, "s"},  {51, "s"},  {52, "s"},  {54, ""},    {55, ""},   {57, "s"},
      {59, "s"},   {64, "sss"}, {65, "ss"}, {69, "ss"}, {70, "s"},  {74, ""},   {80, "s"},
      {81, "s"},   {82, "s"},  {83, "s"},  {86, "sssss"}, {89, "s"}, {90, "ss"}, {92, "s"},
      {93, "s"},
  };
  for (const Entry& e : table) {
    std::string text = getMessageText(e.number);
    char id[16];
    // Number 7 becomes "1501-207 ", nine characters with the blank, which is the length compared
    // below.
    std::snprintf(id, sizeof id, "1501-2%.2d ", e.number);
    EXPECT_EQ(text.compare(0, 9, id), 0) << e.number << ": " << text;
    std::string conversions;
    // Stepping by two passes over the letter just taken. A width such as %5s would record the
    // digit, and a doubled percent sign would record a percent sign, so either one fails the
    // comparison.
    for (std::size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 2))
      conversions += text[at + 1];
    EXPECT_EQ(conversions, e.conversions) << e.number << ": " << text;
  }
}

TEST_F(Messages, DefaultCatalogPathIsTried) {
  std::string path = ZQ_TEST_CATALOG;
  // NLSPATH was removed by reset, so the text can only come from this path. The pointer is to
  // writable characters, hence &path[0] instead of c_str().
  defaultCatalogPath = &path[0];
  EXPECT_STREQ(getMessageText(MSG_UNKNOWN_ERROR), "1501-226 Unknown system error");
}

TEST_F(Messages, LongLinesAreTruncated) {
  useTestCatalog();
  std::string name(9000, 'n');
  std::string longCommand(9000, 'z');
  // The second round makes the command name longer than the limit too. The limit applies to what
  // follows the name: at most 3 + 8192 characters for "zqc" and 9000 + 8192 for the long one, with
  // the name itself always whole.
  for (const char* command : {"zqc", longCommand.c_str()}) {
    commandName = command;
    CaptureStderr();
    printMessage(MSG_NOT_READABLE, SEV_WARNING, name.c_str());
    std::string line = GetCapturedStderr();
    EXPECT_EQ(line.compare(0, std::strlen(command) + 2, std::string(command) + ": "), 0);
    EXPECT_LE(line.size(), std::strlen(command) + 8192u);
    EXPECT_NE(line.find("... (output truncated)\n"), std::string::npos);
  }
}

TEST_F(Messages, SuppressionSilencesOnlyInformationalAndWarnings) {
  useTestCatalog();
  addSuppressMessage("1501-220");
  addSuppressMessage("1501-2080");  // nine characters: matches on the first eight
  // The first three messages are on the list but too low in severity to pass. The last two carry
  // the same ids as severe and error, and must appear all the same.
  CaptureStderr();
  printMessage(MSG_DIRECTORY_NOT_WRITABLE, SEV_WARNING);
  printMessage(MSG_DIRECTORY_NOT_WRITABLE, SEV_INFO);
  printMessage(MSG_NEEDS_VALUE, SEV_WARNING, 'x');
  printMessage(MSG_NEEDS_VALUE, SEV_SEVERE, 'F');
  printMessage(MSG_DIRECTORY_NOT_WRITABLE, SEV_ERROR);
  EXPECT_EQ(GetCapturedStderr(),
            "zqc: 1501-208 (S) Option -F needs a value.\n"
            "zqc: 1501-220 (E) The current directory is not writable.\n");

  // The same warning shows up again once the list is empty, so the silence above came from the
  // list alone.
  clearSuppressedList();
  CaptureStderr();
  printMessage(MSG_DIRECTORY_NOT_WRITABLE, SEV_WARNING);
  EXPECT_EQ(GetCapturedStderr(), "zqc: 1501-220 (W) The current directory is not writable.\n");
}

TEST_F(Messages, IdsKeepTheFirstAndThenReverseOrder) {
  addHaltMessage("1501-201");
  addHaltMessage("1501-202");
  addHaltMessage("1501-203");
  // The first id stays at the head and each later one is inserted right behind it: 201, then 201
  // 202, then 201 203 202.
  EXPECT_EQ(listIds(haltIdList), (std::vector<std::string>{"1501-201", "1501-203", "1501-202"}));
  EXPECT_EQ(isHaltMessage("1501-202 text"), 1);
  EXPECT_EQ(isHaltMessage("1501-204 text"), 0);
}

TEST_F(Messages, HaltingWarningEndsTheRunAfterCleanup) {
  useTestCatalog();
  char path[] = "/tmp/zqcHaltXXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  // The statement runs in a child process, so its changes to the halt list and intermediateFiles
  // do not reach this one. Had printMessage returned, the exit(0) would give status 0 instead of
  // the expected 1. The halting warning is shown with the letter S.
  EXPECT_EXIT(
      {
        intermediateFiles[0] = path;
        addHaltMessage("1501-220");
        printMessage(MSG_DIRECTORY_NOT_WRITABLE, SEV_WARNING);
        std::exit(0);
      },
      testing::ExitedWithCode(1), "zqc: 1501-220 \\(S\\) The current directory");
  EXPECT_NE(access(path, F_OK), 0) << "the exit routine removes the run's files";
  unlink(path);

  // A severe message with a halting id is shown and the run goes on.
  addHaltMessage("1501-208");
  // That the capture is read at all shows that printMessage returned, since this part runs in the
  // test's own process.
  CaptureStderr();
  printMessage(MSG_NEEDS_VALUE, SEV_SEVERE, 'F');
  EXPECT_EQ(GetCapturedStderr(), "zqc: 1501-208 (S) Option -F needs a value.\n");
}

TEST_F(Messages, ParseCleansInvalidIdsInPlace) {
  useTestCatalog();
  // An invalid entry is cut out together with a neighbouring colon. In the fourth case the
  // nine-character id is kept, the empty entry stays as the final colon without a warning, and
  // 1501-20 (too short) and 15012-08 (dash misplaced) give the two warnings.
  struct Case {
    const char* text;
    const char* cleaned;
    std::vector<std::string> ids;
    int warnings;
  } cases[] = {
      {"qsuppress=1501-208:abc:1501-210", "qsuppress=1501-208:1501-210", {"1501-208", "1501-210"}, 1},
      {"qsuppress=abc", "qsuppress=", {}, 1},
      {"qsuppress=1501-208:abc", "qsuppress=1501-208", {"1501-208"}, 1},
      {"qsuppress=1501-2080::1501-20:15012-08", "qsuppress=1501-2080:", {"1501-2080"}, 2},
      {"qhaltonmsg=x1501-208:1501-230", "qhaltonmsg=1501-230", {"1501-230"}, 1},
  };
  for (const Case& c : cases) {
    clearSuppressedList();
    clearHaltList();
    // The parser edits the text in place, so it gets a copy instead of the constant.
    std::string text = c.text;
    // Both option names begin with "q"; the second letter tells haltonmsg from suppress.
    bool halt = text[1] == 'h';
    CaptureStderr();
    if (halt)
      parseHaltOnMsg(&text[0]);
    else
      parseSuppress(&text[0]);
    std::string errors = GetCapturedStderr();
    // Compared as a C string, because the parser shortens the text by ending it earlier while the
    // std::string keeps its old size.
    EXPECT_STREQ(text.c_str(), c.cleaned) << c.text;
    EXPECT_EQ(listIds(halt ? haltIdList : suppressedIdList), c.ids) << c.text;

    std::string warning = std::string("1501-210 (W) The value of option ") +
                          (halt ? "qhaltonmsg" : "qsuppress") + " is not valid.\n";
    int found = 0;
    for (std::size_t at = errors.find(warning); at != std::string::npos;
         at = errors.find(warning, at + 1))
      ++found;
    EXPECT_EQ(found, c.warnings) << c.text << "\n" << errors;
  }
}

TEST_F(Messages, NoteStepStatusKeepsTheHighestAndReportsFailures) {
  useTestCatalog();
  // The rows build on each other, as exitStatus is not cleared between them: 2 leaves the 34 in
  // place and 46 leaves the 251. Whether a message appears depends on the step's status and not on
  // a new highest value, so 46 reports although it changes nothing.
  struct Case {
    int status;
    int expectedStatus;
    const char* output;
  } cases[] = {
      {1, 1, ""},
      {34, 34, "zqc: 1501-219 (S) Not enough memory or space is available to complete the request.\n"},
      {2, 34, ""},
      {251, 251, "zqc: 1501-230 (S) A compiler step ended with an internal error.\n"},
      {46, 251, "zqc: 1501-230 (S) A compiler step ended with an internal error.\n"},
      {44, 251, ""},
  };
  for (const Case& c : cases) {
    CaptureStderr();
    noteStepStatus(c.status);
    EXPECT_EQ(GetCapturedStderr(), c.output) << c.status;
    EXPECT_EQ(exitStatus, c.expectedStatus) << c.status;
  }
}

}  // namespace
