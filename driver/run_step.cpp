// Running step programs: resolution, the exports for the steps, fork and
// exec, and the end of the child.
#include "run_step.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "attribute_table.h"
#include "cleanup.h"
#include "command_display.h"
#include "configuration_attributes.h"
#include "messages.h"
#include "output_names.h"
#include "programs.h"
#include "q_options.h"
#include "run_state.h"
#include "install_paths.h"
#include "interrupt_waits.h"
#include "support.h"
#include "temp_files.h"

volatile pid_t runningStepPid = 0;
int stepProgramCache[17] = {};

namespace {

const char* const kRedirectionDisplay = "%s%s\n";
const char* const kRedirectionMark = ">";

const int kStatusKilled = 251;
const int kStatusProgramNotSet = 252;
const int kStatusRedirectionFailed = 253;
const int kStatusForkFailed = 254;
const int kStatusExecFailed = 255;

// MALLOCOPTIONS of the steps that set it; the others inherit the last one set.
// putenv keeps these texts themselves in the environment.
struct MallocOptionsRow {
  int program;
  char* setting;
};
char mallocOptionsEmpty[] = "MALLOCOPTIONS=";
char mallocOptionsPool[] = "MALLOCOPTIONS=pool";
char mallocOptionsMultiheap[] = "MALLOCOPTIONS=multiheap,pool";
const MallocOptionsRow MallocOptionsTable[] = {
    {PROG_C_FRONT_END, mallocOptionsEmpty}, {PROG_CPP_FRONT_END, mallocOptionsEmpty},
    {PROG_BACK_END, mallocOptionsPool},     {PROG_IPA_COMPILE, mallocOptionsPool},
    {PROG_IPA_LINK, mallocOptionsMultiheap},
};

void exportIfSet(const char* value, const char* name) {
  if (value) exportVariable(value, name, 1);
}

void exportResolved(const char* path, int program, const char* name) {
  exportIfSet(resolveProgramPath(const_cast<char*>(path), program), name);
}

// The companion tools of the back end and the interprocedural steps, resolved
// through -qpath, -B and -t.
void exportStepTools() {
  exportResolved(ToolPathTable[TOOL_CODE], PROG_BACK_END, "ZQ_BACKEND");
  exportResolved(modeToolPath(TOOL_LD, "ld", "ld_64"), PROG_LINKER, "ZQ_LINKER");
  if (!backEndInvokesDis) exportResolved(ToolPathTable[TOOL_DIS], PROG_DISASSEMBLER, "ZQ_DIS");
}

void setMallocOptions(int program) {
  for (const MallocOptionsRow& row : MallocOptionsTable)
    if (row.program == program) putSetting(row.setting);
}

bool isAsmPreprocessTemp(const char* output) {
  if (!asmPreprocessTemp) return false;
  std::size_t n = std::strlen(asmPreprocessTemp);
  return std::strncmp(output, asmPreprocessTemp, n) == 0 && std::strcmp(output + n, ".s") == 0;
}

[[noreturn]] void endChild(int status) {
  closeMessageCatalogs();
  _exit(status);
}

// In the child: standard output into the preprocessed-output file. The
// temporary ".s" name is predictable, so it must be a new file of ours.
void redirectStandardOutput() {
  if (verboseRun) {
    std::printf(kRedirectionDisplay, kRedirectionMark, asmPreprocessOutput);
    std::fflush(stdout);
  }
  int fd = isAsmPreprocessTemp(asmPreprocessOutput)
               ? open(asmPreprocessOutput, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600)
               : open(asmPreprocessOutput, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) {
    printMessage(MSG_TEMP_FILE, SEV_SEVERE);
    endChild(kStatusRedirectionFailed);
  }
  if (fd != STDOUT_FILENO) close(fd);
}

// What a linker writes without "-o".
const char kDefaultLinkOutput[] = "a.out";
const char kOutputWord[] = "-o";

// The interrupts whose handler is the driver's: a child gets their default
// action back. The dispositions are set once at start-up, so what a child
// is given is worked out once.
sigset_t ourHandlers;
bool interruptHandlerInstalled = false;
// Set when the signal came from the terminal, which sent it to the whole
// foreground process group, the step included.
volatile sig_atomic_t interruptFromTerminal = 0;

char* notedStepOutput = nullptr;
// The file the running step writes, NULL when none is known.
char* runningStepOutput = nullptr;

void receiveInterruptSignal(int signal, siginfo_t* info, void*) {
  interruptFromTerminal = info != nullptr && info->si_code == SI_KERNEL;
  handleInterruptSignal(signal);
}

// Before its exec the child must not run the driver's handler (it would clean
// up the driver's files), nor inherit the driver's held signals; an ignored
// signal stays ignored.
void restoreStartingSignals() {
  for (int signalNumber : kInterruptSignals)
    if (sigismember(&ourHandlers, signalNumber)) std::signal(signalNumber, SIG_DFL);
  sigprocmask(SIG_SETMASK, &startingSignalMask(), nullptr);
}

// The C library's spawned child ignores the signals the library keeps for
// itself (from 32 on), and its exec keeps them ignored; a forked child has
// them as the driver has them. Only the kernel tells their dispositions, and
// sigaddset refuses them, so their bits are set by hand.
void defaultLibrarySignals(sigset_t* defaults) {
  const int wordBits = 8 * sizeof(unsigned long);
  for (int signalNumber = __SIGRTMIN; signalNumber < SIGRTMIN; ++signalNumber) {
    struct {
      void* handler;
      unsigned long rest[3];
    } current;
    if (syscall(SYS_rt_sigaction, signalNumber, nullptr, &current, sizeof(unsigned long)) != 0 ||
        current.handler == reinterpret_cast<void*>(SIG_IGN))
      continue;
    unsigned long* words = reinterpret_cast<unsigned long*>(defaults);
    words[(signalNumber - 1) / wordBits] |= 1UL << ((signalNumber - 1) % wordBits);
  }
}

// What restoreStartingSignals does in a forked child, for a spawned one;
// made at the first spawn and again only when a handler changes.
posix_spawnattr_t spawnAttributes;
bool spawnAttributesTried = false;
bool spawnAttributesInitialized = false;
bool spawnAttributesFine = false;

const posix_spawnattr_t* startingSpawnAttributes() {
  if (spawnAttributesTried) return spawnAttributesFine ? &spawnAttributes : nullptr;
  spawnAttributesTried = true;
  spawnAttributesInitialized = posix_spawnattr_init(&spawnAttributes) == 0;
  if (!spawnAttributesInitialized) return nullptr;
  sigset_t defaults = ourHandlers;
  defaultLibrarySignals(&defaults);
  spawnAttributesFine =
      posix_spawnattr_setsigmask(&spawnAttributes, &startingSignalMask()) == 0 &&
      posix_spawnattr_setsigdefault(&spawnAttributes, &defaults) == 0 &&
      posix_spawnattr_setflags(&spawnAttributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
  return spawnAttributesFine ? &spawnAttributes : nullptr;
}

void forgetSpawnAttributes() {
  if (spawnAttributesInitialized) posix_spawnattr_destroy(&spawnAttributes);
  spawnAttributesTried = spawnAttributesInitialized = spawnAttributesFine = false;
}

// An ignored SIGCHLD (inherited at start) would make every wait fail and every
// step look failed; the steps should not inherit it either.
void acceptChildStatuses() {
  static bool accepted = false;
  if (accepted) return;
  accepted = true;
  struct sigaction current;
  if (sigaction(SIGCHLD, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
    std::signal(SIGCHLD, SIG_DFL);
}

// The file the step writes: the one its builder noted, else the word after a
// "-o" of its own; a linker without one writes "a.out". The front ends are
// told the object's name, but the back end writes it. A name that is also
// among the step's inputs is none of its outputs.
char* stepOutputFile(int program, char** argv) {
  if (program == PROG_C_FRONT_END || program == PROG_CPP_FRONT_END) return nullptr;
  const char* output = nullptr;
  for (char** word = argv + 1; *word != nullptr; ++word)
    if (std::strcmp(*word, kOutputWord) == 0 && word[1] != nullptr) output = *++word;
  if (output == nullptr && (program == PROG_LINKER || program == PROG_IPA_LINK))
    output = kDefaultLinkOutput;
  if (output == nullptr) return nullptr;
  for (char** word = argv + 1; *word != nullptr; ++word)
    if (*word != output && std::strcmp(*word, output) == 0 &&
        (word == argv + 1 || std::strcmp(word[-1], kOutputWord) != 0))
      return nullptr;
  return xstrdup(output);
}

void forgetRunningStepOutput() {
  std::free(runningStepOutput);
  runningStepOutput = nullptr;
}

// A step ended half-way leaves no output with a fresh time for make to trust.
void removeRunningStepOutput() {
  if (runningStepOutput != nullptr) removeOutputFile(runningStepOutput);
  forgetRunningStepOutput();
}

[[noreturn]] void runChild(const char* resolved, char** argv) {
  if (preprocessingAssembler && redirectStdout) redirectStandardOutput();
  execvp(resolved, argv);
  reportExecFailure(resolved);
}

void flushStandardStreams() {
  std::fflush(stdout);
  std::fflush(stderr);
}

// Spawned unless its standard output goes into the preprocessed-output file,
// which the child opens and reports on itself. A spawn that fails leaves it
// to fork and execvp: message 22, message 21 from the child, a script without
// "#!" run through the shell, all as before.
pid_t startStep(const char* resolved, char** argv) {
  if (!(preprocessingAssembler && redirectStdout)) {
    pid_t pid = spawnStepProcess(resolved, argv, nullptr);
    if (pid > 0) return pid;
  }
  pid_t pid = forkStepProcess();
  if (pid == 0) runChild(resolved, argv);
  return pid;
}

}  // namespace

int runStep(const char* path, int program) {
  char* noted = notedStepOutput;
  notedStepOutput = nullptr;
  char* resolved = resolveProgramPath(const_cast<char*>(path), program);
  if (!resolved) {
    char letter = program >= 0 && program < PROGRAM_COUNT ? ProgramTable[program].letter : '?';
    printMessage(MSG_PROGRAM_NOT_SET, SEV_SEVERE, letter);
    cleanupAndExit(kStatusProgramNotSet);
  }
  OptionList& command = optionLists[PROG_STEP];
  if (command.count == 0)
    appendToOptionList(PROG_STEP, resolved);
  else
    command.items[0] = resolved;

  if (program == PROG_BACK_END || program == PROG_IPA_COMPILE || program == PROG_IPA_LINK)
    exportStepTools();
  setMallocOptions(program);

  if (commandsShown()) CommandDisplayHook(resolved, command.items, "", "");
  if (dryRun) {
    std::free(noted);
    return 0;
  }
  forgetRunningStepOutput();
  runningStepOutput = noted != nullptr ? noted : stepOutputFile(program, command.items);

  pid_t pid = startStep(resolved, command.items);
  if (pid < 0) {
    printMessage(MSG_FORK_FAILED, SEV_SEVERE, systemErrorText(errno));
    cleanupAndExit(kStatusForkFailed);
  }

  int status = 0;
  bool ended = waitForChild(pid, &status);
  runningStepPid = 0;
  flushStandardStreams();
  // The step's end is unknown.
  if (!ended) {
    forgetRunningStepOutput();
    return kStatusExecFailed;
  }

  if (WIFSIGNALED(status)) {
    int signalNumber = WTERMSIG(status);
    if (signalNumber < SIGHUP || signalNumber > SIGQUIT)
      printMessage(MSG_KILLED_BY_SIGNAL, SEV_SEVERE, resolved, signalNumber);
    removeRunningStepOutput();
    if (listingPieces[0] || listingPieces[1] || listingPieces[2]) cleanupSourceTemporaries();
    cleanupAndExit(kStatusKilled);
  }
  forgetRunningStepOutput();
  return WIFEXITED(status) ? WEXITSTATUS(status) : 0;
}

int runLinkStep(const char* path, int program, int ignored) { return runStep(path, program); }

// Interrupts are held while the driver runs its own code, so the step's pid
// is noted before any handler can look for it.
pid_t forkStepProcess() {
  acceptChildStatuses();
  flushStandardStreams();
  pid_t pid = fork();
  if (pid == 0) {
    restoreStartingSignals();
    return pid;
  }
  if (pid > 0) runningStepPid = pid;
  return pid;
}

pid_t spawnStepProcess(const char* path, char* const* argv,
                       const posix_spawn_file_actions_t* actions) {
  acceptChildStatuses();
  flushStandardStreams();
  const posix_spawnattr_t* attributes = startingSpawnAttributes();
  pid_t pid = -1;
  if (attributes == nullptr || posix_spawnp(&pid, path, actions, attributes, argv, environ) != 0) return -1;
  runningStepPid = pid;
  return pid;
}

bool waitForChild(pid_t pid, int* status) {
  // The child stays a zombie until the driver holds interrupts again, so a
  // handler that comes at the end of the wait still finds its status.
  siginfo_t info;
  interruptibly([&] { return waitid(P_PID, pid, &info, WEXITED | WNOWAIT); });
  pid_t ended;
  while ((ended = waitpid(pid, status, 0)) < 0 && errno == EINTR) {
  }
  return ended == pid;
}

void noteStepOutput(const char* name) {
  std::free(notedStepOutput);
  notedStepOutput = name != nullptr ? xstrdup(name) : nullptr;
}

void exportToolEnvironment() {
  exportIfSet(modeToolPath(TOOL_LD, "ld", "ld_64"), "ZQ_LINKER");
  exportIfSet(ToolPathTable[TOOL_DIS], "ZQ_DIS");
  const char* assembler = modeToolPath(TOOL_AS, "as", "as_64");
  exportIfSet(assembler, "ZQ_AS");
  exportIfSet(attributeValueOf<attributeRow("spu_as")>(), "ZQ_AS_SPU");
  exportIfSet(attributeValueOf<attributeRow("spu_ld")>(), "ZQ_SPU_LINKER");
  exportIfSet(attributeValueOf<attributeRow("embedspu")>(), "ZQ_EMBED_SPU");
  exportIfSet(asmAsRequested && asmAsPath ? asmAsPath : assembler, "ZQ_ASM_AS");
  // Before the configuration is read the message directory has its default.
  const char* messageDirectory = attributeValueOf<attributeRow("defaultmsg")>();
  exportIfSet(messageDirectory ? messageDirectory : ZQ_DEFAULT_MSG_DIR, "ZQ_DEFMSG");
  exportIfSet(ToolPathTable[TOOL_BOLT], "ZQ_BOLT");
  exportIfSet(ToolPathTable[TOOL_ARTOOL], "ZQ_AREX");
  exportIfSet("kelimsg.cat", "ZQ_IPAMSG");
  exportIfSet(ToolPathTable[TOOL_CODE], "ZQ_BACKEND");
  exportIfSet("kelsmsg.cat", "ZQ_BACKENDMSG");
}

void installInterruptHandler(int signal) {
  struct sigaction action = {};
  action.sa_sigaction = receiveInterruptSignal;
  action.sa_flags = SA_SIGINFO;
  action.sa_mask = interruptSet();
  if (sigaction(signal, &action, nullptr) != 0) return;
  interruptHandlerInstalled = true;
  sigaddset(&ourHandlers, signal);
  forgetSpawnAttributes();
}

void installInterruptHandlers() {
  for (int signalNumber : kInterruptSignals) {
    struct sigaction previous;
    if (sigaction(signalNumber, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN)
      installInterruptHandler(signalNumber);
  }
}

void takePendingInterrupts() {
  if (!interruptHandlerInstalled || interruptSignal != 0) return;
  OpenInterrupts open;
}

// Runs only in a wait of the driver's, or when the exit routine lets a
// waiting interrupt in: nothing is half-done then. In a wait of the exit
// routine, which runs once, the interrupt only ends that wait.
void handleInterruptSignal(int signal) {
  if (exitRoutineRunning) {
    if (interruptSignal == 0) interruptSignal = signal;
    exitWaitInterrupted = 1;
    return;
  }
  holdInterruptSignals();
  interruptSignal = signal;
  pid_t step = runningStepPid;
  if (step > 0) {
    // A signal from the terminal reached the step already; any other may have
    // come to the driver alone. A second copy merges with a pending one.
    if (signal == SIGTERM || !interruptFromTerminal) kill(step, signal);
    int status = 0;
    pid_t ended;
    while ((ended = waitpid(step, &status, 0)) < 0 && errno == EINTR) {
    }
    runningStepPid = 0;
    if (ended == step && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) removeRunningStepOutput();
  }
  cleanupAndExit(kStatusKilled);
}

int stepProgramExists(const char* path, int program, int trustResolved) {
  const char* resolved =
      program == PROG_NOT_A_PROGRAM ? path : resolveProgramPath(const_cast<char*>(path), program);
  if (trustResolved == 1 && resolved && path && std::strcmp(resolved, path) != 0) return 1;
  if (stepProgramCache[program] == 1) return 1;
  if (stepProgramCache[program] == ENOENT) return 0;
  const char* examined = trustResolved == 1 ? path : resolved;
  if (!examined) return 0;
  struct stat info;
  if (stat(examined, &info) != 0 && errno == ENOENT) {
    stepProgramCache[program] = ENOENT;
    return 0;
  }
  stepProgramCache[program] = 1;
  return 1;
}

void reportExecFailure(const char* path) {
  int error = errno;
  printMessage(MSG_CANNOT_EXEC, SEV_SEVERE, path, systemErrorText(error));
  endChild(kStatusExecFailed);
}

