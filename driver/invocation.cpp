// Invocation names, prefixes and modes, and the configuration choice.
#include "invocation.h"
#include <cstdlib>
#include <cstring>
#include "cleanup.h"
#include "configuration_file.h"
#include "messages.h"
#include "pre_scan.h"
#include "run_state.h"
#include "support.h"

// Derives the language and processor modes from a program name, and settles which configuration
// file and stanza apply. chooseConfiguration starts from the base name of the program path, lets
// ZQ_CONFIG replace parts of the choice, and then lets -F words override that. The results are
// left in shared globals such as configFilePath, stanzaName and languageMode. The name tables are
// searched from the top and the first matching row wins, so row order matters.
const InvocationPrefixRow InvocationPrefixTable[] = {
    {"pexis_", 0}, {"hv", 0}, {"ppu", 0}, {"spu", 0}, {"cbe", 0}, {"stm", 1}, {nullptr, 0},
};

// "zqc++" must stay ahead of "zqc", which is a prefix of it, and the exact "c89" and "c99" rows
// ahead of their prefix rows. Thus "c89" takes the strict row, while "c89_x" falls through to mode
// 1.
const LanguageRow LanguageTable[] = {
    {NAME_BEGINS_WITH, "zqC", 2},
    {NAME_BEGINS_WITH, "zqc++", 2},
    {NAME_BEGINS_WITH, "zqupc", 2},
    {NAME_EQUALS, "c89", LANGUAGE_STRICT_OR_C},
    {NAME_EQUALS, "ic89", LANGUAGE_STRICT_OR_C},
    {NAME_EQUALS, "c99", LANGUAGE_STRICT_OR_C},
    {NAME_BEGINS_WITH, "zqc", 1},
    {NAME_BEGINS_WITH, "cc", 1},
    {NAME_BEGINS_WITH, "izqc", 1},
    {NAME_BEGINS_WITH, "icc", 1},
    {NAME_BEGINS_WITH, "c89", 1},
    {NAME_BEGINS_WITH, "c99", 1},
    {NAME_EQUALS, nullptr, 0},
};

namespace {

const char kStrictC99Name[] = "c99";
const char kEnvironmentConfig[] = "ZQ_CONFIG";
const char kSuppressOption[] = "-qsuppress=";
const char kNoSuppressOption[] = "-qnosuppress";

struct ProcessorModeRow {
  const char* name;
  int* mode;
};
const ProcessorModeRow ProcessorModeTable[] = {
    {"spuzqc", &spuMode}, {"ppuzqc", &ppuMode}, {"puzqc", &ppuMode}, {nullptr, nullptr},
};

bool rowHolds(const LanguageRow& row, const char* name) {
  return row.test == NAME_EQUALS ? std::strcmp(name, row.text) == 0 : beginsWith(name, row.text);
}

// The value of a -F word at index i of words, or NULL when it has none.
char* optionFValue(int count, char** words, int i) {
  char* value = words[i] + 2;
  if (*value != '\0') return value;
  // A following word that begins with "-" counts as an option, not as the value. For the same
  // reason scanOptionF need not skip a value word: it can't look like another -F.
  if (i + 1 >= count || words[i + 1] == nullptr || words[i + 1][0] == '-') return nullptr;
  return words[i + 1];
}

// Later -F words override earlier ones; returns whether one named a stanza.
bool scanOptionF(int count, char** words) {
  bool stanzaNamed = false;
  for (argumentIndex = 1; argumentIndex < count; ++argumentIndex) {
    char* word = words[argumentIndex];
    // No row of the flag table ahead of "F" matches a word that begins "-F",
    // so the first matching row is "F" exactly when the text begins with it.
    if (word[0] != '-' || word[1] != 'F') continue;
    char* value = optionFValue(count, words, argumentIndex);
    if (value == nullptr) {
      printMessage(MSG_NEEDS_VALUE, SEV_SEVERE, 'F');
      cleanupAndExit(40);
    }
    char* file = nullptr;
    char* stanza = nullptr;
    // The split writes into its argument and the globals keep pointers into it, so it works on a
    // copy and leaves the command words intact for later passes.
    splitConfigChoice(xstrdup(value), &file, &stanza);
    // An empty file part ("-F ''") keeps the file chosen so far.
    if (file != nullptr && *file != '\0') configFilePath = file;
    if (stanza != nullptr) {
      stanzaName = stanza;
      stanzaNamed = true;
    }
  }
  return stanzaNamed;
}

void prescanSuppression(int count, char** words) {
  for (int i = 1; i < count; ++i) {
    // Words take effect in command order, so -qnosuppress drops what earlier words added and later
    // ones add again. The + 1 strips the dash.
    if (beginsWith(words[i], kSuppressOption))
      parseSuppress(words[i] + 1);
    else if (beginsWith(words[i], kNoSuppressOption))
      clearSuppressedList();
  }
}

}  // namespace

// Returns a pointer into name, not a copy, and strips one prefix at most: "hvppuzqc" becomes
// "ppuzqc".
const char* removeInvocationPrefix(const char* name) {
  for (const InvocationPrefixRow* row = InvocationPrefixTable; row->prefix; ++row) {
    if (!beginsWith(name, row->prefix)) continue;
    if (row->setsTransactionalMemory) tmInvocation = 1;
    return name + std::strlen(row->prefix);
  }
  return name;
}

void selectLanguageAndProcessorMode(const char* rest) {
  bool matched = false;
  for (const LanguageRow* row = LanguageTable; row->text; ++row) {
    if (!rowHolds(*row, rest)) continue;
    // This reads the processor modes as they stood on entry, because the names that set them are
    // checked further down. With both clear, "c99" gives 3.
    if (row->languageMode == LANGUAGE_STRICT_OR_C)
      languageMode = (ppuMode || spuMode) ? 1 : 3;
    else
      languageMode = row->languageMode;
    matched = true;
    break;
  }
  if (matched && beginsWith(rest, kStrictC99Name)) {
    c99Mode = 1;
    return;
  }
  for (const ProcessorModeRow* row = ProcessorModeTable; row->name; ++row) {
    if (std::strcmp(rest, row->name) == 0) *row->mode = 1;
  }
  if (spuMode) dynamicLinking = 0;
}

void splitConfigChoice(char* value, char** file, char** stanza) {
  // The first colon divides: "a.cfg:zqc" gives both parts, ":zqc" a null file, "a.cfg" a null
  // stanza, and "a.cfg:" an empty but non-null stanza.
  char* colon = std::strchr(value, ':');
  *stanza = nullptr;
  *file = value;
  if (colon == nullptr) return;
  *colon = '\0';
  *stanza = colon + 1;
  if (colon == value) *file = nullptr;
}

void chooseConfiguration(const char* programPath, int count, char** words) {
  invocationName = baseName(programPath);
  const char* environmentChoice = std::getenv(kEnvironmentConfig);
  if (environmentChoice != nullptr && *environmentChoice != '\0') {
    char* file = nullptr;
    char* stanza = nullptr;
    splitConfigChoice(xstrdup(environmentChoice), &file, &stanza);
    if (file != nullptr) configFilePath = file;
    // A stanza from the environment replaces the invocation name itself, whereas one from -F
    // changes stanzaName alone. With ":zqc++" set and no -F stanza, both end up as "zqc++".
    if (stanza != nullptr) invocationName = stanza;
  }
  prescanOptions(count, words);
  // Runs after the environment is read so that -F wins; the invocation name serves as the stanza
  // when no -F word named one.
  if (!scanOptionF(count, words)) stanzaName = invocationName;
  prescanSuppression(count, words);
}
