// The command-line walk over many input files and options: its time must grow
// linearly with the number of words.
#include <benchmark/benchmark.h>
#include <string>
#include <vector>
#include "command_line.h"
#include "invocation.h"
#include "programs.h"
#include "run_state.h"

namespace {

// "-#" first, so that no input has to exist; then sources of every kind,
// objects, libraries, -W items and options, in a repeating mix.
std::vector<std::string> commandLine(int inputs) {
  std::vector<std::string> words = {"zqc", "-#"};
  for (int i = 0; i < inputs; ++i) {
    std::string n = std::to_string(i);
    switch (i % 8) {
      case 0: words.push_back("src/a" + n + ".c"); break;
      case 1: words.push_back("b" + n + ".C"); break;
      case 2: words.push_back("c" + n + ".s"); break;
      case 3: words.push_back("lib" + n + ".a"); break;
      case 4: words.push_back("-DNAME" + n + "=1"); break;
      case 5: words.push_back("-Wl,-z" + n); break;
      case 6: words.push_back("-I"); words.push_back("inc" + n); break;
      default: words.push_back("d" + n + ".o"); break;
    }
  }
  return words;
}

void BM_ProcessCommandLine(benchmark::State& state) {
  std::vector<std::string> words = commandLine(static_cast<int>(state.range(0)));
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(&word[0]);
  argv.push_back(nullptr);
  parsingConfigurationOptions = 0;
  languageMode = 1;
  for (auto _ : state) {
    state.PauseTiming();
    initializeOptionLists();
    for (int row = 0; row < FLAG_OPTION_ROWS; ++row) FlagOptionTable[row].count = 0;
    state.ResumeTiming();
    processCommandLine(static_cast<int>(words.size()), argv.data());
    benchmark::DoNotOptimize(fileLists[KIND_LINK_INPUT].count);
  }
  state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(BM_ProcessCommandLine)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
