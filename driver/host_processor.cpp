// Host processor detection: the processor version and the level-1 cache
// geometry from the systemcfg record, the platform name from the auxiliary
// vector when the version is not one of ours.
#include "host_processor.h"
#include <fcntl.h>
#include <sys/auxv.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "install_paths.h"
#include "interrupt_waits.h"
#include "messages.h"
#include "pre_scan.h"
#include "programs.h"
#include "support.h"

namespace {

const std::size_t kRecordSize = 200;
const std::size_t kLayoutVersionOffset = 16;
const std::size_t kProcessorVersionOffset = 28;
const std::size_t kDataCacheSizeOffset = 96;
const std::size_t kDataCacheLineOffset = 100;
const std::size_t kInstructionCacheSizeOffset = 104;
const std::size_t kInstructionCacheLineOffset = 108;
const std::uint32_t kLayoutVersion = 1;

const char kTuneAuto[] = "-qtune=auto";
const char kArchAuto[] = "-qarch=auto";
const char kCacheAuto[] = "-qcache=auto";
const char kTunePrefix[] = "-qtune=";
const char kArchPrefix[] = "-qarch=";
const char kDisassemblerArchWord[] = "-m";
const char kArchForDisassembler[] = "ppcm2";
const char kDataCacheFormat[] = "qcache=type=d:level=%d:size=%d:line=%d:cost=%d";
const char kInstructionCacheFormat[] = "qcache=type=i:level=%d:"
                                       "size=%d:line=%d:cost=%d";
const int kCacheLevel = 1;
const int kCacheCost = 12;

// Rows with version 0 are found by their platform name only.
struct ProcessorRow {
  unsigned version;
  const char* platform;
  const char* tune;
  const char* arch;
};
const ProcessorRow ProcessorTable[] = {
    {51, nullptr, "tqwx", "tqwx"},       {52, nullptr, "tqwy", "tqwy"},
    {54, nullptr, "tqwy", "tqwy"},       {55, nullptr, "tqwy", "tqwy"},
    {53, "cxplatb", "cxrb", "cxrb"},     {56, "cxplatb", "cxrb", "cxrb"},
    {57, "ppcm2", "ppcm2", "ppcm2"},     {60, "ppcm2", "ppcm2", "ppcm2"},
    {68, "ppcm2", "ppcm2", "ppcm2"},     {58, "cxplatc", "cxrc", "cxrc"},
    {59, "cxplatd", "cxrc", "cxrd"},     {61, "cxplatd", "cxrc", "cxrd"},
    {64, nullptr, "cxra", "cxra"},       {65, nullptr, "cxra", "cxra"},
    {0, "cxplate", "cxre", "cxre"},      {0, "cxplatf", "cxre", "cxrf"},
    {0, "cxplatg", "cxrg", "cxrg"},      {0, nullptr, nullptr, nullptr},
};

struct DisassemblerArchRow {
  const char* arch;
  const char* disassemblerArch;
};
const DisassemblerArchRow DisassemblerArchTable[] = {
    {"ppc64gr", "ppcgr"}, {"ppc64grsq", "cxrb"}, {"ppc64v", "ppcm2"}, {nullptr, nullptr},
};

// The first bytes of the record; `length` counts those actually read.
struct ProcessorRecord {
  unsigned char bytes[kRecordSize];
  std::size_t length;
};

const char* recordPath() {
#ifdef ZQ_TEST_HOOKS
  if (const char* path = std::getenv("ZQ_TEST_SYSTEMCFG")) return path;
#endif
  return ZQ_SYSTEMCFG_PATH;
}

std::uint32_t recordWord(const ProcessorRecord& record, std::size_t offset) {
  std::uint32_t word;
  std::memcpy(&word, record.bytes + offset, sizeof word);
  return word;
}

// Read, not mapped: a record shorter than the words asked for must be
// refused, not touched past its end.
void readRecord(const char* path, ProcessorRecord& record) {
  record.length = 0;
  int fd = openInterruptibly(path, O_RDONLY);
  if (fd < 0) return;
  while (record.length < kRecordSize) {
    ssize_t n = readInterruptibly(fd, record.bytes + record.length, kRecordSize - record.length);
    if (n <= 0) break;
    record.length += static_cast<std::size_t>(n);
  }
  close(fd);
}

// The common start of the three routines: true when the record of this
// layout holds the word at `lastOffset`; otherwise warning 69 for `option`.
bool loadRecord(ProcessorRecord& record, std::size_t lastOffset, const char* option) {
  const char* path = recordPath();
  readRecord(path, record);
  if (record.length >= lastOffset + sizeof(std::uint32_t) &&
      recordWord(record, kLayoutVersionOffset) == kLayoutVersion)
    return true;
  printMessage(MSG_NOT_READABLE_FOR, SEV_WARNING, path, option);
  return false;
}

// The row of the processor version, else of the platform name; warning 82
// for `option` when neither is known.
const ProcessorRow* findProcessor(const ProcessorRecord& record, const char* option) {
  unsigned version = recordWord(record, kProcessorVersionOffset) >> 16;
  for (const ProcessorRow* row = ProcessorTable; row->tune; ++row)
    if (row->version != 0 && row->version == version) return row;
  if (const char* platform = getHostPlatform()) {
    for (const ProcessorRow* row = ProcessorTable; row->tune; ++row)
      if (row->platform != nullptr && std::strcmp(row->platform, platform) == 0) return row;
  }
  printMessage(MSG_PROCESSOR_UNKNOWN, SEV_WARNING, option);
  return nullptr;
}

void addToFrontEndAndIpaLink(const std::string& word) {
  addCopyToOptionList(PROG_C_FRONT_END, word.c_str());
  addCopyToOptionList(PROG_IPA_LINK, word.c_str());
}

// Null when detection is off or found nothing.
const ProcessorRow* detectProcessor(const char* option) {
  if (!autoConfig) return nullptr;
  ProcessorRecord record;
  if (!loadRecord(record, kProcessorVersionOffset, option)) return nullptr;
  return findProcessor(record, option);
}

std::string cacheOption(const char* format, std::uint32_t size, std::uint32_t line) {
  char text[128];
  std::snprintf(text, sizeof text, format, kCacheLevel, static_cast<int>(size / 1024),
                static_cast<int>(line), kCacheCost);
  return std::string("-") + text;
}

}  // namespace

void detectTuneFromProcessor() {
  const ProcessorRow* row = detectProcessor(kTuneAuto);
  if (row != nullptr) addToFrontEndAndIpaLink(std::string(kTunePrefix) + row->tune);
}

void detectArchFromProcessor() {
  const ProcessorRow* row = detectProcessor(kArchAuto);
  if (row == nullptr) return;
  addToFrontEndAndIpaLink(std::string(kArchPrefix) + row->arch);
  if (std::strcmp(row->arch, kArchForDisassembler) == 0) {
    addCopyToOptionList(PROG_DISASSEMBLER, kDisassemblerArchWord);
    appendToOptionList(PROG_DISASSEMBLER, mapArchForDisassembler(row->arch));
  }
}

void autoConfigureCache() {
  if (!autoConfig) return;
  ProcessorRecord record;
  if (!loadRecord(record, kInstructionCacheLineOffset, kCacheAuto)) return;
  addToFrontEndAndIpaLink(cacheOption(kDataCacheFormat, recordWord(record, kDataCacheSizeOffset),
                                      recordWord(record, kDataCacheLineOffset)));
  addToFrontEndAndIpaLink(cacheOption(kInstructionCacheFormat,
                                      recordWord(record, kInstructionCacheSizeOffset),
                                      recordWord(record, kInstructionCacheLineOffset)));
}

const char* getHostPlatform() {
#ifdef ZQ_TEST_HOOKS
  // Set and empty: a vector without the entry.
  if (const char* platform = std::getenv("ZQ_TEST_PLATFORM")) return platform[0] ? platform : nullptr;
#endif
  return reinterpret_cast<const char*>(getauxval(AT_PLATFORM));
}

char* mapArchForDisassembler(const char* name) {
  for (const DisassemblerArchRow* row = DisassemblerArchTable; row->arch; ++row)
    if (std::strcmp(row->arch, name) == 0) return xstrdup(row->disassemblerArch);
  return xstrdup(name);
}
