// The listing-report objects.
#include "listing_reports.h"
#include <cstdio>
#include "messages.h"
#include "option_framework.h"

ListerProcess* listerProcess = nullptr;
ListerConnection* listerConnection = nullptr;

bool connectToLister(const char* name) {
  try {
    listerConnection = new ListerConnection(name);
  } catch (VelmorCompilers::Sockets::Socket::SocketError* error) {
    reportSocketError(error);
    return false;
  }
  return true;
}

void reportSocketError(VelmorCompilers::Sockets::Socket::SocketError* error) {
  std::fprintf(stderr, "%s: %s\n", commandName, error->getMessage());
  std::fflush(stderr);
  delete error;
}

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
