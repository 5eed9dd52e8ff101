// The processor-record reader: the input's first 200 bytes are the record
// (a shorter input, a short record); what follows is the platform name of
// the auxiliary vector (none when there is nothing).
#include <cstdint>
#include <cstdlib>
#include <string>
#include "fuzz_support.h"
#include "host_processor.h"
#include "pre_scan.h"
#include "programs.h"

namespace {
const std::size_t kRecordSize = 200;
}

void prepareTarget() {
  std::string path = writeScratchFile("systemcfg", "", 0);
  setenv("ZQ_TEST_SYSTEMCFG", path.c_str(), 1);
  initializeOptionLists();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t recordSize = size < kRecordSize ? size : kRecordSize;
  writeScratchFile("systemcfg", data, recordSize);
  std::string platform(reinterpret_cast<const char*>(data) + recordSize, size - recordSize);
  setenv("ZQ_TEST_PLATFORM", platform.c_str(), 1);
  autoConfig = 1;
  try {
    detectTuneFromProcessor();
    detectArchFromProcessor();
    autoConfigureCache();
  } catch (const FatalExit&) {
  }
  initializeOptionLists();
  return 0;
}
