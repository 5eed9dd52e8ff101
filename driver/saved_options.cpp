// The -qsaveopt files.
#include "saved_options.h"
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include "configuration_file.h"
#include "help_version.h"
#include "messages.h"
#include "programs.h"
#include "support.h"
#include "temp_files.h"

// Collects how the front end was invoked into two temporary files and puts an option naming each
// on the front end's list. recordOptionFiles gathers records in optionFileRecords, and
// savedOptionsText puts them last in the options file, so a pass recorded after writeSaveOptFiles
// has run is not in it. Both texts are built whole in memory and then written by
// writeTempFileText, whose result decides whether the option is added.
char* saveOptionsFile = nullptr;
char* saveVersionFile = nullptr;
std::vector<std::string> optionFileRecords;

namespace {

const char kOptionsFilePrefix[] = "optf.";
const char kVersionFilePrefix[] = "version.";
const char kSaveOptFileOption[] = "-qsaveoptfile=";
const char kSaveVersionFileOption[] = "-qsaveversionfile=";
const char kRecordMarker[] = "@(#)";
const char kOptionsFileTag[] = "optfile";
const char kConfigurationTag[] = "cfg";
const char kEnvironmentTag[] = "env";
const char kUserConfigSetting[] = "ZQC_USR_CONFIG=";
const char kVersionTag[] = "version";

// Through a copy of the descriptor createTempFile registered, so the file is
// not opened again by its name in a shared directory.
bool writeWhole(int fd, const std::string& text) {
  // A write may take only part of the text, so each turn goes on from the bytes already written.
  // An empty text succeeds without any write.
  std::size_t written = 0;
  while (written < text.size()) {
    ssize_t n = write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    // Zero counts as failure too, since retrying without progress could loop forever.
    if (n <= 0) return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

// Message 25 when the file cannot be opened, written or closed.
bool writeTempFileText(const char* name, const std::string& text) {
  TempFileRecord* record = findTempFileRecord(name);
  int fd = record != nullptr ? dup(record->fd) : -1;
  bool written = fd >= 0 && writeWhole(fd, text);
  // The close can be the first to report a failed write, so its result counts. Only the duplicate
  // is closed; the registered descriptor stays open.
  if (fd >= 0 && close(fd) != 0) written = false;
  if (!written) printMessage(MSG_TEMP_FILE, SEV_SEVERE);
  return written;
}

std::string versionFileText() {
  std::string text;
  for (const char* line : {productLine, versionLine, driverBuildLine})
    text += std::string(kRecordMarker) + kVersionTag + " " + line + "\n";
  return text;
}

}  // namespace

bool optionsFileOptionGiven(DriverCommandLineProcessor& processor) {
  processor.repository().beforeAccess();
  return processor.repository().getOptionsFile().getInfo().isSpecified();
}

void recordOptionFiles(DriverCommandLineProcessor& processor) {
  if (!optionsFileOptionGiven(processor)) return;
  std::vector<std::string> files = processor.getOptionsFiles();
  // Names and texts alternate, so the step is two. With five entries, 0 and 2 start records and
  // the unpaired entry 4 is dropped.
  for (std::size_t i = 0; i + 1 < files.size(); i += 2)
    optionFileRecords.push_back(std::string(kOptionsFileTag) + " " + files[i] + " " + files[i + 1]);
}

std::string savedOptionsText(DriverCommandLineProcessor& processor) {
  int count = 0;
  char** arguments = nullptr;
  processor.getOriginalArguments(count, arguments);
  std::string text = wordsWithBlanks(arguments, count);
  freeStringArray(&arguments, count);

  // Works on a copy, so stanzaOptions keeps its commas: "-g,-O" is recorded as "-g -O".
  std::string options = stanzaOptions;
  std::replace(options.begin(), options.end(), ',', ' ');
  // Each record brings its own leading newline, so the text ends without one, unlike the version
  // file's.
  text += std::string("\n") + kRecordMarker + kConfigurationTag + " " + options;
  if (userConfigFilePath != nullptr)
    text += std::string("\n") + kRecordMarker + kEnvironmentTag + " " + kUserConfigSetting + userConfigFilePath;
  for (const std::string& record : optionFileRecords) text += "\n" + (kRecordMarker + record);
  return text;
}

void writeSaveOptFiles(DriverCommandLineProcessor& processor) {
  // Each name is kept at once: the exit routine removes the file even when
  // writing it failed.
  // Written now, and named on the front end's command line also under -#.
  saveOptionsFile = createTempFile(kOptionsFilePrefix);
  if (writeTempFileText(saveOptionsFile, savedOptionsText(processor)))
    addToOptionList(PROG_C_FRONT_END, xstrdup(std::string(kSaveOptFileOption) + saveOptionsFile));

  saveVersionFile = createTempFile(kVersionFilePrefix);
  if (writeTempFileText(saveVersionFile, versionFileText()))
    addToOptionList(PROG_C_FRONT_END, xstrdup(std::string(kSaveVersionFileOption) + saveVersionFile));
}
