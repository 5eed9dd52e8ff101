// Invocation names, prefixes and modes.
#include "invocation.h"

const char* invocationName = nullptr;
const char* stanzaName = nullptr;
int addressMode = 0;
int languageMode = 0;
int ppuMode = 0;
int spuMode = 0;
int c99Mode = 0;
int tmInvocation = 0;
int cellOsVariant = 0;
int hvyVariant = 0;
int hvzVariant = 0;
int dynamicLinking = 1;
