// The listing-report objects.
#include "listing_reports.h"
#include "option_framework.h"

ListerProcess* listerProcess = nullptr;
ListerConnection* listerConnection = nullptr;

void stopLister() {
  delete listerConnection;
  listerConnection = nullptr;
  delete listerProcess;
  listerProcess = nullptr;
}

ListingBase* createListingReport(unsigned reportKinds, DriverCommandLineProcessor& processor,
                                 const char* unit) {
  return nullptr;
}
