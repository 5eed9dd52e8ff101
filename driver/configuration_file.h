// Reading the configuration text, the stanza chain, gathering attribute values.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

extern char* configFilePath;       // the system configuration file
extern char* userConfigFilePath;   // ZQC_USR_CONFIG, NULL when unset
extern char* configText;
extern char* systemPartStart;
extern std::string stanzaOptions;

struct StanzaScan;  // the attribute occurrences found in one stanza
struct StanzaNode {
  char* start;   // first character of the stanza's name line
  char* end;     // newline of the empty line that ends it
  char* name;
  StanzaNode* next;
  StanzaScan* scan;
};
// Head = the most basic stanza, last = the invoked one.
extern StanzaNode* stanzaChain;
// The block that every attribute value of the chain lies in; NULL when none occurs.
extern char* attributeValueBlock;

// The steps of reading, each usable on its own.
void readConfigurationText();
void normalizeEmptyLines();
StanzaNode* resolveStanzaChain(const char* name);
void loadStanzaAttributes(const char* name);

// One attribute's value while it is gathered over the chain. It is kept as
// pieces, so that a long chain is merged without copying the growing value
// for every link: the value is the "-=" pieces newest first, then the "="
// pieces newest first, then the first value and the "+=" pieces in order.
struct AttributeMerge {
  std::vector<std::string> prefix;   // "-=", in arrival order
  std::vector<std::string> front;    // "=" onto a value, in arrival order
  std::vector<std::string> tail;     // the first value, then "+="
  std::size_t tailStart = 0;         // tail pieces before it were cut
  bool present = false;
  bool hasDefault = false;           // tail[tailStart] is a default stanza's part
};
// Modes: 0 "=", 1 "+=", 2 "-=", 3 ":=", 4 system-file stanza.
void mergeAttributeValue(AttributeMerge& merge, int mode, const char* value, std::size_t length,
                         bool defaultOccurrence);
// The pieces joined by commas.
std::string mergedValue(const AttributeMerge& merge);

void scanStanzaOptions();
// The next word of `*cursor` up to a delimiter; quoted runs stay inside the word.
// A new string, or NULL at the end.
char* nextQuotedToken(const char** cursor, const char* delimiters);
char** splitStanzaOptions(int* count);
void joinWords(char** words, int count);

// The size of the buffer every "$gcc_path" expansion is made in.
const int kGccPathBufferSize = 2048;

// "$gcc_path" and "$gcc_path_64" expansion through a 2048-byte buffer. An
// expanded result is a heap copy that stays valid for the run; a value with
// nothing to expand is returned as it is.
const char* expandGccPath(const char* value, char* buffer, int size);
char** splitCommaList(const char* text);
// The words of an option list: split in place at commas not preceded by a
// backslash ("\\," keeps a comma), white space after a comma skipped, a final
// empty word dropped.
std::vector<char*> splitOptionWords(char* text);

