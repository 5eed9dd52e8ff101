// Reading the configuration text, the stanza chain, gathering attribute values.
#pragma once
#include <string>
#include "option_framework.h"

extern char* configFilePath;       // the system configuration file
extern char* userConfigFilePath;   // ZQC_USR_CONFIG, NULL when unset
extern char* configText;
extern char* systemPartStart;
extern std::string stanzaOptions;

// Reads the configuration and applies the stanza `stanzaName`.
void readConfiguration(DriverCommandLineProcessor& processor);

// "$gcc_path" and "$gcc_path_64" expansion into a 2048-byte buffer.
const char* expandGccPath(const char* value, char* buffer, int size);
char** splitCommaList(const char* text);
