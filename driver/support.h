// The ground floor: allocation that cannot fail quietly, and small text and
// path helpers. Includes no other driver header.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// Called when memory runs out; it must not return. The exit routine puts its
// own in at start; until then running out of memory aborts. It is also the
// new handler of operator new, and an uncaught std::bad_alloc reaches it.
using OutOfMemoryHandler = void (*)();
void setOutOfMemoryHandler(OutOfMemoryHandler handler);
// Memory ran out: the address space held back for the way out is given up and
// the handler ends the run. For library calls that fail with ENOMEM.
[[noreturn]] void outOfMemory();

void* xmalloc(std::size_t size);
void* xrealloc(void* p, std::size_t size);
char* xstrdup(const char* text);
char* xstrdup(const std::string& text);
// A new string of the first `length` characters of `text`.
char* copyText(const char* text, std::size_t length);

char* appendWord(char* text, const char* word);
inline bool beginsWith(const char* text, const char* prefix) {
  while (*prefix != '\0')
    if (*text++ != *prefix++) return false;
  return true;
}
void freeStringArray(char*** array, int n);
int compareStrings(const char** a, const char** b);
int isDirectory(const char* path);

// Index of the last "/" in path, -1 when none.
int findLastSeparator(const char* path);
// The first "/" in path, or NULL.
char* findFirstSeparator(const char* path);
// The text after the last separator of `path` (all of it when it has none;
// "" for NULL).
const char* baseName(const char* path);
// The base name of `path` (after its last "/") with its last suffix replaced
// by `suffix`, or "." and `suffix` appended when it has none.
char* replaceSuffix(const char* path, const char* suffix);
// The directory with a "/" behind it, unless it ends in one.
std::string directoryPrefix(const char* directory);
// The words, each with a blank behind it.
std::string wordsWithBlanks(char* const* words, int count);
// A new string of the parts one after another.
char* joinTexts(std::initializer_list<std::string_view> parts);

// The FNV-1a hash of a text: the driver's open-addressing tables use it, one
// of them built when the driver is built.
constexpr std::uint32_t hashText(std::string_view text) {
  std::uint32_t hash = 2166136261u;
  for (char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash;
}
