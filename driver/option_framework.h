// The driver's view of the option framework: the run's one processor and the
// driver's error handler.
#pragma once
#include <sys/types.h>
#include <string>
#include <utility>
#include <vector>
#include "CandCPPOptionsRepository.h"
#include "CommandLineProcessor.h"

using DriverCommandLineProcessor = VelmorCompilers::CommandLineProcessors::Version6::MainCLP::
    CommandLineProcessor<VelmorCompilers::OptionProcessors::Version6::CandCPPOptionsRepository>;

// Shows the framework's option and options-file errors as warnings and reads
// each options file once per run, however it is named.
class ZQDriverErrorHandler : public VelmorCompilers::OptionProcessors::Version6::MainCLP::OptionsErrorHandler {
 public:
  void unbalancedParentheses(const char* token) override {}
  void unterminatedQuote(const char* text, char quote) override {}
  void optionsFileRepeated(const char* fileName) override {}
  void reserved3(const char* text) override {}
  void optionsFileNotFound(const char* fileName) override;
  void optionsFileNotReadable(const char* fileName) override;
  void unrecognizedOption(const char* argument) override {}
  void unrecognizedSuboption(const char* option, const char* suboption) override;
  void invalidOptionSyntax(const char* text) override;
  void unrecognizedKeyword(const char* argument, int index) override {}
  void reserved10(const char* text) override {}
  void textAfterQuotedValue(const char* text) override {}
  void negativeFormNotAllowed(const char* keyword) override {}
  void suboptionsNotAllowed(const char* keyword) override {}
  void incompatibleOptions(const char* text) override {}
  // Empties the name of a file already seen under any name.
  void optionsFileFound(std::string& fileName) override;

 private:
  // (device, inode) of every options file named so far.
  std::vector<std::pair<dev_t, ino_t>> seenFiles_;
};

extern ZQDriverErrorHandler driverErrorHandler;
// The run's one processor; created once by main, destroyed once at exit.
extern DriverCommandLineProcessor* commandLineProcessor;

// Builds the processor over the whole command line (context words 1 and 8)
// and registers its destruction at exit.
void createCommandLineProcessor(int argc, char** argv);
