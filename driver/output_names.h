// Output file names, listing files and their assembly from the step pieces.
#pragma once

extern char* listingBase;        // "zqcL" temporary of the current source
extern char* listingPieces[3];   // front-end, interprocedural and back-end pieces

void cleanupSourceTemporaries();
int findLastSeparator(const char* path);
