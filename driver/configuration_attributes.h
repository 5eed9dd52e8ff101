// The attribute table, the tool-path slots with their defaults, and the
// application of the chosen stanza.
#pragma once

struct ConfigAttribute {
  const char* name;
  char* value;      // NULL when no stanza of the chain sets it
  char* valueEnd;   // its last character
  int listFlag;
};
extern ConfigAttribute AttributeTable[];

// The value of the attribute `name`, NULL when unset.
const char* attributeValue(const char* name);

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

void applyConfiguration();
int parseConfiguredLetterOption(int argc, char** argv);
void applyOptionList(int mode, char* text);
