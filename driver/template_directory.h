// Template-directory recompiles and the table of source sizes.
#pragma once
#include <dirent.h>

// One allocation: the fields, then the key's characters, at which key points.
struct StringHashEntry {
  char* key;
  int hash;
  int value;
};

// Open addressing: size is 2^k + 1 and step size / 2, so the probes reach
// every bucket; grown before a lookup once entries exceed size / 3.
struct StringHashTable {
  int entries;
  int size;
  int step;
  StringHashEntry** buckets;
};

// A template-directory source's size at its last examination in this run;
// made by the first examination, NULL until then.
extern StringHashTable* tempincSizeTable;

int hashString(const char* text);
StringHashTable* createHashTable(int k);
StringHashEntry* newHashEntry(const char* key, int value);
StringHashEntry* findOrInsertHashEntry(StringHashTable* table, const char* key);
void rehashTable(StringHashTable* table);
// 1 when the key's value changed (a new key counts with value 0).
int setHashValue(StringHashTable* table, const char* key, int value);
// Also forgets tempincSizeTable when that is the table.
void destroyHashTable(StringHashTable* table);

// The scandir filters and the comparator below look into tempincDirectory.

// Compiles the stale sources of dir (tempincDirectory), newest first, and
// scans again until no source is left to compile (one scan under -#); a
// source that stays stale unchanged is not compiled twice. 0, or the first
// failing compile's status.
int recompileStaleTempincSources(const char* dir);
// 1 for a directory entry name.C whose object name.o is missing or older
// than it or than a header it includes in quotes; unless ignoreMarker, a
// marker name.i at least as new as the source (and its size unchanged since
// its last examination when equally old) says it is compiled.
int tempincSourceNeedsCompile(const struct dirent* entry, int ignoreMarker);
int selectStaleTempincSource(const struct dirent* entry);
int selectTempincSourceIgnoringMarker(const struct dirent* entry);
// Newest first; equally old entries by name.
int compareByModificationTime(const struct dirent** a, const struct dirent** b);
// The nested driver on one source: the options of list 11, for an
// optimizing compile "-Wb,-qdebug=ngarnu" and "-qnoipa" (which leaves the
// marker, not under -#), then "-qnoprint -c -o name.o name.C". Message 40 when
// it fails; its status.
int compileTempincSource(const struct dirent* entry, int optimizing);
// Creates the source's marker holding one newline; silent when it cannot.
void writeTempincMarker(const char* sourcePath);
// Appends every readable name.o of the directory to the link inputs.
int selectTempincObject(const struct dirent* entry);

// Frees a scandir result of count entries.
void freeDirectoryEntries(struct dirent** entries, int count);
