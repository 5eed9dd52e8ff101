// The current pass's context as the option parsers read it; every reading
// answers a neutral value before the first pass.
#pragma once
#include <cstdint>
#include <utility>
#include "CLPContext.h"

namespace VelmorCompilers { namespace OptionProcessors { namespace Version6 {

inline SyntaxType contextSyntax() { return currentContext ? currentContext->getSyntax() : UnspecifiedSyntax; }
inline std::uint32_t contextLevel() { return currentContext ? currentContext->getLevel() : 0; }
inline std::uint32_t contextTarget() { return currentContext ? currentContext->getTarget() : 0; }

// Calls one operation of the current pass's error handler, when there is one.
template <class... Params, class... Args>
void reportOptionError(void (MainCLP::OptionsErrorHandler::*operation)(Params...), Args&&... args) {
  MainCLP::OptionsErrorHandler* handler = currentContext ? currentContext->getErrorHandler() : nullptr;
  if (handler) (handler->*operation)(std::forward<Args>(args)...);
}

}}}
