// Host processor detection for -qarch=auto, -qtune=auto, -qcache=auto and the
// high optimization levels.
#pragma once

// Appends "-qtune=" and the detected name to lists 0 and 9.
// Not yet built: detects nothing and appends nothing.
void detectTuneFromProcessor();
// Appends "-qarch=" and the detected name to lists 0 and 9.
// Not yet built: detects nothing and appends nothing.
void detectArchFromProcessor();
// Appends the two level-1 "-qcache=" options to lists 0 and 9.
// Not yet built: reads nothing and appends nothing.
void autoConfigureCache();
// The AT_PLATFORM string of the auxiliary vector, or NULL.
// Not yet built: always NULL.
const char* getHostPlatform();
// A new string, the disassembler's name for an architecture name.
// Not yet built: a plain copy of the name.
char* mapArchForDisassembler(const char* name);
