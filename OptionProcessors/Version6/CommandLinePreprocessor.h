// The pre-processor of one pass: joins a lone "-W" with the next word, cuts
// "-W" arguments at their commas and expands options files in place, yielding
// the vector the options are parsed from.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "Interface/OptionsErrorHandler.h"

namespace VelmorCompilers { namespace CommandLineProcessors { namespace Version6 { namespace MainCLP {

using OptionProcessors::Version6::MainCLP::OptionsErrorHandler;

// How an options file is opened and read. The driver puts in calls that an
// interrupt can end, since a file named on the command line may be a FIFO
// that never opens; by default, open(2) and read(2) retried when cut short.
struct OptionsFileCalls {
  int (*open)(const char* name, int flags);
  long (*read)(int fd, void* buffer, std::size_t length);
};
extern OptionsFileCalls optionsFileCalls;

class CommandLinePreprocessor {
 public:
  CommandLinePreprocessor(int argc, char** argv, std::uint32_t contextWord1, std::uint32_t contextWord2,
                          OptionsErrorHandler* handler);
  CommandLinePreprocessor(const CommandLinePreprocessor&) = delete;
  CommandLinePreprocessor& operator=(const CommandLinePreprocessor&) = delete;

  int getArgc() const { return static_cast<int>(result_.size()); }
  // NULL-terminated, over the result list; valid until an argument is added.
  char** getArgv();
  OptionsErrorHandler* getErrorHandler() const { return handler_; }
  // For each options file read in this pass: its name, then its cleaned text.
  std::vector<std::string> getOptionsFiles() const { return optionsFiles_; }

  void addArgument(std::string text);
  void tokenize(const char* text, const std::string& prefix, bool splitMode);
  static std::string joinWOption(const char* word);

  // Reads and inserts the options file that the token names, if any; the
  // token is without its "-W" prefix, which the file's first words inherit.
  void expandOptionsFile(const std::string& token, const std::string& prefix);

  // The value that the token gives to the options-file keyword, or "".
  static std::string findOptionValue(const char* token, std::uint32_t contextWord1, std::uint32_t contextWord2);
  // As findOptionValue, after the handler has seen (and perhaps emptied) it.
  static std::string findOptionsFileName(const char* token, std::uint32_t contextWord1,
                                         std::uint32_t contextWord2, OptionsErrorHandler* handler);
  // Comments out, lines joined, blank runs collapsed; quoted runs kept.
  static std::string cleanOptionsText(const std::string& text);

 private:
  void scanArguments(int argc, char** argv);
  std::string readOptionsFile(const std::string& name);

  std::vector<std::string> result_;
  std::vector<std::string> optionsFiles_;
  std::vector<char*> vector_;
  std::uint32_t contextWord1_;
  std::uint32_t contextWord2_;
  OptionsErrorHandler* handler_;
};

}}}}
