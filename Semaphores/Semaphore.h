// One System V semaphore set of a single semaphore, shared with the lister,
// which brackets every request on a connection.
#pragma once

namespace VelmorCompilers { namespace Semaphores {

class Semaphore {
 public:
  // An empty path holds no set. An owner creates the set (mode 0600, never an
  // existing one) and removes it; any other attaches to a set of its own user.
  Semaphore(const char* path, bool owner);
  ~Semaphore();
  Semaphore(const Semaphore&) = delete;
  Semaphore& operator=(const Semaphore&) = delete;

  // Raises the semaphore by one before a request.
  void set();
  // Blocks until the semaphore is back at zero. With a peer descriptor it
  // also returns once that peer's connection has reached end of file.
  void wait(int peerDescriptor = -1) const;
  int getIdentifier() const { return identifier_; }

 private:
  int identifier_;
  bool owner_;
};

}}
