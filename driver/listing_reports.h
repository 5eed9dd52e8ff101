// The listing-report objects of the lister client, as the driver holds them.
#pragma once
#include "ListerProcess.h"
#include "ListingBase.h"
#include "option_framework.h"

using VelmorCompilers::Listers::ListerConnection;
using VelmorCompilers::Listers::ListerProcess;
using VelmorCompilers::Listers::ListingBase;

// The run's one lister and its main connection; NULL when no report is asked for.
extern ListerProcess* listerProcess;
extern ListerConnection* listerConnection;

// Deletes the lister connection, then the lister process (the exit routine).
void stopLister();

// The report of one unit (a source, or "a" for the link); NULL when
// reportKinds is 0. The caller deletes it after the unit's steps.
// not yet built: always returns NULL.
ListingBase* createListingReport(unsigned reportKinds, DriverCommandLineProcessor& processor,
                                 const char* unit);
