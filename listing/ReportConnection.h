// The connection of one report, on the endpoint that the lister returned.
#pragma once
#include <cstdint>
#include "ListerChannel.h"

namespace VelmorCompilers { namespace Listers {

class ReportConnection : public ListerChannel {
 public:
  ReportConnection(const char* endpoint, std::uint32_t reportId) : ListerChannel(endpoint), reportId_(reportId) {}
  // Closes the report in the lister.
  ~ReportConnection();
  std::uint32_t getReportId() const { return reportId_; }

 private:
  std::uint32_t reportId_;
};

}}
