// The listing-report objects.
#include "listing_reports.h"

void stopLister() {}
