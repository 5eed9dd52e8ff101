/*
 * Turns the raw text of a scanned value into the text and items an option stores. Quotes come off
 * first, then backslashes are resolved and the case set, and the list modes cut the result into
 * items.
 */
#include "StringListOption.h"
#include "run_locale.h"

namespace VelmorCompilers { namespace OptionProcessors { namespace Version6 {

namespace {
bool isItemSeparator(char c, SyntaxType syntax) {
  if (syntax == QOptionSyntax) return c == ':';
  if (syntax == PlainWordSyntax) return c == ',' || c == ' ';
  // No other syntax has a separator, so its value stays one item.
  return false;
}

void skipBlanks(const std::string& text, std::size_t& i) {
  while (i < text.size() && text[i] == ' ') ++i;
}
}  // namespace

std::string stripValueQuotes(const std::string& raw, SyntaxType syntax) {
  if (raw.empty()) return raw;
  if (syntax == PlainWordSyntax && raw[0] == '\'') {
    // All but one of the leading quotes are cut, and as many characters from the end: ''ab''
    // becomes 'ab', while 'ab' stays as it is.
    std::size_t run = raw.find_first_not_of('\'');
    if (run == std::string::npos) run = raw.size();
    if (run < 2) return raw;
    std::size_t cut = run - 1;
    return raw.size() >= 2 * cut ? raw.substr(cut, raw.size() - 2 * cut) : std::string();
  }
  if (raw[0] == '"' || raw[0] == '\'') return raw.size() >= 2 ? raw.substr(1, raw.size() - 2) : std::string();
  // For a value of blanks only, npos + 1 wraps to 0 and the result is empty.
  return raw.substr(0, raw.find_last_not_of(' ') + 1);
}

std::string finishValueText(const std::string& stripped, std::uint32_t caseMode) {
  std::string value;
  for (std::size_t i = 0; i < stripped.size(); ++i) {
    // The increment steps onto the escaped character; a backslash at the very end is dropped.
    if (stripped[i] == '\\' && ++i == stripped.size()) break;
    char c = stripped[i];
    if (caseMode == ValueCaseUpper) c = upperByte(static_cast<unsigned char>(c));
    if (caseMode == ValueCaseLower) c = lowerByte(static_cast<unsigned char>(c));
    value += c;
  }
  return value;
}

std::vector<std::string> cutValueItems(const std::string& value, SyntaxType syntax) {
  std::vector<std::string> items;
  std::string item;
  std::size_t i = 0;
  if (syntax == PlainWordSyntax) skipBlanks(value, i);
  while (i < value.size()) {
    char c = value[i];
    if (c == '\\' && i + 1 < value.size()) {
      // The backslash stays in the item, for unescaping later.
      item += value.substr(i, 2);
      i += 2;
      continue;
    }
    if (!isItemSeparator(c, syntax)) {
      item += c;
      ++i;
      continue;
    }
    ++i;
    // Blanks around a comma cut once.
    if (syntax == PlainWordSyntax) {
      skipBlanks(value, i);
      // Without this, "A , B" would yield an empty item between A and B; "A,,B" still does.
      if (c == ' ' && i < value.size() && value[i] == ',') {
        ++i;
        skipBlanks(value, i);
      }
    }
    items.push_back(item);
    item.clear();
  }
  // A trailing separator adds no empty item.
  if (!item.empty()) items.push_back(item);
  return items;
}

}}}
