// The interrupts the driver holds while it runs its own code, and the waits
// that let them in. Every call that can block on something outside the
// driver (a child, the lister, a file that may be a FIFO or a device) is
// made through `interruptibly`, so that an interrupt is handled wherever the
// run waits and nowhere else.
#pragma once
#include <poll.h>
#include <signal.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

// Hang-up, interrupt, quit, termination and a reader gone from a pipe.
extern const int kInterruptSignals[5];
sigset_t interruptSet();

// Holds the interrupts from the first call on; the first call notes the mask
// the driver was started with, which every child gets back.
void holdInterruptSignals();
// The mask the driver was started with.
const sigset_t& startingSignalMask();
// Whether `signal` was held by the driver (not already blocked at start).
bool heldByDriver(int signal);

// The interrupt being handled, 0 while none.
extern volatile sig_atomic_t interruptSignal;
// Set by the exit routine, which runs once: an interrupt that comes in one
// of its waits is only noted, and ends that wait.
extern volatile sig_atomic_t exitRoutineRunning;
extern volatile sig_atomic_t exitWaitInterrupted;

// While it lives, the held interrupts may come in.
class OpenInterrupts {
 public:
  OpenInterrupts();
  ~OpenInterrupts();
  OpenInterrupts(const OpenInterrupts&) = delete;
  OpenInterrupts& operator=(const OpenInterrupts&) = delete;

 private:
  sigset_t held_;
};

// One blocking call with the interrupts let in. A call cut short is made
// again, unless an interrupt ended a wait of the exit routine: then its
// result comes back with errno EINTR. During the run an interrupt never
// returns here: its handler ends the run.
template <typename Call>
auto interruptibly(Call call) -> decltype(call()) {
  for (;;) {
    decltype(call()) result;
    int error;
    {
      OpenInterrupts open;
      result = call();
      error = errno;
    }
    errno = error;
    if (!(result < 0 && error == EINTR) || exitWaitInterrupted) return result;
  }
}

// open(2) and read(2) of an outside file; an open with O_NONBLOCK does not
// wait, so it lets no interrupt in.
int openInterruptibly(const char* path, int flags);
ssize_t readInterruptibly(int fd, void* buffer, std::size_t length);
// A stream on a descriptor opened for reading; its reads are interruptible
// where they can block (anything but a regular file). NULL when it cannot be
// made (the descriptor is then closed).
FILE* readingStream(int fd);
FILE* openReadingStream(const char* path);

// The milliseconds from now to `deadline` (0 when past), -1 without one.
int millisecondsUntil(const timespec* deadline);
// A deadline `seconds` from now on the monotonic clock.
timespec deadlineAfter(int seconds);
// From here on the waits on a peer (the lister) end by `seconds` from now:
// the exit routine's are bounded.
void limitPeerWaits(int seconds);
// The end of the waits on a peer; NULL while they have none.
const timespec* peerWaitDeadline();

// Waits until `fd` has something to read (or its end) or the deadline
// passes; false when it passed (errno ETIMEDOUT) or an interrupt ended the
// wait (EINTR).
bool waitReadable(int fd, const timespec* deadline);
