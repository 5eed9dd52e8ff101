// The -qsaveopt files: how the front end was invoked, for it to record in
// the object it produces.
#pragma once
#include <string>
#include <vector>
#include "option_framework.h"

extern char* saveOptionsFile;   // "optf." temporary
extern char* saveVersionFile;   // "version." temporary
// "optfile <name> <cleaned text>" per options file read: the command line's
// pass first, then the configuration's.
extern std::vector<std::string> optionFileRecords;

// After each pass of the framework: one record per options file it read.
void recordOptionFiles(DriverCommandLineProcessor& processor);
// Whether the framework's optfile option was specified in its latest pass.
bool optionsFileOptionGiven(DriverCommandLineProcessor& processor);
// The options file's text: the arguments as the user typed them, the
// stanza's options, the user configuration file and the records.
std::string savedOptionsText(DriverCommandLineProcessor& processor);
// Writes both files and adds their options to the front-end list.
void writeSaveOptFiles(DriverCommandLineProcessor& processor);
