// The -q option handler: the options the driver acts on, and the routing of
// every other -q option to the option lists of the steps.
#include "q_options.h"

#include <cstdlib>
#include <cstring>

#include "cleanup.h"
#include "command_display.h"
#include "configuration_attributes.h"
#include "configuration_file.h"
#include "host_processor.h"
#include "messages.h"
#include "optimization.h"
#include "pre_scan.h"
#include "programs.h"
#include "run_locale.h"
#include "run_state.h"
#include "support.h"
#include "temp_files.h"

// Applies -q options one at a time to the driver's settings and to the option lists of the steps.
// handleQOption takes currentOptionText, lower-cases its name in place and runs it through a fixed
// sequence of tests; some record a setting and stop there, others record it and let the option go
// on. What is left becomes one dash word whose pointer is shared by the lists it joins, with
// passToIpaLinkStep choosing for the interprocedural link step. The settings are globals that
// later options overwrite, so both the order of options and the order of tests matter.
int reportRequested = 0;
int asmAsRequested = 0;
// NULL or a heap copy, even for an empty value, because the handler frees the old value before
// storing a new one.
char* asmAsPath = nullptr;
int spuPicRequested = 0;
int spuStdMain = 0;
int rawStartFiles = 0;
int noExceptionHandling = 0;
int linkDefaultLibraries = 1;
int linkStartFiles = 1;
int checkWcode = 0;
// Starts at a literal and may later point into the middle of an option's text, so it must be
// neither written through nor freed.
char* wcodeCheckerCommand = const_cast<char*>("dor301");
int registryTrace = 0;
int registryRecompileAfterCpp = 0;
int transactionalMemory = 0;
int hardwareTransactionalMemory = 0;
int ipaGiven = 0;
int ipaOverlay = 0;
int smpRequested = 0;
int smpNoOpt = 0;
int staticLink = 0;
int sharedZqLibraries = 1;
// Set when -qnostaticlink=libgcc arrives while plain -qstaticlink is in force: the sub-option is
// then only noted and dynamicLinking stays as it is. The zqlibs flag below works the same way.
int ignoredNoStaticLibgcc = 0;
int ignoredNoStaticZqLibraries = 0;
char* tempincDirectory = nullptr;
char* templateRegistryFile = nullptr;
int templateInstantiation = 1;
int templateRecompile = 1;
int syntaxOnly = 0;
int versionRequested = 0;
int versionVerbose = 0;
int hvxMode = 0;
int pdf1Requested = 0;
int pdf2Requested = 0;
// Cleared by -qnoprint. A later listing option sets listingRequested again but leaves this flag at
// 0.
int listingPrint = 1;
int listingRequested = 0;
int sourceTypeGiven = 0;
int profilingKind = 0;
int sharedOutput = 0;
int plusOptionGiven = 0;

// Names are matched as prefixes of the option text without its dash, so "qlist=offset" counts as a
// listing request as well.
const ListingOption ListingOptionTable[7] = {
    {"qsource", LISTING_REQUEST}, {"qxref", LISTING_REQUEST},  {"qattr", LISTING_REQUEST},
    {"qlistopt", LISTING_REQUEST}, {"qlist", LISTING_REQUEST}, {"qstat", LISTING_REQUEST},
    {"qnoprint", LISTING_NOPRINT},
};

namespace {

// Not const because the option lists hold plain char pointers. The list keeps this very address,
// so the text needs static storage.
char kPicSmall[] = "-qpic=small";

// Words the handler adds to option lists itself.
const char kWordNoIpa[] = "-qnoipa";
const char kWordIpaLevel0[] = "-qipa=level=0";
const char kWordO2[] = "-O2";
const char kWordO3[] = "-O3";
const char kWordDisArch[] = "-m";
const char kDefaultTempinc[] = "tempinc";
const char kDefaultTemplateRegistry[] = "templateregistry";
const char kDebugZqcpp[] = "-qdebug=zqcpp";
const char kDebugNoZqcpp[] = "-qdebug=nozqcpp";
const char kDfpConfigSuffix[] = ".dfp.cfg";
const char kDfpDocumentation[] = "the compiler's installation guide";

// Where the interprocedural link step's prefix rows are matched.
enum IpaMatch { IPA_PREFIX, IPA_EXACT, IPA_LIST };
// The texts are held in the rows, which then need no relocation at start-up.
struct IpaLinkRow {
  // Holds 19 characters and the terminator. The longest row, "qnoatomic_updates", takes 17; a
  // literal that does not fit is rejected by the compiler.
  char text[20];
  IpaMatch match;
};

// The prefixes that also reach the interprocedural link step, in table
// order. Every row is compared by its own text: the rows "qhvx", "qravk" and
// "qnoravk" would never be reached by a dispatch on their second or fourth
// character.
const IpaLinkRow IpaLinkTable[] = {
    {"qarch", IPA_PREFIX},         {"qatomic_updates", IPA_EXACT},
    {"qhvx", IPA_PREFIX},
    {"qcache", IPA_PREFIX},        {"qcompact", IPA_PREFIX},
    {"qdfp", IPA_PREFIX},
    {"qravk", IPA_PREFIX},         {"qenablevmx", IPA_PREFIX},
    {"qfold", IPA_PREFIX},         {"qfloa", IPA_PREFIX},
    {"qflttrap", IPA_PREFIX},      {"qflag=", IPA_PREFIX},
    {"qhaltonmsg", IPA_PREFIX},    {"qhsflt", IPA_PREFIX},
    {"qhssngl", IPA_PREFIX},       {"qhot", IPA_PREFIX},
    {"qigne", IPA_PREFIX},         {"qinita", IPA_PREFIX},
    {"qinl", IPA_PREFIX},          {"qieee", IPA_PREFIX},
    {"qlib", IPA_PREFIX},          {"qlibravk", IPA_PREFIX},
    {"qlibposix", IPA_PREFIX},     {"qlist", IPA_LIST},
    {"qmaxm", IPA_PREFIX},         {"qmaf", IPA_PREFIX},
    {"qmkshrobj", IPA_PREFIX},
    {"qnofold", IPA_PREFIX},       {"qnomaf", IPA_PREFIX},
    {"qnorrm", IPA_PREFIX},        {"qnoatomic_updates", IPA_EXACT},
    {"qnocompact", IPA_PREFIX},    {"qnodfp", IPA_PREFIX},
    {"qnoravk", IPA_PREFIX},       {"qnoflttrap", IPA_PREFIX},
    {"qnohsflt", IPA_PREFIX},      {"qnohssngl", IPA_PREFIX},
    {"qnoigne", IPA_PREFIX},       {"qnoinita", IPA_PREFIX},
    {"qnoinl", IPA_PREFIX},        {"qnolib", IPA_PREFIX},
    {"qnolibravk", IPA_PREFIX},    {"qnolibposix", IPA_PREFIX},
    {"qnooptdebug", IPA_PREFIX},   {"qnopdf", IPA_PREFIX},
    {"qnoprint", IPA_PREFIX},      {"qnoprefetch", IPA_PREFIX},
    {"qnorndsngl", IPA_PREFIX},    {"qnosimd", IPA_PREFIX},
    {"qnostrict", IPA_PREFIX},     {"qnospnans", IPA_PREFIX},
    {"qnosuppress", IPA_PREFIX},   {"qnoshowpdf", IPA_PREFIX},
    {"qnotm", IPA_EXACT},          {"qnounwind", IPA_PREFIX},
    {"qosvar", IPA_PREFIX},        {"qoptdebug", IPA_PREFIX},
    {"qpdf", IPA_PREFIX},          {"qphsinfo", IPA_PREFIX},
    {"qprefetch", IPA_PREFIX},
    {"qrndsngl", IPA_PREFIX},      {"qrrm", IPA_PREFIX},
    {"qsimd", IPA_PREFIX},         {"qstrict", IPA_PREFIX},
    {"qspnans", IPA_PREFIX},       {"qsuppress", IPA_PREFIX},
    {"qshowpdf", IPA_PREFIX},      {"qsmp", IPA_PREFIX},
    {"qswcache_size=", IPA_PREFIX},
    {"qtune", IPA_PREFIX},         {"qtm=stm", IPA_PREFIX},
    {"qunwind", IPA_PREFIX},
};

// The SuffixTable rows that -qsourcetype sets, and their default kinds.
const int kSourceTypeRows = 11;  // "cc" to "s", rows 0 to 10
// Indexed by SuffixTable row, so its order must follow that table's first eleven rows. The later
// rows, "cl" among them, keep their kind whatever -qsourcetype says.
const int kDefaultSourceKinds[kSourceTypeRows] = {
    KIND_CPP, KIND_CPP, KIND_CPP, KIND_CPP, KIND_CPP, KIND_CPP,  // cc cpp cxx C cp c++
    KIND_C, KIND_C,                                              // c i
    KIND_UPC, KIND_ASM_PREPROCESS, KIND_ASM,                     // upc S s
};

struct SourceTypeValue {
  const char* value;
  int kind;   // -1: the default kinds
};
// Values are compared whole and with case, since lowerCaseName stops at the "=": "c++" is accepted
// and "C++" is a bad value.
const SourceTypeValue SourceTypeValues[] = {
    {"c++", KIND_CPP},
    {"c", KIND_C},
    {"assembler", KIND_ASM},
    {"assembler-with-cpp", KIND_ASM_PREPROCESS},
    {"default", -1},
};

bool equals(const char* text, const char* word) { return std::strcmp(text, word) == 0; }

// Stores the pointer itself, not a copy, so it is meant for words with static storage such as the
// constants above.
void addWord(int list, const char* word) { appendToOptionList(list, const_cast<char*>(word)); }

// Lower-cases the option name: from the second character, within `n`
// characters, up to the first "=", ":", "+" or "-".
void lowerCaseName(char* t, int n) {
  // strchr also finds the terminating zero, so a text that ends after its first character returns
  // here too.
  if (n < 2 || std::strchr(":+-", t[1]) != nullptr) return;
  // "qARCH=Abc" becomes "qarch=Abc": the value keeps its case, which matters for paths and file
  // names.
  for (int i = 1; i < n && t[i] != '\0' && std::strchr("=:+-", t[i]) == nullptr; ++i)
    t[i] = lowerByte(static_cast<unsigned char>(t[i]));
}

const char kAutoValue[] = "auto";

// A non-empty prefix of "auto", in any case (as strncasecmp compares it).
bool isAutoValue(const char* value) {
  // "a", "AU" and "auto" are accepted; an empty value, "autx" and "auto1" are not. The length
  // limit also keeps the index below inside kAutoValue.
  std::size_t length = std::strlen(value);
  if (length < 1 || length > 4) return false;
  for (std::size_t i = 0; i < length; ++i)
    if (lowerByte(static_cast<unsigned char>(value[i])) != kAutoValue[i]) return false;
  return true;
}

// The automatic -qarch=, -qtune= and -qcache= values; true when consumed.
bool handleAutomaticChoice(char* t) {
  // A consumed automatic choice reaches no list as written, because the handler returns before it
  // makes the word.
  if (beginsWith(t, "qarch=") && isAutoValue(t + 6)) {
    detectArchFromProcessor();
    return true;
  }
  if (beginsWith(t, "qtune=") && isAutoValue(t + 6)) {
    detectTuneFromProcessor();
    return true;
  }
  // In SPU mode the option is reported and still counts as consumed, so it is dropped rather than
  // passed on.
  if (beginsWith(t, "qcache=") && isAutoValue(t + 7)) {
    if (spuMode)
      printMessage(MSG_Q_IGNORED, SEV_WARNING, t);
    else
      autoConfigureCache();
    return true;
  }
  return false;
}

// -qsourcetype; true when consumed.
bool handleSourceType(char* t) {
  // Tested before the value is looked at, so even a bare or misspelt value reports the conflict.
  if (plusOptionGiven) {
    printMessage(MSG_SOURCETYPE_CONFLICT, SEV_SEVERE, "qsourcetype");
    cleanupAndExit(40);
  }
  // Set before the value is checked, so it is 1 after a missing or unknown value too.
  sourceTypeGiven = 1;
  if (equals(t, "qsourcetype")) {
    printMessage(parsingConfigurationOptions ? MSG_CONFIG_MISSING_VALUE : MSG_MISSING_VALUE,
                 SEV_WARNING, "qsourcetype");
    return true;
  }
  if (!beginsWith(t, "qsourcetype=")) return false;
  const char* value = t + 12;
  for (const SourceTypeValue& choice : SourceTypeValues) {
    if (!equals(value, choice.value)) continue;
    // The choice overrides every row from "cc" to "s": after -qsourcetype=c a ".cpp" or ".s" name
    // has KIND_C. "default" writes the table's starting kinds back, and an unknown value changes
    // no row.
    for (int row = 0; row < kSourceTypeRows; ++row)
      SuffixTable[row].kind = choice.kind < 0 ? kDefaultSourceKinds[row] : choice.kind;
    return true;
  }
  printMessage(MSG_BAD_VALUE, SEV_WARNING, "qsourcetype");
  return true;
}

// -qoptimize and its abbreviations; returns the digit given after "=" (-1
// when none) and sets `consumed` for levels 4 and 5.
int handleOptimize(const char* t, bool* consumed) {
  static const char kWord[] = "qoptimize";
  // Counts how much of the text agrees with the full word, which lets abbreviations through:
  // "qopti=3" stops at i = 5 on the "=", and "qopt" stops at its end and gets level 2.
  int i = 0;
  while (t[i] != '\0' && t[i] == kWord[i]) ++i;
  int level = 2;
  int digit = -1;
  if (t[i] == '=') {
    // Exactly one digit from 0 to 5 is taken. For "=7" or "=35" the current level is kept and
    // digit stays -1, so nothing is implied.
    if (t[i + 1] >= '0' && t[i + 1] <= '5' && t[i + 2] == '\0')
      level = digit = t[i + 1] - '0';
    else
      level = optimizationLevel;
  }
  optimizationLevel = level;
  // Tests the digit and not the level, so a form that merely keeps an existing level 3 does not
  // apply the implications again.
  if (digit == 3) implyHotForO3();
  if (digit == 4 || digit == 5) {
    applyHighOptimizationImplications();
    *consumed = true;
  }
  return digit;
}

// The include-directory options; true when consumed.
bool handleStdincOption(char* t) {
  struct StdincRow {
    const char* name;     // without "="
    bool needsValue;      // an empty value changes nothing
    int slot;
    int twinSlot;         // the 64-bit twin, or -1
  };
  static const StdincRow rows[] = {
      {"qcpp_stdinc", false, INCLUDE_ZQC_CPP, -1},
      {"qc_stdinc", true, INCLUDE_ZQC_C, -1},
      {"qgcc_cpp_stdinc", false, INCLUDE_GCC_CPP, INCLUDE_GCC_CPP_64},
      {"qgcc_c_stdinc", true, INCLUDE_GCC_C, INCLUDE_GCC_C_64},
  };
  // The name must be followed by the end of the text or by "="; with other characters after it the
  // search goes on and the option ends up in the pass-through.
  for (const StdincRow& row : rows) {
    std::size_t length = std::strlen(row.name);
    if (std::strncmp(t, row.name, length) != 0) continue;
    if (t[length] == '\0') {
      printMessage(MSG_Q_IGNORED, SEV_WARNING, t);
      return true;
    }
    if (t[length] != '=') continue;
    const char* value = t + length + 1;
    // An empty value for the two C rows is consumed without effect, while the two C++ rows store
    // the empty text.
    if (row.needsValue && *value == '\0') return true;
    // The slot points into the option text, and the 64-bit twin shares that pointer, so neither
    // may be freed through the table.
    IncludeDirectoryTable[row.slot] = value;
    if (row.twinSlot >= 0) IncludeDirectoryTable[row.twinSlot] = value;
    return true;
  }
  return false;
}

// -qmkshrobj outside SPU mode and the cellos os_variant.
void handleMkshrobj(char* t, int row, int n) {
  sharedOutput = 1;
  // Here 0 stands for a static libgcc. The shared library wins over it: the setting goes back to 1
  // and the warning names the option that lost.
  if (dynamicLinking == 0) {
    dynamicLinking = 1;
    printMessage(MSG_STATICLINK_CONFLICT, SEV_WARNING, "qstaticlink=libgcc", "qmkshrobj",
                 "qstaticlink=libgcc");
  }
  if (sharedZqLibraries == 0) {
    sharedZqLibraries = 1;
    printMessage(MSG_STATICLINK_CONFLICT, SEV_WARNING, "qstaticlink=zqlibs", "qmkshrobj",
                 "qstaticlink=zqlibs");
  }
  if (staticLink) {
    // With either of these os_variant flags set, staticLink stays on, although the warning is
    // printed in both cases.
    if (!hvyVariant && !hvzVariant) staticLink = 0;
    printMessage(MSG_STATICLINK_CONFLICT, SEV_WARNING, "qstaticlink", "qmkshrobj",
                 "qstaticlink");
  }
  // Adds -qpic=small for the front end. The -qmkshrobj word itself goes to no list on this path;
  // the handler frees it.
  handleSharedOption(row, n);
  if (t[9] == '=') printMessage(MSG_BAD_VALUE, SEV_WARNING, "qmkshrobj");
}

// The sub-options of -qstaticlink= and -qnostaticlink=.
void handleStaticLinkSuboptions(const char* values, bool negated) {
  const char* optionName = negated ? "qnostaticlink" : "qstaticlink";
  // strtok_r writes into the text it splits, so it works on a copy. It also skips empty pieces:
  // "libgcc::zqlibs" yields two sub-options and an empty value none.
  char* copy = xstrdup(values);
  char* save = nullptr;
  for (char* sub = strtok_r(copy, ":", &save); sub != nullptr; sub = strtok_r(nullptr, ":", &save)) {
    bool libgcc = equals(sub, "libgcc");
    if (!libgcc && !equals(sub, "zqlibs")) {
      // An unknown sub-option is reported and the rest are still applied.
      printMessage(MSG_FRAMEWORK_90, SEV_WARNING, sub, optionName);
      continue;
    }
    // The references pick the pair of flags for this library, so the code below serves both. In
    // either shared flag 1 means the shared library.
    int& shared = libgcc ? dynamicLinking : sharedZqLibraries;
    int& ignored = libgcc ? ignoredNoStaticLibgcc : ignoredNoStaticZqLibraries;
    if (negated) {
      if (staticLink)
        ignored = 1;
      else
        shared = 1;
      continue;
    }
    // Under plain -qstaticlink the library's own flag is left alone, since staticLink already
    // covers it.
    if (!staticLink) shared = 0;
    ignored = 0;
    // The later static request wins over -qmkshrobj. Clearing sharedOutput also means that
    // "libgcc:zqlibs" warns once and not twice.
    if (sharedOutput) {
      printMessage(MSG_STATICLINK_CONFLICT, SEV_WARNING, "qmkshrobj",
                   libgcc ? "qstaticlink=libgcc" : "qstaticlink=zqlibs", "qmkshrobj");
      sharedOutput = 0;
    }
  }
  std::free(copy);
}

// The static-link family; true when consumed.
bool handleStaticLink(const char* t) {
  if (equals(t, "qstaticlink") || equals(t, "qnostaticlink")) {
    // The plain forms start over: both library flags return to shared and the ignored notes are
    // dropped, so -qstaticlink=libgcc followed by -qnostaticlink leaves libgcc shared.
    staticLink = t[1] == 's';
    dynamicLinking = 1;
    sharedZqLibraries = 1;
    ignoredNoStaticLibgcc = 0;
    ignoredNoStaticZqLibraries = 0;
    if (staticLink && sharedOutput) {
      printMessage(MSG_STATICLINK_CONFLICT, SEV_WARNING, "qmkshrobj", "qstaticlink", "qmkshrobj");
      sharedOutput = 0;
    }
    return true;
  }
  if (beginsWith(t, "qstaticlink=")) {
    handleStaticLinkSuboptions(t + 12, false);
    return true;
  }
  if (beginsWith(t, "qnostaticlink=")) {
    handleStaticLinkSuboptions(t + 14, true);
    return true;
  }
  return false;
}

// The template options; they never end the handling. Values point into the
// option text, which lives as long as the run.
void handleTemplateOption(char* t) {
  if (equals(t, "qnotempinc")) {
    tempincDirectory = nullptr;
  } else if (equals(t, "qtempinc") || beginsWith(t, "qtempinc=")) {
    // Index 8 is just past "qtempinc": either the "=" or the terminator, which selects the default
    // name.
    tempincDirectory = t[8] == '=' ? t + 9 : const_cast<char*>(kDefaultTempinc);
    templateRegistryFile = nullptr;
    templateInstantiation = 1;
  } else if (equals(t, "qnotemplateregistry")) {
    templateRegistryFile = nullptr;
  } else if (equals(t, "qnotemplaterecompile")) {
    templateRecompile = 0;
  } else if (equals(t, "qtemplateregistry")) {
    templateRegistryFile = const_cast<char*>(kDefaultTemplateRegistry);
    tempincDirectory = nullptr;
    templateInstantiation = 1;
  } else if (beginsWith(t, "qtemplateregistry=")) {
    templateRegistryFile = t + 18;
    templateInstantiation = 1;
  } else if (beginsWith(t, "qtmplinst")) {
    // Only the bare form and "=auto" turn instantiation on; any other text with this prefix turns
    // it off.
    templateInstantiation = equals(t, "qtmplinst") || equals(t, "qtmplinst=auto");
  }
}

// "-qdebug=" values the driver records while passing the option on.
void recordDebugValue(char* value) {
  if (beginsWith(value, "checkwcode")) {
    checkWcode = 1;
    // "checkwcode" has 10 characters, so "checkwcode=abc" makes the command "abc". Without a value
    // the previous command stays.
    if (value[10] == '=') wcodeCheckerCommand = value + 11;
  } else if (beginsWith(value, "trtrace")) {
    registryTrace = 1;
  } else if (beginsWith(value, "trcrcmp")) {
    registryRecompileAfterCpp = 1;
  } else if (beginsWith(value, "trlrcmp")) {
    registryRecompileAfterCpp = 0;
  }
}

// The last step for every option that gets this far.
void finishOption(const char* t, int listingKind) {
  if (beginsWith(t, "qpdf")) {
    // The digit follows the four-character prefix, so "qpdf1" and "qpdf1=file" both set the first
    // flag; a bare "qpdf" reads the terminator here and sets neither.
    if (t[4] == '1') pdf1Requested = 1;
    if (t[4] == '2') pdf2Requested = 1;
    // Without interprocedural analysis the two interprocedural steps still get level 0 for a
    // profile option. -qnoipa adds the same words when it comes after -qpdf1, so either order is
    // covered.
    if (!ipaRequested) {
      addWord(PROG_IPA_COMPILE, kWordIpaLevel0);
      addWord(PROG_IPA_LINK, kWordIpaLevel0);
    }
  } else if (beginsWith(t, "qnopdf")) {
    if (t[6] == '1') pdf1Requested = 0;
    if (t[6] == '2') pdf2Requested = 0;
  }
  if (listingKind == LISTING_REQUEST) {
    listingRequested = 1;
  } else if (listingKind == LISTING_NOPRINT) {
    listingPrint = 0;
    listingRequested = 0;
  }
}

// The -qipa, -qnoipa, -qsmp and -qhot forms, which reach only their own
// lists; true when the option was one of them.
bool handleSpecialRoute(const char* t, char* w) {
  // Matches every -qipa form, sub-options included. ipaGiven records that a choice was made, which
  // a later -qnoopt respects.
  if (beginsWith(t, "qipa")) {
    ipaRequested = 1;
    ipaGiven = 1;
    ipaTurnedOff = 0;
    appendToOptionList(PROG_IPA_COMPILE, w);
    appendToOptionList(PROG_IPA_LINK, w);
    if (ppuMode || spuMode) {
      if (beginsWith(t, "qipa=overlay")) ipaOverlay = 1;
      if (equals(t, "qipa=nooverlay")) ipaOverlay = 0;
    }
    return true;
  }
  if (equals(t, "qnoipa")) {
    ipaRequested = 0;
    ipaGiven = 1;
    ipaTurnedOff = 1;
    addWord(PROG_IPA_COMPILE, kWordNoIpa);
    addWord(PROG_IPA_LINK, kWordNoIpa);
    // Appended after -qnoipa, so the level 0 word stands later in both lists.
    if (pdf1Requested && !pdf2Requested) {
      addWord(PROG_IPA_COMPILE, kWordIpaLevel0);
      addWord(PROG_IPA_LINK, kWordIpaLevel0);
    }
    return true;
  }
  if (beginsWith(t, "qsmp")) {
    smpRequested = 1;
    // Recomputed for each -qsmp form, so a later -qsmp without "noopt" clears it.
    smpNoOpt = std::strstr(t + 4, "noopt") != nullptr;
  } else if (equals(t, "qnosmp")) {
    smpRequested = 0;
  } else if (beginsWith(t, "qhot")) {
    hotRequested = 1;
    hotGiven = 1;
  } else if (equals(t, "qnohot")) {
    hotRequested = 0;
    hotGiven = 1;
  } else {
    return false;
  }
  // The -qsmp and -qhot words stop here: the back end's list does not get them, and the handler
  // returns before it asks passToIpaLinkStep.
  appendToOptionList(PROG_C_FRONT_END, w);
  appendToOptionList(PROG_IPA_COMPILE, w);
  return true;
}

}  // namespace

// Expects the name already lower-cased and without its dash. "qnolist" matches no row and gives
// LISTING_NONE.
int listingOptionKind(const char* text) {
  for (const ListingOption& row : ListingOptionTable)
    if (beginsWith(text, row.name)) return row.kind;
  return LISTING_NONE;
}

// Decides by text alone and changes nothing. An option that does not begin with "q" passes only if
// it begins with "w".
bool passToIpaLinkStep(const char* optionText, int length) {
  if (optionText[0] != 'q' && optionText[0] != 'Q') return optionText[0] == 'w';
  // Forty characters and a terminator. Longer texts are cut, which is harmless to the comparison
  // because every row is far shorter. The whole text is lower-cased in the copy, value included,
  // and the caller's text stays untouched.
  char copy[41];
  int count = 0;
  while (count < length && count < 40 && optionText[count] != '\0') {
    copy[count] = lowerByte(static_cast<unsigned char>(optionText[count]));
    ++count;
  }
  copy[count] = '\0';
  for (const IpaLinkRow& row : IpaLinkTable) {
    std::size_t rowLength = std::strlen(row.text);
    switch (row.match) {
      case IPA_PREFIX:
        if (std::strncmp(copy, row.text, rowLength) == 0) return true;
        break;
      case IPA_EXACT:
        if (equals(copy, row.text)) return true;
        break;
      // "qlist" and "qlist=offset" pass, but "qlistopt" does not; a plain prefix row would let it
      // through.
      case IPA_LIST:
        if (std::strncmp(copy, row.text, rowLength) == 0 &&
            (copy[rowLength] == '\0' || copy[rowLength] == '='))
          return true;
        break;
    }
  }
  return false;
}

// Expects currentOptionText to begin at the "q", without the dash, and length to count from there.
// An early return means that later tests, the pass-through and finishOption are skipped for that
// option.
void handleQOption(int row, int length) {
  char* t = currentOptionText;
  int n = length;

  // With nothing between "q" and "=" there is no name to look up, so the option is reported and
  // dropped.
  if (t[1] == '=') {
    printMessage(MSG_Q_IGNORED, SEV_WARNING, t);
    return;
  }
  // Must come first: every comparison below is against lower-case names, and the words passed to
  // the steps are built from this changed text.
  lowerCaseName(t, n);
  int listingKind = listingOptionKind(t);

  if (beginsWith(t, "qasm_as") && (t[7] == '\0' || t[7] == '=')) {
    asmAsRequested = 1;
    std::free(asmAsPath);
    // The bare form stores an allocated empty text, so the free above stays valid for the next
    // -qasm_as. The option then goes on to the steps as well.
    asmAsPath = xstrdup(t[7] == '=' ? t + 8 : "");
    exportVariable(asmAsPath, "ZQ_ASM_AS", 1);
  }
  if (beginsWith(t, "qmakedep")) dependencyOutput = 1;

  if (equals(t, "qreport") || equals(t, "qnoreport")) {
    reportRequested = t[1] == 'r';
    return;
  }
  // These two forms are only warned about; they continue below like other -qdebug= options.
  if (beginsWith(t, "qdebug=zqcpp"))
    printMessage(MSG_NOT_READABLE_FOR, SEV_WARNING, kDebugZqcpp, kDebugZqcpp);
  else if (beginsWith(t, "qdebug=nozqcpp"))
    printMessage(MSG_NOT_READABLE_FOR, SEV_WARNING, kDebugNoZqcpp, kDebugNoZqcpp);

  // prescanOptions must have run by now: -qdebug=dfp_noconfigsuffix may stand after -qdfp, and
  // handling the options in order would see it too late. Without that word, -qdfp is dropped
  // unless the configuration file path contains ".dfp.cfg".
  if (dfpConfigSuffixCheck && beginsWith(t, "qdfp") &&
      std::strstr(configFilePath, kDfpConfigSuffix) == nullptr) {
    printMessage(MSG_DFP_CONFIG, SEV_WARNING, "qdfp", "qdfp", kDfpConfigSuffix, kDfpDocumentation,
                 "qdfp");
    return;
  }

  // The processor and os_variant modes are set only after the stanza's
  // options have been applied, so those options see them clear.
  if (spuMode) {
    // Recorded and not consumed, so the word still reaches the steps, unlike -qstdmain below.
    if (beginsWith(t, "qpic")) spuPicRequested = 1;
    if (beginsWith(t, "qnopic")) spuPicRequested = 0;
    if (equals(t, "qstdmain")) {
      spuStdMain = 1;
      return;
    }
  }
  if (cellOsVariant) {
    if (spuMode && (equals(t, "qraw") || equals(t, "qnoraw"))) {
      rawStartFiles = t[1] == 'r';
      return;
    }
    if (ppuMode && equals(t, "qeh")) noExceptionHandling = 0;
    if (ppuMode && equals(t, "qnoeh")) noExceptionHandling = 1;
  }

  // Already settled by the pre-scan, so the words are dropped here and reach no step.
  if (equals(t, "qautoconfig") || equals(t, "qnoautoconfig")) return;
  if (equals(t, "qsaveopt") || equals(t, "qnosaveopt")) {
    saveOptRequested = t[1] == 's';
    return;
  }

  // Accepts "qopt" alone or "qopti" with anything after it, which keeps "qoptdebug" out of the
  // optimization levels.
  bool optimizeForm = equals(t, "qopt") || beginsWith(t, "qopti");
  if (!optimizeForm && handleAutomaticChoice(t)) return;

  if (equals(t, "qprofile=pg"))
    profilingKind = 2;
  else if (equals(t, "qprofile=p"))
    profilingKind = 1;
  else if (equals(t, "qprofile=velmor"))
    profilingKind = 3;
  else if (beginsWith(t, "qnoprofile"))
    profilingKind = 0;

  if (beginsWith(t, "qsourcetype") && handleSourceType(t)) return;

  int optimizeDigit = -1;
  if (optimizeForm) {
    bool consumed = false;
    optimizeDigit = handleOptimize(t, &consumed);
    // Levels 4 and 5 act through their implications, and the word itself is not passed on. Levels
    // 0 to 3 continue to the pass-through.
    if (consumed) return;
  }

  // None of these four ends the handling, so the option also goes on to the steps.
  if (beginsWith(t, "qsuppress="))
    parseSuppress(t);
  else if (beginsWith(t, "qnosuppress"))
    clearSuppressedList();
  else if (beginsWith(t, "qhaltonmsg="))
    parseHaltOnMsg(t);
  else if (beginsWith(t, "qnohaltonmsg"))
    clearHaltList();
  if (equals(t, "qdebug=garnuinvokesdis") || equals(t, "qdebug=nogarnuinvokesdis")) {
    backEndInvokesDis = t[7] == 'g';
    return;
  }
  if (equals(t, "qlib") || equals(t, "qnolib")) {
    linkDefaultLibraries = t[1] == 'l';
    return;
  }
  if (equals(t, "qcrt") || equals(t, "qnocrt")) {
    linkStartFiles = t[1] == 'c';
    return;
  }
  if (equals(t, "qpath") || beginsWith(t, "qpath=")) {
    // A bare -qpath passes NULL, which handleQpath reports as a missing value.
    handleQpath(t[5] == '=' ? t + 6 : nullptr);
    return;
  }
  if (handleStdincOption(t)) return;

  // The pass-through. The -qarch= value is lower-cased first so that the
  // word passed on carries it.
  if (beginsWith(t, "qarch=")) {
    for (char* c = t + 6; *c != '\0'; ++c)
      *c = lowerByte(static_cast<unsigned char>(*c));
    if (equals(t + 6, "ppcm2")) {
      // The disassembler takes the flag and the mapped name as two separate words, so these
      // appends must stay adjacent and in this order.
      addWord(PROG_DISASSEMBLER, kWordDisArch);
      appendToOptionList(PROG_DISASSEMBLER, mapArchForDisassembler(t + 6));
    }
  }
  // A cleaned -qsuppress=/-qhaltonmsg= text is shorter than `n`.
  char* w = makeDashOption(t, static_cast<int>(strnlen(t, n)));

  // Goes to two lists only and ends here, so it does not reach the general pass-through.
  if (equals(t, "q64") || equals(t, "q32")) {
    addressMode = t[1] == '6' ? 2 : 1;
    appendToOptionList(PROG_C_FRONT_END, w);
    appendToOptionList(PROG_IPA_LINK, w);
    return;
  }
  if (beginsWith(t, "qdebug=")) {
    // Recording does not consume the option. The interprocedural lists are filled here because
    // -qdebug=nofiltermsgs returns further down, before the common appends.
    recordDebugValue(t + 7);
    appendToOptionList(PROG_IPA_COMPILE, w);
    appendToOptionList(PROG_IPA_LINK, w);
  }
  // Only an explicit 2 or 3 adds a word for the interprocedural link step; a bare -qoptimize sets
  // level 2 but leaves the digit at -1.
  if (optimizeDigit == 2) addWord(PROG_IPA_LINK, kWordO2);
  if (optimizeDigit == 3) addWord(PROG_IPA_LINK, kWordO3);

  if (equals(t, "qtm")) {
    // The bare option selects hardware or software support by os_variant, while "=stm" selects
    // software on all of them. -qnotm clears both.
    if (hvzVariant)
      hardwareTransactionalMemory = 1;
    else
      transactionalMemory = 1;
  } else if (beginsWith(t, "qtm=stm")) {
    transactionalMemory = 1;
  } else if (beginsWith(t, "qnotm")) {
    transactionalMemory = 0;
    hardwareTransactionalMemory = 0;
  }

  if (handleSpecialRoute(t, w)) {
    finishOption(t, listingKind);
    return;
  }
  // In SPU mode and with the cellos os_variant -qmkshrobj is passed on.
  if (beginsWith(t, "qmkshrobj") && !spuMode && !cellOsVariant) {
    handleMkshrobj(t, row, n);
    // The lists store this pointer without copying it, so it may be freed only on paths where no
    // list has taken it, as here and in the two similar branches below.
    std::free(w);
    return;
  }
  if (handleStaticLink(t)) {
    std::free(w);
    return;
  }
  // IpaLinkTable has no row that matches this name, so the link step gets it here.
  if (equals(t, "qigninl")) appendToOptionList(PROG_IPA_LINK, w);
  if (equals(t, "qnoopt") || beginsWith(t, "qnoopti")) {
    optimizationLevel = 0;
    // Explicit choices outlive -qnoopt: after -qhot -qnoopt, hotRequested stays 1 and ipaRequested
    // is not touched. Without an earlier -qhot or -qipa form both are cleared.
    if (!hotGiven) hotRequested = 0;
    if (!ipaGiven && !(hotGiven && hotRequested)) ipaRequested = 0;
  }
  if (equals(t, "qkeeptmp") || equals(t, "qnokeeptmp")) {
    keepTemporaries = t[1] == 'k';
    std::free(w);
    return;
  }
  handleTemplateOption(t);
  std::size_t nameLength = std::strlen(t);
  // Compares only the option's own length, so abbreviations from "qsyntax" (7) to "qsyntaxonly"
  // (11) are accepted; the lower limit rejects shorter ones.
  if (nameLength >= 7 && nameLength <= 11 && std::strncmp("qsyntaxonly", t, nameLength) == 0)
    syntaxOnly = 1;

  // These two lists are filled before the version tests, so -qversion and -qdebug=nofiltermsgs
  // reach them even though they return before the front end's list.
  appendToOptionList(PROG_BACK_END, w);
  appendToOptionList(PROG_I, w);

  if (beginsWith(t, "qversion")) {
    versionRequested = 1;
    const char* rest = t + 8;
    if (*rest == '\0') return;
    if (equals(rest, "=verbose")) {
      versionVerbose = 1;
      return;
    }
    if (*rest == '=') {
      // The bad value is only reported: versionRequested is already 1 and stays so.
      printMessage(MSG_BAD_VALUE, SEV_WARNING, "qversion");
      return;
    }
  } else if (beginsWith(t, "qnoversion")) {
    versionRequested = 0;
    return;
  } else if (beginsWith(t, "qdebug=nofiltermsgs")) {
    return;
  }

  if (equals(t, "qhvx")) hvxMode = 1;
  appendToOptionList(PROG_C_FRONT_END, w);
  appendToOptionList(PROG_IPA_COMPILE, w);
  // "qxflag=" is added by hand because the table has no row for it.
  if (passToIpaLinkStep(t, n) || beginsWith(t, "qxflag=")) appendToOptionList(PROG_IPA_LINK, w);

  finishOption(t, listingKind);
}

// Also called for -qmkshrobj. Each call adds another pointer to the same static word, which must
// not be freed from the list.
void handleSharedOption(int /*row*/, int /*length*/) {
  appendToOptionList(PROG_C_FRONT_END, kPicSmall);
  sharedOutput = 1;
}
