// Template-registry recompiles: the registry file's records name C++ sources
// that must be compiled again for template instantiation.
#pragma once
#include <cstdio>

// The strings read in full in the current pass, in file order; a back
// reference -k names items[k - 1]. Emptied after each pass.
struct RegistryStringPool {
  char** items;
  int count;
  int capacity;  // grown by one slot at a time
};
extern RegistryStringPool registryStringPool;

// Compiles the source of the registry's first recompile record again, and
// repeats on the file read anew, until the first record is no recompile
// record, is the one just recompiled, or a compile fails. 0 when there was
// nothing (more) to recompile or the file cannot be opened, 1 for a corrupt
// file (a record without a source, or whose object is an input of the run or
// has a source suffix, counts as one), else the failing compile's status;
// one pass only under -#.
int handleTemplateRegistryRecompile();

// Reads up to and including the next newline; the last character read (EOF
// at the end of the file).
int skipToEndOfLine(FILE* file);
// Appends text (taken over) to the pool and returns it.
char* addRegistryString(char* text);
// The pool's string for a back reference -k with 1 <= k <= count, else NULL
// (traced under -qdebug=trtrace).
char* getRegistryString(int reference);
// Releases every string of the pool; its count becomes 0.
void releaseRegistryStrings();
