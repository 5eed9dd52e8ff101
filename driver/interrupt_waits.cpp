// The held interrupts and the waits that let them in.
#include "interrupt_waits.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

// Keeps five signals blocked while the driver's own code runs and lets them in around calls that
// may block. holdInterruptSignals blocks them and records the starting mask; OpenInterrupts puts
// that mask back for one scope, and the open, read and poll wrappers reach it through
// interruptibly. Streams on anything but a regular file read through the same path.
const int kInterruptSignals[5] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE};

volatile sig_atomic_t interruptSignal = 0;
volatile sig_atomic_t exitRoutineRunning = 0;
volatile sig_atomic_t exitWaitInterrupted = 0;

namespace {

// Those of the five not already blocked when the driver started.
sigset_t heldSignals;
sigset_t startingMask;
bool startingMaskKnown = false;
timespec peerDeadline;
bool peerDeadlineSet = false;

ssize_t readCookie(void* cookie, char* buffer, std::size_t length) {
  return readInterruptibly(static_cast<int>(reinterpret_cast<std::intptr_t>(cookie)), buffer, length);
}

int closeCookie(void* cookie) { return close(static_cast<int>(reinterpret_cast<std::intptr_t>(cookie))); }

}  // namespace

sigset_t interruptSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signalNumber : kInterruptSignals) sigaddset(&set, signalNumber);
  return set;
}

void holdInterruptSignals() {
  sigset_t interrupts = interruptSet();
  sigset_t previous;
  // Blocking is repeated on each call, but the mask is recorded once: a second call would find the
  // five already blocked and leave heldSignals empty.
  if (sigprocmask(SIG_BLOCK, &interrupts, &previous) != 0 || startingMaskKnown) return;
  startingMaskKnown = true;
  startingMask = previous;
  sigemptyset(&heldSignals);
  for (int signalNumber : kInterruptSignals)
    if (!sigismember(&previous, signalNumber)) sigaddset(&heldSignals, signalNumber);
}

const sigset_t& startingSignalMask() {
  // Until the first hold the mask in force is still the starting one, so it is queried; a null set
  // changes nothing.
  if (!startingMaskKnown) sigprocmask(SIG_BLOCK, nullptr, &startingMask);
  return startingMask;
}

bool heldByDriver(int signal) { return startingMaskKnown && sigismember(&heldSignals, signal); }

OpenInterrupts::OpenInterrupts() {
  // If the mask cannot be changed, held_ still receives the current one, so the destructor
  // restores a defined value.
  if (sigprocmask(SIG_SETMASK, &startingSignalMask(), &held_) != 0) sigprocmask(SIG_BLOCK, nullptr, &held_);
}

OpenInterrupts::~OpenInterrupts() {
  int error = errno;
  sigprocmask(SIG_SETMASK, &held_, nullptr);
  errno = error;
}

int openInterruptibly(const char* path, int flags) {
  // An open that may not wait (a FIFO without a writer, a device) needs no
  // interrupts let in.
  if ((flags & O_NONBLOCK) != 0) return open(path, flags | O_CLOEXEC);
  return interruptibly([&] { return open(path, flags | O_CLOEXEC); });
}

ssize_t readInterruptibly(int fd, void* buffer, std::size_t length) {
  return interruptibly([&] { return read(fd, buffer, length); });
}

FILE* readingStream(int fd) {
  struct stat status;
  FILE* stream = nullptr;
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    stream = fdopen(fd, "r");
  } else {
    // The descriptor itself travels as the cookie pointer, so there is nothing to allocate or
    // free.
    cookie_io_functions_t calls = {readCookie, nullptr, nullptr, closeCookie};
    stream = fopencookie(reinterpret_cast<void*>(static_cast<std::intptr_t>(fd)), "r", calls);
  }
  // The descriptor belongs to this function from entry, so a caller must not close it after a NULL
  // result.
  if (stream == nullptr) close(fd);
  return stream;
}

FILE* openReadingStream(const char* path) {
  int fd = openInterruptibly(path, O_RDONLY);
  return fd < 0 ? nullptr : readingStream(fd);
}

int millisecondsUntil(const timespec* deadline) {
  if (deadline == nullptr) return -1;
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  // A deadline of 10 s 200000000 ns seen at 9 s 700000000 ns gives 1000 - 500 = 500.
  long long left = (deadline->tv_sec - now.tv_sec) * 1000LL + (deadline->tv_nsec - now.tv_nsec) / 1000000;
  return left > 0 ? static_cast<int>(left) : 0;
}

timespec deadlineAfter(int seconds) {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  now.tv_sec += seconds;
  return now;
}

void limitPeerWaits(int seconds) {
  peerDeadline = deadlineAfter(seconds);
  peerDeadlineSet = true;
}

const timespec* peerWaitDeadline() { return peerDeadlineSet ? &peerDeadline : nullptr; }

bool waitReadable(int fd, const timespec* deadline) {
  struct pollfd watched = {fd, POLLIN, 0};
  // The time left is computed inside the call, so a poll restarted after a signal waits for the
  // remainder, not the full period.
  int ready = interruptibly([&] { return poll(&watched, 1, millisecondsUntil(deadline)); });
  if (ready == 0) errno = ETIMEDOUT;
  // A failing poll leaves it to the read to tell.
  return ready > 0 || (ready < 0 && errno != EINTR);
}
