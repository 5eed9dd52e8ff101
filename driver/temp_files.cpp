// The temporary-file registry and the removal of files.
#include "temp_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cleanup.h"
#include "messages.h"
#include "run_state.h"
#include "support.h"

TempFileRecord* tempFileRegistry = nullptr;
int keepTemporaries = 0;

namespace {

const char DEFAULT_TEMP_DIRECTORY[] = "/tmp";
const char TEMP_NAME_SUFFIX[] = "XXXXXX";
const int TEMP_FILE_ATTEMPTS = 11;

const char SHOW_RM[] = "rm %s\n";
const char SHOW_UNLINK[] = "unlink: %s\n";
const char SHOW_RMDIR_SHELL[] = "rmdir %s\n";
const char SHOW_RMDIR[] = "rmdir: %s\n";

// Settled at the first makeTempFile call; NULL means "/tmp".
char* tempDirectory = nullptr;
bool tempDirectoryChosen = false;

void chooseTempDirectory() {
  tempDirectoryChosen = true;
  const char* value = std::getenv("TMPDIR");
  if (value != nullptr && isDirectory(value) && access(value, R_OK | W_OK | X_OK) == 0)
    tempDirectory = xstrdup(value);
}

}  // namespace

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

namespace {

// Under -# the line is shown and only a file that the driver made itself is
// removed: a dry run leaves the temporary directory as it found it.
void unlinkShown(const char* name, bool driverMade) {
  if (!commandsShown()) {
    unlink(name);
    return;
  }
  if (access(name, W_OK) == 0) {
    std::printf(shellDisplay ? SHOW_RM : SHOW_UNLINK, name);
    std::fflush(stdout);
  }
  if (!dryRun || driverMade) unlink(name);
}

}  // namespace

void removeFile(const char* name) {
  if (name == nullptr) return;
  bool driverMade = findTempFileRecord(name) != nullptr;
  releaseTempFileRecord(name);
  if (keepTemporaries) return;
  unlinkShown(name, driverMade);
}

void removeOutputFile(const char* name) {
  if (name != nullptr) unlinkShown(name, false);
}

void removeRemainingTemporaries() {
  while (tempFileRegistry != nullptr) {
    TempFileRecord* record = tempFileRegistry;
    // Only while the name is still the file made: a temporary moved into
    // place (or its name taken since) is no longer ours to remove.
    struct stat made, named;
    if (!keepTemporaries && fstat(record->fd, &made) == 0 && lstat(record->name, &named) == 0 &&
        made.st_dev == named.st_dev && made.st_ino == named.st_ino)
      unlink(record->name);
    releaseTempFileRecord(record->name);
  }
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
  std::printf(shellDisplay ? SHOW_RMDIR_SHELL : SHOW_RMDIR, path);
  std::fflush(stdout);
  if (!dryRun) rmdir(path);
}
