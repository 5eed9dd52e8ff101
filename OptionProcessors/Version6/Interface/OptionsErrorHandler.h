// The framework's error-reporting interface: one operation per kind of
// option error or notice, all empty by default.
#pragma once
#include <string>

namespace VelmorCompilers { namespace OptionProcessors { namespace Version6 { namespace MainCLP {

class OptionsErrorHandler {
 public:
  virtual ~OptionsErrorHandler() = default;
  // Every argument the processor does not consume is handed back here.
  virtual void unrecognizedArgument(const std::string& argument) {}
};

}}}}
