// The driver's entry point: the run as a sequence of stages.
#include "command_line.h"
#include "request.h"
#include "run_state.h"
#include "start_up.h"

int main(int argc, char** argv) {
  startUp(argc, argv);
  readAndCheckConfiguration();
  saveOptionsIfRequested();
  processCommandLine(workingCount, workingVector);
  makeKeptIntermediateFiles();
  unsigned reportKinds = settleRequest();
  runSourceLoops(reportKinds);
  linkIfRequested(reportKinds);
  endRun();
}
