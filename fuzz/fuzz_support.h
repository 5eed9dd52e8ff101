// What every fuzz target shares: the run's way out turned into an exception,
// so that a fatal error ends one input and not the fuzzing process, and a
// scratch directory for the readers that read files.
#pragma once
#include <cstddef>
#include <string>

// Thrown where the driver would end the run with `status`.
struct FatalExit {
  int status;
};

// The target's own directory under TMPDIR (or /tmp), made once; the process
// works in it.
const std::string& scratchDirectory();
// Writes the bytes to `name` in the scratch directory; its path.
std::string writeScratchFile(const char* name, const void* data, std::size_t size);
// The fuzzer's start (LLVMFuzzerInitialize, here for every target): standard
// output goes nowhere (the driver's messages on standard error are silenced
// by the fuzzer's -close_fd_mask=2, which keeps its own reports), the scratch
// directory is made, then the target's own preparing, if it has any.
__attribute__((weak)) void prepareTarget();
