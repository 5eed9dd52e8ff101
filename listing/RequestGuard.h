// Brackets one request: the semaphore is raised on entry and waited for on
// exit, also when an exception passes. Nothing is asked of a lister that is
// lost, and a step of the request that fails leaves it lost.
#pragma once
#include <cerrno>
#include "ListerChannel.h"
#include "ListerState.h"
#include "Semaphore.h"
#include "interrupt_waits.h"

namespace VelmorCompilers { namespace Listers {

class RequestGuard {
 public:
  // A request on the channel, whose socket is the peer of its waits.
  explicit RequestGuard(ListerChannel& channel) : channel_(channel), active_(!listerLost()) {
    // A lister that has ended is found before a request is made of it.
    if (active_ && channel_.isConnected() && channel_.getSocket().peerHasEnded()) {
      loseLister(kConnectionStep, 0);
      active_ = false;
    }
    if (active_ && !channel_.getSemaphore()->set()) {
      // The set's failure has its own line.
      loseLister(nullptr, 0);
      active_ = false;
    }
  }
  ~RequestGuard() {
    if (!active_ || channel_.exchangeFailed()) return;
    // A set removed with its lister is the lister's end as well.
    if (!channel_.getSemaphore()->wait(channel_.getSocket().getDescriptor(), peerWaitDeadline()))
      loseLister(kSemaphoreWaitStep, errno == EPIPE || channel_.getSocket().peerHasEnded() ? 0 : errno);
  }
  RequestGuard(const RequestGuard&) = delete;
  RequestGuard& operator=(const RequestGuard&) = delete;

  // Whether the request goes to the lister.
  bool active() const { return active_; }

 private:
  static constexpr const char* kConnectionStep = "connection";
  static constexpr const char* kSemaphoreWaitStep = "semaphore wait";
  ListerExchange exchange_;
  ListerChannel& channel_;
  bool active_;
};

}}
