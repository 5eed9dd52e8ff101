// Brackets one request: the semaphore is raised on entry and waited for on
// exit, also when an exception passes.
#pragma once
#include "ListerChannel.h"
#include "Semaphore.h"

namespace VelmorCompilers { namespace Listers {

class RequestGuard {
 public:
  // The wait also ends when the peer on `peerDescriptor` has gone.
  RequestGuard(Semaphores::Semaphore* semaphore, int peerDescriptor)
      : semaphore_(semaphore), peerDescriptor_(peerDescriptor) {
    semaphore_->set();
  }
  // A request on the channel, whose socket is the peer.
  explicit RequestGuard(ListerChannel& channel)
      : RequestGuard(channel.getSemaphore(), channel.getSocket().getDescriptor()) {}
  ~RequestGuard() { semaphore_->wait(peerDescriptor_); }
  RequestGuard(const RequestGuard&) = delete;
  RequestGuard& operator=(const RequestGuard&) = delete;

 private:
  Semaphores::Semaphore* semaphore_;
  int peerDescriptor_;
};

}}
