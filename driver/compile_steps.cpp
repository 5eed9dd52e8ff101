// The source compile steps.
#include "compile_steps.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "cleanup.h"
#include "command_line.h"
#include "configuration_attributes.h"
#include "invocation.h"
#include "output_names.h"
#include "programs.h"
#include "q_options.h"
#include "run_state.h"
#include "run_step.h"

char* asmObjectListFile = nullptr;

namespace {

const char kAsmObjectListPrefix[] = "zqcAS";
const char kAsmObjectListVariable[] = "ZQ_ASMOBJFILES";
const char kNullDevice[] = "/dev/null";
const char kIpaCompile[] = "-comp";
const char kPreprocessOnly[] = "-E";
const char kAssemblerSource[] = "-qxflag=lang-asm";
const char kSourceLineFormat[] = "%s:\n";
const char kListingBasePrefix[] = "zqcL";
const char kListingSuffix[] = "lst";

bool given(int row) { return optionCount(row) > 0; }

void add(const char* word) { addToOptionList(PROG_STEP, xstrdup(word)); }

void addPlaceholder(const char* path) {
  const char* slash = path ? std::strrchr(path, '/') : nullptr;
  add(slash ? slash + 1 : (path ? path : ""));
}

void addList(int list) {
  for (int i = 0; i < optionLists[list].count; ++i) add(optionLists[list].items[i]);
}

void addSource(const char* source) {
  if (source[0] == '-')
    add((std::string("./") + source).c_str());
  else
    add(source);
}

void printSourceLineWhenSeveral(const char* source) {
  if (fileLists[KIND_CPP].count + fileLists[KIND_C].count + fileLists[KIND_ASM].count > 1)
    std::printf(kSourceLineFormat, source);
}

// The object goes on the list of objects made by this run, then "-o" + object.
void addObject(const char* source) {
  char* object = objectOutputName(source, "o");
  addToFileList(KIND_OBJECT_MADE, object);
  add((std::string("-o") + object).c_str());
}

// The listing pieces are named after a "zqcL" temporary made per source.
char* listingPiece(int piece, const char* letter) {
  if (listingPieces[piece] == nullptr && listingBase != nullptr)
    listingPieces[piece] = xstrdup((std::string(listingBase) + letter + "." + kListingSuffix).c_str());
  return listingPieces[piece];
}

void addIntermediateFiles() {
  add(intermediateFiles[0]);
  add(intermediateFiles[1]);
  add(kNullDevice);
  if (listingBase == nullptr) listingBase = makeTempFile(kListingBasePrefix);
  const char* piece = listingPrint ? listingPiece(0, "F") : nullptr;
  add(piece ? piece : kNullDevice);
  add(kNullDevice);
  add(intermediateFiles[2]);
}

bool frontEndOnly() {
  return given(ROW_E) || given(ROW_P) || given(ROW_nc) || syntaxOnly;
}

int runBackEnd(const char* source) {
  bool ipaCompile = ipaRequested || hotRequested || smpRequested;
  const char* path = ToolPathTable[ipaCompile ? TOOL_IPA : TOOL_CODE];
  int program = ipaCompile ? PROG_IPA_COMPILE : PROG_BACK_END;
  clearOptionList(PROG_STEP);
  addPlaceholder(path);
  if (ipaCompile) add(kIpaCompile);
  addList(program);
  add(intermediateFiles[0]);
  add(intermediateFiles[1]);
  char* object = objectOutputName(source, "o");
  add(object);
  std::free(object);
  const char* piece = listingPiece(2, "B");
  add(piece ? piece : kNullDevice);
  add(intermediateFiles[2]);
  return runStep(path, program);
}

int compileSource(char* source, int program, int toolSlot) {
  if (given(ROW_E) && std::strchr(source, '.') == nullptr) return 0;
  if (program == PROG_CPP_FRONT_END) languageMode = 2;
  const char* path = ToolPathTable[toolSlot];
  clearOptionList(PROG_STEP);
  addPlaceholder(path);
  if (program == PROG_CPP_FRONT_END || (!given(ROW_P) && !given(ROW_E))) printSourceLineWhenSeveral(source);
  if (preprocessingAssembler) {
    if (!given(ROW_P) && !given(ROW_E)) add(kPreprocessOnly);
    add(kAssemblerSource);
  }
  addList(PROG_C_FRONT_END);
  addObject(source);
  addSource(source);
  addIntermediateFiles();
  int status = runStep(path, program);
  if (status != 0) return status;
  if (frontEndOnly() || preprocessingAssembler) return 0;
  return runBackEnd(source);
}

}  // namespace

void createAsmObjectList() {
  asmObjectListFile = makeTempFile(kAsmObjectListPrefix);
  if (asmObjectListFile != nullptr) exportVariable(asmObjectListFile, kAsmObjectListVariable, 1);
}

int compileCppSource(char* source) { return compileSource(source, PROG_CPP_FRONT_END, TOOL_CPPCOMP); }

int compileCSource(char* source) { return compileSource(source, PROG_C_FRONT_END, TOOL_CCOMP); }

void linkAsmObjectFiles(char* listFile, char* source, int compileStatus) { removeFile(listFile); }

char* buildDisassemblerCommandString(char* disPath, char* source) {
  std::string command = disPath;
  for (int i = 0; i < optionLists[PROG_DISASSEMBLER].count; ++i)
    command += std::string(" ") + optionLists[PROG_DISASSEMBLER].items[i];
  command += " -o";
  char* names[2] = {disassemblyOutputName(source), disassemblyInputName(source)};
  for (char* name : names) {
    char* quoted = quoteArgument(name);
    command += std::string(" ") + quoted;
    std::free(quoted);
    std::free(name);
  }
  return xstrdup(command.c_str());
}
