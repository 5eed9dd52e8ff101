// The pre-scan of the words for processor detection and the dfp suffix check.
#include "pre_scan.h"

#include <cstring>

int autoConfig = 1;
int autoConfigDecided = 0;
int dfpConfigSuffixCheck = 1;

namespace {

const char kAutoConfig[] = "-qautoconfig";
const char kNoAutoConfig[] = "-qnoautoconfig";
const char kNoDfpConfigSuffix[] = "-qdebug=dfp_noconfigsuffix";

}  // namespace

void prescanOptions(int count, char** words) {
  // The whole list is scanned: a dfp word does not hide the words before it.
  for (int i = count - 1; i >= 0; --i) {
    const char* word = words[i];
    if (word == nullptr) continue;
    if (!autoConfigDecided && std::strcmp(word, kAutoConfig) == 0) {
      autoConfig = 1;
      autoConfigDecided = 1;
    } else if (!autoConfigDecided && std::strcmp(word, kNoAutoConfig) == 0) {
      autoConfig = 0;
      autoConfigDecided = 1;
    } else if (std::strcmp(word, kNoDfpConfigSuffix) == 0) {
      dfpConfigSuffixCheck = 0;
    }
  }
}
