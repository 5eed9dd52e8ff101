// The -q option handler.
#include "q_options.h"

int syntaxOnly = 0;
int ipaRequested = 0;
int hotRequested = 0;
int hotGiven = 0;
int smpRequested = 0;
int staticLink = 0;
int versionRequested = 0;
int versionVerbose = 0;

void handleQOption(int row, int length) {}
