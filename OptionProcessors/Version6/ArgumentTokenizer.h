// The argument tokenizer: cuts one text into arguments for the pre-processor.
// In command-line mode blanks, quotes and backslashes stay in the argument;
// in split mode (an options file's text) blanks separate words and quotes and
// backslashes are removed. A "-W" prefix is carried onto each comma item.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace VelmorCompilers { namespace CommandLineProcessors { namespace Version6 { namespace MainCLP {

class CommandLinePreprocessor;

class ArgumentTokenizer {
 public:
  ArgumentTokenizer(CommandLinePreprocessor& preprocessor, const char* text, const std::string& prefix,
                    bool splitMode);
  // Cuts the whole text, handing each finished argument to the pre-processor.
  void run();

 private:
  struct CharacterClass {
    const char* characters;
    void (ArgumentTokenizer::*handle)();
  };
  static const CharacterClass CharacterClasses[];
  static const std::size_t kOrdinaryRow;  // the last row, of every unlisted character
  // The row of CharacterClasses that holds the character.
  static std::size_t rowOf(char c);
  static bool isOrdinary(char c);

  char current() const { return text_[cursor_]; }
  void store();
  void handleBlank();
  void handleQuote();
  void handleBackslash();
  void handleOpenBracket();
  void handleCloseBracket();
  void handleComma();
  void handleDash();
  void handleOrdinary();
  void emitToken();
  void finishText();
  // Parses "-W", blanks and a component at `position` of `text` into the
  // prefix; false (and `position` at the end) when it is malformed.
  bool parseWPrefix(std::string_view text, std::size_t& position);

  CommandLinePreprocessor& preprocessor_;
  // The caller's text, which outlives the tokenizer.
  std::string_view text_;
  std::size_t cursor_ = 0;
  // The token being built; it grows as characters are stored.
  std::string token_;
  std::string prefix_;
  int depth_ = 0;
  bool blankSeen_ = false;
  char quote_ = 0;
  bool splitMode_;
};

}}}}
