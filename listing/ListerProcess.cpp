// Starting and stopping the lister.
#include "ListerProcess.h"
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include "ListerMessages.h"
#include "ListerState.h"
#include "cleanup.h"
#include "command_display.h"
#include "messages.h"
#include "run_step.h"

namespace VelmorCompilers { namespace Listers {

namespace {

const char kSocketOption[] = "-qsocket=%d";
const int kSocketOptionSize = 30;
const char kTransformerOption[] = "-qtransformer=";
const char kTransformPathOption[] = "-qtransformpath=";
const char kLibPathOption[] = "-qlibpath=";
const char kGenHtmlOption[] = "-qgenhtml";
const char kGenHtmlPathOption[] = "-qgenhtmlpath=";
const int kArgumentCount = 8;
const int kStatusForkFailed = 254;
const char kHelloStep[] = "hello";

std::string directoryOption(const char* option, const char* directory) {
  std::string word = std::string(option) + directory;
  if (*directory == '\0' || directory[std::strlen(directory) - 1] != '/') word += '/';
  return word;
}

}  // namespace

ListerProcess::ListerProcess(const char* listerPath, const char* transformer, const char* transformPath,
                             const char* libPath, bool genHtml, const char* genhtmlPath)
    : pair_(), control_(pair_.parentDescriptor()) {
  // Neither the lister nor a step may hold the driver's end: the lister's
  // end of file is seen only when nobody else holds it.
  if (control_.getDescriptor() >= 0) fcntl(control_.getDescriptor(), F_SETFD, FD_CLOEXEC);
  char socketWord[kSocketOptionSize];
  std::snprintf(socketWord, sizeof(socketWord), kSocketOption, pair_.childDescriptor());
  std::string words[] = {socketWord, std::string(kTransformerOption) + transformer,
                         directoryOption(kTransformPathOption, transformPath),
                         directoryOption(kLibPathOption, libPath), kGenHtmlOption,
                         std::string(kGenHtmlPathOption) + genhtmlPath};
  char* argv[kArgumentCount] = {const_cast<char*>(listerPath)};
  int used = genHtml ? 6 : 4;
  for (int i = 0; i < used; ++i) argv[i + 1] = &words[i][0];

  // The lister runs beside the driver, and the interrupt handler waits for
  // steps only; the driver holds interrupts while it runs its own code, so
  // none comes before the lister is noted as the lister, not as a step.
  pid_t pid = forkStepProcess();
  if (pid == 0) {
    execvp(listerPath, argv);
    reportExecFailure(listerPath);
  }
  int error = errno;
  if (pid > 0) {
    runningStepPid = 0;
    noteListerProcess(pid);
  }
  if (pid < 0) {
    printMessage(MSG_FORK_FAILED, SEV_SEVERE, systemErrorText(error));
    cleanupAndExit(kStatusForkFailed);
  }
  if (pair_.childDescriptor() >= 0) close(pair_.childDescriptor());

  ListerExchange exchange;
  HelloMessage hello(control_);
  if (hello.receive())
    name_ = hello.getName();
  else
    loseLister(kHelloStep, control_.failedError());
}

ListerProcess::~ListerProcess() {
  if (listerLost()) return;
  ListerExchange exchange;
  sendStopByte(control_);
  AckMessage(control_).receive();
  if (control_.failedStep() != nullptr) loseLister(control_.failedStep(), control_.failedError());
}

}}
