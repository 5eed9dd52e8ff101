// The driver's view of the option framework: the run's one processor and the
// driver's error handler.
#pragma once
#include "CandCPPOptionsRepository.h"
#include "CommandLineProcessor.h"

using DriverCommandLineProcessor = VelmorCompilers::CommandLineProcessors::Version6::MainCLP::
    CommandLineProcessor<VelmorCompilers::OptionProcessors::Version6::CandCPPOptionsRepository>;

class ZQDriverErrorHandler : public VelmorCompilers::OptionProcessors::Version6::MainCLP::OptionsErrorHandler {};

extern ZQDriverErrorHandler driverErrorHandler;
// The run's one processor; created once by main, destroyed once at exit.
extern DriverCommandLineProcessor* commandLineProcessor;

// Builds the processor over the whole command line (context words 1 and 8)
// and registers its destruction at exit.
void createCommandLineProcessor(int argc, char** argv);
