// A socket together with the file-system name of the socket it reaches.
#pragma once
#include <string>
#include "Socket.h"

namespace VelmorCompilers { namespace Sockets {

class NamedSocket : public Socket {
 public:
  explicit NamedSocket(const char* path) : Socket(), path_(path) {}
  const char* getPath() const { return path_.c_str(); }

 private:
  std::string path_;
};

}}
