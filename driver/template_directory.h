// Template-directory recompiles and the table of source sizes.
#pragma once

struct StringHashTable;
// Made by the first template-directory examination of the run; NULL until then.
extern StringHashTable* tempincSizeTable;

// not yet built: does nothing (no table is ever made).
void destroyHashTable(StringHashTable* table);
