// The run's one command-line processor and the driver's error handler.
#include "option_framework.h"
#include <sys/stat.h>
#include <algorithm>
#include <cstdlib>
#include "cleanup.h"
#include "interrupt_waits.h"
#include "messages.h"

ZQDriverErrorHandler driverErrorHandler;
DriverCommandLineProcessor* commandLineProcessor = nullptr;

namespace {
const unsigned kContextWord1 = 1;
const unsigned kContextWord2 = 8;

long readOptionsFileBytes(int fd, void* buffer, std::size_t length) {
  return readInterruptibly(fd, buffer, length);
}
}

void createCommandLineProcessor(int argc, char** argv) {
  if (commandLineProcessor != nullptr) return;
  VelmorCompilers::CommandLineProcessors::Version6::MainCLP::optionsFileCalls = {openInterruptibly,
                                                                                 readOptionsFileBytes};
  commandLineProcessor =
      new DriverCommandLineProcessor(argc, argv, kContextWord1, kContextWord2, &driverErrorHandler);
  // Without the at-exit destruction the processor would simply outlive the
  // run; nothing depends on its destructor, so a refusal is not fatal.
  std::atexit(destroyCommandLineProcessor);
}

void ZQDriverErrorHandler::optionsFileNotFound(const char* fileName) {
  printMessage(MSG_FRAMEWORK_92, SEV_WARNING, fileName);
}

void ZQDriverErrorHandler::optionsFileNotReadable(const char* fileName) {
  printMessage(MSG_FRAMEWORK_93, SEV_WARNING, fileName);
}

void ZQDriverErrorHandler::unrecognizedSuboption(const char* option, const char* suboption) {
  printMessage(MSG_FRAMEWORK_90, SEV_WARNING, suboption, option);
}

void ZQDriverErrorHandler::invalidOptionSyntax(const char* text) {
  printMessage(MSG_FRAMEWORK_89, SEV_WARNING, text);
}

void ZQDriverErrorHandler::optionsFileFound(std::string& fileName) {
  struct stat status;
  // A name that cannot be examined is left for the framework to report.
  if (stat(fileName.c_str(), &status) != 0) return;
  std::pair<dev_t, ino_t> identity(status.st_dev, status.st_ino);
  if (std::find(seenFiles_.begin(), seenFiles_.end(), identity) != seenFiles_.end()) {
    optionsFileRepeated(fileName.c_str());
    fileName.clear();
    return;
  }
  seenFiles_.push_back(identity);
}
