// Invocation names and prefixes, the language and processor modes, and the
// file[:stanza] values of ZQ_CONFIG and -F.
#pragma once

// One invocation prefix; at most one is removed from the stanza name.
struct InvocationPrefixRow {
  const char* prefix;
  int setsTransactionalMemory;
};
extern const InvocationPrefixRow InvocationPrefixTable[];

enum NameTest { NAME_BEGINS_WITH = 0, NAME_EQUALS = 1 };
// One rule of the language table: the first row whose test holds decides.
struct LanguageRow {
  int test;
  const char* text;
  int languageMode;   // LANGUAGE_STRICT_OR_C: 3, or 1 in PPU or SPU mode
};
enum { LANGUAGE_STRICT_OR_C = -1 };
extern const LanguageRow LanguageTable[];

// The stanza name less its one prefix, pointing into `name`; sets
// tmInvocation for "stm".
const char* removeInvocationPrefix(const char* name);

// Language and processor modes from the name less its prefix.
void selectLanguageAndProcessorMode(const char* rest);

// Cuts `value` (a heap copy the caller gives up) at its first ":". `*file` is
// the text before the colon, NULL when the value begins with it; `*stanza` the
// text after it, NULL without a colon.
void splitConfigChoice(char* value, char** file, char** stanza);

// Start-up steps taking the configuration file and the stanza from argv[0],
// ZQ_CONFIG and -F, then the suppression pre-scan.
void chooseConfiguration(const char* programPath, int count, char** words);
