// The template-registry reader: the input is the registry file. Its records'
// compiles are replaced (--wrap) by a check that each field the reader handed
// over is a whole string, so the reader's second pass sees the same record.
#include <cstdint>
#include <cstring>
#include <string>
#include "fuzz_support.h"
#include "q_options.h"
#include "run_state.h"
#include "template_registry.h"

namespace {
std::size_t touched = 0;
}

extern "C" int __wrap__Z16compileCppSourcePc(char* source) {
  touched += std::strlen(source);
  if (registryRecompileOptions != nullptr) touched += std::strlen(registryRecompileOptions);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static char* path = nullptr;
  std::string written = writeScratchFile("tempinc.reg", data, size);
  if (path == nullptr) path = strdup(written.c_str());
  templateRegistryFile = path;
  // The trace prints the fields it reads: half the inputs run with it.
  registryTrace = static_cast<int>(size & 1);
  dryRun = 0;
  try {
    handleTemplateRegistryRecompile();
  } catch (const FatalExit&) {
  }
  releaseRegistryStrings();
  return 0;
}
