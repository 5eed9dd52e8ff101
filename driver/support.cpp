// Allocation wrappers and small text and path helpers.
#include "support.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

namespace {

const char kSeparator = '/';

// Stays null until a handler is installed, and outOfMemory tests for that, so the wrappers work
// from the first call.
OutOfMemoryHandler outOfMemoryHandler = nullptr;

// Address space held back from the start and given up when memory runs out,
// so that the way out still finds some: the catalog of message 19 opened
// then, a new heap for the allocator, the lister's stop. It is never touched,
// so it costs no memory while held.
const std::size_t kReserveSize = std::size_t(4) << 20;
void* reserve = nullptr;

std::terminate_handler previousTerminate = nullptr;

void takeReserve() {
  if (reserve != nullptr) return;
  void* block = mmap(nullptr, kReserveSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  reserve = block != MAP_FAILED ? block : nullptr;
}

void releaseReserve() {
  if (reserve != nullptr) munmap(reserve, kReserveSize);
  reserve = nullptr;
}

// A std::bad_alloc that nothing catches (a size no allocator can give, thrown
// without asking the new handler) ends the run as memory running out does;
// any other uncaught exception ends it as before.
[[noreturn]] void terminateRun() {
  if (std::current_exception() != nullptr) {
    try {
      throw;
    } catch (const std::bad_alloc&) {
      outOfMemory();
    } catch (...) {
    }
  }
  if (previousTerminate != nullptr) previousTerminate();
  std::abort();
}

}  // namespace

void outOfMemory() {
  releaseReserve();
  if (outOfMemoryHandler != nullptr) outOfMemoryHandler();
  std::abort();
}

void setOutOfMemoryHandler(OutOfMemoryHandler handler) {
  outOfMemoryHandler = handler;
  std::set_new_handler(outOfMemory);
  if (previousTerminate == nullptr) previousTerminate = std::set_terminate(terminateRun);
  takeReserve();
}

void* xmalloc(std::size_t size) {
  // malloc(0) may return null without having failed; asking for one byte makes null mean failure
  // alone.
  void* p = std::malloc(size != 0 ? size : 1);
  if (p == nullptr) outOfMemory();
  return p;
}

void* xrealloc(void* p, std::size_t size) {
  // A size of 0 could free the block and return null, hence the one byte. After success only the
  // returned pointer is valid.
  void* grown = std::realloc(p, size != 0 ? size : 1);
  if (grown == nullptr) outOfMemory();
  return grown;
}

char* xstrdup(const char* text) {
  std::size_t size = std::strlen(text) + 1;
  char* copy = static_cast<char*>(xmalloc(size));
  std::memcpy(copy, text, size);
  return copy;
}

char* joinTexts(std::initializer_list<std::string_view> parts) {
  std::size_t size = 1;
  for (std::string_view part : parts) size += part.size();
  char* joined = static_cast<char*>(xmalloc(size));
  char* end = joined;
  for (std::string_view part : parts) {
    std::memcpy(end, part.data(), part.size());
    end += part.size();
  }
  *end = '\0';
  return joined;
}

// `text` must be a malloc block and the caller must go on with the result, as the block may move.
// `word` must not point into `text`. "cc" and "-c" need 2 + 1 + 2 + 1 = 6 bytes for "cc -c".
char* appendWord(char* text, const char* word) {
  std::size_t length = std::strlen(text);
  std::size_t wordLength = std::strlen(word);
  char* grown = static_cast<char*>(xrealloc(text, length + 1 + wordLength + 1));
  grown[length] = ' ';
  std::memcpy(grown + length + 1, word, wordLength + 1);
  return grown;
}

// Takes the array's address so that the caller's pointer can be nulled; a second call then does
// nothing.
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

char* xstrdup(const std::string& text) { return xstrdup(text.c_str()); }

char* copyText(const char* text, std::size_t length) {
  // Does not stop at a NUL, so `text` must have `length` readable characters.
  char* copy = static_cast<char*>(xmalloc(length + 1));
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

int findLastSeparator(const char* path) {
  const char* slash = std::strrchr(path, kSeparator);
  return slash ? static_cast<int>(slash - path) : -1;
}

char* findFirstSeparator(const char* path) { return const_cast<char*>(std::strchr(path, kSeparator)); }

const char* baseName(const char* path) {
  if (path == nullptr) return "";
  int separator = findLastSeparator(path);
  // A path ending in a separator yields "", as in "a/b/".
  return separator < 0 ? path : path + separator + 1;
}

char* replaceSuffix(const char* path, const char* suffix) {
  std::string_view name = baseName(path);
  std::string_view::size_type dot = name.rfind('.');
  if (dot == std::string_view::npos) return joinTexts({name, ".", suffix});
  return joinTexts({name.substr(0, dot + 1), suffix});
}

std::string directoryPrefix(const char* directory) {
  std::string prefix = directory;
  // An empty directory becomes "/".
  if (prefix.empty() || prefix.back() != kSeparator) prefix += kSeparator;
  return prefix;
}

std::string wordsWithBlanks(char* const* words, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += words[i];
    text += ' ';
  }
  return text;
}
