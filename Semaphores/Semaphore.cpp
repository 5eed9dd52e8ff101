// The semaphore wrapper, with its diagnostics and DBG_SEM traces.
#include "Semaphore.h"
#include <poll.h>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include "interrupt_waits.h"

namespace VelmorCompilers { namespace Semaphores {

namespace {

const char kCreationFailed[] = "Creation of semaphore set failed: errno is ";
const char kInitializationFailed[] = "Initialization of semaphore set failed: errno is ";
const char kDestructionFailed[] = "Destruction of semaphore set failed: errno is ";
const char kSetFailed[] = "Set of semaphore set failed: errno is ";
const char kTraceCreation[] = "SEM:: Creation of semaphore set ";
const char kTraceDestruction[] = "SEM:: Destruction of semaphore set ";
const char kTraceSet[] = "SEM:: Set of semaphore set ";
const char kTraceWait[] = "SEM:: Wait of semaphore set ";
const char kTraceSwitch[] = "DBG_SEM";
// ftok mixes this character into the key, so each process that is to reach the same set must use
// the same path and the same character.
const char kKeyCharacter = 'a';
// How often a wait looks at its peer.
const long kPeerCheckNanoseconds = 100L * 1000 * 1000;

void report(const char* text, int number) {
  std::fprintf(stderr, "%s%d\n", text, number);
  std::fflush(stderr);
}

void trace(const char* text, int identifier) {
  if (std::getenv(kTraceSwitch) != nullptr) report(text, identifier);
}

// The set of another user is never ours to take part in.
bool ownedBySameUser(int identifier) {
  // On a false return errno tells why: semctl's own error when the status can't be read, EACCES
  // when the effective user differs from the set's.
  struct semid_ds info;
  if (semctl(identifier, 0, IPC_STAT, &info) != 0) return false;
  if (info.sem_perm.uid == geteuid()) return true;
  errno = EACCES;
  return false;
}

// Returns -1 with errno set on failure. ftok needs an existing file at the path; IPC_EXCL makes an
// owner fail with EEXIST when the key already has a set.
int obtainSet(const char* path, bool owner) {
  key_t key = ftok(path, kKeyCharacter);
  if (key == -1) return -1;
  int identifier = semget(key, 1, owner ? IPC_CREAT | IPC_EXCL | 0600 : 0600);
  if (identifier != -1 && !owner && !ownedBySameUser(identifier)) return -1;
  return identifier;
}

// The zero timeout makes this a look, not a wait. Only POLLRDHUP has to be requested, as poll
// reports the other three unasked; unread data alone doesn't count as the end.
bool peerAtEnd(int descriptor) {
  struct pollfd watched = {descriptor, POLLRDHUP, 0};
  return poll(&watched, 1, 0) > 0 && (watched.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace

Semaphore::Semaphore(const char* path, bool owner) : identifier_(-1), owner_(owner) {
  // The identifier stays -1, with which set() and wait() succeed at once and the destructor
  // removes nothing.
  if (path == nullptr || *path == '\0') return;
  identifier_ = obtainSet(path, owner);
  if (identifier_ == -1) report(kCreationFailed, errno);
  trace(kTraceCreation, identifier_);
  unsigned short zero[1] = {0};
  if (semctl(identifier_, 0, SETALL, zero) != 0) report(kInitializationFailed, errno);
}

Semaphore::~Semaphore() {
  trace(kTraceDestruction, identifier_);
  // Removal wakes processes still blocked on the set with EIDRM, so it is left to the owner.
  if (!owner_ || identifier_ == -1) return;
  if (semctl(identifier_, 0, IPC_RMID) != 0) report(kDestructionFailed, errno);
}

bool Semaphore::set() {
  trace(kTraceSet, identifier_);
  if (identifier_ == -1) return true;
  // Without SEM_UNDO the raise outlives this process.
  struct sembuf raise = {0, 1, 0};
  if (interruptibly([&] { return semop(identifier_, &raise, 1); }) == 0) return true;
  report(kSetFailed, errno);
  return false;
}

bool Semaphore::wait(int peerDescriptor, const timespec* deadline) const {
  trace(kTraceWait, identifier_);
  if (identifier_ == -1) return true;
  // An operation of zero blocks until the value is zero and doesn't change it.
  struct sembuf untilZero = {0, 0, 0};
  bool sliced = peerDescriptor >= 0 || deadline != nullptr;
  for (;;) {
    // In slices, to look at the peer and the deadline between them.
    struct timespec slice = {0, kPeerCheckNanoseconds};
    int left = millisecondsUntil(deadline);
    // With 30 ms left the slice shrinks to 30,000,000 ns; with 250 ms it stays at 100 ms. With 0
    // left the semaphore is still tried once, without blocking.
    if (left >= 0 && left < kPeerCheckNanoseconds / 1000000) slice.tv_nsec = left * 1000000L;
    int result = interruptibly([&] {
      return sliced ? semtimedop(identifier_, &untilZero, 1, &slice) : semop(identifier_, &untilZero, 1);
    });
    if (result == 0) return true;
    // EAGAIN means only that the slice ran out; other errors end the wait with errno kept.
    if (errno != EAGAIN) return false;
    // Checked before the deadline, so EPIPE wins when both apply.
    if (peerDescriptor >= 0 && peerAtEnd(peerDescriptor)) {
      errno = EPIPE;
      return false;
    }
    if (millisecondsUntil(deadline) == 0) {
      errno = ETIMEDOUT;
      return false;
    }
  }
}

}}
