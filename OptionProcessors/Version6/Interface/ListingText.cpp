/*
 * Builds listing text from strings alone, with nothing kept between calls: the mode settles the
 * letters, the syntax settles the punctuation.
 */
#include "ListingText.h"
#include "run_locale.h"

namespace VelmorCompilers { namespace OptionProcessors { namespace Version6 {

namespace {
std::string inCase(const std::string& text, bool lower) {
  std::string result = text;
  for (char& c : result) {
    // A plain char may be signed, so the cast keeps bytes above 127 from turning negative.
    unsigned char u = static_cast<unsigned char>(c);
    c = lower ? lowerByte(u) : upperByte(u);
  }
  return result;
}
}  // namespace

std::string formatKeyword(unsigned mode, const std::string& spelling, const std::string& text) {
  // Tested before the spelling, so an option without composed text stays empty even if a spelling
  // was typed.
  if (text.empty()) return text;
  if (!spelling.empty() && (mode == 0 || mode == 1)) return spelling;
  return inCase(text, lowerCaseMode(mode));
}

std::string joinNameAndValue(const std::string& prefix, const std::string& name, const std::string& value,
                             SyntaxType syntax) {
  if (name.empty()) return value.empty() ? std::string() : prefix + value;
  if (value.empty()) return prefix + name;
  return prefix + name + (syntax == PlainWordSyntax ? "(" + value + ")" : "=" + value);
}

// The opener serves as the first separator, so it is written only once a non-empty part turns up:
// "", "A", "B" append "(A,B)" in syntax 2 and "=A:B" in the others.
void appendListParts(std::string& out, const std::vector<std::string>& parts, SyntaxType syntax) {
  const char* separator = listOpener(syntax);
  bool appended = false;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    out += separator;
    out += part;
    separator = listJoiner(syntax);
    appended = true;
  }
  if (syntax == PlainWordSyntax && appended) out += ")";
}

std::string buildOptionPath(unsigned mode, SyntaxType syntax, const std::string& keyword,
                            const std::vector<std::string>& names) {
  std::string path;
  // Enclosing names go in unchanged; the mode affects the keyword alone.
  for (const std::string& name : names) path += name + (syntax == QOptionSyntax ? "=" : "(");
  path += inCase(keyword, lowerCaseMode(mode));
  // One bracket closes for each name: A, B and keyword c in mode 0 give "A(B(C))".
  if (syntax == PlainWordSyntax) path += std::string(names.size(), ')');
  return path;
}

}}}
