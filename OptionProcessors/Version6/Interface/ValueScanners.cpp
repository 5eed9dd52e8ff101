/*
 * Converts option values one character at a time: hexadecimal text to a number, and delimiters to
 * and from a backslashed form. Both directions of escaping share one delimiter test, so they agree
 * on which characters take a backslash.
 */
#include "ValueScanners.h"
#include <cstring>

namespace VelmorCompilers { namespace OptionProcessors { namespace Version6 {

namespace {
const char kDelimiterCharacters[] = " ,:";

// strchr would also match the terminating null, so that is ruled out first.
bool isDelimiterCharacter(char c) { return c != '\0' && std::strchr(kDelimiterCharacters, c) != nullptr; }

std::uint32_t hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}
}  // namespace

std::uint32_t hexStringToUnsigned(const char* text) {
  std::uint32_t sum = 0;
  std::uint32_t weight = 1;
  for (std::size_t i = std::strlen(text); i > 0; --i) {
    sum += hexDigitValue(text[i - 1]) * weight;
    // "1F" gives 15 * 1 + 1 * 16 = 31; after eight steps weight wraps to 0.
    weight *= 16;
  }
  return sum;
}

std::string escapeDelimiters(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    if (isDelimiterCharacter(c)) escaped += '\\';
    escaped += c;
  }
  return escaped;
}

std::string unescapeDelimiters(const std::string& text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash at the end or before any other character stays.
    if (text[i] == '\\' && i + 1 < text.size() && isDelimiterCharacter(text[i + 1])) ++i;
    plain += text[i];
  }
  return plain;
}

}}}
