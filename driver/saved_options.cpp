// The -qsaveopt files.
#include "saved_options.h"
#include "option_framework.h"

char* saveOptionsFile = nullptr;
char* saveVersionFile = nullptr;

void recordOptionFiles(DriverCommandLineProcessor& processor) {}
void writeSaveOptFiles(int argc, char** argv, DriverCommandLineProcessor& processor) {}
