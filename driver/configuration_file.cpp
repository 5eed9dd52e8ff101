// Reading the configuration file.
#include "configuration_file.h"
#include "install_paths.h"

char* configFilePath = const_cast<char*>(ZQ_DEFAULT_CONFIG_PATH);
char* userConfigFilePath = nullptr;
char* configText = nullptr;
char* systemPartStart = nullptr;
std::string stanzaOptions;

void readConfiguration(DriverCommandLineProcessor& processor) {}
const char* expandGccPath(const char* value, char* buffer, int size) { return value; }
char** splitCommaList(const char* text) { return nullptr; }
