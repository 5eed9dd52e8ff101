// Creating reports and disconnecting on the main connection.
#include "ListerConnection.h"
#include <cstdio>
#include <cstring>
#include "ListerMessages.h"
#include "RequestGuard.h"

namespace VelmorCompilers { namespace Listers {

namespace {

// Asks the lister for new reports and opens a connection to each one. The request goes out under a
// RequestGuard, the reply is read after the guard's wait, and the endpoint and id in it become a
// ReportConnection that the caller must delete. Without a connection, or with a text that does not
// fit, the result is a connection on the empty endpoint with id 0, not a null pointer.
const char kTextTooLong[] = "Report text too long for the lister: %s\n";
const char kNoEndpoint[] = "";

// A text the lister would receive cut names another file.
bool fitsField(const char* text) {
  // A text of 127 characters passes and one of 128 does not, because the field must also hold the
  // NUL.
  if (std::strlen(text) < kTextFieldWidth) return true;
  std::fprintf(stderr, kTextTooLong, text);
  std::fflush(stderr);
  return false;
}

ReportConnection* connectReport(const CreateReportReply& reply) {
  return new ReportConnection(reply.getEndpoint(), reply.getReportId());
}

}  // namespace

ListerConnection::~ListerConnection() {
  // The guard waits at the end of this body, before the base class closes the socket.
  RequestGuard guard(*this);
  DisconnectRequest(getSocket()).send();
}

ReportConnection* ListerConnection::createReport(const char* reportClass, const char* library,
                                                 const char* stylesheet, unsigned flags,
                                                 const char* outputFile) {
  CreateReportReply reply(getSocket());
  if (isConnected()) {
    const char* texts[] = {reportClass, library, stylesheet, outputFile};
    for (const char* text : texts)
      if (!fitsField(text)) return new ReportConnection(kNoEndpoint, 0);
    {
      // The inner block ends the guard before the reply is read, so the wait lies between request
      // and reply.
      RequestGuard guard(*this);
      CreateReportRequest(getSocket()).send(reportClass, library, stylesheet, flags, outputFile);
    }
    reply.receive();
  }
  // A reply that was not received is still all zeros, which gives the empty endpoint and id 0.
  return connectReport(reply);
}

ReportConnection* ListerConnection::createReport(const char* reportClass, const char* library,
                                                 const char* stylesheet, bool flags,
                                                 const char* outputFile) {
  // The u suffixes select the unsigned overload; a plain int would be ambiguous between unsigned
  // and bool.
  return createReport(reportClass, library, stylesheet, flags ? 1u : 0u, outputFile);
}

ReportConnection* ListerConnection::createReportByName(const char* reportClass) {
  CreateReportReply reply(getSocket());
  if (isConnected()) {
    if (!fitsField(reportClass)) return new ReportConnection(kNoEndpoint, 0);
    {
      RequestGuard guard(*this);
      CreateReportByNameRequest(getSocket()).send(reportClass);
    }
    reply.receive();
  }
  return connectReport(reply);
}

}}
