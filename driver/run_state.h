// Process-wide state that main sets during start-up and other modules read.
#pragma once

extern int nameMax;   // pathconf(_PC_NAME_MAX) of "/", 255 when unknown
extern int pathMax;   // pathconf(_PC_PATH_MAX) of "/", 1023 when unknown
extern const char* testOptions;      // __zqC_test_options
extern char* intermediateFiles[3];   // "zqcW0", "zqcW1", "zqcW2" temporaries
extern int saveOptRequested;
extern char* defaultCatalogPath;     // "/exe/default_msg/keldmsg.cat" until configured
extern const char* helpFilePaths[3]; // NULL-ended
extern const char* helpFileNames[3]; // NULL-ended
// 1 from start-up until the configuration has been applied: option messages
// take their configuration variants.
extern int parsingConfigurationOptions;

// The invocation: the name, the stanza and the modes they select.
extern const char* invocationName;
extern const char* stanzaName;

// 0 not yet known, 1 32-bit, 2 64-bit, 3 OBJECT_MODE "32_64", 4 any other value.
extern int addressMode;
// 0 not yet known, 1 C, 2 C++, 3 strict C (c89, ic89, c99).
extern int languageMode;

extern int ppuMode;
extern int spuMode;
extern int c99Mode;
extern int tmInvocation;
extern int cellOsVariant;
extern int hvyVariant;
extern int hvzVariant;
// 0 selects the static gcc libraries at link time.
extern int dynamicLinking;

// The index of the word being parsed and the text behind what is parsed of it,
// shared by the configuration's options pass and the walk.
extern int argumentIndex;
extern char* currentOptionText;

// State of the request once the walk is done.
extern char* currentSource;          // the source being compiled
extern int assemblyProduced;
extern int backEndInvokesDis;        // 1 at start
extern int preprocessingAssembler;   // a ".S" file is being preprocessed
extern char* asmPreprocessTemp;      // the "zqcS0" temporary
extern char* asmPreprocessOutput;    // receives the preprocessed text
extern int redirectStdout;
// Set around a template-registry recompile, which the C++ compile builder and
// the object name read.
extern int registryRecompileMode;          // [0]
extern char* registryRecompileOptions;     // [NULL] separator first, then the words

// How the run shows what it does, for every floor: -# shows the commands
// and removals without doing them, -v shows and does them (-V implies it once
// the request is settled), -V shows them in shell form.
extern int dryRun;
extern int verboseRun;
extern int shellDisplay;
inline bool commandsShown() { return dryRun != 0 || verboseRun != 0; }

// The arguments left after the framework's pre-pass: NULL-terminated, and
// what every later scan and the walk use in place of argc and argv.
extern int workingCount;
extern char** workingVector;
