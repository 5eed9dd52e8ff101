// The polymorphic base of the report proxies: one report in the lister and
// its own connection, closed when the proxy is deleted.
#pragma once
#include <string>
#include "ListerConnection.h"
#include "ListerState.h"
#include "ReportConnection.h"

namespace VelmorCompilers { namespace Listers {

class ListingBase {
 public:
  // Owns the connection, which may be null (then not connected).
  ListingBase(ListerConnection* lister, ReportConnection* connection)
      : lister_(lister), connection_(connection) {}
  virtual ~ListingBase();
  ListingBase(const ListingBase&) = delete;
  ListingBase& operator=(const ListingBase&) = delete;

  // The listing texts of the options: all of them, and those given.
  void setListingOptions(const std::string& text1, const std::string& text2);
  // The report's two listing texts; fixed texts when not connected.
  void getListingFormat(std::string& text1, std::string& text2, bool bracketForm);
  // The base of the ids of a remote-call function; 0 when not connected.
  unsigned queryBaseId(unsigned functionId);

  ReportConnection* getConnection() const { return connection_; }
  // A report of a lister that is lost counts as not connected.
  bool isConnected() const { return connection_ != nullptr && connection_->isConnected() && !listerLost(); }

 private:
  ListerConnection* lister_;
  ReportConnection* connection_;
};

}}
