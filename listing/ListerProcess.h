// The lister child process seen from the driver: started with its command
// line, greeted over the control socket pair, stopped at the end of the run.
#pragma once
#include <string>
#include "ListerConnection.h"
#include "Socket.h"
#include "SocketPair.h"

namespace VelmorCompilers { namespace Listers {

class ListerProcess {
 public:
  // Starts the lister and returns once its hello is in; a lister that cannot
  // start or sends no whole hello leaves the name empty.
  ListerProcess(const char* listerPath, const char* transformer, const char* transformPath,
                const char* libPath, bool genHtml, const char* genhtmlPath);
  // Sends the stop byte and waits for the acknowledgement (or the lister's
  // end, or the deadline of the waits); nothing to a lister that is lost.
  ~ListerProcess();
  ListerProcess(const ListerProcess&) = delete;
  ListerProcess& operator=(const ListerProcess&) = delete;

  const char* getName() const { return name_.c_str(); }

 private:
  Sockets::SocketPair pair_;
  Sockets::Socket control_;
  std::string name_;
};

}}
