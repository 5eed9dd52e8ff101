// Output names and listing files.
#include "output_names.h"
#include <sys/stat.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include "cleanup.h"
#include "command_line.h"
#include "invocation.h"
#include "messages.h"

char* listingBase = nullptr;
char* listingPieces[3] = {nullptr, nullptr, nullptr};

namespace {

const char kCurrentDirectory[] = "./";

bool compilingToObjectOnly() { return optionCount(ROW_c) > 0 && optionCount(ROW_S) == 0; }

const char* baseName(const char* path) {
  int separator = findLastSeparator(path);
  return separator < 0 ? path : path + separator + 1;
}

std::string directoryPrefix(const char* directory) {
  std::string prefix = directory;
  if (prefix.empty() || prefix.back() != '/') prefix += '/';
  return prefix;
}

char* heapCopy(const std::string& text) { return xstrdup(text.c_str()); }

}  // namespace

void removeListingPieces() {
  removeFile(listingBase);
  std::free(listingBase);
  listingBase = nullptr;
  for (char*& piece : listingPieces) {
    removeFile(piece);
    std::free(piece);
    piece = nullptr;
  }
}

void cleanupSourceTemporaries() { removeListingPieces(); }

int findLastSeparator(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? static_cast<int>(slash - path) : -1;
}

char* replaceSuffix(const char* path, const char* suffix) {
  std::string name = baseName(path);
  std::string::size_type dot = name.rfind('.');
  if (dot == std::string::npos)
    name += '.';
  else
    name.erase(dot + 1);
  return heapCopy(name + suffix);
}

char* objectOutputName(const char* source, const char* suffix) {
  if (compilingToObjectOnly() && outputFile != nullptr) return xstrdup(outputFile);
  std::string name;
  if (compilingToObjectOnly() && outputDirectory != nullptr) name = directoryPrefix(outputDirectory);
  char* replaced = replaceSuffix(source, suffix);
  name += replaced;
  std::free(replaced);
  struct stat status;
  if (c99Mode && stat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    printMessage(MSG_BAD_VALUE, SEV_SEVERE, "-o");
    cleanupAndExit(40);
  }
  return heapCopy(name);
}

char* disassemblyOutputName(const char* source) {
  if (outputFile != nullptr) return xstrdup(outputFile);
  char* replaced = replaceSuffix(source, "s");
  std::string name;
  if (outputDirectory != nullptr)
    name = directoryPrefix(outputDirectory);
  else if (replaced[0] == '-')
    name = kCurrentDirectory;
  name += replaced;
  std::free(replaced);
  return heapCopy(name);
}

char* disassemblyInputName(const char* source) {
  char* replaced = replaceSuffix(source, "o");
  if (replaced[0] != '-') return replaced;
  std::string name = std::string(kCurrentDirectory) + replaced;
  std::free(replaced);
  return heapCopy(name);
}

char* defaultExecutableName() {
  if (outputFile != nullptr) return outputFile;
  std::string name;
  if (outputDirectory != nullptr) name = directoryPrefix(outputDirectory);
  name += sharedOutput ? "shr.o" : "a.out";
  return heapCopy(name);
}
