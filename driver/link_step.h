// The link step and the stripping of interprocedural sections.
#pragma once
#include "listing_reports.h"

// not yet built: the linker (attribute ld) with list 5 and the link inputs,
// a joined "-o<name>" split into two words; no start files or libraries, no
// interprocedural link.
int buildAndRunLink(ListingBase** report, unsigned reportKinds, DriverCommandLineProcessor& processor);

// not yet built: does nothing.
void stripIpaSections();
