// The registry's string pool and line skipping.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>

#include "q_options.h"
#include "support.h"
#include "template_registry.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// References are negative and count from one: -1 is the first string added and -3 the third.
TEST(RegistryStringPool, BackReferencesNameStoredStringsInOrder) {
  char* first = addRegistryString(xstrdup("one"));
  addRegistryString(xstrdup("two"));
  addRegistryString(xstrdup("three"));
  EXPECT_EQ(getRegistryString(-1), first);
  EXPECT_STREQ(getRegistryString(-3), "three");
  // The trace is on only around the bad lookups, whose messages are captured and compared.
  registryTrace = 1;
  CaptureStdout();
  // With three strings stored, -4 is just past the end; INT_MIN is the edge case because its
  // negation does not fit in an int.
  for (int reference : {0, 1, -4, INT_MIN}) EXPECT_EQ(getRegistryString(reference), nullptr) << reference;
  EXPECT_EQ(GetCapturedStdout(),
            "handleTemplateRegistryRecompile:   corrupt file,invalid string index(0)\n"
            "handleTemplateRegistryRecompile:   corrupt file,invalid string index(1)\n"
            "handleTemplateRegistryRecompile:   corrupt file,invalid string index(-4)\n"
            "handleTemplateRegistryRecompile:   corrupt file,invalid string index(-2147483648)\n");
  registryTrace = 0;
  releaseRegistryStrings();
  EXPECT_EQ(registryStringPool.count, 0);
  EXPECT_EQ(getRegistryString(-1), nullptr);
  // The slots are kept for the next pass.
  EXPECT_EQ(registryStringPool.capacity, 3);
}

TEST(RegistryStringPool, SkipToEndOfLine) {
  const char text[] = "rest of line\nnext";
  // The length leaves out the terminating NUL, so the stream ends right after "next".
  FILE* file = fmemopen(const_cast<char*>(text), std::strlen(text), "r");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(skipToEndOfLine(file), '\n');
  EXPECT_EQ(std::fgetc(file), 'n');
  // Only "ext" is left and no newline follows, so the skip stops at EOF.
  EXPECT_EQ(skipToEndOfLine(file), EOF);
  std::fclose(file);
}

}  // namespace
