// The interprocedural optimizer of this machine (ipa). With "-comp" it does
// the back end's work; with "-link" it runs the cross linker on the link
// vector that follows its own options. It optimizes nothing across files.
#include <cstdlib>

#include "step_tools.h"
#include "toolchain_paths.h"

namespace {

const char* const kCompileMode = "-comp";
const char* const kLinkMode = "-link";
const char* const kWideEmulation = "-melf64ppc";

// ipa's own options stand between "-link" and the linker's vector, which
// begins with the emulation and mode options.
bool isIpaOption(const std::string& word) {
  return startsWith(word, "-q") || startsWith(word, "-O") || startsWith(word, "-y") || word == "-v" ||
         word == "-V" || word == "-p" || word == "-S";
}

int runCompile(const Words& words) {
  BackEndRequest request;
  if (!parseBackEndArguments(words, 2, &request)) return 1;
  // The back end ipa runs writes the piece the driver named in ZQ_BE_LISTING.
  const char* backEndPiece = std::getenv("ZQ_BE_LISTING");
  request.listingPiece = backEndPiece ? backEndPiece : "";
  return runBackEnd(request);
}

int runLink(const Words& words) {
  size_t i = 2;
  bool wide = false;
  for (; i < words.size() && isIpaOption(words[i]); ++i) {
    takeDisplayOption(words[i]);
    if (words[i] == "-q64") wide = true;
    else if (words[i] == "-q32") wide = false;
  }
  Words linkerWords(words.begin() + i, words.end());
  if (hasWord(linkerWords, kWideEmulation)) wide = true;
  // The driver exports the linker of the address mode before it runs ipa.
  const char* linker = std::getenv("ZQ_LINKER");
  if (!linker || !*linker) linker = wide ? ZQ_TC_LINKER_64 : ZQ_TC_LINKER_32;
  linkerWords.insert(linkerWords.begin(), linker);
  return runTool(linkerWords, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  setStepName(argv[0]);
  readCommandDisplay();
  Words words(argv, argv + argc);
  if (hasWord(words, kVersionOption)) {
    printVersionLine("interprocedural step", ZQ_TC_LINKER_32, ZQ_TC_LINKER_64);
    return 0;
  }
  if (words.size() > 1 && words[1] == kCompileMode) return runCompile(words);
  if (words.size() > 1 && words[1] == kLinkMode) return runLink(words);
  reportError("expected %s or %s as the first argument", kCompileMode, kLinkMode);
  return 1;
}
