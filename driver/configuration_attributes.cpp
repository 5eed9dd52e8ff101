// The attribute table and the application of the stanza.
#include "configuration_attributes.h"

ConfigAttribute AttributeTable[] = {{nullptr, nullptr, nullptr, 0}};
const char* ToolPathTable[TOOL_SLOT_COUNT] = {};

const char* attributeValue(const char* name) { return nullptr; }
void applyConfiguration() {}
int parseConfiguredLetterOption(int argc, char** argv) { return 0; }
void applyOptionList(int mode, char* text) {}
