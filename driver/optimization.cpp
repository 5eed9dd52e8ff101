// Optimization levels and debug flags (least form: see the header).
#include "optimization.h"
#include "command_line.h"
#include "programs.h"

int optimizationLevel = 0;

void handleOptimizeAndDebugFlag(int /*row*/, int length) {
  const char* text = currentOptionText;
  if (text[0] == 'O') optimizationLevel = length > 1 ? text[1] - '0' : 2;
  appendToOptionList(PROG_C_FRONT_END, makeDashOption(text, length));
}

void setOptimizeLevel4(int /*row*/, int /*length*/) {
  optimizationLevel = 4;
  applyHighOptimizationImplications();
}

void setOptimizeLevel5(int /*row*/, int /*length*/) {
  optimizationLevel = 5;
  applyHighOptimizationImplications();
}

void applyHighOptimizationImplications() {}

void implyHotForO3() {}
