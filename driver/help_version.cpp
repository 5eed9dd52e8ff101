// The help text through the pager, and the version lines.
#include "help_version.h"
#include <unistd.h>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "cleanup.h"
#include "configuration_attributes.h"
#include "messages.h"
#include "programs.h"
#include "q_options.h"
#include "run_locale.h"
#include "run_step.h"

// Shows help files through a pager and prints the version lines. For help, two parallel lists of
// names and paths are walked until one pair yields a readable file, which is handed to the pager
// as a child step. A file may come from the given path or from a place that NLSPATH describes, and
// the locale decides which is tried first. For the version, the lines here are printed, and in
// verbose mode the compiler's component programs are then run to report theirs.
const char productLine[] = "Velmor ZQ C/C++ for Linux, V12.1 (ZQ-1201-C, ZQ-1201-P)";
const char versionLine[] = "Version: 12.01.0000.0008";
const char driverBuildLine[] = "Driver Version: 12.1(C/C++) Level: 120108 ID:_zq1201d8";

namespace {

const char kPagerVariable[] = "PAGER";
const char kDefaultPager[] = "more";
const char kSearchPathVariable[] = "NLSPATH";
const char kVersionOption[] = "-qxflag=version";

bool readable(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

// Standard output becomes standard error, so the pager writes there.
void sendOutputToStandardError() {
  // Text still buffered must leave before the descriptor changes, or it would come out on standard
  // error.
  std::fflush(stdout);
  // When this fails the text stays on standard output, which still shows it.
  (void)dup2(2, 1);
}

// Splits at spaces alone, so quotes have no effect: "less  -R" gives "less" and "-R". The
// terminating zero also closes the last word. An unset or blank variable yields the default, so
// there is always a first word for showFile to run.
std::vector<std::string> pagerWords() {
  const char* pager = std::getenv(kPagerVariable);
  std::vector<std::string> words;
  std::string word;
  for (const char* c = pager ? pager : kDefaultPager;; ++c) {
    if (*c == ' ' || *c == '\0') {
      if (!word.empty()) words.push_back(word);
      word.clear();
      if (*c == '\0') break;
    } else {
      word += *c;
    }
  }
  if (words.empty()) words.push_back(kDefaultPager);
  return words;
}

void showFile(const std::string& file) {
  std::vector<std::string> words = pagerWords();
  clearOptionList(PROG_STEP);
  for (const std::string& word : words) addStepWord(word.c_str());
  addStepWord(file.c_str());
  exitStatus = runStep(words[0].c_str(), PROG_STEP);
}

// One element of NLSPATH: the text before its first "%", then the locale
// (%L) or the name (%N); empty when the element gives no candidate.
std::string searchPathCandidate(const std::string& element, const std::string& locale,
                                const char* name) {
  std::string::size_type percent = element.find('%');
  if (percent == std::string::npos) return element + "/" + name;
  std::string before = element.substr(0, percent);
  // Whatever follows the letter is dropped: "/msg/%L/%N" with locale "fr_FR" and name "a.hlp"
  // gives "/msg/fr_FR/a.hlp". A "%" at the very end gives kind zero and so no candidate.
  char kind = percent + 1 < element.size() ? element[percent + 1] : '\0';
  if (kind == 'L') return locale.empty() ? std::string() : before + locale + "/" + name;
  if (kind == 'N') return before + name;
  return std::string();
}

bool showFromSearchPath(const char* searchPath, const std::string& locale, const char* name) {
  std::string elements = searchPath;
  std::string::size_type start = 0;
  while (start <= elements.size()) {
    std::string::size_type end = elements.find(':', start);
    if (end == std::string::npos) end = elements.size();
    std::string candidate = searchPathCandidate(elements.substr(start, end - start), locale, name);
    if (!candidate.empty() && readable(candidate)) {
      showFile(candidate);
      return true;
    }
    // Steps over the colon; after the last element start is size + 1, which ends the loop.
    start = end + 1;
  }
  return false;
}

bool showPair(const char* name, const char* path) {
  useLocale();
  const char* current = std::setlocale(LC_MESSAGES, nullptr);
  std::string locale = current ? current : "";
  if ((locale == "C" || locale == "C@lft") && readable(path)) {
    sendOutputToStandardError();
    showFile(path);
    return true;
  }
  const char* searchPath = std::getenv(kSearchPathVariable);
  if (searchPath != nullptr) {
    sendOutputToStandardError();
    if (showFromSearchPath(searchPath, locale, name)) return true;
  }
  if (readable(path)) {
    showFile(path);
    return true;
  }
  return false;
}

}  // namespace

void showHelpText(const char** names, const char** paths) {
  // A null in either list ends the walk.
  for (int i = 0; names[i] != nullptr && paths[i] != nullptr; ++i) {
    if (showPair(names[i], paths[i])) return;
  }
  printMessage(MSG_NO_HELP, SEV_SEVERE);
}

void printVersionAndExit() {
  std::puts(productLine);
  std::puts(versionLine);
  if (!versionVerbose) cleanupAndExit(0);
  std::puts(driverBuildLine);
  startStepCommand(ToolPathTable[TOOL_CCOMP]);
  addStepWord(kVersionOption);
  int status = runStep(ToolPathTable[TOOL_CCOMP], PROG_C_FRONT_END);
  // The step words are built once and shared by the runs. An absent C++ front end leaves status at
  // 0, so the later programs still run, while the first nonzero status skips the rest and makes
  // the exit code 255.
  if (status == 0 && stepProgramExists(ToolPathTable[TOOL_CPPCOMP], PROG_CPP_FRONT_END, 0))
    status = runStep(ToolPathTable[TOOL_CPPCOMP], PROG_CPP_FRONT_END);
  if (status == 0) status = runStep(ToolPathTable[TOOL_IPA], PROG_IPA_COMPILE);
  if (status == 0) status = runStep(ToolPathTable[TOOL_CODE], PROG_BACK_END);
  cleanupAndExit(status == 0 ? 0 : 255);
}
