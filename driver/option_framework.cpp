// The run's one command-line processor and the driver's error handler.
#include "option_framework.h"

ZQDriverErrorHandler driverErrorHandler;
DriverCommandLineProcessor* commandLineProcessor = nullptr;
