// Invocation names and prefixes, the language and processor modes, and the
// file[:stanza] values of ZQ_CONFIG and -F.
#pragma once

extern const char* invocationName;
extern const char* stanzaName;

// 0 not yet known, 1 32-bit, 2 64-bit, 3 OBJECT_MODE "32_64", 4 any other value.
extern int addressMode;
// 0 not yet known, 1 C, 2 C++, 3 strict C (c89, ic89, c99).
extern int languageMode;

extern int ppuMode;
extern int spuMode;
extern int c99Mode;
extern int tmInvocation;
extern int cellOsVariant;
extern int hvyVariant;
extern int hvzVariant;
// 0 selects the static gcc libraries at link time.
extern int dynamicLinking;
