// Running step programs.
#include "run_step.h"
#include <cstdlib>
#include <cstring>

CommandDisplayFunction CommandDisplayHook = showCommandExec;

void showCommandExec(const char* path, char** argv, const char* text1, const char* text2) {}
void showCommandShell(const char* path, char** argv, const char* text1, const char* text2) {}
int runStep(const char* path, int program) { return 0; }
int runLinkStep(const char* path, int program, int ignored) { return runStep(path, program); }
void exportVariable(const char* value, const char* name, int show) {}
void exportToolEnvironment() {}
void handleInterruptSignal(int signal) {}
int stepProgramExists(const char* path, int program, int trustResolved) { return 0; }
void reportExecFailure(const char* path) { std::_Exit(255); }
char* quoteArgument(const char* text) { return strdup(text); }
const char* systemErrorText(int error) { return strerror(error); }
