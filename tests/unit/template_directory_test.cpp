// The table of template-directory source sizes.
#include <gtest/gtest.h>

#include <string>

#include "template_directory.h"

namespace {

TEST(StringHashTable, HashValues) {
  struct Case {
    const char* text;
    int hash;
  } cases[] = {
      {"", 0x7FFFFFFF},
      {"abc", 135028836},
  };
  for (const Case& c : cases) EXPECT_EQ(hashString(c.text), c.hash) << c.text;
  // The top bit is always clear.
  EXPECT_GE(hashString("\xff\xff\xff\xff\xff\xff\xff\xff"), 0);
}

TEST(StringHashTable, ValuesChangeOnlyWhenDifferent) {
  StringHashTable* table = createHashTable(2);
  EXPECT_EQ(table->size, 5);
  EXPECT_EQ(table->step, 2);
  EXPECT_EQ(setHashValue(table, "a.C", 0), 0);  // a new key starts at 0
  EXPECT_EQ(setHashValue(table, "b.C", 7), 1);
  EXPECT_EQ(setHashValue(table, "b.C", 7), 0);
  EXPECT_EQ(setHashValue(table, "b.C", 8), 1);
  EXPECT_EQ(findOrInsertHashEntry(table, "b.C")->value, 8);
  EXPECT_EQ(table->entries, 2);
  destroyHashTable(table);
}

// Past a third of the buckets the next lookup grows 4097 to 8193 buckets,
// and every key is still found with its value.
TEST(StringHashTable, GrowsBeforeTheLookupAfterAThirdIsFull) {
  StringHashTable* table = createHashTable(12);
  ASSERT_EQ(table->size, 4097);
  ASSERT_EQ(table->step, 2048);
  for (int i = 0; i < 1366; ++i) setHashValue(table, ("s" + std::to_string(i) + ".C").c_str(), i + 1);
  EXPECT_EQ(table->size, 4097);
  EXPECT_EQ(table->entries, 1366);
  EXPECT_EQ(findOrInsertHashEntry(table, "s0.C")->value, 1);
  EXPECT_EQ(table->size, 8193);
  EXPECT_EQ(table->step, 4096);
  for (int i = 0; i < 1366; ++i)
    EXPECT_EQ(setHashValue(table, ("s" + std::to_string(i) + ".C").c_str(), i + 1), 0) << i;
  EXPECT_EQ(table->entries, 1366);
  destroyHashTable(table);
}

TEST(StringHashTable, DestroyingTheRunsTableForgetsIt) {
  tempincSizeTable = createHashTable(3);
  destroyHashTable(tempincSizeTable);
  EXPECT_EQ(tempincSizeTable, nullptr);
}

}  // namespace
