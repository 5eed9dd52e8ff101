// The -qsaveopt files.
#pragma once
#include "option_framework.h"

extern char* saveOptionsFile;   // "optf." temporary
extern char* saveVersionFile;   // "version." temporary

void recordOptionFiles(DriverCommandLineProcessor& processor);
void writeSaveOptFiles(int argc, char** argv, DriverCommandLineProcessor& processor);
