// The configuration's attribute names and the values gathered for them over
// the chosen stanza's chain.
#pragma once
#include <array>
#include <cstddef>

struct ConfigAttribute {
  const char* name;
  char* value;      // NULL when no stanza of the chain sets it
  char* valueEnd;   // its last character
  int listFlag;
};
// 143 rows in gathering order (`use` last), then a row with a NULL name.
enum { ATTRIBUTE_COUNT = 143 };
extern std::array<ConfigAttribute, ATTRIBUTE_COUNT + 1> AttributeTable;

// The value of the attribute `name`, NULL when unset.
const char* attributeValue(const char* name);

// The row of the attribute whose name is the `length` characters at `name`,
// -1 when there is none.
int findAttribute(const char* name, std::size_t length);
