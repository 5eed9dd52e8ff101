// The process-wide pointer to the latest pass's context.
#include "CLPContext.h"

namespace VelmorCompilers { namespace OptionProcessors { namespace Version6 {

CLPContext* currentContext = nullptr;

}}}
