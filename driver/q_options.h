// The -q option handler and the settings of the -q options.
#pragma once

extern int syntaxOnly;          // -qsyntaxonly
extern int ipaRequested;        // -qipa
extern int hotRequested;        // -qhot
extern int hotGiven;            // -qhot or -qnohot seen
extern int smpRequested;        // -qsmp
extern int staticLink;          // -qstaticlink
extern int versionRequested;    // -qversion
extern int versionVerbose;      // -qversion=verbose

void handleQOption(int row, int length);
