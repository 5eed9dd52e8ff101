// Host processor detection for -qarch=auto, -qtune=auto, -qcache=auto and the
// high optimization levels. Each routine does nothing while autoConfig is clear.
#pragma once

// Appends "-qtune=" and the detected name to lists 0 and 9.
void detectTuneFromProcessor();
// Appends "-qarch=" and the detected name to lists 0 and 9; for ppcm2 also
// "-m" and the disassembler's name to list 14.
void detectArchFromProcessor();
// Appends the two level-1 "-qcache=" options to lists 0 and 9.
void autoConfigureCache();
// The AT_PLATFORM string of the auxiliary vector, or NULL.
const char* getHostPlatform();
// A new string, the disassembler's name for an architecture name.
char* mapArchForDisassembler(const char* name);
