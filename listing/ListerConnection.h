// The driver's main connection to the lister, on the lister's name.
#pragma once
#include "ListerChannel.h"
#include "ReportConnection.h"

namespace VelmorCompilers { namespace Listers {

class ListerConnection : public ListerChannel {
 public:
  explicit ListerConnection(const char* name) : ListerChannel(name) {}
  // Disconnects from the lister.
  ~ListerConnection();

  // A new report in the lister and its connection. Not connected, the report
  // connection is on the empty endpoint; a text too long for its field is
  // refused with one line on standard error and gives the same. Throws
  // Socket::SocketError* when the endpoint cannot be reached.
  ReportConnection* createReport(const char* reportClass, const char* library, const char* stylesheet,
                                 unsigned flags, const char* outputFile);
  ReportConnection* createReport(const char* reportClass, const char* library, const char* stylesheet,
                                 bool flags, const char* outputFile);
  ReportConnection* createReportByName(const char* reportClass);
};

}}
