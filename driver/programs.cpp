// Programs, option lists and file lists.
#include "programs.h"

ProgramRow ProgramTable[PROGRAM_COUNT] = {};
char programLetters[PROGRAM_COUNT + 1] = {};
OptionList optionLists[PROGRAM_COUNT] = {};
FileList fileLists[SOURCE_KIND_COUNT] = {};
unsigned optionDerivedCount[SOURCE_KIND_COUNT] = {};
SuffixRow SuffixTable[16] = {};
char* programPrefix = nullptr;
char* prefixedPrograms = nullptr;
int prefixDisabled = 0;

void initializeOptionLists() {}
int programIndex(char letter) { return PROG_NOT_A_PROGRAM; }
void appendToOptionList(int list, char* text) {}
void addToOptionList(int list, char* text) { appendToOptionList(list, text); }
char* makeDashOption(const char* text, int n) { return nullptr; }
void addToFileList(int kind, char* name) {}
void addCountedFile(int kind, char* name) {}
void clearOptionList(int list) {}
char* resolveProgramPath(char* path, int program) { return path; }
void handleOptionB(int row, int length) {}
void handleOptionT(int row, int length) {}
void handleQpath(char* value) {}
void readLinkerEnvironment() {}
