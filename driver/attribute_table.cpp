// The attribute table: 143 names in gathering order, and their lookup.
#include "attribute_table.h"

#include <cstring>
#include <iterator>
#include <string_view>
#include <utility>

#include "support.h"

namespace {

using AttributeRows = std::array<ConfigAttribute, ATTRIBUTE_COUNT + 1>;

// The names in one block, each ended by a NUL, where each begins, and their
// list flags. The rows point into it from code run before main: a table of
// pointers built by the compiler would be relocated row by row at start-up.
constexpr std::size_t nameBlockSize() {
  std::size_t size = 0;
  for (const AttributeName& entry : kAttributeNames) size += entry.name.size() + 1;
  return size;
}

struct NameBlock {
  char text[nameBlockSize()];
  unsigned short start[ATTRIBUTE_COUNT];
  unsigned char listFlag[ATTRIBUTE_COUNT];
};

constexpr NameBlock buildNameBlock() {
  NameBlock block{};
  std::size_t at = 0;
  for (int row = 0; row < ATTRIBUTE_COUNT; ++row) {
    block.start[row] = static_cast<unsigned short>(at);
    block.listFlag[row] = static_cast<unsigned char>(kAttributeNames[row].listFlag);
    for (char c : kAttributeNames[row].name) block.text[at++] = c;
    block.text[at++] = '\0';
  }
  return block;
}

constexpr NameBlock kNameBlock = buildNameBlock();

// Open addressing over four times the rows, built at compile time from the
// names: one array of row numbers.
const std::size_t kSlotCount = 1024;
static_assert(kSlotCount >= 4 * ATTRIBUTE_COUNT && (kSlotCount & (kSlotCount - 1)) == 0);
using AttributeSlots = std::array<short, kSlotCount>;  // row + 1; 0 is an empty slot

constexpr std::size_t hashName(std::string_view name) { return hashText(name) & (kSlotCount - 1); }

// The slot holding the row named `name`, or the empty slot where it would go;
// `named(row, name)` tells whether a row has the name.
template <typename Named>
constexpr std::size_t findSlot(const AttributeSlots& slots, std::string_view name, Named named) {
  std::size_t slot = hashName(name);
  for (; slots[slot] != 0; slot = (slot + 1) & (kSlotCount - 1))
    if (named(slots[slot] - 1, name)) break;
  return slot;
}

constexpr bool listedAs(int row, std::string_view name) { return kAttributeNames[row].name == name; }

// By the names of the table the run reads, so that the list itself is read
// only while the driver is built.
bool namedInTable(int row, std::string_view name) {
  const char* rowName = AttributeTable[row].name;
  return std::strncmp(rowName, name.data(), name.size()) == 0 && rowName[name.size()] == '\0';
}

constexpr AttributeSlots buildAttributeSlots() {
  AttributeSlots slots{};
  for (int row = 0; row < ATTRIBUTE_COUNT; ++row) {
    std::size_t slot = findSlot(slots, kAttributeNames[row].name, listedAs);
    if (slots[slot] == 0) slots[slot] = static_cast<short>(row + 1);
  }
  return slots;
}

constexpr AttributeSlots kAttributeSlots = buildAttributeSlots();

}  // namespace

// A row for each name, no value gathered yet, then the row with a NULL name.
AttributeRows AttributeTable;

namespace {

const bool attributeNamesSet = [] {
  const char* text = kNameBlock.text;
  // Hidden from the optimizer, which would otherwise fold the rows back into
  // a table of pointers.
  asm("" : "+r"(text));
  for (int row = 0; row < ATTRIBUTE_COUNT; ++row) {
    AttributeTable[row].name = text + kNameBlock.start[row];
    AttributeTable[row].listFlag = kNameBlock.listFlag[row];
  }
  return true;
}();

}  // namespace

int findAttribute(const char* name, std::size_t length) {
  return kAttributeSlots[findSlot(kAttributeSlots, std::string_view(name, length), namedInTable)] - 1;
}

const char* attributeValue(const char* name) {
  int row = findAttribute(name, std::strlen(name));
  return row < 0 ? nullptr : AttributeTable[row].value;
}
