// The -qsaveopt files.
#pragma once
#include "option_framework.h"

extern char* saveOptionsFile;   // "optf." temporary
extern char* saveVersionFile;   // "version." temporary

// not yet built: records nothing.
void recordOptionFiles(DriverCommandLineProcessor& processor);
// Writes both files from the arguments as the user typed them.
// not yet built: writes nothing.
void writeSaveOptFiles(int argc, char** argv, DriverCommandLineProcessor& processor);
