// The lister child process and the driver's main connection to it.
// not yet built: the constructors start and connect nothing, and the name is empty.
#pragma once
#include <string>

namespace VelmorCompilers { namespace Listers {

class ListerProcess {
 public:
  ListerProcess(const char* listerPath, const char* transformer, const char* transformPath,
                const char* libPath, bool genHtml, const char* genhtmlPath) {}
  const char* getName() const { return name_.c_str(); }

 private:
  std::string name_;
};

class ListerConnection {
 public:
  explicit ListerConnection(const char* name) {}
};

}}
