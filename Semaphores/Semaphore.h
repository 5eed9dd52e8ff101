// One System V semaphore set of a single semaphore, shared with the lister,
// which brackets every request on a connection.
#pragma once
#include <ctime>

namespace VelmorCompilers { namespace Semaphores {

class Semaphore {
 public:
  // An empty path holds no set. An owner creates the set (mode 0600, never an
  // existing one) and removes it; any other attaches to a set of its own user.
  Semaphore(const char* path, bool owner);
  ~Semaphore();
  Semaphore(const Semaphore&) = delete;
  Semaphore& operator=(const Semaphore&) = delete;

  // Raises the semaphore by one before a request; false when that failed.
  bool set();
  // Blocks until the semaphore is back at zero; an interrupt is handled in
  // the wait. False when it ended otherwise, with errno: EPIPE once the peer
  // descriptor's connection is at end of file, ETIMEDOUT at the deadline
  // (CLOCK_MONOTONIC), EINTR when an interrupt ended a wait of the exit
  // routine, or the error of a set that is gone.
  bool wait(int peerDescriptor = -1, const timespec* deadline = nullptr) const;
  int getIdentifier() const { return identifier_; }

 private:
  int identifier_;
  bool owner_;
};

}}
