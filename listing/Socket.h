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
  // Sends the whole buffer (a peer that has gone raises no SIGPIPE); returns
  // the bytes sent, or -1 when nothing could be sent.
  int send(const void* buffer, unsigned length);
  // Reads until the whole length is in or the peer's end of file; returns the
  // bytes read, or -1 when nothing could be read.
  int receive(void* buffer, unsigned length);

 private:
  int descriptor_;
};

extern const char kSocketAllocationFailed[];
extern const char kConnectFailed[];

}}
