// A named socket connected to its name; an empty name stays unconnected.
#pragma once
#include "NamedSocket.h"

namespace VelmorCompilers { namespace Sockets {

class ClientSocket : public NamedSocket {
 public:
  ClientSocket(const char* path, bool connectNow);
  // Throws new SocketError("Call to connect failed") when nobody of this
  // user listens on the path, or the path does not fit a socket address.
  void connect();
  bool isConnected() const { return connected_; }

 private:
  bool connected_;
};

}}
