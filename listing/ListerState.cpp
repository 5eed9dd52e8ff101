// The lister's state beyond the protocol.
#include "ListerState.h"
#include <signal.h>
#include <cerrno>
#include <cstdio>
#include <string>
#include "interrupt_waits.h"
#include "messages.h"

namespace VelmorCompilers { namespace Listers {

namespace {

const char kListerFailed[] = "The lister failed (";
const char kNoFurtherReport[] = "); no further listing report is made";
const char kNoReport[] = "; no listing report is made";
const char kEndOfFile[] = "end of file";
const char kNoAnswer[] = "no answer in time";
const char kErrnoIs[] = "errno is %d";

bool lost = false;
bool said = false;
pid_t listerPid = 0;
timespec deadline;
bool deadlineSet = false;
int exchanges = 0;

void sayOnce(const std::string& text) {
  if (said) return;
  said = true;
  std::fprintf(stderr, "%s: %s\n", commandName, text.c_str());
  std::fflush(stderr);
}

}  // namespace

bool listerLost() { return lost; }

void loseLister(const char* step, int error) {
  lost = true;
  if (step == nullptr || error == EINTR) return;
  char number[32];
  std::snprintf(number, sizeof(number), kErrnoIs, error);
  const char* reason = error == 0 ? kEndOfFile : error == ETIMEDOUT ? kNoAnswer : number;
  sayOnce(std::string(kListerFailed) + step + ": " + reason + kNoFurtherReport);
}

void sayReportsNotMade(const char* reason) {
  sayOnce(std::string(reason) + kNoReport);
}

void noteListerProcess(pid_t pid) { listerPid = pid; }

void endLostLister() {
  // Never waited for, the lister stays a zombie at worst: its pid is ours still.
  if (lost && listerPid > 0) kill(listerPid, SIGKILL);
}

void limitListerWaits(int seconds) {
  deadline = deadlineAfter(seconds);
  deadlineSet = true;
}

const timespec* listerDeadline() { return deadlineSet ? &deadline : nullptr; }

ListerExchange::ListerExchange() { ++exchanges; }
ListerExchange::~ListerExchange() { --exchanges; }
bool listerExchangeUnderWay() { return exchanges > 0; }

}}
