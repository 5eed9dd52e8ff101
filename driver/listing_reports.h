// The listing-report objects of the lister client, as the driver holds them.
#pragma once
#include "ListerConnection.h"
#include "ListerProcess.h"
#include "ListingBase.h"
#include "Socket.h"
#include "option_framework.h"

using VelmorCompilers::Listers::ListerConnection;
using VelmorCompilers::Listers::ListerProcess;
using VelmorCompilers::Listers::ListingBase;

// The run's one lister and its main connection; NULL when no report is asked for.
extern ListerProcess* listerProcess;
extern ListerConnection* listerConnection;

// Makes listerConnection on the lister's name; false (after one line on
// standard error) when the lister cannot be reached: the run has no reports.
bool connectToLister(const char* name);
// One line on standard error for a socket that could not be made or
// connected; the error is deleted.
void reportSocketError(VelmorCompilers::Sockets::Socket::SocketError* error);

// Deletes the lister connection, then the lister process (the exit routine).
void stopLister();

// The unit of an interprocedural link's report.
extern const char kLinkReportUnit[];

// The report of one unit (a source, or "a" for the link), given its listing
// options, stylesheet and command line; NULL when reportKinds is 0, and for
// the rest of the run once a report could not be connected (one line on
// standard error). The caller deletes it after the unit's steps.
ListingBase* createListingReport(unsigned reportKinds, DriverCommandLineProcessor& processor,
                                 const char* unit);
