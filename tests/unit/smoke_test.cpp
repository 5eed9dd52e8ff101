/*
 * Proves the library links by calling one function without input.
 */
#include <gtest/gtest.h>
#include "programs.h"

TEST(Build, LibraryLinks) { EXPECT_EQ(resolveProgramPath(nullptr, 0), nullptr); }
