// The exit routine, temporary files, allocation wrappers and small helpers.
#include "cleanup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "command_line.h"
#include "compile_steps.h"
#include "listing_reports.h"
#include "messages.h"
#include "option_framework.h"
#include "output_names.h"
#include "programs.h"
#include "q_options.h"
#include "run_state.h"
#include "run_step.h"
#include "saved_options.h"

TempFileRecord* tempFileRegistry = nullptr;
int keepTemporaries = 0;
unsigned short objectsRemovable = 0;

namespace {

const char DEFAULT_TEMP_DIRECTORY[] = "/tmp";
const char TEMP_NAME_SUFFIX[] = "XXXXXX";
const int TEMP_FILE_ATTEMPTS = 11;
const char NULL_DEVICE[] = "/dev/null";

const char SHOW_RM[] = "rm %s\n";
const char SHOW_UNLINK[] = "unlink: %s\n";
const char SHOW_RMDIR_SHELL[] = "rmdir %s\n";
const char SHOW_RMDIR[] = "rmdir: %s\n";

// Settled at the first makeTempFile call; NULL means "/tmp".
char* tempDirectory = nullptr;
bool tempDirectoryChosen = false;

// The run's objects stay when it was asked to stop short of a link, or made none.
bool objectsAreKept() {
  return optionCount(ROW_c) > 0 || optionCount(ROW_S) > 0 || optionCount(ROW_E) > 0 ||
         optionCount(ROW_P) > 0 || optionCount(ROW_nc) > 0 || syntaxOnly != 0;
}

void chooseTempDirectory() {
  tempDirectoryChosen = true;
  const char* value = std::getenv("TMPDIR");
  if (value != nullptr && isDirectory(value) && access(value, R_OK | W_OK | X_OK) == 0)
    tempDirectory = xstrdup(value);
}

}  // namespace

void cleanupAndExit(int status) {
  stopLister();

  removeAndFreeFile(saveOptionsFile);
  saveOptionsFile = nullptr;

  if (objectsRemovable != 0 && !objectsAreKept()) {
    const FileList& objects = fileLists[KIND_OBJECT_MADE];
    for (int i = 0; i < objects.count; ++i) removeFile(objects.items[i]);
  }

  removeFile(saveVersionFile);
  removeFile(asmObjectListFile);
  for (char* name : intermediateFiles) removeFile(name);
  removeAndFreeFile(listingBase);
  listingBase = nullptr;
  for (char* name : listingPieces) removeFile(name);
  // A run ended while a ".S" file was in hand (a killed step, an interrupt)
  // leaves its temporaries; a -P ".i" file in the current directory stays.
  if (preprocessingAssembler && asmPreprocessTemp != nullptr) {
    if (asmPreprocessOutput != nullptr && !optionGiven(ROW_P) && !optionGiven(ROW_E))
      removeFile(asmPreprocessOutput);
    removeFile(asmPreprocessTemp);
  }

  if (messageCatalogsOpened()) closeMessageCatalogs();
  std::exit(status);
}

char* makeTempFile(const char* prefix) {
  if (!tempDirectoryChosen) chooseTempDirectory();
  const char* directory = tempDirectory != nullptr ? tempDirectory : DEFAULT_TEMP_DIRECTORY;

  std::size_t size = std::strlen(directory) + 1 + std::strlen(prefix) + sizeof TEMP_NAME_SUFFIX;
  char* name = static_cast<char*>(xmalloc(size));
  for (int attempt = 0; attempt < TEMP_FILE_ATTEMPTS; ++attempt) {
    std::snprintf(name, size, "%s/%s%s", directory, prefix, TEMP_NAME_SUFFIX);
    int fd = mkstemp(name);
    if (fd >= 0) {
      registerTempFile(fd, name);
      return name;
    }
  }
  std::free(name);
  printMessage(MSG_TEMP_FILE, SEV_SEVERE);
  cleanupAndExit(253);
}

void registerTempFile(int fd, const char* name) {
  // The descriptor is the driver's alone: no step program may inherit it.
  // fcntl fails only on a descriptor that is not open, which cannot leak.
  (void)fcntl(fd, F_SETFD, FD_CLOEXEC);
  if (findTempFileRecord(name) != nullptr) return;
  TempFileRecord* record = static_cast<TempFileRecord*>(xmalloc(sizeof(TempFileRecord)));
  record->fd = fd;
  record->name = xstrdup(name);
  record->next = tempFileRegistry;
  record->prev = nullptr;
  if (tempFileRegistry != nullptr) tempFileRegistry->prev = record;
  tempFileRegistry = record;
}

TempFileRecord* findTempFileRecord(const char* name) {
  for (TempFileRecord* record = tempFileRegistry; record != nullptr; record = record->next)
    if (std::strcmp(record->name, name) == 0) return record;
  return nullptr;
}

void releaseTempFileRecord(const char* name) {
  TempFileRecord* record = findTempFileRecord(name);
  if (record == nullptr) return;
  if (record->prev != nullptr)
    record->prev->next = record->next;
  else
    tempFileRegistry = record->next;
  if (record->next != nullptr) record->next->prev = record->prev;
  close(record->fd);
  std::free(record->name);
  std::free(record);
}

void removeFile(const char* name) {
  if (name == nullptr) return;
  releaseTempFileRecord(name);
  if (keepTemporaries) return;
  if (!commandsShown()) {
    unlink(name);
    return;
  }
  if (access(name, W_OK) == 0) {
    std::printf(optionCount(ROW_V) > 0 ? SHOW_RM : SHOW_UNLINK, name);
    std::fflush(stdout);
  }
  if (optionCount(ROW_hash) == 0) unlink(name);
}

void removeAndFreeFile(char* name) {
  removeFile(name);
  std::free(name);
}

void removeDirectory(const char* path) {
  if (!commandsShown()) {
    rmdir(path);
    return;
  }
  std::printf(optionCount(ROW_V) > 0 ? SHOW_RMDIR_SHELL : SHOW_RMDIR, path);
  std::fflush(stdout);
  if (optionCount(ROW_hash) == 0) rmdir(path);
}

void* xmalloc(std::size_t size) {
  void* p = std::malloc(size != 0 ? size : 1);
  if (p == nullptr) {
    printMessage(MSG_NO_MEMORY, SEV_SEVERE);
    cleanupAndExit(250);
  }
  return p;
}

void* xrealloc(void* p, std::size_t size) {
  void* grown = std::realloc(p, size != 0 ? size : 1);
  if (grown == nullptr) {
    printMessage(MSG_NO_MEMORY, SEV_SEVERE);
    cleanupAndExit(250);
  }
  return grown;
}

char* xstrdup(const char* text) {
  std::size_t size = std::strlen(text) + 1;
  char* copy = static_cast<char*>(xmalloc(size));
  std::memcpy(copy, text, size);
  return copy;
}

char* appendWord(char* text, const char* word) {
  std::size_t length = std::strlen(text);
  std::size_t wordLength = std::strlen(word);
  char* grown = static_cast<char*>(xrealloc(text, length + 1 + wordLength + 1));
  grown[length] = ' ';
  std::memcpy(grown + length + 1, word, wordLength + 1);
  return grown;
}

void freeStringArray(char*** array, int n) {
  if (*array != nullptr) {
    for (int i = 0; i < n; ++i) std::free((*array)[i]);
    std::free(*array);
  }
  *array = nullptr;
}

int compareStrings(const char** a, const char** b) { return std::strcmp(*a, *b); }

int isDirectory(const char* path) {
  struct stat status;
  if (path == nullptr || stat(path, &status) != 0) return 0;
  // S_ISDIR rather than one mode bit: block devices and sockets share that bit.
  return S_ISDIR(status.st_mode) ? 1 : 0;
}

void ensureStandardStreams() {
  FILE* streams[] = {stdin, stdout, stderr};
  for (FILE* stream : streams) {
    // A closed standard descriptor gets "/dev/null", so no later file lands on
    // 0, 1 or 2; on a terminal or pipe the extra descriptor is simply kept.
    // Should even that open fail there is nothing better to do: go on.
    if (std::fseek(stream, 0, SEEK_CUR) != 0) {
      int fd = open(NULL_DEVICE, O_WRONLY);
      // Only a filled standard descriptor is meant for the steps.
      if (fd > STDERR_FILENO) (void)fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
}

void destroyCommandLineProcessor() {
  delete commandLineProcessor;
  commandLineProcessor = nullptr;
}

char* xstrdup(const std::string& text) { return xstrdup(text.c_str()); }

char* copyText(const char* text, std::size_t length) {
  char* copy = static_cast<char*>(xmalloc(length + 1));
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}
