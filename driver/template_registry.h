// Template-registry recompiles.
#pragma once

// not yet built: returns 0 (nothing to recompile).
int handleTemplateRegistryRecompile();
