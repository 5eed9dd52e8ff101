// The request once the command line is walked: settling, the source loops,
// the link decision and the end of the run.
#include "request.h"
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include "assemble_steps.h"
#include "attribute_table.h"
#include "cleanup.h"
#include "command_display.h"
#include "command_line.h"
#include "compile_steps.h"
#include "configuration_attributes.h"
#include "configuration_file.h"
#include "help_version.h"
#include "link_step.h"
#include "listing_reports.h"
#include "messages.h"
#include "optimization.h"
#include "option_framework.h"
#include "output_names.h"
#include "programs.h"
#include "q_options.h"
#include "run_state.h"
#include "support.h"
#include "temp_files.h"
#include "template_directory.h"
#include "template_registry.h"

namespace {

const char kWordQ32[] = "-q32";
const char kAliasGlobal[] = "-qalias=global";
const char kWordS[] = "-S";
const char kSflag[] = "-qxflag=sflag";
const char kWordO2[] = "-O2";
const char kWordC[] = "-C";
const char kListerNameFormatDebug[] = "-qdebug=listername=";
const char kListerNameFormat[] = "-qlistername=";
const char kAsmPreprocessPrefix[] = "zqcS0";

// Assembler options by address mode, PPU mode and the cellos variant
// (-1: either), appended before each ".S" and ".s" file.
struct AssemblerOptionRow {
  int addressMode;
  int ppu;
  int cellOs;
  // A row holds at most three words, because appendAssemblerModeOptions walks the array until it
  // meets nullptr and the last slot has to stay free for it.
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

// Under -v the step programs show the commands they run themselves, in the
// driver's display form; without it they show nothing.
const char* const kStepDisplayVariable = "ZQ_STEP_DISPLAY";

// Reads verboseRun, so settleRequest turns that flag on for shellDisplay before it calls this.
void exportStepDisplay() {
  if (verboseRun)
    exportVariable(shellDisplay ? "shell" : "exec", kStepDisplayVariable, 0);
  else
    removeSetting(kStepDisplayVariable);
}

void exportConfigurationChoice() {
  // The value is path and stanza joined by a colon: /a/b.cfg with stanza zqC becomes /a/b.cfg:zqC.
  exportVariable(joinTexts({configFilePath, ":", stanzaName}), "ZQ_CONFIG", 1);
  if (userConfigFilePath != nullptr) exportVariable(userConfigFilePath, "ZQC_USR_CONFIG", 1);
}

// One -o name cannot serve several results, so the name is dropped with a warning and the run goes
// on. With -c alone the whole range of source kinds counts, so three sources give 3 > 1 and clear
// it. Once -S is given, also beside -c, only C++ and C sources count.
void warnAboutOutputWithSeveralSources() {
  if (outputFile == nullptr) return;
  if (optionGiven(ROW_c) && !optionGiven(ROW_S)) {
    int sources = 0;
    for (int kind = KIND_CPP; kind <= KIND_ASM; ++kind) sources += fileLists[kind].count;
    if (sources > 1) {
      printMessage(MSG_C_WITH_O, SEV_WARNING);
      outputFile = nullptr;
    }
  } else if (optionGiven(ROW_S) && fileLists[KIND_CPP].count + fileLists[KIND_C].count > 1) {
    printMessage(MSG_S_WITH_O, SEV_WARNING, "-S", "-o", "-o");
    outputFile = nullptr;
  }
}

// Link inputs that came from options do not count as files the user named. With two such inputs
// and no source, both sides are 2 and the request is taken as empty; adding one C source makes it
// 3 against 2.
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

// The report contents of -qlistfmt, HTML group first: each query, its bit in
// the mask, and whether it asks for HTML.
using ReportRepository = VelmorCompilers::OptionProcessors::Version6::CandCPPOptionsRepository;
// The same bit stands for the same content in both formats, so asking for a report as HTML and as
// XML sets it once. Format is kept apart in the html flag.
struct ReportQuery {
  bool (*asked)(ReportRepository& repository);
  unsigned kind;
  bool html;
};
const ReportQuery ReportQueries[] = {
    {[](ReportRepository& r) { return r.getHtmlTransforms().getValue(); }, 2, true},
    {[](ReportRepository& r) { return r.getHtmlData().getValue(); }, 4, true},
    {[](ReportRepository& r) { return r.getHtmlPdf().getValue(); }, 8, true},
    {[](ReportRepository& r) { return r.getHtmlInlines().getValue(); }, 1, true},
    {[](ReportRepository& r) { return r.getXmlTransforms().getValue(); }, 2, false},
    {[](ReportRepository& r) { return r.getXmlData().getValue(); }, 4, false},
    {[](ReportRepository& r) { return r.getXmlPdf().getValue(); }, 8, false},
    {[](ReportRepository& r) { return r.getXmlInlines().getValue(); }, 1, false},
};

// Collects the bits with OR. XML data and HTML pdf together give 4 | 8 = 12, and a single HTML
// query is enough to set *html. A result of 0 means no report was asked for, and then
// settleRequest starts no lister.
unsigned requestedReportKinds(bool* html) {
  ReportRepository& repository = commandLineProcessor->repository();
  unsigned kinds = 0;
  *html = false;
  for (const ReportQuery& query : ReportQueries) {
    repository.beforeAccess();
    if (!query.asked(repository)) continue;
    kinds |= query.kind;
    if (query.html) *html = true;
  }
  return kinds;
}

// False when the lister cannot be reached: the run goes on without reports.
bool startLister(bool html) {
  listerProcess = new ListerProcess(ToolPathTable[TOOL_LIST], ToolPathTable[TOOL_XSLT],
                                    ToolPathTable[TOOL_TRANSFORMS], ToolPathTable[TOOL_LISTLIBS], html,
                                    ToolPathTable[TOOL_GENHTML]);
  const char* name = listerProcess->getName();
  // Nothing is exported or added to an option list before the connection stands, so after a
  // failure no step is told the name of a lister that cannot be reached.
  if (!connectToLister(name)) return false;
  exportVariable(name, "ZQ_LISTER_NAME", 1);
  const int debugLists[] = {PROG_C_FRONT_END, PROG_IPA_COMPILE, PROG_IPA_LINK};
  // The joined std::string is a temporary that dies at the end of the statement, so the list is
  // given a heap copy.
  for (int list : debugLists) addToOptionList(list, xstrdup(std::string(kListerNameFormatDebug) + name));
  const int nameLists[] = {PROG_C_FRONT_END, PROG_BACK_END, PROG_IPA_COMPILE, PROG_IPA_LINK};
  for (int list : nameLists) addToOptionList(list, xstrdup(std::string(kListerNameFormat) + name));
  return true;
}

bool producesAssemblyOnly() {
  return optionGiven(ROW_S) && !optionGiven(ROW_P) && !optionGiven(ROW_E) && !syntaxOnly;
}

// Loops A and C: one C++ or C source at a time.
void compileSources(int kind, int (*compile)(char*), unsigned reportKinds) {
  for (int i = 0; i < fileLists[kind].count; ++i) {
    char* source = fileLists[kind].items[i];
    currentSource = source;
    // Added again for each source, inside the loop, and left out when -P or -E stops the work at
    // preprocessing.
    if (optionGiven(ROW_S) && !optionGiven(ROW_P) && !optionGiven(ROW_E)) addCopyToOptionList(PROG_C_FRONT_END, kWordS);
    createAsmObjectList();
    if (backEndInvokesDis) {
      char* dis = resolveProgramPath(const_cast<char*>(ToolPathTable[TOOL_DIS]), PROG_DISASSEMBLER);
      // Without a disassembler path there is no command to hand the back end.
      if (dis != nullptr) exportVariable(buildDisassemblerCommandString(dis, source), "ZQ_DIS", 1);
    }
    ListingBase* report = createListingReport(reportKinds, *commandLineProcessor, source);
    int status = compile(source);
    noteStepStatus(status);
    // Called after a failed compile too; the status is passed along so the callee can tell. The
    // list pointer is then cleared, and createAsmObjectList runs anew for the next source.
    linkAsmObjectFiles(asmObjectListFile, source, status);
    asmObjectListFile = nullptr;
    if (status == 0 && producesAssemblyOnly()) {
      // When the back end runs the disassembler itself, or in SPU mode, the compile has already
      // delivered the assembly. The flag records this for linkIfRequested, which otherwise still
      // links an IPA request under -S.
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
  // With -P or -E the preprocessed text is itself the result, so the assembler is not run and the
  // output is not removed below.
  bool preprocessOnly = optionGiven(ROW_P) || optionGiven(ROW_E);
  // No listing is made for a ".S" file, also when a step dies: its pieces
  // must not be assembled into the listing of the last C or C++ source.
  currentSource = nullptr;
  for (int i = 0; i < fileLists[KIND_ASM_PREPROCESS].count; ++i) {
    char* source = fileLists[KIND_ASM_PREPROCESS].items[i];
    preprocessingAssembler = 1;
    asmPreprocessTemp = makeTempFile(kAsmPreprocessPrefix);
    asmPreprocessOutput = preprocessedAssemblerName(source, asmPreprocessTemp,
                                                    optionGiven(ROW_P) && !optionGiven(ROW_E));
    // Standard output is left alone only for -E. The flag goes back to 0 right after the compile,
    // so that it does not affect later steps.
    redirectStdout = optionGiven(ROW_E) ? 0 : 1;
    int status = compileCSource(source);
    redirectStdout = 0;
    if (!spuMode) appendAssemblerModeOptions();
    if (!preprocessOnly && !syntaxOnly && status == 0) status = runAssembler(source);
    if (!preprocessOnly) removeFile(asmPreprocessOutput);
    removeFile(asmPreprocessTemp);
    preprocessingAssembler = 0;
    asmPreprocessOutput = nullptr;
    asmPreprocessTemp = nullptr;
    // Each file's listing pieces go now; only the last would be left otherwise.
    removeListingPieces();
    // Raised only after the temporaries are gone and the globals reset. A failing file does not
    // end the loop; the remaining ones are still processed.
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

// With -P and no -E, foo.S yields a name with the suffix "i". Otherwise ".s" is added to the
// temporary's name, which makes a second path, so the caller removes both.
char* preprocessedAssemblerName(const char* source, const char* temp, int keepInCurrentDirectory) {
  if (keepInCurrentDirectory) return replaceSuffix(source, "i");
  return xstrdup(std::string(temp) + ".s");
}

// The first fitting row wins and the search ends there; without a fit nothing is added. Address
// mode 2 in PPU mode gives -a64 -mcell -maltivec for either cellos setting, since -1 skips that
// test. The flags are reduced to 0 or 1 to compare with the table.
void appendAssemblerModeOptions() {
  for (const AssemblerOptionRow& row : AssemblerOptionTable) {
    if (row.addressMode != addressMode || row.ppu != (ppuMode ? 1 : 0)) continue;
    if (row.cellOs >= 0 && row.cellOs != (cellOsVariant ? 1 : 0)) continue;
    for (const char* const* word = row.words; *word; ++word) addCopyToOptionList(PROG_ASSEMBLER, *word);
    return;
  }
}

// The order matters: settings are fixed first, then exported or turned into option words, and the
// lister is started last, once the checks that end the run are passed. The returned mask goes to
// runSourceLoops and linkIfRequested.
unsigned settleRequest() {
  if (ipaRequested) {
    addCopyToOptionList(PROG_C_FRONT_END, kAliasGlobal);
    moveLastToFront(PROG_C_FRONT_END);
  }
  if (hvzVariant && addressMode == 1) {
    printMessage(MSG_HVZ_32, SEV_SEVERE, kWordQ32);
    cleanupAndExit(40);
  }
  if (shellDisplay) {
    CommandDisplayHook = showCommandShell;
    verboseRun = 1;
  }
  exportStepDisplay();
  exportConfigurationChoice();
  // The row is a template argument, so the attribute name is resolved while compiling, not at run
  // time.
  const char* linkerScript = attributeValueOf<attributeRow("ldscript_opt")>();
  if (ipaOverlay && ipaRequested && linkerScript != nullptr)
    exportVariable(linkerScript, "ZQ_LINKER_SCRIPT", 1);
  // Profile feedback together with real optimization turns IPA on: -qpdf1 at level 3 does, at
  // level 1 only with one of the other three settings. This has to precede the -O2 step below and
  // the link decision, which both read ipaRequested.
  if (!ipaRequested && (pdf1Requested || pdf2Requested) &&
      (optimizationLevel > 1 || hotRequested || smpRequested || hardwareTransactionalMemory))
    ipaRequested = 1;
  if (optionGiven(ROW_S)) {
    addCopyToOptionList(PROG_IPA_COMPILE, kWordS);
    addCopyToOptionList(PROG_IPA_LINK, kWordS);
    if (spuMode || backEndInvokesDis) {
      addCopyToOptionList(PROG_BACK_END, kSflag);
      addCopyToOptionList(PROG_IPA_COMPILE, kSflag);
    }
  }
  if (versionRequested) printVersionAndExit();
  // Only a mode still at 0 is derived here; one chosen earlier stays. A null crt path does not
  // count, an empty one does.
  if (languageMode == 0) {
    const char* crt = ToolPathTable[TOOL_CRT];
    if ((crt != nullptr && *crt == '\0') || beginsWith(stanzaName, "zqC")) languageMode = 2;
  }
  if (!optionGiven(ROW_E) && !dryRun && access("./", W_OK) != 0)
    printMessage(MSG_DIRECTORY_NOT_WRITABLE, SEV_WARNING);
  ++objectsRemovable;
  warnAboutOutputWithSeveralSources();
  // The run does not end here. The nonzero status later keeps linkIfRequested from linking, and
  // endRun hands it on. After an earlier error the help is not shown and that status is kept.
  if (noInputGiven() && exitStatus == 0) {
    showHelpText(helpFileNames, helpFilePaths);
    exitStatus = 249;
  }
  refuseBadObjectMode();
  if ((ipaRequested || hotRequested || smpRequested) && optimizationLevel <= 1)
    addCopyToOptionList(PROG_C_FRONT_END, kWordO2);
  propagateReportOption();
  bool html = false;
  unsigned reportKinds = requestedReportKinds(&html);
  // Without a lister the mask falls to 0, so the source loops and the link are asked for no report
  // contents.
  if (reportKinds != 0 && !startLister(html)) reportKinds = 0;
  if (keepComments) addCopyToOptionList(PROG_C_FRONT_END, kWordC);
  return reportKinds;
}

// The registry recompile waits until every C++ source is compiled. The ".S" loop also runs under
// -E, -P and -qsyntaxonly because its first half is preprocessing; plain ".s" files have no such
// half and are skipped then.
void runSourceLoops(unsigned reportKinds) {
  compileSources(KIND_CPP, compileCppSource, reportKinds);
  recompileRegistryTemplates();
  compileSources(KIND_C, compileCSource, reportKinds);
  // The walk takes "upc" for an unknown suffix, so the UPC list stays empty.
  if (!optionGiven(ROW_S)) preprocessAndAssemble();
  if (!optionGiven(ROW_S) && !optionGiven(ROW_E) && !optionGiven(ROW_P) && !syntaxOnly) assembleSources();
}

void linkIfRequested(unsigned reportKinds) {
  if (optionGiven(ROW_c) || optionGiven(ROW_E) || optionGiven(ROW_P) || syntaxOnly) return;
  // Under -S the link step still runs for an IPA request whose source loops did not set
  // assemblyProduced.
  if (optionGiven(ROW_S) && !(ipaRequested && !assemblyProduced)) return;
  if (exitStatus != 0 || fileLists[KIND_LINK_INPUT].count == 0) return;
  ListingBase* report = nullptr;
  int status = buildAndRunLink(&report, reportKinds, *commandLineProcessor);
  // The pointer may still be null if no report was made; delete accepts that.
  delete report;
  raiseExitStatus(status);
  // exitStatus was 0 on the way in, so a nonzero value here comes from the link step. Clearing the
  // counter cancels the increment made in settleRequest.
  if (exitStatus != 0) objectsRemovable = 0;
  if (!ipaRequested && exitStatus == 0 && !dryRun) stripIpaSections();
}

void endRun() {
  if (tempincSizeTable != nullptr) destroyHashTable(tempincSizeTable);
  // An unknown suffix gives status 1 only when nothing else failed, so it does not hide a more
  // telling status such as 249.
  if ((optionGiven(ROW_c) || optionGiven(ROW_S)) && unknownSuffixSeen && exitStatus == 0) exitStatus = 1;
  cleanupAndExit(exitStatus);
}
