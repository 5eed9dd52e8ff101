// readConfiguration on a generated file of 1,000 stanzas and thousands of
// attribute lines, and on the toolchain configuration of the build tree (the
// sample configuration where no toolchain was configured). Medians of ten
// repetitions.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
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

const int kStanzas = 1000;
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

std::string configurationPath() {
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) std::abort();
  std::string buildDir(exe, static_cast<std::size_t>(n));
  buildDir = buildDir.substr(0, buildDir.rfind('/')) + "/..";
  std::string toolchain = buildDir + "/toolchain/kel.cfg";
  return access(toolchain.c_str(), R_OK) == 0 ? toolchain : buildDir + "/etc/kel.cfg";
}

// One read in a child of its own: what the driver keeps of a read for its
// one run dies with the child, and the time sent back is the read's alone.
double readInChild(DriverCommandLineProcessor& processor) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) std::abort();
  std::fflush(nullptr);
  pid_t child = fork();
  if (child < 0) std::abort();
  if (child == 0) {
    close(pipeEnds[0]);
    auto start = std::chrono::steady_clock::now();
    parsingConfigurationOptions = 1;
    readConfiguration(processor);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    _exit(write(pipeEnds[1], &seconds, sizeof seconds) == sizeof seconds ? 0 : 1);
  }
  close(pipeEnds[1]);
  double seconds = -1;
  bool received = read(pipeEnds[0], &seconds, sizeof seconds) == sizeof seconds;
  close(pipeEnds[0]);
  int status = 0;
  if (waitpid(child, &status, 0) != child || !received || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    std::abort();
  return seconds;
}

void runReads(benchmark::State& state, const std::string& file, const char* stanza) {
  configFilePath = const_cast<char*>(file.c_str());
  stanzaName = stanza;
  unsetenv("ZQC_USR_CONFIG");
  initializeOptionLists();
  char program[] = "zqc";
  char* argv[] = {program, nullptr};
  DriverCommandLineProcessor processor(1, argv, 1, 8, &driverErrorHandler);
  for (auto _ : state) state.SetIterationTime(readInChild(processor));
}

void BM_ReadLargeConfiguration(benchmark::State& state) {
  static const TemporaryFile file(generatedConfiguration());
  static const std::string stanza = "s" + std::to_string(kStanzas - 1);
  runReads(state, file.path, stanza.c_str());
}
BENCHMARK(BM_ReadLargeConfiguration)
    ->UseManualTime()->Repetitions(10)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_ReadBuildConfiguration(benchmark::State& state) {
  static const std::string file = configurationPath();
  runReads(state, file, "zqc");
}
BENCHMARK(BM_ReadBuildConfiguration)
    ->UseManualTime()->Repetitions(10)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
