// Template-registry recompiles.
#include "template_registry.h"

int handleTemplateRegistryRecompile() { return 0; }
