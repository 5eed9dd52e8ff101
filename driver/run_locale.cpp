// The run's locale, set when it is first read.
#include "run_locale.h"

#include <unistd.h>

#include <cctype>
#include <clocale>
#include <cstring>
#include <string>

namespace {

// Every category, with the variable that names its locale and whether the
// driver reads its data: character classes and multibyte lengths, the order
// and classes of file-name patterns, the messages' locale. Nothing it writes
// depends on the others (no numbers with fractions or grouping, no money, and
// its one time text, "%D %T %Z", has only fixed numeric fields); loading all
// twelve costs a start-up several hundred microseconds under a UTF-8 locale.
struct LocaleCategoryRow {
  const char* variable;
  bool read;
};
const LocaleCategoryRow LocaleCategoryTable[] = {
    {"LC_CTYPE", true},   {"LC_NUMERIC", false}, {"LC_TIME", false},    {"LC_COLLATE", true},
    {"LC_MONETARY", false}, {"LC_MESSAGES", true}, {"LC_PAPER", false},  {"LC_NAME", false},
    {"LC_ADDRESS", false}, {"LC_TELEPHONE", false}, {"LC_MEASUREMENT", false}, {"LC_IDENTIFICATION", false},
};

const int kLocaleCategoryCount = sizeof LocaleCategoryTable / sizeof LocaleCategoryTable[0];

bool localeSet = false;

// The value of "name=..." in an environment entry, or NULL.
const char* entryValue(const char* entry, const char* name) {
  std::size_t length = std::strlen(name);
  return std::strncmp(entry, name, length) == 0 && entry[length] == '=' ? entry + length + 1 : nullptr;
}

// "LC_CTYPE=name;LC_NUMERIC=C;..." with the environment's one locale for the
// categories read and "C" for the rest; empty when the environment names
// different locales, or one that a composite name cannot hold. The locale of
// a category is looked up as setlocale does (LC_ALL, its own variable, LANG,
// an empty value counting as none), in one pass over the environment.
std::string readCategoriesLocale() {
  const char* all = nullptr;
  const char* lang = nullptr;
  const char* own[kLocaleCategoryCount] = {};
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "LC_", 3) != 0 && std::strncmp(*entry, "LANG=", 5) != 0) continue;
    const char* value = nullptr;
    if (all == nullptr && (value = entryValue(*entry, "LC_ALL")) != nullptr) all = value;
    if (lang == nullptr && (value = entryValue(*entry, "LANG")) != nullptr) lang = value;
    for (int i = 0; i < kLocaleCategoryCount; ++i)
      if (own[i] == nullptr && (value = entryValue(*entry, LocaleCategoryTable[i].variable)) != nullptr)
        own[i] = value;
  }
  auto named = [](const char* value) { return value != nullptr && *value != '\0'; };
  const char* fallback = named(lang) ? lang : "C";
  const char* names[kLocaleCategoryCount];
  for (int i = 0; i < kLocaleCategoryCount; ++i)
    names[i] = named(all) ? all : named(own[i]) ? own[i] : fallback;
  if (std::strpbrk(names[0], ";=") != nullptr) return "";
  for (int i = 1; i < kLocaleCategoryCount; ++i)
    if (std::strcmp(names[i], names[0]) != 0) return "";
  std::string composite;
  composite.reserve(kLocaleCategoryCount * (std::strlen(names[0]) + 20));
  for (int i = 0; i < kLocaleCategoryCount; ++i) {
    if (i > 0) composite += ';';
    composite += LocaleCategoryTable[i].variable;
    composite += '=';
    composite += LocaleCategoryTable[i].read ? names[0] : "C";
  }
  return composite;
}

}  // namespace

void setLocaleFromEnvironment() {
  // Set as one, the composite fails as a whole when a locale cannot be
  // loaded, as the setting of every category from the environment does.
  std::string composite = readCategoriesLocale();
  std::setlocale(LC_ALL, composite.empty() ? "" : composite.c_str());
}

void useLocale() {
  if (localeSet) return;
  localeSet = true;
  setLocaleFromEnvironment();
}

bool localeSpaceByte(unsigned char c) {
  useLocale();
  return std::isspace(c) != 0;
}

bool localeAlnumByte(unsigned char c) {
  useLocale();
  return std::isalnum(c) != 0;
}

char localeLowerByte(unsigned char c) {
  useLocale();
  return static_cast<char>(std::tolower(c));
}

char localeUpperByte(unsigned char c) {
  useLocale();
  return static_cast<char>(std::toupper(c));
}
