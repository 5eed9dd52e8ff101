#include "StringListOption.h"

namespace VelmorCompilers { namespace OptionProcessors { namespace Version6 {

namespace {
bool isItemSeparator(char c, SyntaxType syntax) {
  if (syntax == QOptionSyntax) return c == ':';
  if (syntax == PlainWordSyntax) return c == ',' || c == ' ';
  return false;
}

void skipBlanks(const std::string& text, std::size_t& i) {
  while (i < text.size() && text[i] == ' ') ++i;
}
}  // namespace

std::vector<std::string> cutValueItems(const std::string& value, SyntaxType syntax) {
  std::vector<std::string> items;
  std::string item;
  std::size_t i = 0;
  if (syntax == PlainWordSyntax) skipBlanks(value, i);
  while (i < value.size()) {
    char c = value[i];
    if (c == '\\' && i + 1 < value.size()) {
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
      if (c == ' ' && i < value.size() && value[i] == ',') {
        ++i;
        skipBlanks(value, i);
      }
    }
    items.push_back(item);
    item.clear();
  }
  if (!item.empty()) items.push_back(item);
  return items;
}

}}}
