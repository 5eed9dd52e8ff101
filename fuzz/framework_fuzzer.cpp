// The option framework over a whole argument vector, as the driver runs it:
// the command line, then the configuration's options as a second pass, and
// what the driver reads back (the remaining words, the options files, the
// option texts and the listing texts). The input's lines are the words; a
// line "%%" starts the second pass, and a line "%%file" ends the words: what
// follows is the options file "opts" in the working directory.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "fuzz_support.h"
#include "option_framework.h"

using VelmorCompilers::OptionProcessors::Version6::DashOptionSyntax;
using VelmorCompilers::OptionProcessors::Version6::QOptionSyntax;

namespace {

const char kSecondPass[] = "%%";
const char kFileMark[] = "\n%%file\n";
const unsigned kContextWord1 = 1;
const unsigned kContextWord2 = 8;

void freeVector(char** vector) {
  for (char** word = vector; word && *word; ++word) std::free(*word);
  std::free(vector);
}

std::vector<char*> pointers(std::vector<std::string>& words) {
  std::vector<char*> result;
  for (std::string& word : words) result.push_back(&word[0]);
  result.push_back(nullptr);
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  std::size_t fileMark = input.find(kFileMark);
  std::string file =
      fileMark == std::string::npos ? std::string() : input.substr(fileMark + std::strlen(kFileMark));
  writeScratchFile("opts", file.data(), file.size());
  input = input.substr(0, fileMark);

  std::vector<std::string> first = {"zqc"};
  std::vector<std::string> second;
  bool inSecond = false;
  std::size_t start = 0;
  while (start <= input.size()) {
    std::size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    std::string word = input.substr(start, end - start);
    start = end + 1;
    // A word is a C string; the rest of a line with a NUL is lost as in argv.
    word = word.substr(0, word.find('\0'));
    if (!inSecond && word == kSecondPass) {
      inSecond = true;
      continue;
    }
    (inSecond ? second : first).push_back(word);
  }

  std::vector<char*> argv = pointers(first);
  std::vector<char*> options = pointers(second);
  ZQDriverErrorHandler handler;
  try {
    DriverCommandLineProcessor processor(static_cast<int>(first.size()), argv.data(), kContextWord1,
                                         kContextWord2, &handler);
    if (inSecond) processor.process(static_cast<int>(second.size()), options.data(), 3);
    int count = 0;
    char** vector = nullptr;
    processor.getRemainingArguments(count, vector);
    freeVector(vector);
    processor.getOriginalArguments(count, vector);
    freeVector(vector);
    processor.getOptionsFiles();
    processor.repository().generateOptionText(kContextWord1, kContextWord2);
    std::vector<std::string> texts;
    processor.repository().collectListingTexts(true, 1, texts, QOptionSyntax);
    processor.repository().collectListingTexts(false, 0, texts, DashOptionSyntax);
  } catch (const FatalExit&) {
  }
  return 0;
}
