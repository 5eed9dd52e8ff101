// The attribute table, the tool-path slots with their defaults, and the
// application of the chosen stanza.
#pragma once
#include <cstddef>
#include <vector>

struct ConfigAttribute {
  const char* name;
  char* value;      // NULL when no stanza of the chain sets it
  char* valueEnd;   // its last character
  int listFlag;
};
// 143 rows in gathering order (`use` last), then a row with a NULL name.
enum { ATTRIBUTE_COUNT = 143 };
extern ConfigAttribute AttributeTable[];

// The value of the attribute `name`, NULL when unset.
const char* attributeValue(const char* name);

// The tool slot, replaced first by the $gcc_path-expanded attribute of the
// address mode (`attribute64` in 64-bit mode) when the stanza sets it; the
// slot keeps the expanded path for the run.
const char* modeToolPath(int slot, const char* attribute32, const char* attribute64);
// The row of the attribute whose name is the `length` characters at `name`,
// -1 when there is none.
int findAttribute(const char* name, std::size_t length);

enum ToolPathSlot {
  TOOL_HELP_FILE = 0, TOOL_CRT, TOOL_LIST, TOOL_XSLT, TOOL_TRANSFORMS, TOOL_LISTLIBS,
  TOOL_GENHTML, TOOL_DIS, TOOL_LD, TOOL_AS, TOOL_BOLT, TOOL_ARTOOL, TOOL_CODE,
  TOOL_CPPCOMP, TOOL_CRT_64, TOOL_MCRT, TOOL_MCRT_64, TOOL_GCRT, TOOL_GCRT_64,
  TOOL_GENEXPORTS, TOOL_ZQC, TOOL_INLINE, TOOL_CPPFILT, TOOL_CCOMP, TOOL_CPP,
  TOOL_CPPINC, TOOL_COMPLEXGCCINC, TOOL_COMPLEXGCCINC_64, TOOL_KEL_PATH,
  TOOL_ZQCCOPT, TOOL_RESEXP, TOOL_IPA, TOOL_OBJCOPY, TOOL_READELF,
  TOOL_SLOT_COUNT
};
extern const char* ToolPathTable[TOOL_SLOT_COUNT];

// SPU assembler, linker and embedder (`spu_as`, `spu_ld`, `embedspu`); NULL when unset.
extern const char* spuAssemblerPath;
extern const char* spuLinkerPath;
extern const char* spuEmbedderPath;

// Start-up and end objects of the link without a built-in default; NULL when unset.
enum LinkFileSlot {
  LINK_CRTP = 0, LINK_CRTP_64, LINK_CRT2, LINK_CRT3, LINK_CRTE, LINK_CRTE_64,
  LINK_CRTBEGIN, LINK_CRTBEGIN_64, LINK_CRTBEGIN_S, LINK_CRTBEGIN_S_64,
  LINK_CRTBEGIN_T, LINK_CRTBEGIN_T_64, LINK_CRTEND, LINK_CRTEND_64, LINK_CRTEND_S,
  LINK_CRTEND_S_64, LINK_CRTSAVRES, LINK_CRTSAVRES_64, LINK_CRT_NOEH, LINK_MCRT_NOEH,
  LINK_GCRT_NOEH, LINK_CRT2_NOEH, LINK_CRTP_NOEH, LINK_CRTE_NOEH, LINK_CRTBEGIN_NOEH,
  LINK_CRTBEGIN_S_NOEH, LINK_CRTBEGIN_T_NOEH, LINK_CRTEND_NOEH, LINK_CRTEND_S_NOEH,
  LINK_FILE_COUNT
};
extern const char* LinkFileTable[LINK_FILE_COUNT];

// Include directories of the compile steps; "/include" each until configured.
enum IncludeSlot {
  INCLUDE_ZQC_C = 0, INCLUDE_ZQC_CPP, INCLUDE_GCC_C, INCLUDE_GCC_C_64, INCLUDE_GCC_CPP,
  INCLUDE_GCC_CPP_64, INCLUDE_SLOT_COUNT
};
extern const char* IncludeDirectoryTable[INCLUDE_SLOT_COUNT];

// The message directory (`defaultmsg`); the installation's en_US directory until configured.
extern const char* defaultMessageDirectory;
// `__GNUC__`, `__GNUC_MINOR__`, `__GNUC_PATCHLEVEL__`; NULL when unset.
extern const char* gccVersionParts[3];
extern const char* modesConfigure;

// `options32`, `options32_bmaxdata`, `options64` split at commas; NULL when unset.
extern char** options32List;
extern char** options32BmaxdataList;
extern char** options64List;

// The letters of `cppopt`, `codeopt`, `inlineopt`, `asopt`, `ldopt` without their
// quotes, in this order; NULL when unset. Index = the option list a letter feeds.
enum { LETTER_ATTRIBUTE_COUNT = 5, LETTER_LDOPT = 4 };
extern const char* optionLetterSets[LETTER_ATTRIBUTE_COUNT];

void applyConfiguration();
// Checks that the attribute's value is wholly in double quotes (message 6,
// exit 40 otherwise) and returns a copy without them; NULL when unset.
const char* stripAttributeQuotes(const char* name);
int parseConfiguredLetterOption(int argc, char** argv);
void applyOptionList(int mode, char* text);
// The words of an option list: split in place at commas not preceded by a
// backslash ("\\," keeps a comma), white space after a comma skipped, a final
// empty word dropped.
std::vector<char*> splitOptionWords(char* text);
