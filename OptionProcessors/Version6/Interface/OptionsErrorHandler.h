// The framework's error-reporting interface: one operation per kind of
// option error or notice, all empty by default. The slot order is fixed.
#pragma once
#include <string>

namespace VelmorCompilers { namespace OptionProcessors { namespace Version6 { namespace MainCLP {

// Callers select an operation by pointer to member, as StringListOption does when it passes one
// together with the offending text. A handler overrides the operations it cares about, and the
// empty bodies absorb the rest. An override must repeat the signature exactly; otherwise it hides
// the operation and the empty body still runs.
class OptionsErrorHandler {
 public:
  virtual void unbalancedParentheses(const char* token) {}                          // 0
  virtual void unterminatedQuote(const char* text, char quote) {}                    // 1
  virtual void optionsFileRepeated(const char* fileName) {}                          // 2
  virtual void reserved3(const char* text) {}                                        // 3
  virtual void optionsFileNotFound(const char* fileName) {}                          // 4
  virtual void optionsFileNotReadable(const char* fileName) {}                       // 5
  virtual void unrecognizedOption(const char* argument) {}                           // 6
  virtual void unrecognizedSuboption(const char* option, const char* suboption) {}   // 7
  // StringListOption sends a value that cannot be scanned here, and also an empty or absent one
  // where the option needs a value.
  virtual void invalidOptionSyntax(const char* text) {}                              // 8
  virtual void unrecognizedKeyword(const char* argument, int index) {}               // 9
  virtual void reserved10(const char* text) {}                                       // 10
  virtual void textAfterQuotedValue(const char* text) {}                             // 11
  virtual void negativeFormNotAllowed(const char* keyword) {}                        // 12
  virtual void suboptionsNotAllowed(const char* keyword) {}                          // 13
  virtual void incompatibleOptions(const char* text) {}                              // 14
  // Receives the single item refused in list mode 5; the remaining items of that value are still
  // processed.
  virtual void valueRejected(const char* value) {}                                   // 15
  // Takes a mutable reference, so a handler can change the caller's file name.
  virtual void optionsFileFound(std::string& fileName) {}                            // 16

 protected:
  // Handlers are never deleted through the interface.
  ~OptionsErrorHandler() = default;
};

}}}}
