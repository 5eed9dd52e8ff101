// Process-wide state of the run.
#include "run_state.h"

// Defines the globals shared by the driver's modules with their starting values. The initialisers
// are constants, so the values are in place before any dynamic initialisation elsewhere runs.
int nameMax = 255;
int pathMax = 1023;
const char* testOptions = nullptr;
char* intermediateFiles[3] = {nullptr, nullptr, nullptr};
int saveOptRequested = 0;
// The cast only fits the pointer type: the literal must not be written through, but the pointer
// may be replaced.
char* defaultCatalogPath = const_cast<char*>("/exe/default_msg/keldmsg.cat");
const char* helpFilePaths[3] = {nullptr, nullptr, nullptr};
const char* helpFileNames[3] = {nullptr, nullptr, nullptr};
int parsingConfigurationOptions = 1;

char* currentSource = nullptr;
int assemblyProduced = 0;
int backEndInvokesDis = 1;
int preprocessingAssembler = 0;
char* asmPreprocessTemp = nullptr;
char* asmPreprocessOutput = nullptr;
int redirectStdout = 0;
int registryRecompileMode = 0;
char* registryRecompileOptions = nullptr;

int workingCount = 0;
char** workingVector = nullptr;

int dryRun = 0;
int verboseRun = 0;
int shellDisplay = 0;

const char* invocationName = nullptr;
const char* stanzaName = nullptr;
// Zero matches no assembler option row, so the mode must be settled before assembling.
int addressMode = 0;
int languageMode = 0;
int ppuMode = 0;
int spuMode = 0;
int c99Mode = 0;
int tmInvocation = 0;
int cellOsVariant = 0;
int hvyVariant = 0;
int hvzVariant = 0;
int dynamicLinking = 1;

int argumentIndex = 0;
char* currentOptionText = nullptr;
