// The options-file cleaning and the argument tokenizer. The first byte picks
// the mode (bit 0: an options file's words, else a command-line word) and the
// "-W" prefix carried onto the items (bits 1-2); the rest is the text.
#include <cstdint>
#include <string>
#include "CommandLinePreprocessor.h"
#include "fuzz_support.h"

using VelmorCompilers::CommandLineProcessors::Version6::MainCLP::CommandLinePreprocessor;
using VelmorCompilers::OptionProcessors::Version6::MainCLP::OptionsErrorHandler;

namespace {

const char* const kPrefixes[] = {"", "-Wc,", "-Wl,", "-Wl,I,"};

struct QuietHandler : OptionsErrorHandler {};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  bool splitMode = (data[0] & 1) != 0;
  std::string prefix = kPrefixes[(data[0] >> 1) & 3];
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  std::string cleaned = CommandLinePreprocessor::cleanOptionsText(text);
  QuietHandler handler;
  try {
    CommandLinePreprocessor preprocessor(0, nullptr, 1, 8, &handler);
    // The tokenizer reads a C string, as it is handed the file's cleaned text.
    preprocessor.tokenize(splitMode ? cleaned.c_str() : text.c_str(), prefix, splitMode);
    char** words = preprocessor.getArgv();
    for (int i = 0; i < preprocessor.getArgc(); ++i) {
      CommandLinePreprocessor::joinWOption(words[i]);
      CommandLinePreprocessor::findOptionValue(words[i], 1, 8);
    }
  } catch (const FatalExit&) {
  }
  return 0;
}
