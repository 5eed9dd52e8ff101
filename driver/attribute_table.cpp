// The attribute table: 143 names in gathering order, and their lookup.
#include "attribute_table.h"

#include <cstring>
#include <iterator>
#include <string_view>
#include <utility>

#include "support.h"

namespace {

using AttributeRows = std::array<ConfigAttribute, ATTRIBUTE_COUNT + 1>;

// A row for each name, no value gathered yet, then the row with a NULL name.
template <std::size_t... Row>
constexpr AttributeRows attributeRows(std::index_sequence<Row...>) {
  return {{{kAttributeNames[Row].name.data(), nullptr, nullptr, kAttributeNames[Row].listFlag}...,
           {nullptr, nullptr, nullptr, 0}}};
}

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
// only while the driver is built and takes no relocations at start-up.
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

AttributeRows AttributeTable = attributeRows(std::make_index_sequence<ATTRIBUTE_COUNT>());

int findAttribute(const char* name, std::size_t length) {
  return kAttributeSlots[findSlot(kAttributeSlots, std::string_view(name, length), namedInTable)] - 1;
}

const char* attributeValue(const char* name) {
  int row = findAttribute(name, std::strlen(name));
  return row < 0 ? nullptr : AttributeTable[row].value;
}
