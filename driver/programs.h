// The program table with its letters, the per-program option lists, the file
// lists by source kind, the suffix table and program-path resolution.
#pragma once

enum ProgramIndex {
  PROG_C_FRONT_END = 0,   // c
  PROG_CPP_FRONT_END = 1, // C
  PROG_BACK_END = 2,      // b
  PROG_I = 3,             // i: receives the passed-through -q options
  PROG_ASSEMBLER = 4,     // a
  PROG_LINKER = 5,        // l
  PROG_STEP = 6,          // ?: the command being built
  PROG_BANG = 7,          // !
  PROG_IPA_COMPILE = 8,   // I
  PROG_IPA_LINK = 9,      // L
  PROG_EXPORT_LIST = 10,  // E
  PROG_TEMPINC = 11,      // &
  PROG_AT = 12,           // @
  PROG_DEMANGLER = 13,    // f
  PROG_DISASSEMBLER = 14, // d
  PROG_NONE = 15,         // the row without a letter
  PROGRAM_COUNT = 16,
  PROG_NOT_A_PROGRAM = 16
};

struct ProgramRow {
  char letter;
  char* qpathDirectory;
  char* resolvedPath;
};
extern ProgramRow ProgramTable[PROGRAM_COUNT];
extern char programLetters[PROGRAM_COUNT + 1];

struct OptionList {
  int count;
  int capacity;   // in blocks of 64 entries
  char** items;   // count entries, then NULL; NULL until the first entry
};
extern OptionList optionLists[PROGRAM_COUNT];

enum SourceKind {
  KIND_CPP = 0,
  KIND_C = 1,
  KIND_UPC = 2,
  KIND_ASM_PREPROCESS = 3,  // ".S"
  KIND_ASM = 4,             // ".s"
  KIND_LINK_INPUT = 5,
  KIND_OBJECT_MADE = 6,
  SOURCE_KIND_COUNT = 7
};

struct FileList {
  int count;
  int capacity;   // in blocks of 16 entries
  char** items;   // NULL until the first entry
};
extern FileList fileLists[SOURCE_KIND_COUNT];
extern unsigned optionDerivedCount[SOURCE_KIND_COUNT];

struct SuffixRow {
  const char* suffix;   // NULL in the end row
  int kind;
};
// Fifteen rows and the end row, in match order; the texts of "C", "c", "s"
// and "o" may be replaced by the configuration.
extern SuffixRow SuffixTable[16];
enum SuffixRowIndex { SUFFIX_ROW_BIG_C = 3, SUFFIX_ROW_C = 6, SUFFIX_ROW_S = 10, SUFFIX_ROW_O = 12 };
// The kind of the first row whose text is the suffix of `name` (after the
// last "." of its base name); KIND_LINK_INPUT when none is.
int suffixKind(const char* name);

extern char* programPrefix;
extern char* prefixedPrograms;
extern int prefixDisabled;

void initializeOptionLists();
int programIndex(char letter);
void appendToOptionList(int list, char* text);
void addToOptionList(int list, char* text);
// Appends a copy of `word`, for words built from constants or temporaries.
void addCopyToOptionList(int list, const char* word);
// The newest entry of a list becomes its first; the others move back one.
void moveLastToFront(int list);
char* makeDashOption(const char* text, int n);
void addToFileList(int kind, char* name);
void addCountedFile(int kind, char* name);
// Empties a list (count 0, items[0] NULL); the step builders do it to list 6.
void clearOptionList(int list);

// The step builders' command (option list 6): emptied, with the base name of
// the configured path standing in until runStep resolves the path.
void startStepCommand(const char* path);
// Appends a copy of `word` to the command being built.
void addStepWord(const char* word);
// Appends copies of the entries of option list `list` to the command.
void addStepWords(int list);

char* resolveProgramPath(char* path, int program);
void handleOptionB(int row, int length);
void handleOptionT(int row, int length);
void handleQpath(char* value);
void readLinkerEnvironment();
