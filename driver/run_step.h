// Running one step program as a child process, the environment settings for
// the steps and the interrupt handler.
#pragma once
#include <spawn.h>
#include <sys/types.h>
#include <csignal>

#include "interrupt_waits.h"

// Runs the command in option list 6 as program `program`; returns its exit
// status, or 0 without running anything under -#.
int runStep(const char* path, int program);
int runLinkStep(const char* path, int program, int ignored);

// Forks the child of a step (-1 with errno when fork fails, 0 in the child).
// The child starts with the signal mask and dispositions the driver was
// started with, and with its standard streams flushed.
pid_t forkStepProcess();
// The same child started by posix_spawnp of `path` with the file actions
// (NULL for none); -1 when it was not started, whatever the reason, and the
// caller falls back to forkStepProcess and execvp.
pid_t spawnStepProcess(const char* path, char* const* argv,
                       const posix_spawn_file_actions_t* actions);

// Waits for the child `pid` and stores its status; false when it cannot be
// waited for. An interrupt is handled in this wait.
bool waitForChild(pid_t pid, int* status);

// The file the next step run by runStep writes, when it is not the word after
// its "-o"; removed when that step is interrupted or killed.
void noteStepOutput(const char* name);

// The step child being waited for, 0 when none runs; the interrupt handler
// waits for this one only (the lister is a child too).
extern volatile pid_t runningStepPid;

void exportToolEnvironment();

// Installs the handler for `signal`, one of the interrupts the driver holds
// (interrupt_waits.h).
void installInterruptHandler(int signal);
// Installs it for each of them; one ignored at start (a background job's
// SIGINT, a SIGPIPE ignored by the caller) stays ignored.
void installInterruptHandlers();
// Lets an interrupt that came meanwhile be handled now, when a handler is installed.
void takePendingInterrupts();
void handleInterruptSignal(int signal);

// Per program index (16 included): 0 not yet known, 1 exists, ENOENT missing.
extern int stepProgramCache[17];
int stepProgramExists(const char* path, int program, int trustResolved);

[[noreturn]] void reportExecFailure(const char* path);
