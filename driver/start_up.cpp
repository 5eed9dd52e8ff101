// Start-up: from entry through the configuration and its checks, up to the
// command-line walk.
#include "start_up.h"
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "attribute_table.h"
#include "cleanup.h"
#include "command_line.h"
#include "command_display.h"
#include "configuration_attributes.h"
#include "configuration_file.h"
#include "invocation.h"
#include "messages.h"
#include "option_framework.h"
#include "programs.h"
#include "q_options.h"
#include "run_state.h"
#include "run_step.h"
#include "saved_options.h"
#include "support.h"
#include "temp_files.h"

namespace {

const int kDefaultNameMax = 255;
const int kDefaultPathMax = 1023;
const char kOptFileWord[] = "-qoptfile";
const char kListfmtPrefix[] = "-qlistfmt";
const char kSaveOpt[] = "-qsaveopt";
const char kNoSaveOpt[] = "-qnosaveopt";
const char kCatalogVariable[] = "ZQ_MSGCAT";
const char kDefaultCatalogVariable[] = "ZQ_MSGCAT_DFT";
const char kCatalogName[] = "keldmsg.cat";
const char kTestOptionsVariable[] = "__zqC_test_options";
const char kObjectModeVariable[] = "OBJECT_MODE";
const char* const kIntermediatePrefixes[3] = {"zqcW0", "zqcW1", "zqcW2"};
const char kHelpFileCommon[] = "kelpp.txt";
const char kHelpFileSpu[] = "spu.txt";
const char kConfigureTool[] = "kelpp_configure";
const char kGnuVersionFormat[] = "-qgnu_version=%s.%s.%s";
const char kOsVariantFormat[] = "-qosvar=%s.%s.%s";
const char kWordQ32[] = "-q32";
const char kWordQ64[] = "-q64";

struct OsVariantRow {
  const char* value;
  int* variant;
  int setsStaticLink;
};
// The row with a null value ends the scan in applyOsVariant, so new variants go before it. A row
// with 1 in its last field also turns on staticLink when it matches.
const OsVariantRow OsVariantTable[] = {
    {"cellos", &cellOsVariant, 0}, {"hvy", &hvyVariant, 1}, {"hvz", &hvzVariant, 1}, {nullptr, nullptr, 0},
};

// "name=value" into the environment without showing it; the string stays.
void putEnvironment(const char* name, const char* value) { exportVariable(value, name, 0); }

// The remaining arguments become the working vector, a new array, so the
// received vector stays as the user typed it.
void takeRemainingArguments() {
  // The count and the vector are replaced together, then shortened in place, so workingCount
  // always matches the position of the closing NULL.
  commandLineProcessor->getRemainingArguments(workingCount, workingVector);
  workingCount = dropFrameworkWords(workingCount, workingVector);
}

// The last of the two words wins: "-qsaveopt -qnosaveopt" leaves 0. With neither present,
// saveOptRequested keeps the value it had. The scan starts at 1 because word 0 is the command
// name.
void prescanSaveOpt() {
  for (int i = 1; i < workingCount; ++i) {
    if (std::strcmp(workingVector[i], kSaveOpt) == 0) saveOptRequested = 1;
    if (std::strcmp(workingVector[i], kNoSaveOpt) == 0) saveOptRequested = 0;
  }
}

int pathLimit(int name, int fallback) {
  long value = pathconf("/", name);
  // pathconf gives -1 both for an error and for no fixed limit; either one, and 0 as well, takes
  // the fallback.
  return value > 0 ? static_cast<int>(value) : fallback;
}

// A mode that is already known wins over the variable. An unset variable leaves 0, which
// applyAddressMode later turns into 32-bit, while one set to an empty text counts as "any other
// value" and gives 4.
void readObjectMode() {
  if (addressMode != 0) return;
  const char* mode = std::getenv(kObjectModeVariable);
  if (mode == nullptr) return;
  if (std::strcmp(mode, "32") == 0)
    addressMode = 1;
  else if (std::strcmp(mode, "64") == 0)
    addressMode = 2;
  else if (std::strcmp(mode, "32_64") == 0)
    addressMode = 3;
  else
    addressMode = 4;
}

// The default of 32-bit is set without adding a word; only a mode that was already 1 or 2 passes
// "-q32" or "-q64" on to the C front end and the interprocedural link. Modes 3 and 4 pass through
// unchanged and add nothing.
void applyAddressMode() {
  if (addressMode == 0) {
    addressMode = 1;
    return;
  }
  if (addressMode != 1 && addressMode != 2) return;
  const char* word = addressMode == 2 ? kWordQ64 : kWordQ32;
  addCopyToOptionList(PROG_C_FRONT_END, word);
  addCopyToOptionList(PROG_IPA_LINK, word);
}

void setMessageAndHelpPaths() {
  std::string directory = defaultMessageDirectory;
  defaultCatalogPath = xstrdup(directory + "/" + kCatalogName);
  // Replaces the value startUp exported under this name, which was made before the configuration
  // could name a message directory.
  putEnvironment(kDefaultCatalogVariable, defaultCatalogPath);
  // Must come before the two uses of this table entry below, so that the path and the bare name of
  // the second help file agree.
  if (spuMode) ToolPathTable[TOOL_HELP_FILE] = kHelpFileSpu;
  helpFilePaths[0] = xstrdup(directory + "/" + kHelpFileCommon);
  helpFilePaths[1] = xstrdup(directory + "/" + ToolPathTable[TOOL_HELP_FILE]);
  helpFileNames[0] = kHelpFileCommon;
  helpFileNames[1] = ToolPathTable[TOOL_HELP_FILE];
}

void checkModesConfigure() {
  if (modesConfigure != nullptr &&
      (std::strcmp(modesConfigure, "32") == 0 || std::strcmp(modesConfigure, "32_64") == 0))
    return;
  // Reached when the attribute is absent or is neither "32" nor "32_64"; the run ends here with
  // status 41.
  printMessage(MSG_CONFIG_BAD, SEV_SEVERE, configFilePath);
  printMessage(MSG_CONFIGURE_TOOL, SEV_SEVERE, kConfigureTool);
  cleanupAndExit(41);
}

char* formatThree(const char* format, const char* a, const char* b, const char* c) {
  // The first call only measures. Its result leaves out the closing zero byte:
  // "-qgnu_version=4.1.2" measures 19 and needs 20 bytes.
  int length = std::snprintf(nullptr, 0, format, a, b, c);
  char* text = static_cast<char*>(xmalloc(length + 1));
  std::snprintf(text, length + 1, format, a, b, c);
  return text;
}

void checkGccVersion() {
  const char* const* parts = gccVersionParts;
  if (parts[0] == nullptr || parts[1] == nullptr || parts[2] == nullptr) return;
  int major = std::atoi(parts[0]);
  int minor = std::atoi(parts[1]);
  // Accepts 3.2 to 3.5 and 4.0 to 4.4. Anything else, such as 4.5.1, gets only a warning, and its
  // version is still passed to the front end below. All three parts must be known, or the check
  // and the option are both skipped.
  bool supported = (major == 3 && minor >= 2 && minor <= 5) || (major == 4 && minor <= 4);
  if (!supported) printMessage(MSG_GCC_VERSION, SEV_WARNING);
  addToOptionList(PROG_C_FRONT_END, formatThree(kGnuVersionFormat, parts[0], parts[1], parts[2]));
}

void applyOsVariant() {
  const char* variant = attributeValueOf<attributeRow("os_variant")>();
  if (variant == nullptr) return;
  for (const OsVariantRow* row = OsVariantTable; row->value; ++row) {
    if (std::strcmp(variant, row->value) != 0) continue;
    *row->variant = 1;
    if (row->setsStaticLink) staticLink = 1;
  }
  const char* major = attributeValueOf<attributeRow("os_major")>();
  const char* minor = attributeValueOf<attributeRow("os_minor")>();
  // The variant's flags above are set even when the option cannot be built. In turn, a variant not
  // in the table sets no flag but still goes into the option.
  if (major == nullptr || minor == nullptr) return;
  char* option = formatThree(kOsVariantFormat, variant, major, minor);
  addToOptionList(PROG_C_FRONT_END, option);
  addCopyToOptionList(PROG_IPA_LINK, option);
  // Moves whatever word is last in the list, so nothing may be added to the front end's list
  // between the append above and this call.
  moveLastToFront(PROG_C_FRONT_END);
}

}  // namespace

void readConfiguration(DriverCommandLineProcessor& processor) {
  loadStanzaAttributes(stanzaName);
  scanStanzaOptions();
  int count = 0;
  char** words = splitStanzaOptions(&count);
  processor.process(count, words, 3);
  recordOptionFiles(processor);
  joinWords(words, count);
  applyConfiguration();
  applyConfiguredOptions();
  applyConfigurationAfterOptions();
  // Repeats the export made in startUp, now that the stanza's attributes and options have been
  // applied and may name other tools.
  exportToolEnvironment();
}

// Compacts the array in place and keeps the order. The array needs room for count + 1 pointers,
// since with nothing dropped the NULL goes to words[count]. "-qoptfile" must match whole,
// "-qlistfmt" only as a prefix: of "cc -qoptfile -c -qlistfmt=x" the words "cc -c" stay and 2 is
// returned.
int dropFrameworkWords(int count, char** words) {
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    if (std::strcmp(words[i], kOptFileWord) == 0 || beginsWith(words[i], kListfmtPrefix)) continue;
    words[kept++] = words[i];
  }
  words[kept] = nullptr;
  return kept;
}

void startUp(int argc, char** argv) {
  // Held from before the first temporary file on, and handled from before
  // the first options file is read (which may be a FIFO that never opens).
  holdInterruptSignals();
  installInterruptHandlers();
  // Before any file is opened: a closed standard stream must not hand its
  // descriptor to a temporary file.
  ensureStandardStreams();
  commandName = argv[0] ? argv[0] : "";
  createCommandLineProcessor(argc, argv);
  recordOptionFiles(*commandLineProcessor);
  takeRemainingArguments();
  putEnvironment(kCatalogVariable, kCatalogName);
  putEnvironment(kDefaultCatalogVariable, defaultCatalogPath);
  prescanSaveOpt();
  nameMax = pathLimit(_PC_NAME_MAX, kDefaultNameMax);
  pathMax = pathLimit(_PC_PATH_MAX, kDefaultPathMax);
  initializeOptionLists();
  readLinkerEnvironment();
  exportToolEnvironment();
  testOptions = std::getenv(kTestOptionsVariable);
  // Named now, made once the walk has shown whether anything will run.
  for (int i = 0; i < 3; ++i) intermediateFiles[i] = nameTempFile(kIntermediatePrefixes[i]);
  readObjectMode();
  // Needs the working vector without the framework's words, so it comes after
  // takeRemainingArguments.
  chooseConfiguration(commandName, workingCount, workingVector);
}

void readAndCheckConfiguration() {
  const char* rest = removeInvocationPrefix(stanzaName);
  readConfiguration(*commandLineProcessor);
  selectLanguageAndProcessorMode(rest);
  applyAddressMode();
  // Cleared only after the stanza's options have been processed, so messages about them still take
  // the configuration variants, while those of the checks below do not.
  parsingConfigurationOptions = 0;
  setMessageAndHelpPaths();
  checkModesConfigure();
  checkGccVersion();
  applyOsVariant();
}

void saveOptionsIfRequested() {
  if (saveOptRequested) writeSaveOptFiles(*commandLineProcessor);
}

// Creates files under the names startUp chose, so it must run after startUp.
void makeKeptIntermediateFiles() {
  if (keepTemporaries) makeIntermediateFiles();
}
