// The run's one command-line processor and the driver's error handler.
#include "option_framework.h"
#include <cstdlib>
#include "cleanup.h"

ZQDriverErrorHandler driverErrorHandler;
DriverCommandLineProcessor* commandLineProcessor = nullptr;

namespace {
const unsigned kContextWord1 = 1;
const unsigned kContextWord2 = 8;
}

void createCommandLineProcessor(int argc, char** argv) {
  if (commandLineProcessor != nullptr) return;
  commandLineProcessor =
      new DriverCommandLineProcessor(argc, argv, kContextWord1, kContextWord2, &driverErrorHandler);
  // Without the at-exit destruction the processor would simply outlive the
  // run; nothing depends on its destructor, so a refusal is not fatal.
  std::atexit(destroyCommandLineProcessor);
}
