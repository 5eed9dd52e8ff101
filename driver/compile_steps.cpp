// The source compile steps.
#include "compile_steps.h"

char* asmObjectListFile = nullptr;
