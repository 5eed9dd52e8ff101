// The disassembler of this machine (dis): "-o" names the assembler file, the
// other word the object. The file receives the cross objdump's disassembly,
// which reads like assembler text but cannot be assembled again.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "step_tools.h"
#include "toolchain_paths.h"

namespace {

// The ELF class byte tells the 32-bit object from the 64-bit one.
int objectAddressBits(const std::string& object) {
  int fd = open(object.c_str(), O_RDONLY);
  if (fd < 0) {
    reportError("cannot read %s: %s", object.c_str(), std::strerror(errno));
    return 0;
  }
  unsigned char header[5];
  ssize_t n = read(fd, header, sizeof header);
  close(fd);
  if (n != static_cast<ssize_t>(sizeof header) || std::memcmp(header, "\177ELF", 4) != 0 ||
      (header[4] != 1 && header[4] != 2)) {
    reportError("%s is not an ELF object", object.c_str());
    return 0;
  }
  return header[4] == 2 ? 64 : 32;
}

}  // namespace

int main(int argc, char** argv) {
  setStepName(argv[0]);
  readCommandDisplay();
  std::string output, object;
  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i];
    if (word == "-o" && i + 1 < argc) output = argv[++i];
    else if (startsWith(word, "-o") && word.size() > 2) output = word.substr(2);
    else if (word[0] != '-') object = word;
  }
  if (output.empty() || object.empty()) {
    reportError("expected -o with the assembler file, and the object");
    return 1;
  }
  int bits = objectAddressBits(object);
  if (bits == 0) return 1;
  Words command = {bits == 64 ? ZQ_TC_OBJDUMP_64 : ZQ_TC_OBJDUMP_32, "-d", object};
  int status = runTool(command, output.c_str());
  if (status != 0) removeStepOutput(output);
  return status;
}
