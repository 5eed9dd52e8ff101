// The way out of the run, replaced at link time (--wrap) in every target.
#include "fuzz_support.h"
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Gives a fuzz target its surroundings. LLVMFuzzerInitialize silences standard output, creates the
// scratch directory and then runs the target's preparation, which may already write files there.
// During the inputs, writeScratchFile replaces files in that directory and the wrapped exit throws
// FatalExit for the target to catch.
std::string* madeDirectory = nullptr;

// The scratch files go with the process; a crash leaves them to be looked at.
void removeScratchDirectory() {
  if (madeDirectory == nullptr) return;
  if (DIR* directory = opendir(madeDirectory->c_str())) {
    while (dirent* entry = readdir(directory)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") unlink((*madeDirectory + "/" + name).c_str());
    }
    closedir(directory);
  }
  rmdir(madeDirectory->c_str());
}

}  // namespace

// The linker's --wrap sends calls of the mangled cleanupAndExit(int) to this name; throwing keeps
// the noreturn promise.
extern "C" [[noreturn]] void __wrap__Z14cleanupAndExiti(int status) { throw FatalExit{status}; }

const std::string& scratchDirectory() {
  static const std::string directory = [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/zqfuzz.XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr) std::abort();
    if (chdir(pattern.c_str()) != 0) std::abort();
    // Allocated and never deleted: the static string is destroyed before the exit handler runs, so
    // the handler needs its own copy.
    madeDirectory = new std::string(pattern);
    std::atexit(removeScratchDirectory);
    return pattern;
  }();
  return directory;
}

std::string writeScratchFile(const char* name, const void* data, std::size_t size) {
  std::string path = scratchDirectory() + "/" + name;
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) std::abort();
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    // write may take fewer bytes than asked, hence the loop.
    ssize_t n = write(fd, bytes, size);
    if (n <= 0) std::abort();
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  close(fd);
  return path;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!std::freopen("/dev/null", "w", stdout)) std::abort();
  scratchDirectory();
  // A weak function that no target defines has a null address.
  if (prepareTarget) prepareTarget();
  return 0;
}
