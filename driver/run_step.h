// Running one step program as a child process, the environment settings for
// the steps and the interrupt handler.
#pragma once
#include <sys/types.h>


// Runs the command in option list 6 as program `program`; returns its exit
// status, or 0 without running anything under -#.
int runStep(const char* path, int program);
int runLinkStep(const char* path, int program, int ignored);

// Forks the child of a step (-1 with errno when fork fails, 0 in the child).
// Interrupts wait until the parent has noted the child in runningStepPid, so
// the handler always waits for it; the child starts without the driver's
// interrupt handler and with its standard streams flushed.
pid_t forkStepProcess();

// The step child being waited for, 0 when none runs; the interrupt handler
// waits for this one only (the lister is a child too).
extern volatile pid_t runningStepPid;

void exportToolEnvironment();
void handleInterruptSignal(int signal);

// Per program index (16 included): 0 not yet known, 1 exists, ENOENT missing.
extern int stepProgramCache[17];
int stepProgramExists(const char* path, int program, int trustResolved);

[[noreturn]] void reportExecFailure(const char* path);
