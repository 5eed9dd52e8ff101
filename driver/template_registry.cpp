// Template-registry recompiles.
#include "template_registry.h"

int handleTemplateRegistryRecompile() { return 0; }

int registryRecompileMode = 0;
char* registryRecompileOptions = nullptr;
