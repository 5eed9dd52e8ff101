// Output names and listing files.
#include "output_names.h"

char* listingBase = nullptr;
char* listingPieces[3] = {nullptr, nullptr, nullptr};

void cleanupSourceTemporaries() {}
int findLastSeparator(const char* path) { return -1; }
