// Template-directory recompiles and the table of source sizes.
#pragma once
#include <dirent.h>

struct StringHashTable;
// Made by the first template-directory examination of the run; NULL until then.
extern StringHashTable* tempincSizeTable;

// not yet built: does nothing (no table is ever made).
void destroyHashTable(StringHashTable* table);

// not yet built: returns 0 (nothing is stale).
int recompileStaleTempincSources(const char* dir);
// not yet built: selects no entry.
int selectTempincSourceIgnoringMarker(const struct dirent* entry);
// not yet built: every pair compares equal.
int compareByModificationTime(const struct dirent** a, const struct dirent** b);
// not yet built: compiles nothing, returns 0.
int compileTempincSource(const struct dirent* entry, int optimizing);
// not yet built: appends nothing and selects no entry.
int selectTempincObject(const struct dirent* entry);
