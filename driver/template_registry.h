// Template-registry recompiles.
#pragma once

// not yet built: returns 0 (nothing to recompile).
int handleTemplateRegistryRecompile();

// Set around a registry recompile, which compileCppSource reads.
extern int registryRecompileMode;          // [0]
extern char* registryRecompileOptions;     // [NULL] separator first, then the words
