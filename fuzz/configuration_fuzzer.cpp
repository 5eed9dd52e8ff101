// The configuration reader: the text, the stanza chain, every attribute's
// merged value and what the driver makes of it. The input's first line names
// a stanza; the rest is the system file, and after a line "%%user" the user
// file. Each input is read for the stanza "zqc" and for the named one.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include "attribute_table.h"
#include "configuration_attributes.h"
#include "configuration_file.h"
#include "fuzz_support.h"
#include "programs.h"

namespace {

const char kFixedStanza[] = "zqc";
const char kUserMark[] = "\n%%user\n";

// What the reader keeps for the run. A stanza's scan is the reader's own type
// and stays; the fuzzer's fork mode renews the process's memory.
void forgetConfiguration() {
  for (StanzaNode* node = stanzaChain; node != nullptr;) {
    StanzaNode* next = node->next;
    std::free(node->name);
    delete node;
    node = next;
  }
  stanzaChain = nullptr;
  std::free(configText);
  configText = nullptr;
  std::free(userConfigFilePath);
  userConfigFilePath = nullptr;
  std::free(attributeValueBlock);
  attributeValueBlock = nullptr;
  for (int i = 0; i < ATTRIBUTE_COUNT; ++i) AttributeTable[i].value = AttributeTable[i].valueEnd = nullptr;
  stanzaOptions.clear();
}

// Every value through the readers that the attributes' users call.
void useValues() {
  char buffer[kGccPathBufferSize];
  for (int i = 0; i < ATTRIBUTE_COUNT; ++i) {
    const char* value = AttributeTable[i].value;
    if (value == nullptr) continue;
    if (AttributeTable[i].valueEnd != value + std::strlen(value) - 1) std::abort();
    const char* expanded = expandGccPath(value, buffer, sizeof buffer);
    if (expanded != value && expanded != buffer) std::free(const_cast<char*>(expanded));
    // The pieces lie in one copy, which the first piece begins.
    char** items = splitCommaList(value);
    if (items[0] != nullptr) std::free(items[0]);
    std::free(items);
    char* copy = strdup(value);
    splitOptionWords(copy);
    std::free(copy);
  }
}

void readStanza(const char* name) {
  const char* savedTools[TOOL_SLOT_COUNT];
  const char* savedLetters[LETTER_ATTRIBUTE_COUNT];
  std::memcpy(savedTools, ToolPathTable, sizeof savedTools);
  std::memcpy(savedLetters, optionLetterSets, sizeof savedLetters);
  try {
    loadStanzaAttributes(name);
    scanStanzaOptions();
    int count = 0;
    char** words = splitStanzaOptions(&count);
    joinWords(words, count);
    for (int i = 0; i < count; ++i) std::free(words[i]);
    std::free(words);
    useValues();
    initializeOptionLists();
    applyConfiguration();
  } catch (const FatalExit&) {
  }
  std::memcpy(ToolPathTable, savedTools, sizeof savedTools);
  std::memcpy(optionLetterSets, savedLetters, sizeof savedLetters);
  forgetConfiguration();
}

}  // namespace

void prepareTarget() {
  unsetenv("ZQC_USR_CONFIG");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  std::size_t nameEnd = input.find('\n');
  std::string name = input.substr(0, nameEnd);
  std::string rest = nameEnd == std::string::npos ? std::string() : input.substr(nameEnd + 1);
  std::string system = rest;
  std::size_t userMark = rest.find(kUserMark);
  if (userMark != std::string::npos) {
    system = rest.substr(0, userMark);
    std::string user = rest.substr(userMark + std::strlen(kUserMark));
    setenv("ZQC_USR_CONFIG", writeScratchFile("user.cfg", user.data(), user.size()).c_str(), 1);
  } else {
    unsetenv("ZQC_USR_CONFIG");
  }
  static char* systemPath = nullptr;
  std::string path = writeScratchFile("kel.cfg", system.data(), system.size());
  if (systemPath == nullptr) systemPath = strdup(path.c_str());
  configFilePath = systemPath;

  readStanza(kFixedStanza);
  if (name.find('\0') == std::string::npos) readStanza(name.c_str());
  return 0;
}
