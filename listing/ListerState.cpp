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
  // A run that an interrupt ends need not say what the interrupt did.
  if (step == nullptr || error == EINTR || interruptSignal != 0) return;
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

ListerExchange::ListerExchange() { ++exchanges; }
ListerExchange::~ListerExchange() { --exchanges; }
bool listerExchangeUnderWay() { return exchanges > 0; }

}}
