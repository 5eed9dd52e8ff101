// What the run knows of its lister beyond the protocol: whether it is to be
// given up, its process, and the time limit of the waits on it at the end.
#pragma once
#include <sys/types.h>

namespace VelmorCompilers { namespace Listers {

// A lister found gone or broken gets no further request in this run.
bool listerLost();
// Gives it up. `step` names the exchange step that failed and `error` what
// it left in errno (0 for the lister's end of file); the first time, one
// line on standard error says so. Nothing is said for an interrupt (EINTR)
// or without a step (the failure had its own line).
void loseLister(const char* step, int error);
// One line, once in the run, for reports asked for that are not made.
void sayReportsNotMade(const char* reason);

// The lister's process, noted as soon as it is forked (interrupts held).
void noteListerProcess(pid_t pid);
// Ends a lister given up, which might never end by itself.
void endLostLister();

// An exchange with the lister under way; an interrupt that ends the run in
// one leaves the lister lost, for it is in the middle of a request.
class ListerExchange {
 public:
  ListerExchange();
  ~ListerExchange();
  ListerExchange(const ListerExchange&) = delete;
  ListerExchange& operator=(const ListerExchange&) = delete;
};
bool listerExchangeUnderWay();

}}
