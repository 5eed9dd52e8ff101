// Inputs that must be read in linear time: a comma list of a million pieces,
// a use chain 100,000 stanzas deep, a million words appended to an option
// list. Each runs at n and 10n; the program fails when 10n takes more than
// kBound times as long as n (linear is 10, quadratic 100).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "attribute_table.h"
#include "configuration_file.h"
#include "programs.h"

namespace {

const double kBound = 30;

void BM_SplitCommaList(benchmark::State& state) {
  std::string text;
  for (int64_t i = 0; i < state.range(0); ++i) text += "-lw,";
  for (auto _ : state) {
    char** pieces = splitCommaList(text.c_str());
    benchmark::DoNotOptimize(pieces);
    std::free(pieces[0]);
    std::free(pieces);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SplitCommaList)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Stanza i uses stanza i - 1, which stands before it in the file.
std::string chainConfiguration(int64_t depth) {
  std::string text;
  for (int64_t i = 0; i < depth; ++i) {
    std::string n = std::to_string(i);
    text += "s" + n + ":\n";
    if (i > 0) text += "\tuse = s" + std::to_string(i - 1) + "\n";
    text += "\tlibraries = -l" + n + "\n\toptions += -D" + n + "\n\n";
  }
  return text;
}

void BM_DeepUseChain(benchmark::State& state) {
  char path[] = "/tmp/zqc-bench-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) std::abort();
  close(fd);
  std::ofstream(path, std::ios::binary) << chainConfiguration(state.range(0));
  std::string stanza = "s" + std::to_string(state.range(0) - 1);
  configFilePath = path;
  unsetenv("ZQC_USR_CONFIG");
  for (auto _ : state) {
    loadStanzaAttributes(stanza.c_str());
    benchmark::DoNotOptimize(AttributeTable[0].value);
    // The driver keeps these for its one run; here each run frees its own.
    std::free(configText);
    for (int i = 0; i < ATTRIBUTE_COUNT; ++i) std::free(AttributeTable[i].value);
  }
  unlink(path);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DeepUseChain)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_AppendToOptionList(benchmark::State& state) {
  static char word[] = "-lw";
  for (auto _ : state) {
    initializeOptionLists();
    for (int64_t i = 0; i < state.range(0); ++i) appendToOptionList(PROG_LINKER, word);
    benchmark::DoNotOptimize(optionLists[PROG_LINKER].items);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_AppendToOptionList)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Shows the runs as usual and keeps each one's time per iteration by name.
class BoundReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && run.iterations > 0)
        times[run.run_name.function_name][run.complexity_n] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, std::map<int64_t, double>> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BoundReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  int status = 0;
  for (const auto& [name, byN] : reporter.times) {
    if (byN.size() != 2) continue;
    double ratio = byN.rbegin()->second / byN.begin()->second;
    bool within = ratio <= kBound;
    std::printf("%s: 10n takes %.1f times as long as n (bound %.0f)%s\n", name.c_str(), ratio,
                kBound, within ? "" : ": NOT LINEAR");
    if (!within) status = 1;
  }
  return status;
}
