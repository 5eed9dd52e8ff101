// Creating reports and disconnecting on the main connection.
#include "ListerConnection.h"
#include <cstdio>
#include <cstring>
#include "ListerMessages.h"
#include "RequestGuard.h"

namespace VelmorCompilers { namespace Listers {

namespace {

// The %s takes the refused text itself, so the line on standard error shows which argument was too
// long.
const char kTextTooLong[] = "Report text too long for the lister: %s\n";
const char kNoEndpoint[] = "";

// A text the lister would receive cut names another file.
bool fitsField(const char* text) {
  // The comparison is strict because the NUL needs a byte of the field: with a width of 128, a
  // text of 127 characters passes and one of 128 is refused.
  if (std::strlen(text) < kTextFieldWidth) return true;
  std::fprintf(stderr, kTextTooLong, text);
  std::fflush(stderr);
  return false;
}

// The reply of a lister lost meanwhile names no report.
ReportConnection* connectReport(const CreateReportReply& reply) {
  if (listerLost()) return new ReportConnection(kNoEndpoint, 0);
  return new ReportConnection(reply.getEndpoint(), reply.getReportId());
}

// The reply is read after the semaphore's wait, still in the exchange.
void receiveReply(ListerChannel& channel, CreateReportReply& reply) {
  if (listerLost()) return;
  ListerExchange exchange;
  reply.receive();
  channel.exchangeFailed();
}

}  // namespace

// The body runs before the base class destroys its socket and semaphore, so the disconnect can
// still be sent on them.
ListerConnection::~ListerConnection() {
  RequestGuard guard(*this);
  if (guard.active()) DisconnectRequest(getSocket()).send();
}

ReportConnection* ListerConnection::createReport(const char* reportClass, const char* library,
                                                 const char* stylesheet, unsigned flags,
                                                 const char* outputFile) {
  // The reply starts zeroed, so when nothing is received its endpoint is the empty string and its
  // id 0, which connectReport() can use as it stands.
  CreateReportReply reply(getSocket());
  if (isConnected()) {
    // All four texts are checked before anything is sent, so a refusal leaves no half-made request
    // and no reply to wait for.
    const char* texts[] = {reportClass, library, stylesheet, outputFile};
    for (const char* text : texts)
      if (!fitsField(text)) return new ReportConnection(kNoEndpoint, 0);
    {
      // The inner block ends the guard's life before receiveReply() starts reading.
      RequestGuard guard(*this);
      if (guard.active()) CreateReportRequest(getSocket()).send(reportClass, library, stylesheet, flags, outputFile);
    }
    receiveReply(*this, reply);
  }
  return connectReport(reply);
}

ReportConnection* ListerConnection::createReport(const char* reportClass, const char* library,
                                                 const char* stylesheet, bool flags,
                                                 const char* outputFile) {
  // The 1u or 0u selects the unsigned overload; passing the bool on would make this function call
  // itself without end.
  return createReport(reportClass, library, stylesheet, flags ? 1u : 0u, outputFile);
}

ReportConnection* ListerConnection::createReportByName(const char* reportClass) {
  CreateReportReply reply(getSocket());
  if (isConnected()) {
    if (!fitsField(reportClass)) return new ReportConnection(kNoEndpoint, 0);
    {
      RequestGuard guard(*this);
      if (guard.active()) CreateReportByNameRequest(getSocket()).send(reportClass);
    }
    receiveReply(*this, reply);
  }
  return connectReport(reply);
}

}}
