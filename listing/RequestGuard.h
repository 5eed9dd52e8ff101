// Brackets one request: the semaphore is raised on entry and waited for on
// exit, also when an exception passes.
#pragma once
#include "Semaphore.h"

namespace VelmorCompilers { namespace Listers {

class RequestGuard {
 public:
  // The wait also ends when the peer on `peerDescriptor` has gone.
  RequestGuard(Semaphores::Semaphore* semaphore, int peerDescriptor)
      : semaphore_(semaphore), peerDescriptor_(peerDescriptor) {
    semaphore_->set();
  }
  ~RequestGuard() { semaphore_->wait(peerDescriptor_); }
  RequestGuard(const RequestGuard&) = delete;
  RequestGuard& operator=(const RequestGuard&) = delete;

 private:
  Semaphores::Semaphore* semaphore_;
  int peerDescriptor_;
};

}}
