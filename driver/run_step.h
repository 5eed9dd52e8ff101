// Running one step program as a child process, the command display, the
// environment settings for the steps and the interrupt handler.
#pragma once

using CommandDisplayFunction = void (*)(const char* path, char** argv, const char* text1,
                                        const char* text2);
extern CommandDisplayFunction CommandDisplayHook;
void showCommandExec(const char* path, char** argv, const char* text1, const char* text2);
void showCommandShell(const char* path, char** argv, const char* text1, const char* text2);

// Runs the command in option list 6 as program `program`; returns its exit
// status, or 0 without running anything under -#.
int runStep(const char* path, int program);
int runLinkStep(const char* path, int program, int ignored);

void exportVariable(const char* value, const char* name, int show);
void exportToolEnvironment();
void handleInterruptSignal(int signal);
int stepProgramExists(const char* path, int program, int trustResolved);
[[noreturn]] void reportExecFailure(const char* path);
char* quoteArgument(const char* text);
// strerror of errno, or message 26's text beyond the system's error texts.
const char* systemErrorText(int error);
