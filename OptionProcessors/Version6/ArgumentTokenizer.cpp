// The argument tokenizer's state machine.
#include "ArgumentTokenizer.h"
#include <array>
#include <cstring>
#include <iterator>
#include "CommandLinePreprocessor.h"

namespace VelmorCompilers { namespace CommandLineProcessors { namespace Version6 { namespace MainCLP {

namespace {
const char kWPrefix[] = "-W";
// The codes 7 to 13 and the space.
const char kBlanks[] = "\a\b\t\n\v\f\r ";
}

// Every character not listed is ordinary.
const ArgumentTokenizer::CharacterClass ArgumentTokenizer::CharacterClasses[] = {
    {kBlanks, &ArgumentTokenizer::handleBlank},
    {"\"'", &ArgumentTokenizer::handleQuote},
    {"(", &ArgumentTokenizer::handleOpenBracket},
    {")", &ArgumentTokenizer::handleCloseBracket},
    {",", &ArgumentTokenizer::handleComma},
    {"-", &ArgumentTokenizer::handleDash},
    {"\\", &ArgumentTokenizer::handleBackslash},
    {nullptr, &ArgumentTokenizer::handleOrdinary},
};

const std::size_t ArgumentTokenizer::kOrdinaryRow = std::size(CharacterClasses) - 1;

ArgumentTokenizer::ArgumentTokenizer(CommandLinePreprocessor& preprocessor, const char* text,
                                     const std::string& prefix, bool splitMode)
    : preprocessor_(preprocessor), text_(text), prefix_(prefix), splitMode_(splitMode) {}

// The class row of every byte, from the rows: one lookup per character.
std::size_t ArgumentTokenizer::rowOf(char c) {
  static const auto rowOfByte = [] {
    // Every byte is ordinary (the last row) unless a row lists it; the first
    // row that lists it wins. NUL, which no C string holds, counts as a blank.
    std::array<unsigned char, 256> rows;
    rows.fill(static_cast<unsigned char>(kOrdinaryRow));
    for (int row = static_cast<int>(kOrdinaryRow) - 1; row >= 0; --row)
      for (const char* p = CharacterClasses[row].characters; *p != '\0'; ++p)
        rows[static_cast<unsigned char>(*p)] = static_cast<unsigned char>(row);
    rows[0] = 0;
    return rows;
  }();
  return rowOfByte[static_cast<unsigned char>(c)];
}

bool ArgumentTokenizer::isOrdinary(char c) {
  return rowOf(c) == kOrdinaryRow;
}

void ArgumentTokenizer::run() {
  while (cursor_ < text_.size()) {
    char c = current();
    // In split mode a blank outside brackets and quotes ends the token; a "("
    // after blanks still continues it.
    if (splitMode_ && c != ' ' && c != '(' && !token_.empty() && blankSeen_ && depth_ == 0 && quote_ == 0) {
      emitToken();
      blankSeen_ = false;
    }
    (this->*CharacterClasses[rowOf(c)].handle)();
  }
  finishText();
}

void ArgumentTokenizer::store() { token_ += text_[cursor_++]; }

void ArgumentTokenizer::handleBlank() {
  if (token_.empty()) {
    ++cursor_;
    return;
  }
  blankSeen_ = true;
  if (quote_ != 0 || !splitMode_)
    store();
  else
    ++cursor_;
}

void ArgumentTokenizer::handleQuote() {
  char c = current();
  if (quote_ == 0) {
    quote_ = c;
  } else if (quote_ == c) {
    quote_ = 0;
  } else {
    handleOrdinary();
    return;
  }
  if (splitMode_)
    ++cursor_;
  else
    store();
}

void ArgumentTokenizer::handleBackslash() {
  if (!splitMode_ && quote_ == 0)
    store();
  else
    ++cursor_;
  if (cursor_ < text_.size()) store();
}

void ArgumentTokenizer::handleOpenBracket() {
  ++depth_;
  store();
  blankSeen_ = false;
}

void ArgumentTokenizer::handleCloseBracket() {
  if (depth_ > 0) {
    --depth_;
    store();
    return;
  }
  // A ")" without "(": the rest of the text goes into this token.
  token_.append(text_.substr(cursor_));
  cursor_ = text_.size();
  preprocessor_.getErrorHandler()->unbalancedParentheses(token_.c_str());
  emitToken();
}

void ArgumentTokenizer::handleComma() {
  if (!token_.empty() && !prefix_.empty()) {
    emitToken();
    ++cursor_;
  } else {
    store();
  }
  blankSeen_ = false;
}

void ArgumentTokenizer::handleDash() {
  if (token_.empty() && cursor_ + 1 < text_.size() && text_[cursor_ + 1] == 'W' && prefix_.empty())
    parseWPrefix(text_, cursor_);
  else
    store();
  blankSeen_ = false;
}

void ArgumentTokenizer::handleOrdinary() {
  // Inside brackets of an options file, blank-separated items become
  // comma-separated.
  if (!token_.empty() && splitMode_ && blankSeen_ && depth_ > 0 && quote_ == 0 && token_.back() != '(' &&
      token_.back() != ',')
    token_ += ',';
  store();
  // The ordinary characters that follow change no state: they are stored
  // as one run.
  std::size_t end = cursor_;
  while (end < text_.size() && isOrdinary(text_[end])) ++end;
  token_.append(text_.substr(cursor_, end - cursor_));
  cursor_ = end;
  blankSeen_ = false;
}

void ArgumentTokenizer::emitToken() {
  if (prefix_.empty() && std::string_view(token_).substr(0, 2) == kWPrefix) {
    std::size_t position = 0;
    parseWPrefix(token_, position);
    token_.erase(0, position);
  }
  if (!prefix_.empty() || !token_.empty()) {
    preprocessor_.addArgument(prefix_.empty() ? token_ : prefix_ + token_);
    preprocessor_.expandOptionsFile(token_, prefix_);
  }
  token_.clear();
  if (blankSeen_) prefix_.clear();
}

void ArgumentTokenizer::finishText() {
  if (depth_ == 0 && quote_ == 0) {
    if (!token_.empty()) emitToken();
    return;
  }
  if (depth_ > 0) preprocessor_.getErrorHandler()->unbalancedParentheses(token_.c_str());
  if (quote_ != 0) preprocessor_.getErrorHandler()->unterminatedQuote(token_.c_str(), quote_);
  // The rejected word keeps its place, once and with its prefix, so the
  // driver sees it where the user put it; it names no options file.
  if (!token_.empty()) preprocessor_.addArgument(prefix_ + token_);
}

bool ArgumentTokenizer::parseWPrefix(std::string_view text, std::size_t& position) {
  std::size_t start = position;
  std::size_t s = position + 2;
  while (s < text.size() && text[s] == ' ') ++s;
  std::size_t n = text.size() - s;
  std::size_t taken = 0;
  if (n >= 3 && text[s + 1] == ',' && text[s] != ',') {
    // A one-character item after the component stays in the prefix: this
    // serves the two-level components l,I and l,p.
    taken = n > 3 && text[s + 3] == ',' && text[s + 2] != ',' ? 4 : 2;
  }
  if (taken == 0) {
    // The rest of the argument is dropped; in an options file, only the rest
    // of this word, so one bad word does not take the file's later words along.
    std::size_t end = splitMode_ ? text.find_first_of(kBlanks, start) : std::string_view::npos;
    if (end == std::string_view::npos) end = text.size();
    preprocessor_.getErrorHandler()->invalidOptionSyntax(std::string(text.substr(start, end - start)).c_str());
    position = end;
    return false;
  }
  prefix_ = kWPrefix;
  prefix_ += text.substr(s, taken);
  position = s + taken;
  return true;
}

}}}}
