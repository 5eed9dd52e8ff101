// The single-dash option table, the command-line walk, and the configured
// option letters and options that it also parses.
#include "command_line.h"
#include <cerrno>
#include <climits>
#include <cstring>
#include <unistd.h>
#include "attribute_table.h"
#include "cleanup.h"
#include "configuration_attributes.h"
#include "configuration_file.h"
#include "messages.h"
#include "optimization.h"
#include "programs.h"
#include "q_options.h"
#include "run_state.h"
#include "support.h"

// Turns the words of a command line into run-state flags, file lists and per-program option lists.
// processCommandLine hands dash words piece by piece first to the configured letters and then to
// this table, whose handlers read currentOptionText, while other words go to classifyInputFile.
// Options act as they are reached, so order matters: -E, -P, -+ and -# affect only the inputs
// after them, apart from the C sources that -+ moves. A lookup takes the first row whose name
// begins the text, so a longer name must stand above its own prefix: "pg" before "p", "MF" before
// "M", "O3" before "O".
FlagOption FlagOptionTable[FLAG_OPTION_ROWS + 1] = {
    {"pg", 0, 0, handleProfileOption},
    {"ae", 0, 0, handleOptimizeAndDebugFlag},
    {"nc", 0, 0, nullptr},
    {"B", FLAG_OPTIONAL_VALUE, 0, handleOptionB},
    {"c", 0, 0, nullptr},
    {"F", FLAG_TAKES_VALUE | FLAG_NOT_RECORDED, 0, nullptr},
    {"G", 0, 0, handleSharedOption},
    {"S", FLAG_OPTIONAL_VALUE, 0, handleOptionS},
    {"t", FLAG_TAKES_VALUE, 0, handleOptionT},
    {"v", FLAG_NOT_RECORDED, 0, handleDisplayOption},
    {"V", FLAG_NOT_RECORDED, 0, handleDisplayOption},
    {"W", FLAG_TAKES_VALUE, 0, handleOptionW},
    {"#", FLAG_NOT_RECORDED, 0, handleDisplayOption},
    {"+", 0, 0, nullptr},
    {"C!", 0, 0, handlePreprocessorOption},
    {"C", 0, 0, handlePreprocessorOption},
    {"D", FLAG_TAKES_VALUE, 0, handlePreprocessorOption},
    {"E", 0, 0, handlePreprocessorOption},
    {"I", FLAG_OPTIONAL_VALUE, 0, handlePreprocessorOption},
    {"MF", FLAG_TAKES_VALUE | FLAG_NOT_RECORDED, 0, handlePreprocessorOption},
    {"M", FLAG_NOT_RECORDED, 0, handleOptimizeAndDebugFlag},
    {"P", 0, 0, handlePreprocessorOption},
    {"U", FLAG_TAKES_VALUE, 0, handlePreprocessorOption},
    {"a", 0, 0, handleOptimizeAndDebugFlag},
    {"g0", 0, 0, handleOptimizeAndDebugFlag},
    {"g1", 0, 0, handleOptimizeAndDebugFlag},
    {"g2", 0, 0, handleOptimizeAndDebugFlag},
    {"g3", 0, 0, handleOptimizeAndDebugFlag},
    {"g4", 0, 0, handleOptimizeAndDebugFlag},
    {"g5", 0, 0, handleOptimizeAndDebugFlag},
    {"g6", 0, 0, handleOptimizeAndDebugFlag},
    {"g7", 0, 0, handleOptimizeAndDebugFlag},
    {"g8", 0, 0, handleOptimizeAndDebugFlag},
    {"g9", 0, 0, handleOptimizeAndDebugFlag},
    {"g", 0, 0, handleOptimizeAndDebugFlag},
    {"p", 0, 0, handleProfileOption},
    {"q", FLAG_TAKES_VALUE, 0, handleQOption},
    {"ma", 0, 0, handleOptimizeAndDebugFlag},
    {"k", 0, 0, nullptr},
    {"r", 0, 0, handleLinkOption},
    {"s", 0, 0, handleLinkOption},
    {"e", FLAG_TAKES_VALUE, 0, handleLinkOption},
    {"h", FLAG_TAKES_VALUE, 0, handleLinkOption},
    {"o", FLAG_TAKES_VALUE, 0, handleLinkOption},
    {"l", FLAG_TAKES_VALUE, 0, handleLinkOption},
    {"u", FLAG_TAKES_VALUE, 0, handleLinkOption},
    {"L", FLAG_TAKES_VALUE, 0, handleLinkOption},
    {"R", FLAG_TAKES_VALUE, 0, handleLinkOption},
    {"w", 0, 0, forwardToPreprocessorHandler},
    {"y", FLAG_TAKES_VALUE, 0, handleProfileOption},
    {"O0", 0, 0, handleOptimizeAndDebugFlag},
    {"O1", 0, 0, handleOptimizeAndDebugFlag},
    {"O2", 0, 0, handleOptimizeAndDebugFlag},
    {"O3", 0, 0, handleOptimizeAndDebugFlag},
    {"O4", 0, 0, setOptimizeLevel4},
    {"O5", 0, 0, setOptimizeLevel5},
    {"O", 0, 0, handleOptimizeAndDebugFlag},
    {"Q", FLAG_OPTIONAL_VALUE, 0, handleInlineOption},
    {nullptr, 0, 0, nullptr},
};

int keepComments = 0;
// The bare path of -MF, without the option's name.
char* dependencyFile = nullptr;
char* outputFile = nullptr;
char* outputDirectory = nullptr;
// Set when -o is handled, from the file or directory it gave; null until then.
char* linkOutputName = nullptr;
int stripOutput = 0;
int relocatableLink = 0;
// Cleared by -Qn or by "-Q n".
int passQyToLinker = 1;
int forceCppSources = 0;
unsigned short unknownSuffixSeen = 0;

namespace {

const char kExecutableName[] = "a.out";
const char kSharedObjectName[] = "shr.o";
const char* const SharedLibraryToolCpp = "makeC++SharedLib";
const char* const SharedLibraryToolC = "ld";

// Rows of the SuffixTable that the walk names beside those of programs.h.
enum {
  // The values are indexes into SuffixTable and have to follow its order; the _END values are
  // exclusive bounds.
  SUFFIX_ROW_FIRST = 0,        // "cc"
  SUFFIX_ROW_CPP_END = 6,      // the six C++ rows come first
  SUFFIX_ROW_I = 7,
  SUFFIX_ROW_UPC = 8,
  SUFFIX_ROW_BIG_S = 9,
  SUFFIX_ROW_CL = 14,
  SUFFIX_ROW_END = 15,
  FORCED_CPP_ROWS_END = 3      // "cc", "cpp", "cxx"
};

const char kCurrentDirectory[] = "./";
// Words stored in option lists, which hold char*.
char kProfileWord[] = "-p";
char kInline[] = "-qinline";
char kNoInline[] = "-qnoinline";
char kReport[] = "-qreport";
char kTmReport[] = "-qdebug=tmreport";
const char kSysroot[] = "--sysroot=";
const char kKeepComments[] = "-C";
const char kDropComments[] = "-C!";
const char kOutputWord[] = "-o";
const char kIncludeWord[] = "-I";
const char kLibraryWord[] = "-L";
const char kSourceType[] = "qsourcetype";
const char kDebugPrefix[] = "-qdebug=";
const char kNotRecordedInclude[] = "-qinclude";
const char kNotRecordedUpc[] = "-qsourcetype=upc";
// The arguments of MSG_STATICLINK_CONFLICT, one row for each of the two ignored options; the third
// text repeats the first.
const char* const kStaticLinkConflicts[2][3] = {
    {"qnostaticlink=libgcc", "qstaticlink", "qnostaticlink=libgcc"},
    {"qnostaticlink=zqlibs", "qstaticlink", "qnostaticlink=zqlibs"},
};

// Lists that receive -p, -pg and -y, and -Q, in this order.
const int kProfileLists[] = {PROG_C_FRONT_END, PROG_BACK_END, PROG_IPA_COMPILE, PROG_IPA_LINK};
const int kInlineLists[] = {PROG_IPA_LINK, PROG_C_FRONT_END, PROG_BACK_END, PROG_I};

// The consumed text equals `word`.
bool consumedIs(const char* text, int length, const char* word) {
  return static_cast<int>(std::strlen(word)) == length && std::strncmp(text, word, length) == 0;
}

// A new string of a, b and c in this order.
char* joinText(const char* a, const char* b, const char* c = "") {
  std::size_t la = std::strlen(a), lb = std::strlen(b), lc = std::strlen(c);
  char* text = static_cast<char*>(xmalloc(la + lb + lc + 1));
  std::memcpy(text, a, la);
  std::memcpy(text + la, b, lb);
  std::memcpy(text + la + lb, c, lc + 1);
  return text;
}

// A name that would read as an option gets "./" in front.
char* safeFileName(char* name) {
  return name[0] == '-' ? joinText(kCurrentDirectory, name) : name;
}

// A one-letter option is shown by its letter alone, a longer name such as "MF" by its text.
// Callers count on not getting control back: parseFlagOption measures the value right after this
// call.
void exitNeedsValue(const char* text, int nameLength) {
  if (nameLength < 2)
    printMessage(parsingConfigurationOptions ? MSG_CONFIG_NEEDS_VALUE : MSG_NEEDS_VALUE,
                 SEV_SEVERE, text[0]);
  else
    printMessage(parsingConfigurationOptions ? MSG_CONFIG_MISSING_VALUE : MSG_MISSING_VALUE,
                 SEV_SEVERE, text);
  cleanupAndExit(40);
}

// The name only has to begin the text, so "cv" finds the row of "c" and leaves the "v" for the
// next pass. Returns -1 when no row fits.
int findFlagRow(const char* text) {
  for (int row = 0; row < FLAG_OPTION_ROWS; ++row) {
    if (beginsWith(text, FlagOptionTable[row].name)) return row;
  }
  return -1;
}

// The SuffixTable row of a suffix as the walk reads it; SUFFIX_ROW_END when unknown.
int lookupSuffixRow(const char* suffix, bool preprocessing) {
  // When preprocessing, only the C++ rows are searched, or just the first three after -+, and
  // SUFFIX_ROW_END is never returned: a suffix that is not found there counts as C, or as the big
  // C row after -+. So "x.foo" is an unknown suffix normally but C source under -E.
  int end = SUFFIX_ROW_END;
  if (preprocessing) end = forceCppSources ? FORCED_CPP_ROWS_END : SUFFIX_ROW_CPP_END;
  for (int row = SUFFIX_ROW_FIRST; row < end; ++row) {
    if (SuffixTable[row].suffix && std::strcmp(SuffixTable[row].suffix, suffix) == 0) return row;
  }
  if (!preprocessing) return SUFFIX_ROW_END;
  if (forceCppSources) return SUFFIX_ROW_BIG_C;
  if (std::strcmp(suffix, SuffixTable[SUFFIX_ROW_BIG_S].suffix) == 0) return SUFFIX_ROW_BIG_S;
  return SUFFIX_ROW_C;
}

// The text after the last "." of the base name, or NULL when it has none.
const char* fileSuffix(const char* name) {
  const char* dot = std::strrchr(baseName(name), '.');
  return dot ? dot + 1 : nullptr;
}

// Unless -# was given, warns about and drops an input that cannot be read.
bool inputReadable(const char* word) {
  if (dryRun || access(word, R_OK) == 0) return true;
  // errno still holds the result of access here, so nothing may be called between the two. A name
  // that begins with "+" is dropped with the warning but leaves the exit status alone.
  printMessage(errno == EACCES ? MSG_PERMISSION_DENIED : MSG_NOT_READABLE, SEV_WARNING, word);
  if (word[0] != '+') exitStatus = 252;
  return false;
}

// The kind is settled from the options seen so far, and an unreadable file is dropped before it
// enters a list. A source goes into two lists: its own kind, and the link inputs under its object
// name.
void classifyInputFile(char* word) {
  const char* suffix = fileSuffix(word);
  if (suffix == nullptr) {
    if (!inputReadable(word)) return;
    int kind = KIND_LINK_INPUT;
    // A name without a suffix is meant for the linker, unless -E was given, when it is
    // preprocessed in the current language. Here -P makes no difference.
    if (optionGiven(ROW_E)) kind = languageMode == 2 ? KIND_CPP : KIND_C;
    addToFileList(kind, safeFileName(word));
    return;
  }
  int row = SUFFIX_ROW_END;
  if (std::strcmp(suffix, SuffixTable[SUFFIX_ROW_UPC].suffix) != 0 &&
      std::strcmp(suffix, SuffixTable[SUFFIX_ROW_CL].suffix) != 0)
    row = lookupSuffixRow(suffix, optionGiven(ROW_E) || optionGiven(ROW_P));
  if (row == SUFFIX_ROW_END) {
    if (forceCppSources) {
      row = SUFFIX_ROW_FIRST;
    } else {
      unknownSuffixSeen = 1;
      printMessage(MSG_SUFFIX, SEV_WARNING, word);
    }
  }
  if (!inputReadable(word)) return;
  // The row may be SUFFIX_ROW_END itself, so SuffixTable needs an entry at that index whose kind
  // serves unknown suffixes.
  int kind = SuffixTable[row].kind;
  // An "i" file carries no sign of its language, so under languageMode 2 it is taken as C++ unless
  // a source type was given.
  if (std::strcmp(suffix, SuffixTable[SUFFIX_ROW_I].suffix) == 0 && languageMode == 2 &&
      !sourceTypeGiven)
    kind = KIND_CPP;
  addToFileList(kind, safeFileName(word));
  // The object's name is entered as the walk reaches the source, so "a.c -lm b.o" gives the linker
  // a.o, -lm and b.o in that order, which matters for library searches. A suffix starting with "o"
  // gets no second entry.
  if (SuffixTable[row].kind != KIND_LINK_INPUT && suffix[0] != 'o')
    addToFileList(KIND_LINK_INPUT, safeFileName(replaceSuffix(word, "o")));
}

// -+: every C source so far and every later one is compiled as C++.
void forceCppCompile() {
  if (sourceTypeGiven) {
    printMessage(MSG_SOURCETYPE_CONFLICT, SEV_SEVERE, kSourceType);
    cleanupAndExit(40);
  }
  plusOptionGiven = 1;
  forceCppSources = 1;
  // Changing the kinds in the table itself is what makes later C sources C++, since
  // classifyInputFile reads the kind from there.
  for (int row = SUFFIX_ROW_FIRST; row <= SUFFIX_ROW_C; ++row) SuffixTable[row].kind = KIND_CPP;
  FileList& cSources = fileLists[KIND_C];
  // The pointers move to the C++ list as they are, and the C list must then be emptied, or each of
  // these sources would be compiled twice.
  for (int i = 0; i < cSources.count; ++i) addToFileList(KIND_CPP, cSources.items[i]);
  cSources.count = 0;
  // Keeps the list empty for a reader that goes by the null end instead of the count.
  if (cSources.items) cSources.items[0] = nullptr;
  languageMode = 2;
}

// The value of a flag-4 row; returns the consumed length.
int optionalValueLength(int argc, char** argv, int row) {
  char* text = currentOptionText;
  int length = static_cast<int>(std::strlen(text));
  if (row == ROW_Q || length > 1) return length;
  if (row == ROW_I && argumentIndex + 1 < argc && argv[argumentIndex + 1][0] != '-') {
    ++argumentIndex;
    currentOptionText = joinText(text, argv[argumentIndex]);
    return static_cast<int>(std::strlen(currentOptionText));
  }
  if (row == ROW_I && languageMode == 3) {
    printMessage(MSG_NEEDS_VALUE, SEV_SEVERE, 'I');
    cleanupAndExit(40);
  }
  return 1;
}

// Records the words as they were typed, from the option's own word to the last one taken as its
// value: "-D X" gives "-D" and "X", not the joined "DX".
void recordForTemplateRecompiles(char** argv, int firstWord) {
  for (int i = firstWord; i <= argumentIndex; ++i) {
    if (beginsWith(argv[i], kNotRecordedInclude) || beginsWith(argv[i], kNotRecordedUpc)) continue;
    appendToOptionList(PROG_TEMPINC, argv[i]);
  }
}

// The program list of a -W letter, or -1 when the letter names none.
int wordTargetList(char letter) {
  if (letter == 'c' || letter == 'C' || letter == 'p') return PROG_C_FRONT_END;
  if (letter == '?' || letter == '\0') return -1;
  int index = programIndex(letter);
  return index < PROG_NONE ? index : -1;
}

// The order of the tests decides: --sysroot= is taken out for any letter, and whatever else comes
// with the letter l becomes a link input, with or without a dash. For the front end, -C and -C!
// set keepComments and never reach its list.
void applyWordItem(char* text, int list, char letter, char* item) {
  if (beginsWith(item, kSysroot)) {
    // Points into the item, so the buffer that handleOptionW split must stay allocated for as long
    // as the sysroot is used.
    linkerSysroot = item + std::strlen(kSysroot);
    return;
  }
  if (letter == 'l') {
    addCountedFile(KIND_LINK_INPUT, item);
    return;
  }
  if (list == PROG_C_FRONT_END && std::strcmp(item, kKeepComments) == 0) {
    keepComments = 1;
    return;
  }
  if (list == PROG_C_FRONT_END && std::strcmp(item, kDropComments) == 0) {
    keepComments = 0;
    return;
  }
  if (item[0] != '-') {
    printMessage(MSG_BAD_VALUE, SEV_WARNING, text);
    return;
  }
  appendToOptionList(list, item);
}

}  // namespace

// The walk and its parsers share argumentIndex and currentOptionText: a parser that takes the next
// word as a value advances argumentIndex itself, so the loop does not see that word again. A lone
// "-" has no text after the dash and is passed over.
void processCommandLine(int argc, char** argv) {
  bool inputsOnly = false;
  for (argumentIndex = 1; argumentIndex < argc; ++argumentIndex) {
    char* word = argv[argumentIndex];
    if (!inputsOnly && word[0] == '-') {
      if (std::strcmp(word, "--") == 0) {
        inputsOnly = true;
        continue;
      }
      currentOptionText = word + 1;
      // One word may hold several options: "-cv" is "c" and then "v". Each pass must move
      // currentOptionText forward, or the loop would not end. The configured letters are asked
      // first, so they hide table rows that begin with the same letter.
      while (*currentOptionText != '\0') {
        if (!parseConfiguredLetterOption(argc, argv)) parseFlagOption(argc, argv);
      }
      continue;
    }
    currentOptionText = word;
    classifyInputFile(word);
  }
  // Reported after the walk, so each conflict is shown at most once however often the option was
  // given.
  if (ignoredNoStaticLibgcc)
    printMessage(MSG_STATICLINK_CONFLICT, SEV_WARNING, kStaticLinkConflicts[0][0],
                 kStaticLinkConflicts[0][1], kStaticLinkConflicts[0][2]);
  if (ignoredNoStaticZqLibraries)
    printMessage(MSG_STATICLINK_CONFLICT, SEV_WARNING, kStaticLinkConflicts[1][0],
                 kStaticLinkConflicts[1][1], kStaticLinkConflicts[1][2]);
}

void handleDisplayOption(int row, int length) {
  if (row == ROW_hash) dryRun = 1;
  if (row == ROW_v) verboseRun = 1;
  if (row == ROW_V) shellDisplay = 1;
}

// Parses one option at currentOptionText and leaves that pointer just behind it, on the next
// option in the word or on its end.
void parseFlagOption(int argc, char** argv) {
  char* text = currentOptionText;
  int firstWord = argumentIndex;
  int row = findFlagRow(text);
  int rest = static_cast<int>(std::strlen(text));
  if (row < 0) {
    printMessage(parsingConfigurationOptions ? MSG_CONFIG_UNKNOWN_OPTION : MSG_UNKNOWN_OPTION,
                 SEV_WARNING, makeDashOption(text, rest));
    // An unknown option takes the rest of the word and is still passed on to the linker with its
    // dash. FLAG_OPTION_ROWS stands for "no row"; the handler does not use the row.
    handleLinkOption(FLAG_OPTION_ROWS, rest);
    currentOptionText = text + rest;
    return;
  }
  FlagOption& option = FlagOptionTable[row];
  // Saturates: a count that wrapped to 0 would read as never given.
  if (option.count < USHRT_MAX) ++option.count;
  // Only a "+" that ends its word switches to C++. The return comes before the recording, so this
  // option is not recorded for template recompiles.
  if (row == ROW_plus && rest == 1) {
    forceCppCompile();
    currentOptionText = text + 1;
    return;
  }
  if (row == ROW_Q) {
    // The y and n forms concern the linker and must be caught before handleInlineOption, which
    // would turn "Qy" into "-qinliney". They may also come as two words, "-Q y".
    if (consumedIs(text, rest, "Qy") || consumedIs(text, rest, "Qn")) {
      if (text[1] == 'n') passQyToLinker = 0;
      currentOptionText = text + 2;
      return;
    }
    const char* next = argumentIndex + 1 < argc ? argv[argumentIndex + 1] : nullptr;
    if (rest == 1 && next && (std::strcmp(next, "y") == 0 || std::strcmp(next, "n") == 0)) {
      ++argumentIndex;
      if (next[0] == 'n') passQyToLinker = 0;
      currentOptionText = text + 1;
      return;
    }
  }
  int nameLength = static_cast<int>(std::strlen(option.name));
  int length = nameLength;
  if (option.flags & FLAG_TAKES_VALUE) {
    char* value = fetchOptionArgument(argc, argv, nameLength);
    if (value == nullptr) exitNeedsValue(text, nameLength);
    // The value is the whole option text with its name, so "-D X" gives "DX" and length 2.
    length = static_cast<int>(std::strlen(value));
  } else if (option.flags & FLAG_OPTIONAL_VALUE) {
    // In c99 mode the level may be a word of its own: "-O 3" becomes "O3". The row was found
    // before the join, so the handler gets ROW_O and has to read the digit from currentOptionText.
    length = optionalValueLength(argc, argv, row);
  } else if (c99Mode && row == ROW_O && rest == 1 && argumentIndex + 1 < argc) {
    const char* next = argv[argumentIndex + 1];
    if (next[0] >= '0' && next[0] <= '5' && next[1] == '\0') {
      ++argumentIndex;
      currentOptionText = joinText(text, next);
      length = 2;
    }
  }
  if (option.handler) option.handler(row, length);
  // Done after the value was fetched, when argumentIndex stands on the last word used. Words from
  // the configuration are left out.
  if (!parsingConfigurationOptions && !(option.flags & FLAG_NOT_RECORDED))
    recordForTemplateRecompiles(argv, firstWord);
  // Counts from currentOptionText and not from `text`, because fetching a value may have replaced
  // it with a joined string. For that reason a handler must leave the pointer where it is.
  currentOptionText += length;
}

// Returns the option text with its value attached, either as it stands or joined with the next
// word. A next word that begins with a dash is no value, except for -o, where "-o -x" gives
// "o./-x". When it is refused, argumentIndex is put back and null returned; at the end of the
// words the run ends instead.
char* fetchOptionArgument(int argc, char** argv, int nameLength) {
  char* text = currentOptionText;
  if (static_cast<int>(std::strlen(text)) > nameLength) return text;
  ++argumentIndex;
  if (argumentIndex >= argc) exitNeedsValue(text, nameLength);
  char* next = argv[argumentIndex];
  if (next[0] != '-') {
    currentOptionText = joinText(text, next);
    return currentOptionText;
  }
  if (std::strcmp(text, "o") == 0) {
    currentOptionText = joinText(text, kCurrentDirectory, next);
    return currentOptionText;
  }
  --argumentIndex;
  return nullptr;
}

// For options whose name is a single letter.
char* fetchOptionValue(int argc, char** argv) { return fetchOptionArgument(argc, argv, 1); }

// Reads flags that the options set, so it has to run after they are parsed; sharedOutput, for one,
// comes from -G in handleLinkOption. The front end gets the report option only together with hot
// or smp, the two IPA programs whenever a report was asked for.
void propagateReportOption() {
  if (reportRequested) {
    if (hotRequested || smpRequested) appendToOptionList(PROG_C_FRONT_END, kReport);
    appendToOptionList(PROG_IPA_COMPILE, kReport);
    appendToOptionList(PROG_IPA_LINK, kReport);
    if (tmInvocation) {
      appendToOptionList(PROG_IPA_COMPILE, kTmReport);
      appendToOptionList(PROG_IPA_LINK, kTmReport);
    }
  }
  if ((hvyVariant || hvzVariant) && sharedOutput) {
    staticLink = 0;
    if (hvzVariant) {
      dynamicLinking = 1;
      sharedZqLibraries = 1;
    }
  }
}

// The word may stand anywhere in the item, so "tm" also matches "-qdebug=tmreport".
bool frontEndHasDebugOption(const char* word) {
  const OptionList& list = optionLists[PROG_C_FRONT_END];
  for (int i = 0; i < list.count; ++i) {
    if (beginsWith(list.items[i], kDebugPrefix) && std::strstr(list.items[i], word)) return true;
  }
  return false;
}

// The answer is the same for every path: it depends only on whether IPA was requested.
bool objectNeedsIpaLink(const char* /*path*/) { return ipaRequested != 0; }

// Returns 1 for a directory and 0 for a file. Both targets are cleared first, so at most one is
// set and a later -o replaces an earlier one. The value is stored without a copy and must outlive
// the run's use of it.
int setOutputTarget(char* value, char** file, char** directory) {
  *file = nullptr;
  *directory = nullptr;
  if (isDirectory(value)) {
    if (c99Mode) {
      printMessage(MSG_BAD_VALUE, SEV_SEVERE, kOutputWord);
      cleanupAndExit(40);
    }
    *directory = value;
    return 1;
  }
  *file = value;
  return 0;
}

// Takes the option without its dash, such as "I/usr/include"; the first letter chooses the option
// named in the message. A directory needs both read and search permission.
void checkSearchDirectory(char* optionText) {
  const char* directory = optionText + 1;
  if (isDirectory(directory) && access(directory, R_OK | X_OK) == 0) return;
  printMessage(MSG_STRICT_DIRECTORY, SEV_SEVERE, directory,
               optionText[0] == 'I' ? kIncludeWord : kLibraryWord);
  cleanupAndExit(40);
}

// Both -p and -pg are passed on as "-p"; only profilingKind, 1 or 2, tells them apart, and the
// last one given decides. Option -y is passed on with its own text.
void handleProfileOption(int row, int length) {
  char* word;
  if (row == ROW_pg || row == ROW_p) {
    profilingKind = row == ROW_pg ? 2 : 1;
    word = kProfileWord;
  } else {
    word = makeDashOption(currentOptionText, length);
  }
  for (int list : kProfileLists) appendToOptionList(list, word);
}

void handleOptionS(int /*row*/, int length) {
  appendToOptionList(PROG_IPA_LINK, makeDashOption(currentOptionText, length));
}

void handlePreprocessorOption(int row, int length) {
  char* text = currentOptionText;
  // languageMode 3 insists on usable search directories, so the check comes before the option is
  // stored.
  if (languageMode == 3 && text[0] == 'I') checkSearchDirectory(copyText(text, length));
  if (row == ROW_MF) {
    // Skips the two letters of the name: "MFa.d" with length 5 leaves the three characters "a.d".
    dependencyFile = copyText(text + 2, length - 2);
    return;
  }
  if (consumedIs(text, length, "M")) {
    dependencyOutput = 1;
    return;
  }
  // These two only set the flag, so the last one given wins and neither is added to the front
  // end's list.
  if (row == ROW_C || row == ROW_C_bang) {
    keepComments = row == ROW_C ? 1 : 0;
    return;
  }
  appendToOptionList(PROG_C_FRONT_END, makeDashOption(text, length));
}

// So -w ends up as "-w" in the C front end's list.
void forwardToPreprocessorHandler(int row, int length) { handlePreprocessorOption(row, length); }

// A bare -Q becomes "-qinline" and -Q! becomes "-qnoinline". Anything else keeps its text behind
// the word: "Q=5" gives "-qinline=5".
void handleInlineOption(int /*row*/, int length) {
  char* text = currentOptionText;
  char* word;
  if (length == 1) {
    word = kInline;
  } else if (consumedIs(text, length, "Q!")) {
    word = kNoInline;
  } else {
    word = joinText(kInline, copyText(text + 1, length - 1));
  }
  for (int list : kInlineLists) appendToOptionList(list, word);
}

// Splits "Wx,item,item" at its commas and sends each item to the program of the letter. In
// "Wc,-a,-b\,c" the front end gets "-a" and "-b,c". The uncut copy in `text` is kept for the
// messages.
void handleOptionW(int /*row*/, int length) {
  char* text = copyText(currentOptionText, length);
  char letter = text[1];
  int list = wordTargetList(letter);
  // An empty value leaves just "W", whose letter is the end of the string. wordTargetList answers
  // -1 for it, so the test stops before text[2], which would lie beyond that end.
  if (list < 0 || text[2] != ',') {
    if (parsingConfigurationOptions) printMessage(MSG_CONFIG_BAD_W_PROGRAM, SEV_SEVERE, text);
    printMessage(MSG_BAD_VALUE, SEV_SEVERE, text);
    cleanupAndExit(40);
  }
  // The items are unescaped in place in one copy of their text, so that the
  // memory stays linear in the length of the option; a backslash keeps the
  // next character, and a trailing one ends the item.
  char* read = copyText(text + 3, length - 3);
  for (;;) {
    char* item = read;
    char* write = item;
    while (*read != '\0' && *read != ',') {
      if (*read == '\\') {
        ++read;
        if (*read == '\0') break;
      }
      *write++ = *read++;
    }
    // Has to be read before the terminator is written: without a backslash in the item, `write`
    // equals `read` and the next line overwrites the comma.
    char end = *read;
    *write = '\0';
    applyWordItem(text, list, letter, item);
    if (end != ',') break;
    ++read;
  }
}

void handleLinkOption(int /*row*/, int length) {
  char* text = currentOptionText;
  if (languageMode == 3 && text[0] == 'L') checkSearchDirectory(copyText(text, length));
  char* word;
  if (text[0] == 'o') {
    // An empty value would leave a bare "-o" among the link inputs, and the
    // linker would write over whatever input follows it.
    if (length < 2) exitNeedsValue(text, 1);
    char* value = copyText(text + 1, length - 1);
    if (!setOutputTarget(value, &outputFile, &outputDirectory)) {
      // Refuses an output name with a C or C++ source suffix, so that "-o x.c" cannot overwrite a
      // source. A directory needs no such test.
      int kind = suffixKind(value);
      if (kind == KIND_CPP || kind == KIND_C) {
        printMessage(MSG_SUFFIX, SEV_SEVERE, value);
        cleanupAndExit(40);
      }
    }
    // Must follow setOutputTarget, which fills the file or directory that the name is built from.
    // For a directory, the linker therefore gets a full file name.
    linkOutputName = defaultExecutableName();
    word = joinText(kOutputWord, linkOutputName);
  } else {
    // Here -s only sets its flag, while -G and -r set theirs and are also passed on as link
    // inputs.
    if (consumedIs(text, length, "s")) {
      stripOutput = 1;
      return;
    }
    if (consumedIs(text, length, "G")) sharedOutput = 1;
    if (consumedIs(text, length, "r")) relocatableLink = 1;
    word = makeDashOption(text, length);
  }
  // Libraries go among the link inputs to keep their place between the objects; the search paths
  // of -L and -R go to the linker's option list.
  if (text[0] == 'l')
    addToFileList(KIND_LINK_INPUT, word);
  else if (text[0] == 'L' || text[0] == 'R')
    appendToOptionList(PROG_LINKER, word);
  else
    addCountedFile(KIND_LINK_INPUT, word);
}

// Returns 1 when a configured set took the option and 0 when the table should try it; on 0 nothing
// has been changed.
int parseConfiguredLetterOption(int argc, char** argv) {
  char letter = *currentOptionText;
  // strchr would find the end of a set for a zero letter, and ":" in a set only marks the letter
  // before it as taking a value.
  if (letter == '\0' || letter == ':') return 0;
  int index = 0;
  const char* found = nullptr;
  // The first set that holds the letter wins, even if a later one lists it too.
  for (; index < LETTER_ATTRIBUTE_COUNT; ++index) {
    if (optionLetterSets[index] != nullptr &&
        (found = std::strchr(optionLetterSets[index], letter)) != nullptr)
      break;
  }
  if (found == nullptr) return 0;

  // `text` is the letter with its value; the walk goes on behind it.
  char* text = currentOptionText;
  std::size_t length = 1;
  if (found[1] == ':') {
    if (currentOptionText[1] != '\0') {
      length = std::strlen(currentOptionText);
    } else if (argumentIndex + 1 < argc && argv[argumentIndex + 1] != nullptr &&
               argv[argumentIndex + 1][0] != '-') {
      ++argumentIndex;
      const char* next = argv[argumentIndex];
      length = 1 + std::strlen(next);
      text = static_cast<char*>(xmalloc(length + 1));
      text[0] = letter;
      // Copies the end of the string as well: for "abc" the length is 4, which covers the three
      // characters and their terminator behind the letter.
      std::memcpy(text + 1, next, length);
    } else {
      printMessage(parsingConfigurationOptions ? MSG_CONFIG_NEEDS_VALUE : MSG_NEEDS_VALUE,
                   SEV_SEVERE, letter);
      cleanupAndExit(40);
    }
  }

  if (index == LETTER_LDOPT) {
    // handleLinkOption reads currentOptionText and not a parameter, so the joined text has to be
    // in place before the call.
    currentOptionText = text;
    handleLinkOption(FLAG_OPTION_ROWS, static_cast<int>(length));
  } else {
    // The index of the letter set is also the number of the option list, so the two numberings
    // must stay in step.
    addToOptionList(index, makeDashOption(text, static_cast<int>(length)));
  }
  // With a value this is the end of the string; without one it is the next letter of the word.
  currentOptionText = text + length;
  return 1;
}

// Under PROG_STEP the words are stored as they are; otherwise they are parsed like a command line,
// but from index 0, as there is no program name. It overwrites argumentIndex and
// currentOptionText, so it must not be called in the middle of another walk.
void applyOptionList(int mode, char* text) {
  if (text == nullptr) return;
  std::vector<char*> words = splitOptionWords(text);
  if (mode == PROG_STEP) {
    for (char* word : words) addToOptionList(PROG_STEP, word);
    return;
  }
  int count = static_cast<int>(words.size());
  // Ends the array as argv ends. The count was taken before, so the null is never walked as a
  // word.
  words.push_back(nullptr);
  char** argv = words.data();
  for (argumentIndex = 0; argumentIndex < count; ++argumentIndex) {
    char* word = argv[argumentIndex];
    // Words taken as values were already skipped, so a word without a dash here belongs to no
    // option and ends the run.
    if (word[0] != '-') {
      printMessage(MSG_CONFIG_NO_DASH, SEV_SEVERE, word);
      cleanupAndExit(41);
    }
    if (word[1] == 'G') {
      printMessage(MSG_CONFIG_SHARED, SEV_SEVERE,
                   languageMode == 2 ? SharedLibraryToolCpp : SharedLibraryToolC);
      cleanupAndExit(41);
    }
    currentOptionText = word + 1;
    while (*currentOptionText != '\0') {
      const char* before = currentOptionText;
      if (!parseConfiguredLetterOption(count, argv)) parseFlagOption(count, argv);
      // A parser that consumed nothing would loop here for ever.
      if (currentOptionText == before) break;
    }
  }
}

// An explicit file wins and is returned as the same pointer. Otherwise a new string is built from
// the directory, if there is one, and "shr.o" for shared output or "a.out".
char* defaultExecutableName() {
  if (outputFile != nullptr) return outputFile;
  std::string name;
  if (outputDirectory != nullptr) name = directoryPrefix(outputDirectory);
  name += sharedOutput ? kSharedObjectName : kExecutableName;
  return xstrdup(name);
}

void applyConfiguredOptions() {
  // The option words are kept by the option lists, so they live in a copy of
  // their own for the whole run; the table keeps the value as gathered.
  if (const char* options = attributeValueOf<attributeRow("options")>()) applyOptionList(0, xstrdup(options));
}
