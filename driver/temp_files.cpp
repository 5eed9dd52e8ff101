// The temporary-file registry and the removal of files.
#include "temp_files.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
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
const std::size_t DRAWN_LETTER_COUNT = sizeof TEMP_NAME_SUFFIX - 1;
const int TEMP_FILE_ATTEMPTS = 11;

const char SHOW_RM[] = "rm %s\n";
const char SHOW_UNLINK[] = "unlink: %s\n";
const char SHOW_RMDIR_SHELL[] = "rmdir %s\n";
const char SHOW_RMDIR[] = "rmdir: %s\n";

// Settled at the first makeTempFile call; NULL means "/tmp".
char* tempDirectory = nullptr;
bool tempDirectoryChosen = false;

// The letters mkstemp draws its six from.
const char NAME_LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
const std::size_t NAME_LETTER_COUNT = sizeof NAME_LETTERS - 1;
std::uint64_t nameState = 0;
// Whether a file may be made in the temporary directory: asked once, for
// the first name given without a file.
bool directoryChecked = false;

void chooseTempDirectory() {
  tempDirectoryChosen = true;
  const char* value = std::getenv("TMPDIR");
  if (value != nullptr && isDirectory(value) && access(value, R_OK | W_OK | X_OK) == 0) {
    tempDirectory = xstrdup(value);
    directoryChecked = true;  // its write and search permission were just asked
  }
}

const char* chosenTempDirectory() {
  if (!tempDirectoryChosen) chooseTempDirectory();
  return tempDirectory != nullptr ? tempDirectory : DEFAULT_TEMP_DIRECTORY;
}

[[noreturn]] void tempFileFailed() {
  printMessage(MSG_TEMP_FILE, SEV_SEVERE);
  cleanupAndExit(253);
}

// The template "directory/prefixXXXXXX" in a buffer of exactly its size.
char* tempNameTemplate(const char* prefix) {
  const char* directory = chosenTempDirectory();
  return joinTexts({directory, "/", prefix, TEMP_NAME_SUFFIX});
}

// The six letters at the end of a name made from tempNameTemplate.
char* drawnLetters(char* name) { return name + std::strlen(name) - DRAWN_LETTER_COUNT; }

// Six new letters at the end of `name`. The names need not be secret: a file
// is only ever made under one with O_EXCL.
void drawNameLetters(char* name) {
  if (nameState == 0 && getrandom(&nameState, sizeof nameState, GRND_NONBLOCK) != sizeof nameState)
    nameState = static_cast<std::uint64_t>(getpid()) << 32 ^ reinterpret_cast<std::uintptr_t>(&nameState);
  nameState |= 1;
  char* letters = drawnLetters(name);
  for (std::size_t i = 0; i < DRAWN_LETTER_COUNT; ++i) {
    nameState ^= nameState << 13;
    nameState ^= nameState >> 7;
    nameState ^= nameState << 17;
    letters[i] = NAME_LETTERS[nameState % NAME_LETTER_COUNT];
  }
}

// A record for a descriptor already closed on exec, or -1.
void addTempFileRecord(int fd, const char* name) {
  if (findTempFileRecord(name) != nullptr) return;
  TempFileRecord* record = static_cast<TempFileRecord*>(xmalloc(sizeof(TempFileRecord)));
  record->fd = fd;
  record->name = xstrdup(name);
  record->next = tempFileRegistry;
  record->prev = nullptr;
  if (tempFileRegistry != nullptr) tempFileRegistry->prev = record;
  tempFileRegistry = record;
}

}  // namespace

bool temporariesNamedOnly() { return dryRun && !keepTemporaries; }

char* makeTempFile(const char* prefix) {
  return temporariesNamedOnly() ? nameTempFile(prefix) : createTempFile(prefix);
}

char* createTempFile(const char* prefix) {
  char* name = tempNameTemplate(prefix);
  for (int attempt = 0; attempt < TEMP_FILE_ATTEMPTS; ++attempt) {
    std::memset(drawnLetters(name), 'X', DRAWN_LETTER_COUNT);
    int fd = mkostemp(name, O_CLOEXEC);
    if (fd >= 0) {
      addTempFileRecord(fd, name);
      return name;
    }
  }
  std::free(name);
  tempFileFailed();
}

char* nameTempFile(const char* prefix) {
  char* name = tempNameTemplate(prefix);
  if (!directoryChecked) {
    directoryChecked = true;
    if (access(chosenTempDirectory(), W_OK | X_OK) != 0) {
      std::free(name);
      tempFileFailed();
    }
  }
  // Nothing is looked up under the name: no file is ever made under it but
  // with O_EXCL, which refuses one that exists.
  do
    drawNameLetters(name);
  while (findTempFileRecord(name) != nullptr);
  addTempFileRecord(-1, name);
  return name;
}

void makeNamedTempFile(char* name) {
  TempFileRecord* record = findTempFileRecord(name);
  if (record == nullptr || record->fd >= 0) return;
  for (int attempt = 0; attempt < TEMP_FILE_ATTEMPTS; ++attempt) {
    int fd = open(record->name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      record->fd = fd;
      std::strcpy(name, record->name);
      return;
    }
    if (errno != EEXIST) break;
    // Taken since it was named, before anything showed the name.
    drawNameLetters(record->name);
  }
  tempFileFailed();
}

void makeIntermediateFiles() {
  if (temporariesNamedOnly()) return;
  for (char* name : intermediateFiles) makeNamedTempFile(name);
}

bool isNamedOnly(const char* name) {
  const TempFileRecord* record = findTempFileRecord(name);
  return record != nullptr && record->fd < 0;
}

bool createRegisteredFile(const char* name) {
  int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  addTempFileRecord(fd, name);
  return true;
}

void registerTempFile(int fd, const char* name) {
  // The descriptor is the driver's alone: no step program may inherit it.
  // fcntl fails only on a descriptor that is not open, which cannot leak.
  if (fd >= 0) (void)fcntl(fd, F_SETFD, FD_CLOEXEC);
  addTempFileRecord(fd, name);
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
  if (record->fd >= 0) close(record->fd);
  std::free(record->name);
  std::free(record);
}

namespace {

void showRemoval(const char* name) {
  std::printf(shellDisplay ? SHOW_RM : SHOW_UNLINK, name);
  std::fflush(stdout);
}

// Under -# the line is shown and only a file that the driver made itself is
// removed: a dry run leaves the temporary directory as it found it.
void unlinkShown(const char* name, bool driverMade) {
  if (!commandsShown()) {
    unlink(name);
    return;
  }
  if (access(name, W_OK) == 0) showRemoval(name);
  if (!dryRun || driverMade) unlink(name);
}

}  // namespace

void removeFile(const char* name) {
  if (name == nullptr) return;
  const TempFileRecord* record = findTempFileRecord(name);
  bool driverMade = record != nullptr;
  // A name without its file stands for the empty file it would be: the line
  // is shown as for that file, and nothing of that name is touched.
  bool namedOnly = record != nullptr && record->fd < 0;
  releaseTempFileRecord(name);
  if (keepTemporaries) return;
  if (namedOnly) {
    if (commandsShown()) showRemoval(name);
    return;
  }
  unlinkShown(name, driverMade);
}

void removeOutputFile(const char* name) {
  // Whatever -o named may be no file the step made: a device, FIFO, socket or
  // directory stays, and a symbolic link goes as the link.
  struct stat status;
  if (name != nullptr && lstat(name, &status) == 0 && (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode)))
    unlinkShown(name, false);
}

void removeRemainingTemporaries() {
  while (tempFileRegistry != nullptr) {
    TempFileRecord* record = tempFileRegistry;
    // Only while the name is still the file made: a temporary moved into
    // place (or its name taken since) is no longer ours to remove.
    struct stat made, named;
    if (!keepTemporaries && record->fd >= 0 && fstat(record->fd, &made) == 0 && lstat(record->name, &named) == 0 &&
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
