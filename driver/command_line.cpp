// The single-dash option table and the command-line walk.
#include "command_line.h"

FlagOption FlagOptionTable[FLAG_OPTION_ROWS + 1] = {};

int argumentIndex = 0;
char* currentOptionText = nullptr;

int profilingKind = 0;
int sharedOutput = 0;
int keepComments = 0;
char* dependencyFile = nullptr;
int dependencyOutput = 0;
char* outputFile = nullptr;
char* outputDirectory = nullptr;
int stripOutput = 0;
int relocatableLink = 0;
char* linkerSysroot = nullptr;
int passQyToLinker = 1;
int forceCppSources = 0;
int plusOptionGiven = 0;
unsigned short unknownSuffixSeen = 0;
int autoConfig = 1;
int autoConfigDecided = 0;

void processCommandLine(int argc, char** argv) {}
void parseFlagOption(int argc, char** argv) {}
char* fetchOptionArgument(int argc, char** argv, int nameLength) { return nullptr; }
char* fetchOptionValue(int argc, char** argv) { return nullptr; }
void prescanOptions(int count, char** words) {}
void propagateReportOption() {}
bool frontEndHasDebugOption(const char* word) { return false; }
bool objectNeedsIpaLink(const char* path) { return false; }
int setOutputTarget(char* value, char** file, char** directory) { return 0; }
void checkSearchDirectory(char* optionText) {}
void handleProfileOption(int row, int length) {}
void handleOptionS(int row, int length) {}
void handleSharedOption(int row, int length) {}
void handlePreprocessorOption(int row, int length) {}
void forwardToPreprocessorHandler(int row, int length) {}
void handleInlineOption(int row, int length) {}
void handleOptionW(int row, int length) {}
void handleLinkOption(int row, int length) {}
