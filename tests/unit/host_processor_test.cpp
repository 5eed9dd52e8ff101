// The disassembler's names for architecture names.
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include "host_processor.h"

namespace {

TEST(HostProcessor, DisassemblerNamesOfArchitectures) {
  const struct {
    const char* arch;
    const char* expected;
  } cases[] = {
      {"ppc64gr", "ppcgr"}, {"ppc64grsq", "cxrb"}, {"ppc64v", "ppcm2"},
      {"ppcm2", "ppcm2"},   {"ppc64", "ppc64"},    {"", ""},
  };
  for (const auto& c : cases) {
    // The result is heap memory that the caller must free, even for names that come back
    // unchanged, such as "ppc64" and the empty one.
    char* name = mapArchForDisassembler(c.arch);
    EXPECT_EQ(std::string(name), c.expected) << c.arch;
    std::free(name);
  }
}

}  // namespace
