// The socket wrapper, with its DBG_SOC traces.
#include "Socket.h"
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include "interrupt_waits.h"

namespace VelmorCompilers { namespace Sockets {

// Wraps one Unix-domain stream descriptor from creation to close and moves whole buffers over it.
// Sends and receives loop until the full length is through, and both hand a short transfer to one
// failure record that keeps the first cause. Traces go to stderr while the switch variable is set,
// which is looked up anew on each transfer.
const char kSocketAllocationFailed[] = "Could not allocate a socket";
const char kConnectFailed[] = "Call to connect failed";

namespace {

const char kTraceSwitch[] = "DBG_SOC";
const char kSendStep[] = "send";
const char kReceiveStep[] = "receive";

bool tracing() { return std::getenv(kTraceSwitch) != nullptr; }

}  // namespace

Socket::Socket() : descriptor_(-1) {
  // Steps run later never inherit the lister's connections.
  descriptor_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (descriptor_ == -1) throw new SocketError(kSocketAllocationFailed);
}

Socket::~Socket() {
  if (descriptor_ != -1) ::close(descriptor_);
}

int Socket::close() {
  int result = ::close(descriptor_);
  // Marks the descriptor as given up, so the destructor does not close a number that the system
  // may have handed out again.
  descriptor_ = -1;
  return result;
}

int Socket::send(const void* buffer, unsigned length) {
  if (tracing()) {
    std::fprintf(stderr, "SOC:: %u bytes sending on socket %d\n", length, descriptor_);
    std::fflush(stderr);
  }
  const char* bytes = static_cast<const char*>(buffer);
  unsigned sent = 0;
  while (sent < length) {
    ssize_t result = interruptibly([&] { return ::send(descriptor_, bytes + sent, length - sent, MSG_NOSIGNAL); });
    // A failure after 60 of 100 bytes returns 60, so success shows only in a count equal to the
    // length.
    if (result <= 0) {
      noteFailure(kSendStep, result < 0 ? errno : 0);
      return sent > 0 ? static_cast<int>(sent) : -1;
    }
    sent += static_cast<unsigned>(result);
  }
  return static_cast<int>(sent);
}

int Socket::receive(void* buffer, unsigned length) {
  char* bytes = static_cast<char*>(buffer);
  unsigned received = 0;
  int result = 0;
  while (received < length) {
    // The receive itself waits, and an interrupt is handled in it; a poll
    // first is needed only to end the wait at a deadline.
    const timespec* deadline = peerWaitDeadline();
    ssize_t count = -1;
    if (deadline == nullptr || waitReadable(descriptor_, deadline))
      count = interruptibly([&] { return recv(descriptor_, bytes + received, length - received, 0); });
    // -1 is kept for a failure before the first byte; an end of file there returns 0, and an error
    // after 8 bytes returns 8.
    if (count < 0 && received == 0) result = -1;
    if (count <= 0) {
      noteFailure(kReceiveStep, count < 0 ? errno : 0);
      break;
    }
    received += static_cast<unsigned>(count);
  }
  if (result == 0) result = static_cast<int>(received);
  if (tracing()) {
    std::fprintf(stderr, "SOC:: %d bytes received on socket %d\n", result, descriptor_);
    std::fflush(stderr);
  }
  return result;
}

bool Socket::peerHasEnded() const {
  struct pollfd watched = {descriptor_, POLLRDHUP, 0};
  // poll reports POLLHUP and POLLERR without being asked, so only POLLRDHUP is in the request.
  return poll(&watched, 1, 0) > 0 && (watched.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

void Socket::noteFailure(const char* step, int error) {
  if (failedStep_ != nullptr) return;
  failedStep_ = step;
  failedError_ = error;
}

}}
