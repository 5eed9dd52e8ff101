// The unnamed connected pair over which the driver and the lister child first
// meet. It owns neither descriptor.
#pragma once
#include <sys/socket.h>

namespace VelmorCompilers { namespace Sockets {

class SocketPair {
 public:
  SocketPair() { socketpair(AF_UNIX, SOCK_STREAM, 0, descriptors_); }
  int parentDescriptor() const { return descriptors_[0]; }
  int childDescriptor() const { return descriptors_[1]; }

 private:
  int descriptors_[2] = {-1, -1};
};

}}
