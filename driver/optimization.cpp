// Optimization levels and debug flags.
#include "optimization.h"

#include <string>

#include "host_processor.h"
#include "messages.h"
#include "programs.h"
#include "run_state.h"

// Turns the -O levels and debug flags into global settings and into words on the option lists of
// the steps. Levels 0 to 3 pass the word on, while 4 and 5 replace it with a set of implied
// options. Options act in command-line order, so a later level overwrites optimizationLevel, but
// words already added stay on the lists.
int optimizationLevel = 0;
int ipaRequested = 0;
int ipaTurnedOff = 0;
int hotRequested = 0;
int hotGiven = 0;
int dependencyOutput = 0;

namespace {

const char kOptimizeOption[] = "-O";

}  // namespace

void handleOptimizeAndDebugFlag(int /*row*/, int length) {
  const char* text = currentOptionText;
  std::string word = "-" + std::string(text, static_cast<std::size_t>(length));
  if (length == 1 && text[0] == 'M') dependencyOutput = 1;
  if (text[0] == 'O') {
    if (length == 1) {
      optimizationLevel = 2;
    } else {
      int level = text[1] - '0';
      optimizationLevel = level;
      // Cancels the request left by an earlier -O4 or -O5.
      if (level == 0) ipaRequested = 0;
      if (level == 1) {
        if (!c99Mode) {
          printMessage(MSG_BAD_VALUE, SEV_WARNING, kOptimizeOption);
          return;
        }
        optimizationLevel = 2;
        word = "-O2";
      }
      if (level == 4 || level == 5) {
        applyHighOptimizationImplications();
        return;
      }
      if (level == 3) implyHotForO3();
    }
  }
  addCopyToOptionList(PROG_C_FRONT_END, word.c_str());
  // Plain -O reaches the front end unchanged but the link step as -O2; level 0 adds nothing there.
  if (text[0] == 'O' && optimizationLevel > 0)
    addCopyToOptionList(PROG_IPA_LINK,
                        (kOptimizeOption + std::to_string(optimizationLevel)).c_str());
}

void setOptimizeLevel4(int /*row*/, int /*length*/) {
  optimizationLevel = 4;
  applyHighOptimizationImplications();
}

void setOptimizeLevel5(int /*row*/, int /*length*/) {
  optimizationLevel = 5;
  applyHighOptimizationImplications();
}

// Set optimizationLevel first: it selects the plain -qipa for 4 and level=2 for 5. Unlike level 3,
// this requests -qhot even when hotGiven is set.
void applyHighOptimizationImplications() {
  addCopyToOptionList(PROG_C_FRONT_END, "-O3");
  addCopyToOptionList(PROG_IPA_LINK, "-O3");
  detectTuneFromProcessor();
  detectArchFromProcessor();
  autoConfigureCache();
  ipaRequested = 1;
  ipaTurnedOff = 0;
  const char* ipa = optimizationLevel < 5 ? "-qipa" : "-qipa=level=2";
  addCopyToOptionList(PROG_IPA_COMPILE, ipa);
  addCopyToOptionList(PROG_IPA_LINK, ipa);
  hotRequested = 1;
  for (int list : {PROG_C_FRONT_END, PROG_IPA_LINK, PROG_IPA_COMPILE})
    addCopyToOptionList(list, "-qhot");
}

void implyHotForO3() {
  if (!hotGiven) hotRequested = 1;
}
