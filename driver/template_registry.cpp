// Template-registry recompiles.
#include "template_registry.h"
#include <sys/stat.h>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>
#include "command_line.h"
#include "compile_steps.h"
#include "interrupt_waits.h"
#include "output_names.h"
#include "programs.h"
#include "q_options.h"
#include "run_state.h"
#include "support.h"

// Works through the registry one record at a time: each pass opens the file, takes an optional
// header and the first recompile record, compiles that record's source, then starts again on the
// reopened file. handleTemplateRegistryRecompile drives the loop and readFirstRecord does the
// parsing. Strings spelled out in a record go into registryStringPool, where later fields of the
// same pass find them by number. recompileRecord passes the object name and options to
// compileCppSource through globals. A record borrows its strings from the pool, so releaseRecord
// must follow the last use of the record, traces included.
RegistryStringPool registryStringPool = {nullptr, 0, 0};

namespace {

const char kTagHeader[] = "FHDR";
const char kTagRecompile[] = "RCMP";
const int kTagLength = 4;
const char kFieldSeparator = ':';
const int kBackReferenceVersion = 3;  // any string field may name a stored string
const int kIntegerFieldsVersion = 4;  // three integers and the options follow field 5
const int kStringFields = 5;
// Indices into RegistryRecord::fields count from 0, so the source is a record's fourth string and
// the object its fifth.
const int kSourceField = 3;
const int kObjectField = 4;
const int kIgnoredIntegers = 2;

const char kTraceOpened[] = "handleTemplateRegistryRecompile: opened file %x\n";
const char kTraceReadRecord[] = "handleTemplateRegistryRecompile: read record (%d) %s: ";
const char kTraceReadError[] = "handleTemplateRegistryRecompile: error reading records (%d): ";
const char kTraceHeader[] = "found header";
const char kTraceRecord[] = "found recompile record";
const char kTraceNoRecords[] = "no recompile records found";
const char kTraceDone[] = "handleTemplateRegistryRecompile: done recompiles";
const char kTraceCorrupt[] = "handleTemplateRegistryRecompile:   corrupt file";
const char kTraceReadFailed[] = "handleTemplateRegistryRecompile:   corrupt file, fgets failed";
const char kTraceCorruptScan[] = "handleTemplateRegistryRecompile:   corrupt file (%d)\n";
const char kTraceCorruptLength[] = "handleTemplateRegistryRecompile:   corrupt file (%d) %d '%c'\n";
const char kTraceVersion[] = "handleTemplateRegistryRecompile:   version string %d '%s'\n";
const char kTraceSource[] = "handleTemplateRegistryRecompile:   fileName %d '%s'\n";
const char kTraceObject[] = "handleTemplateRegistryRecompile:   object fileName %d '%s'\n";
const char kTraceOptions[] = "handleTemplateRegistryRecompile:   options %d '%s'\n";
const char kTraceCompile[] = "handleTemplateRegistryRecompile:   compile '%s' retcode %d\n";
const char kTraceBadReference[] =
    "handleTemplateRegistryRecompile:   corrupt file,invalid string index(%d)\n";

__attribute__((format(printf, 1, 2))) void trace(const char* format, ...) {
  if (!registryTrace) return;
  va_list arguments;
  va_start(arguments, format);
  std::vprintf(format, arguments);
  va_end(arguments);
}

void traceLine(const char* text) {
  if (registryTrace) std::puts(text);
}

// The reading state of one pass.
struct RegistryReader {
  FILE* file;
  int version;     // kept from pass to pass unless a header gives it again
  // Negative for a back reference; it keeps its value after a field is read, and readRecordFields
  // relies on that.
  int length;      // the last length read
  char separator;  // the last character read
};

struct RegistryRecord {
  char* fields[kStringFields];  // pool strings; NULL for a back reference to nothing
  char* options;                // NULL for none
  bool optionsOwned;            // read in full, not a string of the pool
};

enum ReadResult { READ_OK, READ_CORRUPT };
enum PassResult { PASS_RECORD, PASS_NO_RECORD, PASS_CORRUPT };

// A length read from the file is trusted only as far as the file reaches.
bool lengthFits(const RegistryReader& reader) {
  // INT_MAX is refused because readCharacters passes length + 1 to fgets as an int, which would
  // overflow.
  if (reader.length < 0 || reader.length == INT_MAX) return false;
  struct stat status;
  long position = std::ftell(reader.file);
  if (position < 0 || fstat(fileno(reader.file), &status) != 0) return false;
  // The position is the stream's logical one, so buffering does not matter: at position 40 of a
  // 100-byte file, a length of 60 fits and 61 does not.
  return static_cast<long long>(reader.length) <= static_cast<long long>(status.st_size) - position;
}

// The last length's characters, read with one fgets into length + 1 bytes,
// so a newline ends them early.
ReadResult readCharacters(RegistryReader& reader, char** text) {
  if (!lengthFits(reader)) {
    traceLine(kTraceCorrupt);
    return READ_CORRUPT;
  }
  char* buffer = static_cast<char*>(xmalloc(static_cast<std::size_t>(reader.length) + 1));
  // A length of 0 skips fgets, so this terminator is what makes the result an empty string.
  buffer[0] = '\0';
  // The size counts the NUL: length 5 asks for 6 and takes at most five characters. On failure
  // *text stays untouched and the caller has nothing to free.
  if (reader.length > 0 && std::fgets(buffer, reader.length + 1, reader.file) == nullptr) {
    std::free(buffer);
    traceLine(kTraceReadFailed);
    return READ_CORRUPT;
  }
  *text = buffer;
  return READ_OK;
}

// Field 1 begins with its length alone; every later field and integer with ":".
ReadResult readLength(RegistryReader& reader, bool afterSeparator) {
  if (!afterSeparator) {
    int result = std::fscanf(reader.file, "%d", &reader.length);
    if (result == 1) return READ_OK;
    trace(kTraceCorruptLength, result, reader.length, reader.separator);
    return READ_CORRUPT;
  }
  // %c skips no white space, so the ":" must come at once; %d takes a sign, so ":-2" gives ':' and
  // -2.
  int result = std::fscanf(reader.file, "%c%d", &reader.separator, &reader.length);
  if (result == 2 && reader.separator == kFieldSeparator) return READ_OK;
  trace(kTraceCorruptScan, result);
  return READ_CORRUPT;
}

// The ":" between a length and its characters.
ReadResult readSeparator(RegistryReader& reader) {
  int result = std::fscanf(reader.file, "%c", &reader.separator);
  if (result == 1 && reader.separator == kFieldSeparator) return READ_OK;
  trace(kTraceCorruptScan, result);
  return READ_CORRUPT;
}

// Below version 3 a negative length is no reference; it goes on to readCharacters, where
// lengthFits refuses it.
bool isBackReference(const RegistryReader& reader) {
  return reader.length < 0 && reader.version >= kBackReferenceVersion;
}

// One string field: its characters, stored in the pool, or a back reference.
ReadResult readStringField(RegistryReader& reader, bool afterSeparator, char** value) {
  if (readLength(reader, afterSeparator) != READ_OK) return READ_CORRUPT;
  // A reference adds nothing to the pool, so only strings spelled out are numbered. One that names
  // nothing still reads as OK with a NULL value; readFirstRecord decides which fields may be NULL.
  if (isBackReference(reader)) {
    *value = getRegistryString(reader.length);
    return READ_OK;
  }
  char* text = nullptr;
  if (readSeparator(reader) != READ_OK || readCharacters(reader, &text) != READ_OK) return READ_CORRUPT;
  *value = addRegistryString(text);
  return READ_OK;
}

ReadResult readOptions(RegistryReader& reader, RegistryRecord& record) {
  // These two values are read only to move past them; the third integer is the options' length or
  // back reference.
  for (int i = 0; i < kIgnoredIntegers; ++i)
    if (readLength(reader, true) != READ_OK) return READ_CORRUPT;
  if (readLength(reader, true) != READ_OK) return READ_CORRUPT;
  // No version check is needed here: readRecordFields comes this way only from version 4 on, where
  // back references are already allowed.
  if (reader.length < 0) {
    record.options = getRegistryString(reader.length);
    return READ_OK;
  }
  // With length 0 neither a separator nor text follows, and record.options keeps the NULL it was
  // initialized with.
  if (reader.length == 0) return READ_OK;
  if (readSeparator(reader) != READ_OK || readCharacters(reader, &record.options) != READ_OK)
    return READ_CORRUPT;
  // Options text stays out of the pool, so it takes no reference number and releaseRecord has to
  // free it separately.
  record.optionsOwned = true;
  trace(kTraceOptions, reader.length, record.options);
  return READ_OK;
}

ReadResult readRecordFields(RegistryReader& reader, RegistryRecord& record) {
  for (int i = 0; i < kStringFields; ++i) {
    if (readStringField(reader, i > 0, &record.fields[i]) != READ_OK) return READ_CORRUPT;
    if (isBackReference(reader)) continue;
    if (i == kSourceField) trace(kTraceSource, reader.length, record.fields[i]);
    if (i == kObjectField) trace(kTraceObject, reader.length, record.fields[i]);
  }
  if (reader.version < kIntegerFieldsVersion) return READ_OK;
  return readOptions(reader, record);
}

// The next four-character tag; false when none can be read.
bool readTag(RegistryReader& reader, char (&tag)[kTagLength + 1]) {
  // %4c writes no NUL; the zeroed fifth byte ends the tag for strcmp and the trace.
  std::memset(tag, 0, sizeof tag);
  int result = std::fscanf(reader.file, "%4c", tag);
  if (result == 1) {
    trace(kTraceReadRecord, 1, tag);
    return true;
  }
  trace(kTraceReadError, result);
  return false;
}

// The rest of the "FHDR" line: the version string, then whatever follows it.
ReadResult readHeader(RegistryReader& reader) {
  traceLine(kTraceHeader);
  int result = std::fscanf(reader.file, "%d%c", &reader.length, &reader.separator);
  if (result != 2 || reader.separator != kFieldSeparator) {
    traceLine(kTraceCorrupt);
    return READ_CORRUPT;
  }
  char* text = nullptr;
  if (readCharacters(reader, &text) != READ_OK) return READ_CORRUPT;
  trace(kTraceVersion, reader.length, text);
  // Only the leading number counts: "FHDR1:4" sets version 4, and text without a number sets 0,
  // which turns off back references and the options part. The text is not pooled, so it shifts no
  // reference numbers.
  reader.version = std::atoi(text);
  std::free(text);
  // readTag takes a newline as an ordinary character, so the line must be used up for the next tag
  // to start at its first byte.
  skipToEndOfLine(reader.file);
  return READ_OK;
}

// The objects the walk named for the sources among the link inputs, as the
// walk wrote them: "./" before a name that reads as an option.
std::unordered_set<std::string> sourceObjects() {
  std::unordered_set<std::string> objects;
  for (int kind = KIND_CPP; kind <= KIND_ASM; ++kind) {
    for (int i = 0; i < fileLists[kind].count; ++i) {
      char* object = replaceSuffix(fileLists[kind].items[i], "o");
      objects.insert(object[0] == '-' ? std::string("./") + object : std::string(object));
      std::free(object);
    }
  }
  return objects;
}

// Whether `name` is a file the user gave the run: a source, or a link input
// that is neither an option nor a source's object. The same name, or the
// same file by device and inode.
bool isRunInput(const char* name) {
  struct stat named;
  bool exists = stat(name, &named) == 0;
  std::unordered_set<std::string> objects = sourceObjects();
  for (int kind = KIND_CPP; kind <= KIND_LINK_INPUT; ++kind) {
    for (int i = 0; i < fileLists[kind].count; ++i) {
      const char* input = fileLists[kind].items[i];
      if (kind == KIND_LINK_INPUT && (input[0] == '-' || objects.count(input) != 0)) continue;
      if (std::strcmp(input, name) == 0) return true;
      struct stat status;
      if (exists && stat(input, &status) == 0 && status.st_dev == named.st_dev && status.st_ino == named.st_ino)
        return true;
    }
  }
  return false;
}

// A recompile must not write over what the run reads or over a source, nor
// compile standard input.
bool isRefusedRecord(const RegistryRecord& record) {
  const char* object = record.fields[kObjectField];
  return record.fields[kSourceField][0] == '\0' || suffixKind(object) < KIND_LINK_INPUT || isRunInput(object);
}

PassResult readFirstRecord(RegistryReader& reader, RegistryRecord& record) {
  char tag[kTagLength + 1];
  bool tagRead = readTag(reader, tag);
  if (tagRead && std::strcmp(tag, kTagHeader) == 0) {
    if (readHeader(reader) != READ_OK) return PASS_CORRUPT;
    tagRead = readTag(reader, tag);
  }
  if (!tagRead || std::strcmp(tag, kTagRecompile) != 0) {
    traceLine(kTraceNoRecords);
    traceLine(kTraceDone);
    return PASS_NO_RECORD;
  }
  traceLine(kTraceRecord);
  if (readRecordFields(reader, record) != READ_OK) return PASS_CORRUPT;
  if (record.fields[kSourceField] == nullptr || record.fields[kObjectField] == nullptr) return PASS_CORRUPT;
  if (isRefusedRecord(record)) {
    traceLine(kTraceCorrupt);
    return PASS_CORRUPT;
  }
  return PASS_RECORD;
}

// Also called for records read only in part: whatever reached the pool before the failure is freed
// here.
void releaseRecord(RegistryRecord& record) {
  if (record.optionsOwned) std::free(record.options);
  record.options = nullptr;
  record.optionsOwned = false;
  releaseRegistryStrings();
}

// What a record asks for, to see whether a recompile left it in place.
std::vector<std::string> recordTexts(const RegistryRecord& record) {
  // Copies are needed because the pool's strings are freed before the next pass compares against
  // them. NULL becomes "", since a std::string cannot be built from NULL.
  std::vector<std::string> texts;
  for (const char* field : record.fields) texts.emplace_back(field ? field : "");
  texts.emplace_back(record.options ? record.options : "");
  return texts;
}

// The compile of the record's source into the record's object; outputFile is
// the user's again afterwards, so the objects of later sources keep their names.
int recompileRecord(const RegistryRecord& record) {
  char* userOutputFile = outputFile;
  // A copy, because the pool owns the field and frees it later, while this function frees
  // outputFile itself.
  outputFile = xstrdup(record.fields[kObjectField]);
  registryRecompileOptions = record.options;
  registryRecompileMode = 1;
  int status = compileCppSource(record.fields[kSourceField]);
  registryRecompileMode = 0;
  // Cleared before returning, since releaseRecord may free the options text this points to.
  registryRecompileOptions = nullptr;
  removeListingPieces();
  std::free(outputFile);
  outputFile = userOutputFile;
  return status;
}

unsigned streamHandle(FILE* file) {
  // Goes through uintptr_t to narrow the pointer to what %x prints; the value serves the trace
  // only.
  return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(file));
}

}  // namespace

int skipToEndOfLine(FILE* file) {
  // An int, so that EOF stays distinct from every byte value.
  int c;
  do {
    c = std::fgetc(file);
  } while (c != EOF && c != '\n');
  return c;
}

char* addRegistryString(char* text) {
  RegistryStringPool& pool = registryStringPool;
  // Only a full array grows. Releasing the strings keeps the capacity, so later passes reuse the
  // slots.
  if (pool.count == pool.capacity) {
    pool.items = static_cast<char**>(
        xrealloc(pool.items, sizeof(char*) * (static_cast<std::size_t>(pool.capacity) + 1)));
    pool.capacity += 1;
  }
  pool.items[pool.count++] = text;
  return text;
}

char* getRegistryString(int reference) {
  // Widened before negating, because -INT_MIN does not fit an int. Reference -1 gives k = 1 and
  // items[0]; 0 and positive references fail the range check.
  long long k = -static_cast<long long>(reference);
  if (k >= 1 && k <= registryStringPool.count) return registryStringPool.items[k - 1];
  trace(kTraceBadReference, reference);
  return nullptr;
}

void releaseRegistryStrings() {
  for (int i = 0; i < registryStringPool.count; ++i) std::free(registryStringPool.items[i]);
  registryStringPool.count = 0;
}

int handleTemplateRegistryRecompile() {
  int version = 0;
  std::vector<std::string> lastRecompiled;
  for (;;) {
    FILE* file = openReadingStream(templateRegistryFile);
    trace(kTraceOpened, streamHandle(file));
    if (file == nullptr) return 0;
    RegistryReader reader = {file, version, 0, ' '};
    RegistryRecord record = {};
    PassResult result = readFirstRecord(reader, record);
    std::fclose(file);
    version = reader.version;
    if (result != PASS_RECORD) {
      releaseRecord(record);
      return result == PASS_CORRUPT ? 1 : 0;
    }
    // A registry that the recompile did not update would be read forever.
    std::vector<std::string> texts = recordTexts(record);
    if (texts == lastRecompiled) {
      releaseRecord(record);
      traceLine(kTraceDone);
      return 0;
    }
    int status = recompileRecord(record);
    trace(kTraceCompile, record.fields[kSourceField], status);
    releaseRecord(record);
    if (status != 0 || dryRun) {
      traceLine(kTraceDone);
      return status;
    }
    lastRecompiled = texts;
  }
}
