// Running step programs: the quoting of the disassembler command, the two
// command displays, exports, the program-exists cache and runStep's statuses
// with small real children.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "attribute_table.h"
#include "command_display.h"
#include "cleanup.h"
#include "command_line.h"
#include "configuration_attributes.h"
#include "messages.h"
#include "programs.h"
#include "q_options.h"
#include "run_state.h"
#include "run_step.h"
#include "test_support.h"

namespace {

using testing::HasSubstr;
using testing::Not;

TEST(QuoteArgument, QuotesAndEscapesWhatAShellWouldInterpret) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"a.s", "\"a.s\""},
      {"", "\"\""},
      {"a b", "\"a b\""},
      {"x\"y\\z", "\"x\\\"y\\\\z\""},
      {"$(rm -rf ~)`id`.s", "\"\\$(rm -rf ~)\\`id\\`.s\""},
      {"\"\"", "\"\\\"\\\"\""},
      {"\xff\"", "\"\xff\\\"\""},  // an undecodable byte is copied and the scan goes on
  };
  for (const Case& c : cases) {
    char* quoted = quoteArgument(c.text);
    EXPECT_STREQ(quoted, c.expected) << c.text;
    std::free(quoted);
  }
}

TEST(SystemErrorText, FallsBackToMessage26BeyondTheSystemTexts) {
  EXPECT_STREQ(systemErrorText(ENOENT), std::strerror(ENOENT));
  EXPECT_STREQ(systemErrorText(99999), getMessageText(MSG_UNKNOWN_ERROR));
}

std::string captured(void (*show)(const char*, char**, const char*, const char*),
                     const char* path, std::vector<const char*> words, const char* text1,
                     const char* text2) {
  words.push_back(nullptr);
  testing::internal::CaptureStdout();
  show(path, const_cast<char**>(words.data()), text1, text2);
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

TEST(ShowCommand, ExecFormListsEveryEntryAndEndsWithABlank) {
  EXPECT_EQ(captured(showCommandExec, "/x/fe", {"fe", "-o", "a b"}, "", ""),
            "exec: /x/fe(fe,-o,a b,NULL) \n");
  EXPECT_EQ(captured(showCommandExec, "/x/fe", {"fe"}, nullptr, nullptr),
            "exec: /x/fe(fe,NULL) \n");
  EXPECT_EQ(captured(showCommandExec, "/x/fe", {"fe"}, "t1", "t2"), "exec: /x/fe(fe,NULL) t1t2\n");
}

TEST(ShowCommand, ShellFormQuotesByBlanksAndSpecialCharacters) {
  struct Case {
    const char* word;
    const char* shown;
  } cases[] = {
      {"-DX=a b", "\"-DX=a b\""},   {"-DY=(1)", "\"-DY=(1)\""}, {"-DZ=a *", "'-DZ=a *'"},
      {"-DW=$x y", "'-DW=$x y'"},   {"[a b", "'[a b'"},         {"$x*[", "$x*["},
      {"a\"b", "a\"b"},             {"plain", "plain"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(captured(showCommandShell, "/x/fe", {"fe", c.word}, "", ""),
              std::string("/x/fe ") + c.shown + " \n");
  EXPECT_EQ(captured(showCommandShell, "/x/fe", {"fe"}, "t1", nullptr), "/x/fe t1\n");
}

// Resets the counts, the display form and the environment a test changes.
class StepEnvironment : public testing::Test {
 protected:
  void TearDown() override {
    dryRun = 0;
    verboseRun = 0;
    CommandDisplayHook = showCommandExec;
    for (const char* name : {"ZQ_RUNSTEP_TEST", "ZQ_BACKEND", "ZQ_LINKER", "ZQ_DIS"})
      unsetenv(name);
  }
};

TEST_F(StepEnvironment, ExportIsShownOnlyWhenAskedAndUnderVOrHash) {
  exportVariable("one", "ZQ_RUNSTEP_TEST", 1);
  EXPECT_STREQ(getenv("ZQ_RUNSTEP_TEST"), "one");

  verboseRun = 1;
  testing::internal::CaptureStdout();
  exportVariable("two", "ZQ_RUNSTEP_TEST", 1);
  exportVariable("hidden", "ZQ_RUNSTEP_TEST", 0);
  CommandDisplayHook = showCommandShell;
  exportVariable("a b", "ZQ_RUNSTEP_TEST", 1);
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "exec: export(export,ZQ_RUNSTEP_TEST=two,NULL) \n"
            "export \"ZQ_RUNSTEP_TEST=a b\" \n");
  EXPECT_STREQ(getenv("ZQ_RUNSTEP_TEST"), "a b");
}

// The start-up and configuration exports in their fixed order, the SPU ones
// only when set, the assembler attribute replacing the slot and -qasm_as
// winning for ZQ_ASM_AS.
TEST_F(StepEnvironment, ToolEnvironmentInItsOrder) {
  struct Setting {
    const char* attribute;
    char value[16];
  } settings[] = {{"as", "/cfg/as"}, {"spu_ld", "/cfg/spuld"}, {"defaultmsg", "/cfg/msg"}};
  for (Setting& setting : settings) {
    int row = findAttribute(setting.attribute, std::strlen(setting.attribute));
    ASSERT_GE(row, 0) << setting.attribute;
    AttributeTable[row].value = setting.value;
  }
  const char* savedAs = ToolPathTable[TOOL_AS];
  char requested[] = "/q/as";
  asmAsRequested = 1;
  asmAsPath = requested;
  verboseRun = 1;
  CommandDisplayHook = showCommandShell;
  testing::internal::CaptureStdout();
  exportToolEnvironment();
  std::fflush(stdout);
  std::string shown = testing::internal::GetCapturedStdout();
  for (Setting& setting : settings) {
    int row = findAttribute(setting.attribute, std::strlen(setting.attribute));
    AttributeTable[row].value = nullptr;
  }
  asmAsRequested = 0;
  asmAsPath = nullptr;
  ToolPathTable[TOOL_AS] = savedAs;

  std::istringstream lines(shown);
  std::vector<std::string> names;
  for (std::string line; std::getline(lines, line);) {
    ASSERT_EQ(line.compare(0, 7, "export "), 0) << line;
    names.push_back(line.substr(7, line.find('=') - 7));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"ZQ_LINKER", "ZQ_DIS", "ZQ_AS", "ZQ_SPU_LINKER",
                                             "ZQ_ASM_AS", "ZQ_DEFMSG", "ZQ_BOLT", "ZQ_AREX",
                                             "ZQ_IPAMSG", "ZQ_BACKEND", "ZQ_BACKENDMSG"}));
  EXPECT_THAT(shown, HasSubstr("export ZQ_AS=/cfg/as \nexport ZQ_SPU_LINKER=/cfg/spuld \n"
                               "export ZQ_ASM_AS=/q/as \nexport ZQ_DEFMSG=/cfg/msg \n"));
  EXPECT_THAT(shown, HasSubstr("export ZQ_IPAMSG=kelimsg.cat \n"));
  for (const char* name : {"ZQ_AS", "ZQ_SPU_LINKER", "ZQ_ASM_AS", "ZQ_DEFMSG", "ZQ_BOLT",
                           "ZQ_AREX", "ZQ_IPAMSG", "ZQ_BACKENDMSG"})
    unsetenv(name);
}

class StepProgramCache : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zqc-exists-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory = pattern;
    program = directory + "/prog";
  }
  void TearDown() override {
    std::fill(std::begin(stepProgramCache), std::end(stepProgramCache), 0);
    ProgramTable[PROG_CPP_FRONT_END].resolvedPath = nullptr;
    unlink(program.c_str());
    rmdir(directory.c_str());
  }
  void create() { std::ofstream(program) << "x"; }
  std::string directory, program;
};

TEST_F(StepProgramCache, FirstAnswerIsKeptPerProgram) {
  create();
  EXPECT_EQ(stepProgramExists(program.c_str(), PROG_NOT_A_PROGRAM, 0), 1);
  unlink(program.c_str());
  EXPECT_EQ(stepProgramExists(program.c_str(), PROG_NOT_A_PROGRAM, 0), 1);

  EXPECT_EQ(stepProgramExists(program.c_str(), PROG_STEP, 1), 0);
  EXPECT_EQ(stepProgramCache[PROG_STEP], ENOENT);
  create();
  EXPECT_EQ(stepProgramExists(program.c_str(), PROG_STEP, 1), 0);
}

TEST_F(StepProgramCache, ADifferentResolvedPathIsTrustedOnlyWhenAsked) {
  static char elsewhere[] = "/nonexistent/bin/zqCentry";
  ProgramTable[PROG_CPP_FRONT_END].resolvedPath = elsewhere;
  EXPECT_EQ(stepProgramExists(program.c_str(), PROG_CPP_FRONT_END, 1), 1);
  EXPECT_EQ(stepProgramCache[PROG_CPP_FRONT_END], 0);
  EXPECT_EQ(stepProgramExists(program.c_str(), PROG_CPP_FRONT_END, 0), 0);
}

// runStep with real children; list 6 is the fixture's own array.
class StepCommand : public StepEnvironment {
 protected:
  void SetUp() override { savedList = optionLists[PROG_STEP]; }
  void TearDown() override {
    StepEnvironment::TearDown();
    optionLists[PROG_STEP] = savedList;
  }
  // sh -c <script> [words...]
  void setShellCommand(const std::string& script, std::vector<std::string> words = {}) {
    storage = {"sh", "-c", script};
    storage.insert(storage.end(), words.begin(), words.end());
    argv.clear();
    for (std::string& s : storage) argv.push_back(&s[0]);
    argv.push_back(nullptr);
    optionLists[PROG_STEP].items = argv.data();
    optionLists[PROG_STEP].count = static_cast<int>(storage.size());
    optionLists[PROG_STEP].capacity = 0;
  }
  std::vector<std::string> storage;
  std::vector<char*> argv;
  OptionList savedList{};
};

// The same with a scratch directory and the settings of the step state.
class RunStep : public StepCommand {
 protected:
  void SetUp() override {
    StepCommand::SetUp();
    char pattern[] = "/tmp/zqc-runstep-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory = pattern;
  }
  void TearDown() override {
    StepCommand::TearDown();
    preprocessingAssembler = 0;
    redirectStdout = 0;
    asmPreprocessTemp = nullptr;
    asmPreprocessOutput = nullptr;
    backEndInvokesDis = 1;
    ToolPathTable[TOOL_CODE] = savedCode;
    ToolPathTable[TOOL_LD] = savedLinker;
    ToolPathTable[TOOL_DIS] = savedDis;
    unsetenv("MALLOCOPTIONS");
    std::string command = "rm -rf " + directory;
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  std::string path(const char* name) const { return directory + "/" + name; }
  static std::string contents(const std::string& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string directory;
  const char* savedCode = ToolPathTable[TOOL_CODE];
  const char* savedLinker = ToolPathTable[TOOL_LD];
  const char* savedDis = ToolPathTable[TOOL_DIS];
};

TEST_F(RunStep, ReturnsTheChildsExitStatus) {
  setShellCommand("exit 3");
  EXPECT_EQ(runStep("/bin/sh", PROG_STEP), 3);
  EXPECT_STREQ(optionLists[PROG_STEP].items[0], "/bin/sh");
  setShellCommand("exit 0");
  EXPECT_EQ(runStep("sh", PROG_STEP), 0);
}

TEST_F(RunStep, HashShowsTheCommandAndRunsNothing) {
  dryRun = 1;
  setShellCommand("touch \"$0\"", {path("ran")});
  testing::internal::CaptureStdout();
  EXPECT_EQ(runStep("/bin/sh", PROG_STEP), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "exec: /bin/sh(/bin/sh,-c,touch \"$0\"," + path("ran") + ",NULL) \n");
  EXPECT_NE(access(path("ran").c_str(), F_OK), 0);
}

TEST_F(RunStep, BackEndStepExportsItsToolsFirst) {
  dryRun = 1;
  ToolPathTable[TOOL_CODE] = "/opt/t/zqCcode";
  ToolPathTable[TOOL_LD] = "/opt/t/ld";
  ToolPathTable[TOOL_DIS] = "/opt/t/dis";
  setShellCommand("exit 7");
  testing::internal::CaptureStdout();
  EXPECT_EQ(runStep("/bin/sh", PROG_BACK_END), 0);
  backEndInvokesDis = 0;
  EXPECT_EQ(runStep("/bin/sh", PROG_IPA_LINK), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "exec: export(export,ZQ_BACKEND=/opt/t/zqCcode,NULL) \n"
            "exec: export(export,ZQ_LINKER=/opt/t/ld,NULL) \n"
            "exec: /bin/sh(/bin/sh,-c,exit 7,NULL) \n"
            "exec: export(export,ZQ_BACKEND=/opt/t/zqCcode,NULL) \n"
            "exec: export(export,ZQ_LINKER=/opt/t/ld,NULL) \n"
            "exec: export(export,ZQ_DIS=/opt/t/dis,NULL) \n"
            "exec: /bin/sh(/bin/sh,-c,exit 7,NULL) \n");
}

TEST_F(RunStep, MallocOptionsBySetOrInherited) {
  struct Case {
    int program;
    const char* expected;
  } cases[] = {
      {PROG_C_FRONT_END, ""},      {PROG_BACK_END, "pool"},
      {PROG_ASSEMBLER, "pool"},    {PROG_IPA_LINK, "multiheap,pool"},
      {PROG_STEP, "multiheap,pool"}, {PROG_CPP_FRONT_END, ""},
  };
  for (const Case& c : cases) {
    setShellCommand("test \"${MALLOCOPTIONS-unset}\" = \"$0\"", {c.expected});
    EXPECT_EQ(runStep("/bin/sh", c.program), 0) << c.program;
  }
}

// Threadsafe death tests run the test again in a new process, so the catalog
// opens there and nothing of the scratch directory is needed.
TEST_F(StepCommand, MissingProgramEndsTheChildWith255AndMessage21) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  setShellCommand("exit 0");
  EXPECT_EXIT(
      {
        setenv("NLSPATH", ZQ_TEST_CATALOG, 1);
        _exit(runStep("/nonexistent/prog", PROG_STEP));
      },
      testing::ExitedWithCode(255),
      "1501-221 .*/nonexistent/prog.*No such file or directory");
}

TEST_F(StepCommand, KilledStepEndsTheRunWith251) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  setShellCommand("kill -SEGV $$");
  EXPECT_EXIT(
      {
        setenv("NLSPATH", ZQ_TEST_CATALOG, 1);
        std::signal(SIGINT, SIG_DFL);  // not inherited as ignored by the step
        runStep("/bin/sh", PROG_STEP);
        _exit(0);
      },
      testing::ExitedWithCode(251), "1501-224 .*/bin/sh.* 11");
  // Hang-up, interrupt and quit end the run without message 24.
  setShellCommand("kill -INT $$");
  EXPECT_EXIT(
      {
        setenv("NLSPATH", ZQ_TEST_CATALOG, 1);
        std::signal(SIGINT, SIG_DFL);  // not inherited as ignored by the step
        runStep("/bin/sh", PROG_STEP);
        _exit(0);
      },
      testing::ExitedWithCode(251), Not(HasSubstr("1501-224")));
}

TEST_F(RunStep, PreprocessedTempOutputMustBeANewFile) {
  std::string temp = path("zqcS0abc");
  std::string output = temp + ".s";
  asmPreprocessTemp = &temp[0];
  asmPreprocessOutput = &output[0];
  preprocessingAssembler = 1;
  redirectStdout = 1;
  setShellCommand("echo text");
  EXPECT_EQ(runStep("/bin/sh", PROG_STEP), 0);
  EXPECT_EQ(contents(output), "text\n");
  struct stat info;
  ASSERT_EQ(stat(output.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // A file or link already there is not written through.
  unlink(output.c_str());
  std::string target = path("target");
  std::ofstream(target) << "keep\n";
  ASSERT_EQ(symlink(target.c_str(), output.c_str()), 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(runStep("/bin/sh", PROG_STEP), 253);
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("1501-225"));
  EXPECT_EQ(contents(target), "keep\n");
}

TEST_F(RunStep, PreprocessedOutputInTheDirectoryIsReplaced) {
  std::string temp = path("zqcS0abc");
  std::string output = path("a.i");
  std::ofstream(output) << "a much longer old text\n";
  asmPreprocessTemp = &temp[0];
  asmPreprocessOutput = &output[0];
  preprocessingAssembler = 1;
  redirectStdout = 1;
  verboseRun = 1;
  setShellCommand("echo new");
  testing::internal::CaptureStdout();
  EXPECT_EQ(runStep("/bin/sh", PROG_STEP), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "exec: /bin/sh(/bin/sh,-c,echo new,NULL) \n>" + output + "\n");
  EXPECT_EQ(contents(output), "new\n");
}

// Interrupts are held only while the step is forked: neither the driver nor
// the step keeps them blocked.
TEST_F(RunStep, InterruptsAreNotLeftBlocked) {
  // exec: the mask the step started with, not that of a shell forking grep.
  setShellCommand("exec grep -q '^SigBlk:[[:space:]]*0*$' /proc/self/status");
  EXPECT_EQ(runStep("/bin/sh", PROG_STEP), 0);
  sigset_t mask;
  ASSERT_EQ(sigprocmask(SIG_BLOCK, nullptr, &mask), 0);
  for (int signalNumber : {SIGHUP, SIGINT, SIGQUIT})
    EXPECT_FALSE(sigismember(&mask, signalNumber)) << signalNumber;
}

// A SIGCHLD ignored at start would lose every step's status.
TEST_F(RunStep, IgnoredChildSignalStillGivesTheStatus) {
  std::signal(SIGCHLD, SIG_IGN);
  setShellCommand("exit 3");
  EXPECT_EQ(runStep("/bin/sh", PROG_STEP), 3);
  std::signal(SIGCHLD, SIG_DFL);
}

// The handler passes an interrupt that reached the driver alone on to the
// running step and waits for it, not for whichever child ends first: the exit
// routine of the run must find the step's last file written.
std::string interruptMarker;
void requireInterruptMarker() {
  if (access(interruptMarker.c_str(), F_OK) != 0) _exit(99);
}

TEST_F(RunStep, InterruptIsPassedOnAndTheStepWaitedFor) {
  interruptMarker = path("step-finished");
  setShellCommand("trap 'kill $! 2>/dev/null; sleep 0.3; touch \"$0\"; exit 1' INT;"
                  " kill -INT $PPID; sleep 5 & wait $!",
                  {interruptMarker});
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        std::atexit(requireInterruptMarker);
        holdInterruptSignals();
        installInterruptHandler(SIGINT);
        if (fork() == 0) _exit(0);  // an ended child that is not the step
        usleep(100000);
        runStep("/bin/sh", PROG_STEP);
        _exit(0);
      },
      testing::ExitedWithCode(251), "");
}

// While the driver holds the interrupts, every step still starts with the
// mask and dispositions the driver was started with: nothing blocked, an
// ignored signal ignored, a caught one at its default.
TEST_F(RunStep, StepsStartWithTheMaskAndDispositionsOfTheStart) {
  setShellCommand("grep -q '^SigBlk:[[:space:]]*0*$' /proc/self/status &&"
                  " exec grep -q '^SigIgn:[[:space:]]*0*4$' /proc/self/status");
  int status = runInChild([] {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGQUIT, SIG_IGN);  // 0x4 in the step's ignored set
    holdInterruptSignals();
    installInterruptHandler(SIGINT);
    installInterruptHandler(SIGTERM);
    int step = runStep("/bin/sh", PROG_STEP);
    sigset_t mask;
    sigprocmask(SIG_BLOCK, nullptr, &mask);
    for (int signalNumber : {SIGHUP, SIGINT, SIGQUIT, SIGTERM})
      if (!sigismember(&mask, signalNumber)) return 20 + signalNumber;
    return step;
  });
  EXPECT_EQ(status, 0);
}

// A program the kernel cannot start as it stands: a script without its "#!"
// line runs through the shell, as execvp runs it; one that may not be run is
// reported with message 21 and the child's status.
TEST_F(RunStep, ProgramsThatTheKernelDoesNotStart) {
  std::string script = path("plain-script");
  std::ofstream(script) << "exit 7\n";
  ASSERT_EQ(chmod(script.c_str(), 0755), 0);
  setShellCommand("");
  EXPECT_EQ(runStep(script.c_str(), PROG_STEP), 7);

  std::string closed = path("not-executable");
  std::ofstream(closed) << "exit 0\n";
  ASSERT_EQ(chmod(closed.c_str(), 0644), 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(runStep(closed.c_str(), PROG_STEP), 255);
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("1501-221"));
}

// A signal blocked at start stays blocked in the step and one ignored stays
// ignored, while the driver holds the others and catches two of them; that
// holds for the signals the C library keeps for itself too.
TEST_F(RunStep, StepsKeepWhatWasBlockedOrIgnoredAtStart) {
  struct Case {
    const char* name;
    const char* line;
  } cases[] = {
      {"blocked", "^SigBlk:[[:space:]]*0*201$"},        // SIGHUP and SIGUSR1
      {"ignored", "^SigIgn:[[:space:]]*0*100000004$"},  // SIGQUIT and 33, not 32
  };
  for (const Case& c : cases) {
    setShellCommand("exec grep -q \"$0\" /proc/self/status", {c.line});
    int status = runInChild([] {
      sigset_t blocked;
      sigemptyset(&blocked);
      sigaddset(&blocked, SIGHUP);
      sigaddset(&blocked, SIGUSR1);
      sigprocmask(SIG_SETMASK, &blocked, nullptr);
      // Whatever the test was started with, every signal at its default but
      // SIGQUIT and 33; set through the kernel, as the C library refuses 33.
      for (int signalNumber = 1; signalNumber < _NSIG; ++signalNumber) {
        bool ignored = signalNumber == SIGQUIT || signalNumber == 33;
        struct {
          void* handler;
          unsigned long rest[3];
        } action = {reinterpret_cast<void*>(ignored ? SIG_IGN : SIG_DFL), {}};
        if (signalNumber != SIGKILL && signalNumber != SIGSTOP)
          syscall(SYS_rt_sigaction, signalNumber, &action, nullptr, sizeof(unsigned long));
      }
      holdInterruptSignals();
      installInterruptHandler(SIGINT);
      installInterruptHandler(SIGTERM);
      return runStep("/bin/sh", PROG_STEP);
    });
    EXPECT_EQ(status, 0) << c.name;
  }
}

// A step killed half-way, or interrupted, leaves no output for make to trust;
// a name among its inputs is never removed.
TEST_F(RunStep, OutputOfAStepEndedHalfWayIsRemoved) {
  std::string output = path("out.o"), input = path("in.o"), noted = path("noted.o");
  for (const std::string& name : {output, input, noted}) std::ofstream(name) << "old\n";
  struct Case {
    const char* name;
    std::string script;
    std::vector<std::string> words;
    bool note;
    int status;
    bool outputStays, notedStays;
  } cases[] = {
      {"killed", "kill -KILL $$", {"-o", output, input}, false, 251, false, true},
      {"exited", "exit 3", {"-o", output, input}, false, 3, true, true},
      {"output is an input", "kill -KILL $$", {"-o", input, input}, false, 251, true, true},
      {"noted", "kill -KILL $$", {"-o", output}, true, 251, true, false},
      {"interrupted", "kill -INT $PPID; exec sleep 5", {"-o", output}, false, 251, false, true},
      {"not ended by it", "trap '' INT; kill -INT $PPID; exit 0", {"-o", output}, false, 251, true, true},
  };
  for (const Case& c : cases) {
    for (const std::string& name : {output, noted}) std::ofstream(name) << "old\n";
    setShellCommand(c.script, c.words);
    int status = runInChild([&] {
      std::signal(SIGINT, SIG_DFL);
      holdInterruptSignals();
      installInterruptHandler(SIGINT);
      if (c.note) noteStepOutput(noted.c_str());
      return runStep("/bin/sh", PROG_STEP);
    });
    EXPECT_EQ(status, c.status) << c.name;
    EXPECT_EQ(access(output.c_str(), F_OK) == 0, c.outputStays) << c.name;
    EXPECT_EQ(access(noted.c_str(), F_OK) == 0, c.notedStays) << c.name;
    EXPECT_EQ(access(input.c_str(), F_OK), 0) << c.name;
  }
}

// An interrupt that waited while the driver ran its own code is handled when
// the exit routine starts; one that comes during the normal exit is not
// handled again, and the run ends at once with its own status.
void interruptDuringExit() {
  raise(SIGINT);
  raise(SIGTERM);
}

TEST_F(RunStep, InterruptsAroundTheExitRoutine) {
  struct Case {
    const char* name;
    int pending;  // 0: none, raised during the exit instead
    int status;
  } cases[] = {
      {"SIGINT before the exit", SIGINT, 251},
      {"SIGTERM before the exit", SIGTERM, 128 + SIGTERM},
      {"both during the exit", 0, 7},
  };
  for (const Case& c : cases) {
    int status = runInChild([&]() -> int {
      alarm(10);  // a hang ends as SIGALRM
      for (int signalNumber : {SIGINT, SIGTERM}) std::signal(signalNumber, SIG_DFL);
      holdInterruptSignals();
      for (int signalNumber : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) installInterruptHandler(signalNumber);
      if (c.pending != 0)
        raise(c.pending);
      else
        std::atexit(interruptDuringExit);
      cleanupAndExit(7);
    });
    EXPECT_EQ(status, c.status) << c.name;
  }
}

}  // namespace
