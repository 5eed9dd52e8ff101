// Template-directory recompiles.
#include "template_directory.h"

StringHashTable* tempincSizeTable = nullptr;

void destroyHashTable(StringHashTable* table) {}
