// readConfiguration on a generated file of a few hundred stanzas and
// thousands of attribute lines, and on the sample configuration.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "attribute_table.h"
#include "configuration_attributes.h"
#include "configuration_file.h"
#include "invocation.h"
#include "option_framework.h"
#include "programs.h"
#include "run_state.h"
#include "start_up.h"

namespace {

const int kStanzas = 400;
const int kAttributesPerStanza = 16;

// Stanza i uses stanza i - 1 for the last eight, so the chain is nine deep
// and its end lies at the end of the file.
std::string generatedConfiguration() {
  static const char* const names[kAttributesPerStanza] = {
      "ccomp", "code", "ld", "as", "crt", "crtbegin", "crtend", "libraries", "gcc_libs",
      "libdirs", "gcc_libdirs", "dis", "ipa", "crt_64", "libraries_64", "dynlib"};
  std::string text = "* generated\n\nDEFLT:\n\tmodes_configure = 32\n\toptions = -qa\n";
  for (const char* name : names) text += std::string("\t") + name + " = /deflt/" + name + "\n";
  text += "\n";
  for (int i = 0; i < kStanzas; ++i) {
    text += "s" + std::to_string(i) + ":\n";
    text += i >= kStanzas - 8 ? "\tuse = s" + std::to_string(i - 1) + "\n" : "\tuse = DEFLT\n";
    for (const char* name : names)
      text += std::string("\t") + name + " = /s" + std::to_string(i) + "/" + name + "\n";
    text += "* a comment line\n\toptions += -D" + std::to_string(i) + "\n\n";
  }
  return text;
}

// A temporary file that is removed when the benchmark program ends.
struct TemporaryFile {
  explicit TemporaryFile(const std::string& text) {
    char name[] = "/tmp/zqc-bench-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) std::abort();
    close(fd);
    path = name;
    std::ofstream(path, std::ios::binary) << text;
  }
  ~TemporaryFile() { unlink(path.c_str()); }
  std::string path;
};

std::string samplePath() {
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) std::abort();
  std::string path(exe, static_cast<std::size_t>(n));
  return path.substr(0, path.rfind('/')) + "/../etc/kel.cfg";
}

void runReads(benchmark::State& state, const std::string& file, const char* stanza) {
  configFilePath = const_cast<char*>(file.c_str());
  stanzaName = stanza;
  unsetenv("ZQC_USR_CONFIG");
  initializeOptionLists();
  char program[] = "zqc";
  char* argv[] = {program, nullptr};
  DriverCommandLineProcessor processor(1, argv, 1, 8, &driverErrorHandler);
  for (auto _ : state) {
    parsingConfigurationOptions = 1;
    stanzaOptions.clear();
    readConfiguration(processor);
    benchmark::DoNotOptimize(AttributeTable[0].value);
    // The driver keeps these for its one run; here each run frees its own.
    std::free(configText);
    for (int i = 0; i < ATTRIBUTE_COUNT; ++i) std::free(AttributeTable[i].value);
    for (int i = 0; i < PROGRAM_COUNT; ++i) clearOptionList(i);
  }
}

void BM_ReadLargeConfiguration(benchmark::State& state) {
  static const TemporaryFile file(generatedConfiguration());
  static const std::string stanza = "s" + std::to_string(kStanzas - 1);
  runReads(state, file.path, stanza.c_str());
}
BENCHMARK(BM_ReadLargeConfiguration)->Unit(benchmark::kMicrosecond);

void BM_ReadSampleConfiguration(benchmark::State& state) {
  static const std::string file = samplePath();
  runReads(state, file, "zqc");
}
BENCHMARK(BM_ReadSampleConfiguration)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
