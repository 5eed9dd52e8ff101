// The program table and its letters, the option and file lists, the suffix
// table and program-path resolution with -B, -t, -qpath and ZQ_LINKER.
#include "programs.h"
#include "messages.h"
#include "run_state.h"
#include "support.h"

#include <cstdlib>
#include <cstring>
#include <string>

// Keeps the shared state from which step commands are built: the options and files gathered per
// program or source kind, and the directory a program is taken from. initializeOptionLists must
// run first, because it allocates the lists and fills the letters that programIndex searches. The
// handlers for -B, -t, -qpath and ZQ_LINKER only record directories; resolveProgramPath combines
// them later and keeps a relocated path, so these settings must be in place before a program is
// first resolved.
ProgramRow ProgramTable[PROGRAM_COUNT] = {
    {'c', nullptr, nullptr}, {'C', nullptr, nullptr}, {'b', nullptr, nullptr},
    {'i', nullptr, nullptr}, {'a', nullptr, nullptr}, {'l', nullptr, nullptr},
    {'?', nullptr, nullptr}, {'!', nullptr, nullptr}, {'I', nullptr, nullptr},
    {'L', nullptr, nullptr}, {'E', nullptr, nullptr}, {'&', nullptr, nullptr},
    {'@', nullptr, nullptr}, {'f', nullptr, nullptr}, {'d', nullptr, nullptr},
    {'\0', nullptr, nullptr},
};
// Holds only '\0' until initializeOptionLists copies the letters from ProgramTable; until then
// programIndex finds no program.
char programLetters[PROGRAM_COUNT + 1] = {};
OptionList optionLists[PROGRAM_COUNT] = {};
FileList fileLists[SOURCE_KIND_COUNT] = {};
unsigned optionDerivedCount[SOURCE_KIND_COUNT] = {};

// The row order is shared with SuffixRowIndex and with the default kinds of -qsourcetype, so a row
// cannot be moved or inserted without changing those too.
SuffixRow SuffixTable[16] = {
    {"cc", KIND_CPP},   {"cpp", KIND_CPP}, {"cxx", KIND_CPP},         {"C", KIND_CPP},
    {"cp", KIND_CPP},   {"c++", KIND_CPP}, {"c", KIND_C},             {"i", KIND_C},
    {"upc", KIND_UPC},  {"S", KIND_ASM_PREPROCESS},                   {"s", KIND_ASM},
    {"a", KIND_LINK_INPUT}, {"o", KIND_LINK_INPUT}, {"so", KIND_LINK_INPUT},
    {"cl", KIND_C},     {nullptr, KIND_LINK_INPUT},
};

namespace {

const int OPTION_BLOCK = 64;
const int FILE_BLOCK = 16;
const int LETTER_COUNT = 15;

char emptyText[] = "";
// The linker's list splits -o<name> into two words; the first is this one.
char linkerOutputOption[] = "-o";
const char DEFAULT_B_PREFIX[] = "/lib/o/";
const char DEFAULT_T_PREFIX[] = "/lib/n/";

// Replaced values are freed so that only live settings hold memory; an empty
// text is never a heap copy.
void replaceText(char** slot, char* value) {
  // The first-character test keeps emptyText, which is static, from being freed. The new value
  // must not point into the old text, which is gone when it is stored.
  if (*slot != nullptr && **slot != '\0') std::free(*slot);
  *slot = value;
}

// Adds no slash between the parts, so a directory has to end in "/". The -B prefix "/x/new-" with
// the path "/usr/bin/as" gives "/x/new-as".
char* joinPath(const char* directory, const char* path) {
  return xstrdup(std::string(directory) + baseName(path));
}

// Makes room for `entries` more items and the terminating NULL. The number of
// blocks doubles, so appending stays constant time on average however long
// a list grows.
void reserveItems(char*** items, int* capacity, int count, int entries, int block) {
  if (*capacity == 0) {
    *items = static_cast<char**>(xmalloc(block * sizeof(char*)));
    *capacity = 1;
  }
  // The comparison is >= because the terminating NULL needs a slot too: with 63 entries in one
  // block of 64, adding one makes 64 >= 64 and doubles the list to 128 slots.
  if (count + entries >= *capacity * block) {
    int blocks = *capacity;
    while (count + entries >= blocks * block) blocks *= 2;
    *items = static_cast<char**>(xrealloc(*items, static_cast<std::size_t>(blocks) * block * sizeof(char*)));
    *capacity = blocks;
  }
}

// The option text of the handler's row: the letter and `length - 1` characters.
char* optionValue(int length) {
  return copyText(currentOptionText + 1, length > 1 ? static_cast<std::size_t>(length - 1) : 0);
}

}  // namespace

char* programPrefix = nullptr;
// Empty means no restriction: the prefix then applies whatever the program's letter.
char* prefixedPrograms = emptyText;
int prefixDisabled = 0;

// Called once by main; a second call (a test's reset) starts the lists over
// without keeping the old arrays.
// A list gets its first block with its first entry: most of them stay empty
// in a run, and every reader goes by the count.
void initializeOptionLists() {
  for (OptionList& list : optionLists) {
    std::free(list.items);
    list = OptionList{};
  }
  for (FileList& list : fileLists) {
    std::free(list.items);
    list = FileList{};
  }
  for (int i = 0; i < PROGRAM_COUNT; ++i) programLetters[i] = ProgramTable[i].letter;
  programLetters[PROGRAM_COUNT] = '\0';
}

int programIndex(char letter) {
  // Without this test '\0' would match row 0 while programLetters is still unfilled.
  if (letter == '\0') return PROG_NOT_A_PROGRAM;
  for (int i = 0; i < LETTER_COUNT; ++i)
    if (programLetters[i] == letter) return i;
  return PROG_NOT_A_PROGRAM;
}

// Stores the pointer, not a copy, so text must outlive the list. In the linker's list "-oprog"
// becomes "-o" and "prog", the second pointing into the caller's word; a bare "-o" stays one word.
void appendToOptionList(int list, char* text) {
  OptionList& options = optionLists[list];
  bool splitOutput = list == PROG_LINKER && text != nullptr &&
                     beginsWith(text, linkerOutputOption) && text[2] != '\0';
  reserveItems(&options.items, &options.capacity, options.count, splitOutput ? 2 : 1,
               OPTION_BLOCK);
  if (splitOutput) {
    options.items[options.count++] = linkerOutputOption;
    options.items[options.count++] = text + 2;
  } else {
    options.items[options.count++] = text;
  }
  options.items[options.count] = nullptr;
}

void addToOptionList(int list, char* text) { appendToOptionList(list, text); }

// Puts "-" in front of at most n characters of text: ("qarch=x", 5) gives "-qarch". With n of 0
// the whole text is copied without a dash. The caller owns the result.
char* makeDashOption(const char* text, int n) {
  if (n == 0) return xstrdup(text);
  std::size_t length = strnlen(text, static_cast<std::size_t>(n));
  char* word = static_cast<char*>(xmalloc(length + 2));
  word[0] = '-';
  std::memcpy(word + 1, text, length);
  word[length + 1] = '\0';
  return word;
}

int suffixKind(const char* name) {
  const char* dot = std::strrchr(baseName(name), '.');
  if (dot != nullptr)
    for (const SuffixRow& row : SuffixTable)
      if (row.suffix != nullptr && std::strcmp(row.suffix, dot + 1) == 0) return row.kind;
  return KIND_LINK_INPUT;
}

void addToFileList(int kind, char* name) {
  FileList& files = fileLists[kind];
  reserveItems(&files.items, &files.capacity, files.count, 1, FILE_BLOCK);
  files.items[files.count++] = name;
  files.items[files.count] = nullptr;
}

void addCountedFile(int kind, char* name) {
  addToFileList(kind, name);
  optionDerivedCount[kind] += 1;
}

void clearOptionList(int list) {
  optionLists[list].count = 0;
  if (optionLists[list].items != nullptr) optionLists[list].items[0] = nullptr;
}

// Tries, in order, an earlier result, the -qpath directory and the -B or -t prefix, and otherwise
// hands back path itself. Only a relocated path is stored in the row, so an unmoved program is
// looked up afresh next time.
char* resolveProgramPath(char* path, int program) {
  if (path == nullptr || program < 0 || program >= PROGRAM_COUNT || program == PROG_STEP)
    return path;
  ProgramRow& row = ProgramTable[program];
  // The first resolution stands for the rest of the run.
  if (row.resolvedPath != nullptr) return row.resolvedPath;
  if (row.qpathDirectory != nullptr) {
    row.resolvedPath = joinPath(row.qpathDirectory, path);
    return row.resolvedPath;
  }
  if (programPrefix != nullptr && !prefixDisabled) {
    // -tc selects both front ends.
    char letter = program == PROG_CPP_FRONT_END ? 'c' : row.letter;
    // The test for '\0' is needed because strchr finds the terminator, which would make the row
    // without a letter count as selected.
    if (*prefixedPrograms != '\0' &&
        (letter == '\0' || std::strchr(prefixedPrograms, letter) == nullptr))
      return path;
    row.resolvedPath = joinPath(programPrefix, path);
    return row.resolvedPath;
  }
  return path;
}

void handleOptionB(int row, int length) {
  if (length > 1)
    replaceText(&programPrefix, optionValue(length));
  else
    replaceText(&programPrefix, xstrdup(DEFAULT_B_PREFIX));
}

// With -tal, no -B and no -qpath, the assembler and the linker come from /lib/n/ and the other
// programs stay where they are. One unknown letter drops the whole list and turns the prefix off.
void handleOptionT(int row, int length) {
  replaceText(&prefixedPrograms, length > 1 ? optionValue(length) : emptyText);
  for (const char* p = prefixedPrograms; *p != '\0'; ++p) {
    if (programIndex(*p) == PROG_NOT_A_PROGRAM) {
      // This frees the text that p walks, so the loop must not go on.
      replaceText(&prefixedPrograms, emptyText);
      prefixDisabled = 1;
      printMessage(MSG_BAD_VALUE, SEV_WARNING, "t");
      return;
    }
  }
  if (programPrefix == nullptr) programPrefix = xstrdup(DEFAULT_T_PREFIX);
}

// Expects letters, a colon and a directory: "al:/opt/x" sends the assembler and the linker to
// "/opt/x/". The letters are checked before a row is changed, so a bad one leaves the table as it
// was.
void handleQpath(char* value) {
  if (value == nullptr || *value == '\0') {
    printMessage(parsingConfigurationOptions ? MSG_CONFIG_MISSING_VALUE : MSG_MISSING_VALUE,
                 SEV_WARNING, "qpath");
    return;
  }
  const char* colon = std::strchr(value, ':');
  bool valid = colon != nullptr && colon != value;
  for (const char* p = value; valid && p < colon; ++p)
    if (programIndex(*p) == PROG_NOT_A_PROGRAM) valid = false;
  if (!valid) {
    printMessage(MSG_BAD_VALUE, SEV_WARNING, "qpath");
    return;
  }

  std::string directory = colon + 1;
  if (directory.empty() || directory.back() != '/') directory += '/';

  for (const char* p = value; p < colon; ++p) {
    int program = programIndex(*p);
    if (program >= PROGRAM_COUNT) continue;  // checked above; tells the optimizer too
    replaceText(&ProgramTable[program].qpathDirectory, xstrdup(directory));
    // -qpath=c: moves both front ends unless -qpath=C: came first.
    if (program == PROG_C_FRONT_END && ProgramTable[PROG_CPP_FRONT_END].qpathDirectory == nullptr)
      ProgramTable[PROG_CPP_FRONT_END].qpathDirectory = xstrdup(directory);
  }
}

void readLinkerEnvironment() {
  // Only a path names a directory: an empty value or a bare name is ignored.
  const char* value = std::getenv("ZQ_LINKER");
  if (value == nullptr) return;
  const char* slash = std::strrchr(value, '/');
  if (slash == nullptr) return;
  // Shares the slot of -qpath=l:, so the later of the two wins. From "/opt/bin/ld" it keeps
  // "/opt/bin/"; the file name still comes from the configured path.
  replaceText(&ProgramTable[PROG_LINKER].qpathDirectory,
              copyText(value, static_cast<std::size_t>(slash - value + 1)));
}

void addCopyToOptionList(int list, const char* word) { appendToOptionList(list, xstrdup(word)); }

void moveLastToFront(int list) {
  OptionList& options = optionLists[list];
  if (options.count < 2) return;
  char* last = options.items[options.count - 1];
  std::memmove(options.items + 1, options.items, (options.count - 1) * sizeof(char*));
  options.items[0] = last;
}

void startStepCommand(const char* path) {
  clearOptionList(PROG_STEP);
  addStepWord(baseName(path));
}

void addStepWord(const char* word) { appendToOptionList(PROG_STEP, xstrdup(word)); }

// The list must not be PROG_STEP itself, whose count would grow on each pass and keep the loop
// from ending.
void addStepWords(int list) {
  for (int i = 0; i < optionLists[list].count; ++i) addStepWord(optionLists[list].items[i]);
}
