// The exit routine: every way out of the run passes through it.
#include "cleanup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "command_line.h"
#include "compile_steps.h"
#include "interrupt_waits.h"
#include "listing_reports.h"
#include "messages.h"
#include "option_framework.h"
#include "output_names.h"
#include "programs.h"
#include "q_options.h"
#include "run_state.h"
#include "run_step.h"
#include "saved_options.h"
#include "support.h"
#include "temp_files.h"

unsigned short objectsRemovable = 0;

namespace {

const char NULL_DEVICE[] = "/dev/null";
const int kStatusInterrupted = 251;

// The run's objects stay when it was asked to stop short of a link, or made none.
bool objectsAreKept() {
  return optionCount(ROW_c) > 0 || optionCount(ROW_S) > 0 || optionCount(ROW_E) > 0 ||
         optionCount(ROW_P) > 0 || optionCount(ROW_nc) > 0 || syntaxOnly != 0;
}

// A run ended by SIGTERM or SIGPIPE dies of it, as its caller expects of a
// terminated process; the signal is raised again with its default action.
[[noreturn]] void endBySignal(int signalNumber, int status) {
  std::fflush(nullptr);
  std::signal(signalNumber, SIG_DFL);
  raise(signalNumber);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signalNumber);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  _exit(status);
}

// Parts of the routine done once. Memory that runs out in one that allocates
// comes back into the routine, which goes on after the part.
enum ExitPart : unsigned { PART_PENDING_INTERRUPTS = 1, PART_LISTER_STOP = 2, PART_LISTED_OBJECTS = 4 };
unsigned begunParts = 0;

bool beginPart(ExitPart part) {
  if (begunParts & part) return false;
  begunParts |= part;
  return true;
}

[[noreturn]] void exitForNoMemory() {
  // Memory may run out while an interrupt can come in; the handler waits
  // until the routine takes it.
  holdInterruptSignals();
  static bool shown = false;
  if (!shown) {
    shown = true;
    printMessage(MSG_NO_MEMORY, SEV_SEVERE);
  }
  cleanupAndExit(250);
}

// Allocation failures take the run's own way out from the first allocation on.
const bool noMemoryHandlerSet = (setOutOfMemoryHandler(exitForNoMemory), true);

}  // namespace

void cleanupAndExit(int status) {
  // An interrupt that came while the driver ran its own code ends the run
  // now; one that comes from here on waits, so the routine runs only once.
  if (beginPart(PART_PENDING_INTERRUPTS)) takePendingInterrupts();
  holdInterruptSignals();
  exitRoutineRunning = 1;
  if (beginPart(PART_LISTER_STOP)) stopLister();
  // An interrupt that ended the wait for the lister ends the run as one.
  if (exitWaitInterrupted) status = kStatusInterrupted;

  removeAndFreeFile(saveOptionsFile);
  saveOptionsFile = nullptr;

  if (objectsRemovable != 0 && !objectsAreKept()) {
    const FileList& objects = fileLists[KIND_OBJECT_MADE];
    for (int i = 0; i < objects.count; ++i) removeFile(objects.items[i]);
  }

  removeFile(saveVersionFile);
  if (beginPart(PART_LISTED_OBJECTS)) removeListedObjectFiles(asmObjectListFile);
  removeFile(asmObjectListFile);
  removeFile(objectLinkTemporary);
  for (char* name : intermediateFiles) removeFile(name);
  removeAndFreeFile(listingBase);
  listingBase = nullptr;
  for (char* name : listingPieces) {
    removeWrittenPiece(name);
    removeFile(name);
  }
  // A run ended while a ".S" file was in hand (a killed step, an interrupt)
  // leaves its temporaries; a -P ".i" file in the current directory stays.
  if (preprocessingAssembler && asmPreprocessTemp != nullptr) {
    if (asmPreprocessOutput != nullptr && !optionGiven(ROW_P) && !optionGiven(ROW_E))
      removeFile(asmPreprocessOutput);
    removeFile(asmPreprocessTemp);
  }
  removeRemainingTemporaries();

  if (messageCatalogsOpened()) closeMessageCatalogs();
  if (interruptSignal == SIGTERM || interruptSignal == SIGPIPE) endBySignal(interruptSignal, status);
  std::exit(status);
}

void ensureStandardStreams() {
  for (FILE* stream : {stdin, stdout, stderr}) {
    // A closed standard descriptor gets "/dev/null", so no later file lands on
    // 0, 1 or 2; on a terminal or pipe the extra descriptor is simply kept.
    // Should even that open fail there is nothing better to do: go on. The
    // stream has nothing buffered yet, so it repositions exactly when its
    // descriptor does; asking the stream would give it its buffer now.
    if (lseek(fileno(stream), 0, SEEK_CUR) < 0) {
      // Only a filled standard descriptor is meant for the steps.
      int fd = open(NULL_DEVICE, O_WRONLY | O_CLOEXEC);
      if (fd >= 0 && fd <= STDERR_FILENO) (void)fcntl(fd, F_SETFD, 0);
    }
  }
}

void destroyCommandLineProcessor() {
  delete commandLineProcessor;
  commandLineProcessor = nullptr;
}

