// Host processor detection.
#include "host_processor.h"
#include "support.h"

void detectTuneFromProcessor() {}
void detectArchFromProcessor() {}
void autoConfigureCache() {}
const char* getHostPlatform() { return nullptr; }
char* mapArchForDisassembler(const char* name) { return xstrdup(name); }
