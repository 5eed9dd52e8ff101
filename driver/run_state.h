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

// State of the request once the walk is done.
extern char* currentSource;          // the source being compiled
extern int assemblyProduced;
extern int backEndInvokesDis;        // 1 at start
extern int preprocessingAssembler;   // a ".S" file is being preprocessed
extern char* asmPreprocessTemp;      // the "zqcS0" temporary
extern char* asmPreprocessOutput;    // receives the preprocessed text
extern int redirectStdout;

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
