// Host processor detection for -qarch=auto, -qtune=auto, -qcache=auto and the
// high optimization levels.
#pragma once

// not yet built: appends "-qtune=" and the detected name to lists 0 and 9.
void detectTuneFromProcessor();
// not yet built: appends "-qarch=" and the detected name to lists 0 and 9
// (and "-m" with the disassembler's name to list 14 for ppcm2).
void detectArchFromProcessor();
// not yet built: appends the two level-1 "-qcache=" options to lists 0 and 9.
void autoConfigureCache();
// not yet built: the AT_PLATFORM string of the auxiliary vector, or NULL.
const char* getHostPlatform();
// not yet built: a new string, the disassembler's name for an architecture
// name; for now a plain copy.
char* mapArchForDisassembler(const char* name);
