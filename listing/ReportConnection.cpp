// Closing a report.
#include "ReportConnection.h"
#include "ListerMessages.h"
#include "RequestGuard.h"

namespace VelmorCompilers { namespace Listers {

// Tells the lister to close the report, unless the guard finds the lister lost.
ReportConnection::~ReportConnection() {
  RequestGuard guard(*this);
  if (guard.active()) CloseReportRequest(getSocket()).send();
}

}}
