// The source compile steps.
#include "compile_steps.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "attribute_table.h"
#include "cleanup.h"
#include "command_display.h"
#include "command_line.h"
#include "configuration_attributes.h"
#include "messages.h"
#include "optimization.h"
#include "output_names.h"
#include "programs.h"
#include "q_options.h"
#include "run_state.h"
#include "run_step.h"
#include "support.h"
#include "temp_files.h"

// Compiles one C++ or C source by building and running a chain of commands: a front end, the
// W-code checker when asked for, then the back end or its ipa counterpart. The front end's command
// names three intermediate files, which the checker and the back end are given in turn, so the
// steps depend on that order and a nonzero status ends the chain. Every command is collected in
// the one PROG_STEP list, so each must be started afresh and run before the next is built. Objects
// that the back end lists in a temporary file are linked into the source's object afterwards, or
// removed when the compile failed.
char* asmObjectListFile = nullptr;
char* objectLinkTemporary = nullptr;

namespace {

const char kAsmObjectListPrefix[] = "zqcAS";
const char kAsmObjectListVariable[] = "ZQ_ASMOBJFILES";
const char kBackEndListingVariable[] = "ZQ_BE_LISTING";
const char kNullDevice[] = "/dev/null";
const char kSourceLineFormat[] = "%s:\n";
const char kPreprocessOnly[] = "-E";
const char kAssemblerSource[] = "-qxflag=lang-asm";
const char kRegistryIncludePrefix[] = "-qinclude";
const char kAsmAsOption[] = "-qasm_as=";
const char kCppStdincOption[] = "-qcpp_stdinc=";
const char kCStdincOption[] = "-qc_stdinc=";
const char kGccCppStdincOption[] = "-qgcc_cpp_stdinc=";
const char kGccCStdincOption[] = "-qgcc_c_stdinc=";
const char kComplexGccIncludeOption[] = "-qcomplexgccincl=";
const char kKelIncludeFormat[] = "-qkel_include_path=%s/include";
const char kObjectOption[] = "-o";
const char kIpaCompile[] = "-comp";
const char kIpaNoObject[] = "-qipa=noobject";
const char kShellVerbose[] = "-V";
const char kVerbose[] = "-v";
const char kCppFrontEndAttribute[] = "cppcomp";
// The first word only fills the program's place: runWcodeChecker drops it and uses the words from
// "-m" on.
const char kCheckerDefaultLine[] = "dor301 -m -Cm -A i-in-b -A i-in-h";
const char kCheckerSeparators[] = " ";
const int kCheckerStatusBase = 100;
const int kHighestStatus = 255;
const char kAddressMode64[] = "-q64";
const char kRelocatableLink[] = "-r";
const char kMoveProgram[] = "/bin/mv";
const int kObjectLinkFailed = 255;
const int kListLineSize = 1025;

// A null value still gives a word, the option with nothing behind its "=".
void addJoined(const char* option, const char* value) {
  appendToOptionList(PROG_STEP, joinTexts({option, value ? value : ""}));
}

// The front-end options; a registry recompile leaves out its "-qinclude" ones.
void addFrontEndOptions() {
  // The C++ compile takes its options from the C front end's list too, so an option stored there
  // reaches both front ends.
  for (int i = 0; i < optionLists[PROG_C_FRONT_END].count; ++i) {
    const char* item = optionLists[PROG_C_FRONT_END].items[i];
    if (!registryRecompileMode || !beginsWith(item, kRegistryIncludePrefix)) addStepWord(item);
  }
}

// Splits text in place at blanks.
std::vector<char*> splitWords(char* text) {
  // The words point into text, which strtok_r cuts with NULs, so text must be writable and outlive
  // the vector. Runs of blanks give no empty words.
  std::vector<char*> words;
  char* state = nullptr;
  for (char* word = strtok_r(text, kCheckerSeparators, &state); word != nullptr;
       word = strtok_r(nullptr, kCheckerSeparators, &state))
    words.push_back(word);
  return words;
}

bool sixtyFourBit() { return addressMode == 2; }

void addAsmAsOption() {
  // An assembler the user named wins, and SPU mode gets no such option.
  if (asmAsRequested || spuMode) return;
  const char* assembler = sixtyFourBit() ? attributeValueOf<attributeRow("as_64")>() : nullptr;
  // In 64-bit mode an unset or empty as_64 falls back to as; in 32-bit mode the null pointer leads
  // straight here. When as has no value either, the option is left out altogether.
  if (assembler == nullptr || *assembler == '\0') assembler = attributeValueOf<attributeRow("as")>();
  if (assembler != nullptr && *assembler != '\0') addJoined(kAsmAsOption, assembler);
}

// The wide slots have no fallback to the 32-bit ones: in 64-bit mode their contents are passed as
// they stand.
void addGccIncludeOptions(bool cpp) {
  bool wide = sixtyFourBit();
  if (cpp)
    addJoined(kGccCppStdincOption, IncludeDirectoryTable[wide ? INCLUDE_GCC_CPP_64 : INCLUDE_GCC_CPP]);
  addJoined(kGccCStdincOption, IncludeDirectoryTable[wide ? INCLUDE_GCC_C_64 : INCLUDE_GCC_C]);
  addJoined(kComplexGccIncludeOption, ToolPathTable[wide ? TOOL_COMPLEXGCCINC_64 : TOOL_COMPLEXGCCINC]);
}

// The recompile options: the first character separates the words after it,
// and an empty piece is a word too.
void addRegistryRecompileOptions() {
  if (registryRecompileOptions == nullptr || registryRecompileOptions[0] == '\0') return;
  char separator = registryRecompileOptions[0];
  const char* start = registryRecompileOptions + 1;
  // With "," as separator, ",-a,,-b" gives "-a", an empty word and "-b". A separator at the end
  // gives a last empty word, because the rest behind it is added even when it is empty.
  for (;;) {
    const char* end = std::strchr(start, separator);
    if (end == nullptr) {
      addStepWord(start);
      return;
    }
    addStepWord(std::string(start, end).c_str());
    start = end + 1;
  }
}

// The words from "-MF" to the last intermediate file, shared by both front
// ends; false when the object exists and cannot be written.
bool addOutputsAndFiles(const char* source, bool recordObject) {
  if (dependencyOutput) {
    char* option = dependencyFileOption(source, "d");
    addStepWord(option);
    std::free(option);
  }
  // The object is checked before the front end runs, so a compile that could not store its result
  // stops here and the caller returns 1.
  char* object = objectOutputName(source, "o");
  if (outputNotWritable(object)) {
    std::free(object);
    return false;
  }
  if (recordObject)
    addToFileList(KIND_OBJECT_MADE, object);
  addJoined(kObjectOption, object);
  // A recorded name is left to the file list. An unrecorded one is freed here, and only after the
  // -o word has been made from it.
  if (!recordObject) std::free(object);
  addStepWord(fileArgument(source).c_str());
  // A run without a compile (a link, an assembly) has no use for them.
  makeIntermediateFiles();
  // From here on the words carry no option names, so their position tells them apart. A place
  // without a file is filled with /dev/null; leaving it out would shift the words behind it.
  addStepWord(intermediateFiles[0]);
  addStepWord(intermediateFiles[1]);
  addStepWord(kNullDevice);
  prepareListingPieces();
  const char* piece = listingPieces[LISTING_PIECE_FRONT_END];
  // The front end's listing piece counts only while listingPrint is set; prepareListingPieces has
  // to run before the table is read.
  addStepWord(listingPrint && piece ? piece : kNullDevice);
  addStepWord(kNullDevice);
  addStepWord(intermediateFiles[2]);
  return true;
}

bool frontEndOnly() { return optionGiven(ROW_E) || optionGiven(ROW_P) || optionGiven(ROW_nc) || syntaxOnly; }

bool ipaCompileChosen() {
  return ipaRequested || hotRequested || smpRequested || transactionalMemory ||
         hardwareTransactionalMemory;
}

int runBackEnd(const char* source) {
  bool ipa = ipaCompileChosen();
  // Path and option list are chosen together, so the ipa program gets its own options and not the
  // back end's.
  const char* path = ToolPathTable[ipa ? TOOL_IPA : TOOL_CODE];
  int program = ipa ? PROG_IPA_COMPILE : PROG_BACK_END;
  startStepCommand(path);
  if (ipa) {
    addStepWord(kIpaCompile);
    // The shell display takes precedence: when both states are set, only "-V" is passed.
    if (shellDisplay)
      addStepWord(kShellVerbose);
    else if (verboseRun)
      addStepWord(kVerbose);
    // This applies to ipaRequested alone. A compile that comes here through hotRequested or
    // smpRequested does not get the word, nor does one with -c, -S or a listing.
    if (ipaRequested && !optionGiven(ROW_c) && !optionGiven(ROW_S) && !listingRequested) addStepWord(kIpaNoObject);
  }
  addStepWords(program);
  // The positional words are the first two intermediate files, the output, one listing place and
  // the third intermediate file, in this order.
  addStepWord(intermediateFiles[0]);
  addStepWord(intermediateFiles[1]);
  // In SPU mode the back end writes the -S output itself.
  char* output = spuMode && optionGiven(ROW_S) ? assemblerOutputName(source, "s") : objectOutputName(source, "o");
  addStepWord(output);
  // The output is noted before the step starts, so that it is already known if the run is stopped
  // while the file is half written.
  noteStepOutput(output);
  std::free(output);
  const char* backEndPiece = listingPieces[LISTING_PIECE_BACK_END];
  // The command has a single listing place. The ipa program uses it for its own piece and learns
  // the back end's piece through the environment; without ipa the back end's piece takes the place
  // itself.
  if (ipa) {
    const char* ipaPiece = listingPieces[LISTING_PIECE_IPA];
    addStepWord(ipaPiece ? ipaPiece : kNullDevice);
    if (backEndPiece) exportVariable(backEndPiece, kBackEndListingVariable, 1);
  } else {
    addStepWord(backEndPiece ? backEndPiece : kNullDevice);
  }
  addStepWord(intermediateFiles[2]);
  return runStep(path, program);
}

// After a successful front end: the checker, then the back end.
int checkAndRunBackEnd(const char* source) {
  // The checker's status arrives already raised by 100, so it is returned as it is and the back
  // end does not run on files that failed the check.
  if (checkWcode) {
    int status = runWcodeChecker(wcodeCheckerCommand, intermediateFiles[0], const_cast<char*>("-"),
                                 intermediateFiles[1], intermediateFiles[2]);
    if (status != 0) return status;
  }
  return runBackEnd(source);
}

// Under -E a name such as "prog" is passed over with status 0 before any command is built, while
// "prog.c" goes on.
bool skippedUnderE(const char* source) { return optionGiven(ROW_E) && std::strchr(source, '.') == nullptr; }

// The listed names with trailing white space removed; blank lines are no names.
// `wholeLinesOnly`: a last line without its newline may be a name cut short by
// a back end that was stopped, and is no name.
std::vector<std::string> readObjectList(FILE* list, bool wholeLinesOnly = false) {
  std::vector<std::string> names;
  char line[kListLineSize];
  // The copied descriptor shares its file position with the registered one, and linkListedObjects
  // reads the list twice, so each reading has to start by going back to the beginning.
  std::rewind(list);
  while (std::fgets(line, sizeof line, list) != nullptr) {
    std::size_t length = std::strlen(line);
    // For "a.o", a newline and "b.o" without one, this gives only "a.o"; without wholeLinesOnly
    // both names are returned.
    if (wholeLinesOnly && (length == 0 || line[length - 1] != '\n')) break;
    while (length > 0 && std::strchr(" \t\n\r\f\v", line[length - 1]) != nullptr) --length;
    if (length > 0) names.emplace_back(line, length);
  }
  return names;
}

// The list is read through a copy of its registered descriptor, which stays
// open; the copy is closed in the nested driver and "/bin/mv". An empty list,
// which names nothing, is not opened.
FILE* openObjectList(const TempFileRecord* record) {
  if (record->fd < 0) return nullptr;
  struct stat status;
  // Only a size known to be zero counts as empty; if fstat fails, the list is still opened.
  if (fstat(record->fd, &status) == 0 && status.st_size == 0) return nullptr;
  int fd = fcntl(record->fd, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  FILE* list = fdopen(fd, "r");
  // Once fdopen succeeds, the stream owns the copy and fclose closes it; after a failure it must
  // be closed here.
  if (list == nullptr) close(fd);
  return list;
}

void removeListedFiles(const std::vector<std::string>& names) {
  for (const std::string& name : names) removeFile(name.c_str());
}

// The exit routine removes the temporary (objectLinkTemporary).
[[noreturn]] void objectLinkFailed() { cleanupAndExit(kObjectLinkFailed); }

// Links the listed objects into the source's object: the nested driver
// writes them with the object into a temporary, which then replaces it.
void linkListedObjects(FILE* list, const char* source) {
  std::vector<std::string> names = readObjectList(list);
  // A list of nothing but blank lines leaves the object as the back end wrote it.
  if (names.empty()) return;
  const char* driver = ToolPathTable[TOOL_ZQC];
  startStepCommand(driver);
  char* object = objectOutputName(source, "o");
  std::string objectArgument = fileArgument(object);
  std::free(object);
  addStepWord(objectArgument.c_str());
  // The name goes into the global before either step runs, because a failure ends the run through
  // cleanupAndExit and the exit routine finds the temporary only there.
  objectLinkTemporary = makeTempFile(kAsmObjectListPrefix);
  // For object a.o and listed x.o and y.o in 64-bit mode the words are a.o x.o y.o -q64 -r -o and
  // the temporary. The result cannot go straight to a.o, which is also an input of this link.
  for (const std::string& name : names) addStepWord(fileArgument(name.c_str()).c_str());
  if (sixtyFourBit()) addStepWord(kAddressMode64);
  addStepWord(kRelocatableLink);
  addStepWord(kObjectOption);
  addStepWord(objectLinkTemporary);
  // Stopped half-way, either step leaves an object without the listed ones.
  noteStepOutput(objectArgument.c_str());
  if (runStep(driver, PROG_STEP) != 0) objectLinkFailed();
  startStepCommand(kMoveProgram);
  addStepWord(objectLinkTemporary);
  addStepWord(objectArgument.c_str());
  noteStepOutput(objectArgument.c_str());
  if (runStep(kMoveProgram, PROG_STEP) != 0) objectLinkFailed();
  // The list is read anew, so a name added to it while the two steps ran is removed as well. This
  // must wait until both steps have succeeded, as the link needs the objects.
  removeListedFiles(readObjectList(list));
  removeFile(objectLinkTemporary);
  std::free(objectLinkTemporary);
  // Cleared after the free, so that the exit routine does not use a dangling pointer.
  objectLinkTemporary = nullptr;
}

}  // namespace

void printSourceLineWhenSeveral(const char* source) {
  // The three kinds are added up: one C source and one assembler source already make two, and the
  // name is printed.
  if (fileLists[KIND_CPP].count + fileLists[KIND_C].count + fileLists[KIND_ASM].count > 1)
    std::printf(kSourceLineFormat, source);
}

void createAsmObjectList() {
  asmObjectListFile = makeTempFile(kAsmObjectListPrefix);
  // This must happen before the source's compile, since a child process gets its environment when
  // it is started.
  exportVariable(asmObjectListFile, kAsmObjectListVariable, 1);
}

int compileCppSource(char* source) {
  if (skippedUnderE(source)) return 0;
  const char* path = ToolPathTable[TOOL_CPPCOMP];
  startStepCommand(path);
  // The mode outlasts this source: a C source compiled later in the run sees it and adds the
  // zqccopt options.
  languageMode = 2;
  printSourceLineWhenSeveral(source);
  addFrontEndOptions();
  if (testOptions != nullptr) addStepWord(testOptions);
  addRegistryRecompileOptions();
  addAsmAsOption();
  addJoined(kCppStdincOption, IncludeDirectoryTable[INCLUDE_ZQC_CPP]);
  addJoined(kCStdincOption, IncludeDirectoryTable[INCLUDE_ZQC_C]);
  addGccIncludeOptions(true);
  if (!addOutputsAndFiles(source, !registryRecompileMode)) return 1;
  // A dry run skips this test, so the command can be shown even where the front end is not
  // installed.
  if (!dryRun && !stepProgramExists(path, PROG_CPP_FRONT_END, 1)) {
    printMessage(MSG_CPP_FRONT_END_MISSING, SEV_SEVERE, kCppFrontEndAttribute, path);
    return kHighestStatus;
  }
  int status = runStep(path, PROG_CPP_FRONT_END);
  if (status != 0) return status;
  if (frontEndOnly()) return 0;
  return checkAndRunBackEnd(source);
}

int compileCSource(char* source) {
  if (skippedUnderE(source)) return 0;
  const char* path = ToolPathTable[TOOL_CCOMP];
  startStepCommand(path);
  // The options go in before the front end's own list. The text is copied because applyOptionList
  // takes a writable string and the table's entry is constant.
  if (languageMode == 2) applyOptionList(PROG_STEP, xstrdup(ToolPathTable[TOOL_ZQCCOPT]));
  bool preprocessing = optionGiven(ROW_P) || optionGiven(ROW_E);
  if (!preprocessing) printSourceLineWhenSeveral(source);
  if (preprocessingAssembler) {
    // When -E or -P was given, the added "-E" is not needed; otherwise it keeps the front end to
    // preprocessing.
    if (!preprocessing) addStepWord(kPreprocessOnly);
    addStepWord(kAssemblerSource);
  }
  addStepWords(PROG_C_FRONT_END);
  addAsmAsOption();
  addJoined(kCStdincOption, IncludeDirectoryTable[INCLUDE_ZQC_C]);
  addGccIncludeOptions(false);
  // The format's size counts its "%s" and its NUL, so the buffer has two bytes more than the
  // finished word needs. The kel path must not be null here.
  std::size_t size = sizeof kKelIncludeFormat + std::strlen(ToolPathTable[TOOL_KEL_PATH]);
  std::vector<char> kelInclude(size);
  std::snprintf(kelInclude.data(), size, kKelIncludeFormat, ToolPathTable[TOOL_KEL_PATH]);
  addStepWord(kelInclude.data());
  if (!addOutputsAndFiles(source, true)) return 1;
  int status = runStep(path, PROG_C_FRONT_END);
  if (status != 0) return status;
  // An assembler source is finished after preprocessing, even when none of the options of
  // frontEndOnly was given.
  if (frontEndOnly() || preprocessingAssembler) return 0;
  return checkAndRunBackEnd(source);
}

int runWcodeChecker(char* command, char* w0, char* dash, char* w1, char* w2) {
  // The list is cleared directly, since the program is known only after the command has been
  // split.
  clearOptionList(PROG_STEP);
  char* copy = xstrdup(command ? command : "");
  std::vector<char*> words = splitWords(copy);
  char* defaultCopy = xstrdup(kCheckerDefaultLine);
  // A command of one word names just the program and gets the default arguments: "chk" becomes
  // chk, the four file words, then "-m -Cm" and the rest. With two or more words the command's own
  // arguments are used alone.
  if (words.size() == 1) {
    std::vector<char*> defaults = splitWords(defaultCopy);
    words.insert(words.end(), defaults.begin() + 1, defaults.end());
  }
  // Without a program runStep reports the unset program and ends the run.
  const char* program = words.empty() ? nullptr : words[0];
  if (program != nullptr) addStepWord(program);
  for (char* file : {w0, dash, w1, w2}) addStepWord(file);
  for (std::size_t i = 1; i < words.size(); ++i) addStepWord(words[i]);
  int status = runStep(program, PROG_STEP);
  // Both copies must last until here, because program and the entries of words point into them.
  std::free(copy);
  std::free(defaultCopy);
  if (status == 0) return 0;
  // Beyond 255 the status would wrap in the exit code.
  return status > kHighestStatus - kCheckerStatusBase ? kHighestStatus : kCheckerStatusBase + status;
}

void linkAsmObjectFiles(char* listFile, char* source, int compileStatus) {
  // Only a list registered as a temporary file is handled; for a null or unregistered name nothing
  // is read or removed.
  const TempFileRecord* record = listFile ? findTempFileRecord(listFile) : nullptr;
  if (record == nullptr) return;
  FILE* list = openObjectList(record);
  // A list that is empty or cannot be read names nothing to link.
  if (list == nullptr) {
    removeFile(listFile);
    return;
  }
  // After a failed compile the listed objects have no object to go into, so they are removed.
  // Under syntaxOnly no back end has run, and only the list itself goes.
  if (compileStatus != 0)
    removeListedFiles(readObjectList(list));
  else if (!syntaxOnly)
    linkListedObjects(list, source);
  std::fclose(list);
  removeFile(listFile);
}

void removeListedObjectFiles(const char* listFile) {
  const TempFileRecord* record = listFile ? findTempFileRecord(listFile) : nullptr;
  if (record == nullptr) return;
  FILE* list = openObjectList(record);
  if (list == nullptr) return;
  // The list file itself stays here, unlike in linkAsmObjectFiles.
  removeListedFiles(readObjectList(list, true));
  std::fclose(list);
}

char* buildDisassemblerCommandString(char* disPath, char* source) {
  // The command is one string that the caller owns, and each appendWord result replaces the former
  // pointer.
  char* command = xstrdup(disPath);
  for (int i = 0; i < optionLists[PROG_DISASSEMBLER].count; ++i)
    command = appendWord(command, optionLists[PROG_DISASSEMBLER].items[i]);
  command = appendWord(command, kObjectOption);
  // The assembler name comes first because it is the value of the "-o" just added; the object to
  // read follows. Both names belong to this loop, which frees them after their quoted forms are
  // appended.
  for (char* name : {disassemblyOutputName(source), disassemblyInputName(source)}) {
    char* quoted = quoteArgument(name);
    command = appendWord(command, quoted);
    std::free(quoted);
    std::free(name);
  }
  return command;
}
