// The back end of this machine (zqCcode): assembles the front end's text in
// W0 into the object named among its arguments, with the cross assembler of
// the address mode recorded in W1. The vector ends in W0, W1, the object, the
// listing piece and W2.
#include "step_tools.h"
#include "toolchain_paths.h"

int main(int argc, char** argv) {
  setStepName(argv[0]);
  readCommandDisplay();
  Words words(argv, argv + argc);
  if (hasWord(words, kVersionOption)) {
    printVersionLine("back end", ZQ_TC_ASSEMBLER_32, ZQ_TC_ASSEMBLER_64);
    return 0;
  }
  BackEndRequest request;
  if (!parseBackEndArguments(words, 1, &request)) return 1;
  return runBackEnd(request);
}
