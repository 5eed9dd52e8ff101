// One Unix-domain stream socket; SocketError is thrown by pointer.
#pragma once
#include <cstddef>

namespace VelmorCompilers { namespace Sockets {

class Socket {
 public:
  class SocketError {
   public:
    explicit SocketError(const char* message) : message_(message) {}
    const char* getMessage() const { return message_; }

   private:
    const char* message_;
  };

  // A new socket; throws new SocketError("Could not allocate a socket").
  Socket();
  // Adopts an open descriptor.
  explicit Socket(int descriptor) : descriptor_(descriptor) {}
  ~Socket();
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  int close();
  int getDescriptor() const { return descriptor_; }
  // Whether the peer's end of the connection has closed (a look, no wait).
  bool peerHasEnded() const;
  // Sends the whole buffer (a peer that has gone raises no SIGPIPE); returns
  // the bytes sent, or -1 when nothing could be sent.
  int send(const void* buffer, unsigned length);
  // Reads until the whole length is in or the peer's end of file; returns the
  // bytes read, or -1 when nothing could be read. The waits end at the
  // lister's deadline, and an interrupt is handled in them.
  int receive(void* buffer, unsigned length);

  // The first send or receive that did not move its whole length: its step
  // ("send" or "receive") and errno (0 for end of file); NULL while none.
  const char* failedStep() const { return failedStep_; }
  int failedError() const { return failedError_; }

 private:
  void noteFailure(const char* step, int error);
  int descriptor_;
  const char* failedStep_ = nullptr;
  int failedError_ = 0;
};

extern const char kSocketAllocationFailed[];
extern const char kConnectFailed[];

}}
