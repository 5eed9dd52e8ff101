// The link step.
#include "link_step.h"
#include <cstring>
#include <string>
#include "cleanup.h"
#include "configuration_attributes.h"
#include "programs.h"
#include "run_step.h"

namespace {

void add(const char* word) { addToOptionList(PROG_STEP, xstrdup(word)); }

}  // namespace

int buildAndRunLink(ListingBase** report, unsigned reportKinds, DriverCommandLineProcessor& processor) {
  const char* path = ToolPathTable[TOOL_LD];
  clearOptionList(PROG_STEP);
  const char* slash = path ? std::strrchr(path, '/') : nullptr;
  add(slash ? slash + 1 : (path ? path : ""));
  for (int i = 0; i < optionLists[PROG_LINKER].count; ++i) add(optionLists[PROG_LINKER].items[i]);
  for (int i = 0; i < fileLists[KIND_LINK_INPUT].count; ++i) {
    const char* input = fileLists[KIND_LINK_INPUT].items[i];
    if (std::strncmp(input, "-o", 2) == 0 && input[2] != '\0') {
      add("-o");
      add(input + 2);
    } else {
      add(input);
    }
  }
  return runStep(path, PROG_LINKER);
}

void stripIpaSections() {}
