// Process-wide state of the run, and the stages of main: start-up, the
// configuration checks, settling the request, the source loops, the link
// decision and the end.
#include "run_state.h"
#include <unistd.h>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "assemble_steps.h"
#include "cleanup.h"
#include "command_line.h"
#include "compile_steps.h"
#include "configuration_attributes.h"
#include "configuration_file.h"
#include "help_version.h"
#include "install_paths.h"
#include "invocation.h"
#include "link_step.h"
#include "listing_reports.h"
#include "messages.h"
#include "optimization.h"
#include "option_framework.h"
#include "output_names.h"
#include "programs.h"
#include "q_options.h"
#include "run_step.h"
#include "saved_options.h"
#include "template_directory.h"
#include "template_registry.h"

int nameMax = 255;
int pathMax = 1023;
const char* testOptions = nullptr;
char* intermediateFiles[3] = {nullptr, nullptr, nullptr};
int saveOptRequested = 0;
char* defaultCatalogPath = const_cast<char*>("/exe/default_msg/keldmsg.cat");
const char* helpFilePaths[3] = {nullptr, nullptr, nullptr};
const char* helpFileNames[3] = {nullptr, nullptr, nullptr};
int parsingConfigurationOptions = 1;

char* currentSource = nullptr;
int assemblyProduced = 0;
int backEndInvokesDis = 1;
int preprocessingAssembler = 0;
char* asmPreprocessTemp = nullptr;
char* asmPreprocessOutput = nullptr;
int redirectStdout = 0;

int workingCount = 0;
char** workingVector = nullptr;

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
const char kHelpFileDriver[] = "kel.txt";
const char kHelpFileSpu[] = "spu.txt";
const char kConfigureTool[] = "kelpp_configure";
const char kGnuVersionFormat[] = "-qgnu_version=%s.%s.%s";
const char kOsVariantFormat[] = "-qosvar=%s.%s.%s";
const char* const kGnuAttributes[3] = {"__GNUC__", "__GNUC_MINOR__", "__GNUC_PATCHLEVEL__"};

const char kWordQ32[] = "-q32";
const char kWordQ64[] = "-q64";
const char kAliasGlobal[] = "-qalias=global";
const char kWordS[] = "-S";
const char kSflag[] = "-qxflag=sflag";
const char kWordO2[] = "-O2";
const char kWordC[] = "-C";
const char kListerNameFormatDebug[] = "-qdebug=listername=";
const char kListerNameFormat[] = "-qlistername=";
const char kAsmPreprocessPrefix[] = "zqcS0";

struct OsVariantRow {
  const char* value;
  int* variant;
  int setsStaticLink;
};
const OsVariantRow OsVariantTable[] = {
    {"cellos", &cellOsVariant, 0}, {"hvy", &hvyVariant, 1}, {"hvz", &hvzVariant, 1}, {nullptr, nullptr, 0},
};

// Assembler options by address mode, PPU mode and the cellos variant
// (-1: either), appended before each ".S" and ".s" file.
struct AssemblerOptionRow {
  int addressMode;
  int ppu;
  int cellOs;
  const char* words[4];
};
const AssemblerOptionRow AssemblerOptionTable[] = {
    {1, 1, 1, {"-a64", "-mcelloslv2", nullptr}},
    {1, 1, 0, {"-a32", "-mcell", "-maltivec", nullptr}},
    {1, 0, 1, {"-a64", "-mppc64", "-many", nullptr}},
    {1, 0, 0, {"-a32", "-mppc64", "-many", nullptr}},
    {2, 1, -1, {"-a64", "-mcell", "-maltivec", nullptr}},
    {2, 0, -1, {"-a64", "-mppc64", "-many", nullptr}},
};

bool given(int row) { return optionCount(row) > 0; }

bool beginsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

char* joined(const std::string& text) { return xstrdup(text.c_str()); }

// "name=value" into the environment without showing it; the string stays.
void putEnvironment(const char* name, const char* value) {
  if (putenv(joined(std::string(name) + "=" + value)) != 0) {
    printMessage(MSG_NO_MEMORY, SEV_SEVERE);
    cleanupAndExit(250);
  }
}

void addWord(int list, const char* word) { addToOptionList(list, xstrdup(word)); }

// The newest entry of a list becomes its first; the others move back one.
void moveLastToFront(int list) {
  OptionList& options = optionLists[list];
  if (options.count < 2) return;
  char* last = options.items[options.count - 1];
  std::memmove(options.items + 1, options.items, (options.count - 1) * sizeof(char*));
  options.items[0] = last;
}

void raiseExitStatus(int status) {
  if (status > exitStatus) exitStatus = status;
}

// Step 3: the remaining arguments become the working vector, a new array,
// so the received vector stays as the user typed it.
void takeRemainingArguments() {
  commandLineProcessor->getRemainingArguments(workingCount, workingVector);
  workingCount = dropFrameworkWords(workingCount, workingVector);
}

void prescanSaveOpt() {
  for (int i = 1; i < workingCount; ++i) {
    if (std::strcmp(workingVector[i], kSaveOpt) == 0) saveOptRequested = 1;
    if (std::strcmp(workingVector[i], kNoSaveOpt) == 0) saveOptRequested = 0;
  }
}

int pathLimit(int name, int fallback) {
  long value = pathconf("/", name);
  return value > 0 ? static_cast<int>(value) : fallback;
}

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

// A signal ignored at start (a background job's SIGINT) stays ignored.
void installInterruptHandlers() {
  const int signals[] = {SIGHUP, SIGINT, SIGQUIT};
  for (int sig : signals) {
    void (*previous)(int) = std::signal(sig, SIG_IGN);
    if (previous != SIG_IGN && previous != SIG_ERR) std::signal(sig, handleInterruptSignal);
  }
}

void applyAddressMode() {
  if (addressMode == 0) {
    addressMode = 1;
    return;
  }
  if (addressMode != 1 && addressMode != 2) return;
  const char* word = addressMode == 2 ? kWordQ64 : kWordQ32;
  addWord(PROG_C_FRONT_END, word);
  addWord(PROG_IPA_LINK, word);
}

void setMessageAndHelpPaths() {
  const char* configured = attributeValue("defaultmsg");
  std::string directory = configured ? configured : ZQ_DEFAULT_MSG_DIR;
  defaultCatalogPath = joined(directory + "/" + kCatalogName);
  putEnvironment(kDefaultCatalogVariable, defaultCatalogPath);
  if (spuMode) ToolPathTable[TOOL_HELP_FILE] = kHelpFileSpu;
  helpFilePaths[0] = joined(directory + "/" + kHelpFileCommon);
  helpFilePaths[1] = joined(directory + "/" + (spuMode ? kHelpFileSpu : kHelpFileDriver));
  helpFileNames[0] = kHelpFileCommon;
  helpFileNames[1] = ToolPathTable[TOOL_HELP_FILE];
}

void checkModesConfigure() {
  const char* modes = attributeValue("modes_configure");
  if (modes != nullptr && (std::strcmp(modes, "32") == 0 || std::strcmp(modes, "32_64") == 0)) return;
  printMessage(MSG_CONFIG_BAD, SEV_SEVERE, configFilePath);
  printMessage(MSG_CONFIGURE_TOOL, SEV_SEVERE, kConfigureTool);
  cleanupAndExit(41);
}

char* formatThree(const char* format, const char* a, const char* b, const char* c) {
  int length = std::snprintf(nullptr, 0, format, a, b, c);
  char* text = static_cast<char*>(xmalloc(length + 1));
  std::snprintf(text, length + 1, format, a, b, c);
  return text;
}

void checkGccVersion() {
  const char* parts[3];
  for (int i = 0; i < 3; ++i) {
    parts[i] = attributeValue(kGnuAttributes[i]);
    if (parts[i] == nullptr) return;
  }
  int major = std::atoi(parts[0]);
  int minor = std::atoi(parts[1]);
  bool supported = (major == 3 && minor >= 2 && minor <= 5) || (major == 4 && minor <= 4);
  if (!supported) printMessage(MSG_GCC_VERSION, SEV_WARNING);
  addToOptionList(PROG_C_FRONT_END, formatThree(kGnuVersionFormat, parts[0], parts[1], parts[2]));
}

void applyOsVariant() {
  const char* variant = attributeValue("os_variant");
  if (variant == nullptr) return;
  for (const OsVariantRow* row = OsVariantTable; row->value; ++row) {
    if (std::strcmp(variant, row->value) != 0) continue;
    *row->variant = 1;
    if (row->setsStaticLink) staticLink = 1;
  }
  const char* major = attributeValue("os_major");
  const char* minor = attributeValue("os_minor");
  if (major == nullptr || minor == nullptr) return;
  char* option = formatThree(kOsVariantFormat, variant, major, minor);
  addToOptionList(PROG_C_FRONT_END, option);
  addToOptionList(PROG_IPA_LINK, xstrdup(option));
  moveLastToFront(PROG_C_FRONT_END);
}

void exportConfigurationChoice() {
  exportVariable(joined(std::string(configFilePath) + ":" + stanzaName), "ZQ_CONFIG", 1);
  if (userConfigFilePath != nullptr) exportVariable(userConfigFilePath, "ZQC_USR_CONFIG", 1);
}

void warnAboutOutputWithSeveralSources() {
  if (outputFile == nullptr) return;
  if (given(ROW_c) && !given(ROW_S)) {
    int sources = 0;
    for (int kind = KIND_CPP; kind <= KIND_ASM; ++kind) sources += fileLists[kind].count;
    if (sources > 1) {
      printMessage(MSG_C_WITH_O, SEV_WARNING);
      outputFile = nullptr;
    }
  } else if (given(ROW_S) && fileLists[KIND_CPP].count + fileLists[KIND_C].count > 1) {
    printMessage(MSG_S_WITH_O, SEV_WARNING, "-S", "-o", "-o");
    outputFile = nullptr;
  }
}

bool noInputGiven() {
  int inputs = fileLists[KIND_CPP].count + fileLists[KIND_C].count + fileLists[KIND_ASM].count +
               fileLists[KIND_LINK_INPUT].count;
  return static_cast<unsigned>(inputs) == optionDerivedCount[KIND_LINK_INPUT];
}

void refuseBadObjectMode() {
  if (addressMode == 3) {
    printMessage(MSG_OBJECT_MODE_BOTH, SEV_SEVERE);
    cleanupAndExit(40);
  }
  if (addressMode == 4) {
    printMessage(MSG_OBJECT_MODE_BAD, SEV_SEVERE);
    cleanupAndExit(40);
  }
}

unsigned requestedReportKinds(bool* html) {
  auto& repository = commandLineProcessor->repository();
  unsigned htmlKinds = 0;
  unsigned xmlKinds = 0;
  repository.beforeAccess();
  if (repository.getHtmlTransforms()) htmlKinds |= 2;
  repository.beforeAccess();
  if (repository.getHtmlData()) htmlKinds |= 4;
  repository.beforeAccess();
  if (repository.getHtmlPdf()) htmlKinds |= 8;
  repository.beforeAccess();
  if (repository.getHtmlInlines()) htmlKinds |= 1;
  repository.beforeAccess();
  if (repository.getXmlTransforms()) xmlKinds |= 2;
  repository.beforeAccess();
  if (repository.getXmlData()) xmlKinds |= 4;
  repository.beforeAccess();
  if (repository.getXmlPdf()) xmlKinds |= 8;
  repository.beforeAccess();
  if (repository.getXmlInlines()) xmlKinds |= 1;
  *html = htmlKinds != 0;
  return htmlKinds | xmlKinds;
}

void startLister(bool html) {
  listerProcess = new ListerProcess(ToolPathTable[TOOL_LIST], ToolPathTable[TOOL_XSLT],
                                    ToolPathTable[TOOL_TRANSFORMS], ToolPathTable[TOOL_LISTLIBS], html,
                                    ToolPathTable[TOOL_GENHTML]);
  const char* name = listerProcess->getName();
  listerConnection = new ListerConnection(name);
  exportVariable(name, "ZQ_LISTER_NAME", 1);
  const int debugLists[] = {PROG_C_FRONT_END, PROG_IPA_COMPILE, PROG_IPA_LINK};
  for (int list : debugLists) addToOptionList(list, joined(std::string(kListerNameFormatDebug) + name));
  const int nameLists[] = {PROG_C_FRONT_END, PROG_BACK_END, PROG_IPA_COMPILE, PROG_IPA_LINK};
  for (int list : nameLists) addToOptionList(list, joined(std::string(kListerNameFormat) + name));
}

bool producesAssemblyOnly() {
  return given(ROW_S) && !given(ROW_P) && !given(ROW_E) && !syntaxOnly;
}

// Loops A and C: one C++ or C source at a time.
void compileSources(int kind, int (*compile)(char*), unsigned reportKinds) {
  for (int i = 0; i < fileLists[kind].count; ++i) {
    char* source = fileLists[kind].items[i];
    currentSource = source;
    if (given(ROW_S) && !given(ROW_P) && !given(ROW_E)) addWord(PROG_C_FRONT_END, kWordS);
    createAsmObjectList();
    if (backEndInvokesDis) {
      char* dis = resolveProgramPath(const_cast<char*>(ToolPathTable[TOOL_DIS]), PROG_DISASSEMBLER);
      // Without a disassembler path there is no command to hand the back end.
      if (dis != nullptr) exportVariable(buildDisassemblerCommandString(dis, source), "ZQ_DIS", 1);
    }
    ListingBase* report = createListingReport(reportKinds, *commandLineProcessor, source);
    int status = compile(source);
    noteStepStatus(status);
    linkAsmObjectFiles(asmObjectListFile, source, status);
    asmObjectListFile = nullptr;
    if (status == 0 && producesAssemblyOnly()) {
      if (backEndInvokesDis || spuMode)
        assemblyProduced = 1;
      else
        raiseExitStatus(runDisassembler(source));
    }
    cleanupSourceTemporaries();
    delete report;
  }
}

void recompileRegistryTemplates() {
  if (registryRecompileAfterCpp && templateRegistryFile != nullptr && templateRecompile &&
      templateInstantiation)
    raiseExitStatus(handleTemplateRegistryRecompile());
}

// Loop E: each ".S" file is preprocessed by the C front end, then assembled.
void preprocessAndAssemble() {
  bool preprocessOnly = given(ROW_P) || given(ROW_E);
  for (int i = 0; i < fileLists[KIND_ASM_PREPROCESS].count; ++i) {
    char* source = fileLists[KIND_ASM_PREPROCESS].items[i];
    preprocessingAssembler = 1;
    asmPreprocessTemp = makeTempFile(kAsmPreprocessPrefix);
    asmPreprocessOutput = preprocessedAssemblerName(source, asmPreprocessTemp ? asmPreprocessTemp : "",
                                                    given(ROW_P) && !given(ROW_E));
    redirectStdout = given(ROW_E) ? 0 : 1;
    int status = compileCSource(source);
    redirectStdout = 0;
    if (!spuMode) appendAssemblerModeOptions();
    if (!preprocessOnly && !syntaxOnly && status == 0) status = runAssembler(source);
    preprocessingAssembler = 0;
    if (!preprocessOnly) removeFile(asmPreprocessOutput);
    removeFile(asmPreprocessTemp);
    // Each file's listing pieces go now; only the last would be left otherwise.
    removeListingPieces();
    raiseExitStatus(status);
  }
}

// Loop F: the ".s" files.
void assembleSources() {
  for (int i = 0; i < fileLists[KIND_ASM].count; ++i) {
    if (!spuMode) appendAssemblerModeOptions();
    raiseExitStatus(runAssembler(fileLists[KIND_ASM].items[i]));
  }
}

}  // namespace

int dropFrameworkWords(int count, char** words) {
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    if (std::strcmp(words[i], kOptFileWord) == 0 || beginsWith(words[i], kListfmtPrefix)) continue;
    words[kept++] = words[i];
  }
  words[kept] = nullptr;
  return kept;
}

char* preprocessedAssemblerName(const char* source, const char* temp, int keepInCurrentDirectory) {
  if (keepInCurrentDirectory) return replaceSuffix(source, "i");
  return joined(std::string(temp) + ".s");
}

void appendAssemblerModeOptions() {
  for (const AssemblerOptionRow& row : AssemblerOptionTable) {
    if (row.addressMode != addressMode || row.ppu != (ppuMode ? 1 : 0)) continue;
    if (row.cellOs >= 0 && row.cellOs != (cellOsVariant ? 1 : 0)) continue;
    for (const char* const* word = row.words; *word; ++word) addWord(PROG_ASSEMBLER, *word);
    return;
  }
}

void startUp(int argc, char** argv) {
  // Before any file is opened: a closed standard stream must not hand its
  // descriptor to a temporary file.
  ensureStandardStreams();
  commandName = argv[0] ? argv[0] : "";
  std::setlocale(LC_ALL, "");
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
  for (int i = 0; i < 3; ++i) intermediateFiles[i] = makeTempFile(kIntermediatePrefixes[i]);
  readObjectMode();
  installInterruptHandlers();
  chooseConfiguration(commandName, workingCount, workingVector);
}

void readAndCheckConfiguration() {
  const char* rest = removeInvocationPrefix(stanzaName);
  readConfiguration(*commandLineProcessor);
  selectLanguageAndProcessorMode(rest);
  applyAddressMode();
  parsingConfigurationOptions = 0;
  setMessageAndHelpPaths();
  checkModesConfigure();
  checkGccVersion();
  applyOsVariant();
}

void saveOptionsIfRequested(int argc, char** argv) {
  // The files record the arguments as the user typed them.
  if (saveOptRequested) writeSaveOptFiles(argc, argv, *commandLineProcessor);
}

unsigned settleRequest() {
  if (ipaRequested) {
    addWord(PROG_C_FRONT_END, kAliasGlobal);
    moveLastToFront(PROG_C_FRONT_END);
  }
  if (hvzVariant && addressMode == 1) {
    printMessage(MSG_HVZ_32, SEV_SEVERE, kWordQ32);
    cleanupAndExit(40);
  }
  if (given(ROW_V)) {
    CommandDisplayHook = showCommandShell;
    FlagOptionTable[ROW_v].count = 1;
  }
  exportConfigurationChoice();
  const char* linkerScript = attributeValue("ldscript_opt");
  if (ipaOverlay && ipaRequested && linkerScript != nullptr)
    exportVariable(linkerScript, "ZQ_LINKER_SCRIPT", 1);
  if (!ipaRequested && (pdf1Requested || pdf2Requested) &&
      (optimizationLevel > 1 || hotRequested || smpRequested || hardwareTransactionalMemory))
    ipaRequested = 1;
  if (given(ROW_S)) {
    addWord(PROG_IPA_COMPILE, kWordS);
    addWord(PROG_IPA_LINK, kWordS);
    if (spuMode || backEndInvokesDis) {
      addWord(PROG_BACK_END, kSflag);
      addWord(PROG_IPA_COMPILE, kSflag);
    }
  }
  if (versionRequested) printVersionAndExit();
  if (languageMode == 0) {
    const char* crt = ToolPathTable[TOOL_CRT];
    if ((crt != nullptr && *crt == '\0') || beginsWith(stanzaName, "zqC")) languageMode = 2;
  }
  if (!given(ROW_E) && !given(ROW_hash) && access("./", W_OK) != 0)
    printMessage(MSG_DIRECTORY_NOT_WRITABLE, SEV_WARNING);
  ++objectsRemovable;
  warnAboutOutputWithSeveralSources();
  if (noInputGiven() && exitStatus == 0) {
    showHelpText(helpFileNames, helpFilePaths);
    exitStatus = 249;
  }
  refuseBadObjectMode();
  if ((ipaRequested || hotRequested || smpRequested) && optimizationLevel <= 1)
    addWord(PROG_C_FRONT_END, kWordO2);
  propagateReportOption();
  bool html = false;
  unsigned reportKinds = requestedReportKinds(&html);
  if (reportKinds != 0) startLister(html);
  if (keepComments) addWord(PROG_C_FRONT_END, kWordC);
  return reportKinds;
}

void runSourceLoops(unsigned reportKinds) {
  compileSources(KIND_CPP, compileCppSource, reportKinds);
  recompileRegistryTemplates();
  compileSources(KIND_C, compileCSource, reportKinds);
  // The walk takes "upc" for an unknown suffix, so the UPC list stays empty.
  if (!given(ROW_S)) preprocessAndAssemble();
  if (!given(ROW_S) && !given(ROW_E) && !given(ROW_P) && !syntaxOnly) assembleSources();
}

void linkIfRequested(unsigned reportKinds) {
  if (given(ROW_c) || given(ROW_E) || given(ROW_P) || syntaxOnly) return;
  if (given(ROW_S) && !(ipaRequested && !assemblyProduced)) return;
  if (exitStatus != 0 || fileLists[KIND_LINK_INPUT].count == 0) return;
  ListingBase** report = static_cast<ListingBase**>(xmalloc(sizeof(ListingBase*)));
  *report = nullptr;
  int status = buildAndRunLink(report, reportKinds, *commandLineProcessor);
  delete *report;
  std::free(report);
  raiseExitStatus(status);
  if (exitStatus != 0) objectsRemovable = 0;
  if (!ipaRequested && exitStatus == 0 && !given(ROW_hash)) stripIpaSections();
}

void endRun() {
  if (tempincSizeTable != nullptr) destroyHashTable(tempincSizeTable);
  if ((given(ROW_c) || given(ROW_S)) && unknownSuffixSeen && exitStatus == 0) exitStatus = 1;
  cleanupAndExit(exitStatus);
}
