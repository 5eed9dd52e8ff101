// The exit routine: the one way out of the run, callable from every floor.
#pragma once

// Set once the request is settled, cleared after a failed link.
extern unsigned short objectsRemovable;

[[noreturn]] void cleanupAndExit(int status);

void ensureStandardStreams();
void destroyCommandLineProcessor();
