// The state of one pass of the command-line processor, read by the keyword
// and value scanners, the option parsers and the listing text.
#pragma once
#include <cstdint>
#include "OptionsErrorHandler.h"

namespace VelmorCompilers { namespace OptionProcessors { namespace Version6 {

// How an argument is written; only 1 to 3 occur in arguments.
typedef std::uint32_t SyntaxType;
const SyntaxType UnspecifiedSyntax = 0;
const SyntaxType QOptionSyntax = 1;      // "-q": name "=" values separated by ":"
const SyntaxType PlainWordSyntax = 2;    // no leading "-": NAME(A,B)
const SyntaxType DashOptionSyntax = 3;   // any other "-" option
const SyntaxType InvalidSyntax = 4;

class CLPContext {
 public:
  CLPContext(std::uint32_t contextWord1, std::uint32_t contextWord2,
             MainCLP::OptionsErrorHandler* handler, std::uint32_t level)
      : contextWord1_(contextWord1), contextWord2_(contextWord2), handler_(handler), level_(level) {}

  void setTarget(std::uint32_t target) { target_ = target; }
  void setSyntax(SyntaxType syntax) { syntax_ = syntax; }
  void setLevel(std::uint32_t level) { level_ = level; }
  std::uint32_t getContextWord1() const { return contextWord1_; }
  std::uint32_t getContextWord2() const { return contextWord2_; }
  std::uint32_t getTarget() const { return target_; }
  SyntaxType getSyntax() const { return syntax_; }
  std::uint32_t getLevel() const { return level_; }
  MainCLP::OptionsErrorHandler* getErrorHandler() const { return handler_; }

 private:
  std::uint32_t contextWord1_;
  std::uint32_t contextWord2_;
  std::uint32_t target_ = 0;
  SyntaxType syntax_ = QOptionSyntax;
  MainCLP::OptionsErrorHandler* handler_;
  std::uint32_t level_;
};

// The latest pass's context; it stays current after the pass. Null before
// the first pass.
extern CLPContext* currentContext;

}}}
