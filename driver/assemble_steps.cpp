// The assembler and disassembler steps.
#include "assemble_steps.h"
#include <cstdlib>
#include <string>
#include "compile_steps.h"
#include "configuration_attributes.h"
#include "messages.h"
#include "output_names.h"
#include "programs.h"
#include "run_state.h"
#include "run_step.h"
#include "temp_files.h"

// Both steps build one command word by word, from startStepCommand through addStepWord and
// addStepWords, and hand it to runStep, whose status goes back to the caller.
int runAssembler(const char* source) {
  const char* path = modeToolPath(TOOL_AS, "as", "as_64");
  startStepCommand(path);
  addStepWord("-o");
  // Named from the source even when the assembler reads asmPreprocessOutput, so the preprocessed
  // file's name does not decide the object's.
  char* object = objectOutputName(source, "o");
  addStepWord(object);
  std::free(object);
  addStepWords(PROG_ASSEMBLER);
  const char* input = preprocessingAssembler ? asmPreprocessOutput : source;
  addStepWord(fileArgument(input).c_str());
  printSourceLineWhenSeveral(source);
  return runStep(path, PROG_ASSEMBLER);
}

int runDisassembler(const char* source) {
  // Set before the step runs, so it is set whatever status the disassembler returns.
  assemblyProduced = 1;
  const char* path = ToolPathTable[TOOL_DIS];
  startStepCommand(path);
  addStepWords(PROG_DISASSEMBLER);
  addStepWord("-o");
  char* output = disassemblyOutputName(source);
  addStepWord(output);
  std::free(output);
  char* object = disassemblyInputName(source);
  addStepWord(object);
  int status = runStep(path, PROG_DISASSEMBLER);
  // The object is this step's input and is removed here only on status 0; after a failure it is
  // left in place and the nonzero status is still returned.
  if (status == 0)
    removeFile(object);
  else
    printMessage(MSG_DIS_FAILED, SEV_SEVERE, source);
  std::free(object);
  return status;
}
