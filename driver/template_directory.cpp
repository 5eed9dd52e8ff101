// Template-directory recompiles and the table of source sizes.
#include "template_directory.h"
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include "configuration_attributes.h"
#include "interrupt_waits.h"
#include "messages.h"
#include "optimization.h"
#include "output_names.h"
#include "programs.h"
#include "q_options.h"
#include "run_state.h"
#include "run_step.h"
#include "support.h"

// Compiles the stale ".C" sources of a template directory and passes its ".o" files on as link
// inputs. recompileStaleTempincSources scans, compiles what the scan picked and scans again, until
// a pass compiles nothing, a compile fails or the run is dry. The scandir filters decide by
// comparing modification times of source, marker, object and quoted headers. This string hash
// table keeps the size each source had when last checked; it settles ties between equal times, is
// shared by all scans and is made at the first source checked.
StringHashTable* tempincSizeTable = nullptr;

namespace {

const char kSourceSuffix[] = "C";
const char kObjectSuffix[] = "o";
const char kMarkerSuffix[] = "i";
const char kMarkerText[] = "\n";
const int kSizeTableBits = 12;
const std::uint32_t kHashStart = 0xFFFFFFFFu;
const std::uint32_t kHashMask = 0x7FFFFFFFu;
const int kHashShift = 13;
const int kHashCarryShift = 31;
// A source is read in pieces of up to 2049 characters; the include scan's
// name buffer holds a whole piece.
const int kSourcePieceLength = 2049;
const char kIncludeDirective[] = "#include";
const char kIncludeFormat[] = "#include \"%2048[^\"]\"";
const char* const kOptimizingWords[] = {"-Wb,-qdebug=ngarnu", "-qnoipa"};
// "-o" has to stay last: compileTempincSource adds the object's name as the next word.
const char* const kCompileWords[] = {"-qnoprint", "-c", "-o"};

std::string entryPath(const char* directory, const char* name) {
  return std::string(directory) + "/" + name;
}

// The name after its last "." is exactly `suffix`.
bool hasSuffix(const char* name, const char* suffix) {
  const char* dot = std::strrchr(name, '.');
  return dot != nullptr && std::strcmp(dot + 1, suffix) == 0;
}

// The path with the text after its last "." replaced by `suffix`.
std::string withSuffix(const std::string& path, const char* suffix) {
  // The last "." of the whole path counts, so the file name itself needs one: "t/a.C" with "o"
  // gives "t/a.o", but "t.d/a" would be cut inside the directory name.
  std::string::size_type dot = path.rfind('.');
  if (dot == std::string::npos) return path + "." + suffix;
  return path.substr(0, dot + 1) + suffix;
}

bool modificationTime(const std::string& path, time_t* time) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return false;
  *time = status.st_mtime;
  return true;
}

time_t entryModificationTime(const struct dirent* entry) {
  // modificationTime leaves the value alone when stat fails, so a file that has vanished counts as
  // time 0 and sorts behind newer ones.
  time_t time = 0;
  modificationTime(entryPath(tempincDirectory, entry->d_name), &time);
  return time;
}

// Whether a header that the source includes in double quotes (found from the
// current directory) is newer than the object.
bool includesNewerHeader(const std::string& source, time_t objectTime) {
  FILE* file = openReadingStream(source.c_str());
  if (file == nullptr) return false;
  char piece[kSourcePieceLength + 1];
  char header[kSourcePieceLength];
  bool newer = false;
  while (!newer && std::fgets(piece, sizeof piece, file) != nullptr) {
    const char* directive = std::strstr(piece, kIncludeDirective);
    time_t headerTime;
    // The width 2048 leaves room for the ending NUL in `header`. A header that cannot be found is
    // passed over, and one of the object's own second does not count as newer.
    if (directive != nullptr && std::sscanf(directive, kIncludeFormat, header) == 1 &&
        modificationTime(header, &headerTime) && headerTime > objectTime)
      newer = true;
  }
  std::fclose(file);
  return newer;
}

// Keys are not compared, since entries of one table are already distinct. The loop ends only
// because the caller provides a free bucket.
void placeEntry(StringHashEntry** buckets, int size, int step, StringHashEntry* entry) {
  int i = entry->hash % size;
  while (buckets[i] != nullptr) i = (i + step) % size;
  buckets[i] = entry;
}

StringHashEntry** newBuckets(int size) {
  std::size_t bytes = sizeof(StringHashEntry*) * static_cast<std::size_t>(size);
  auto buckets = static_cast<StringHashEntry**>(xmalloc(bytes));
  std::memset(buckets, 0, bytes);
  return buckets;
}

}  // namespace

// The top bit is masked off so that the int is never negative and can be reduced to a bucket index
// with %. For "C", 0xFFFFFFFF becomes 0xFFFFE000 + 0x43 + 1 = 0xFFFFE044, and the result is
// 0x7FFFE044.
int hashString(const char* text) {
  std::uint32_t h = kHashStart;
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c != '\0'; ++c)
    h = (h << kHashShift) + *c + (h >> kHashCarryShift);
  return static_cast<int>(h & kHashMask);
}

StringHashTable* createHashTable(int k) {
  auto table = static_cast<StringHashTable*>(xmalloc(sizeof(StringHashTable)));
  table->entries = 0;
  // Size is twice the step plus one (k = 12 gives 4097 and 2048), so the two share no factor and
  // probing by the step reaches every bucket before it repeats.
  table->size = (1 << k) + 1;
  table->step = table->size / 2;
  table->buckets = newBuckets(table->size);
  return table;
}

StringHashEntry* newHashEntry(const char* key, int value) {
  std::size_t length = std::strlen(key);
  // Entry and key text share one block, so freeing the entry frees its key as well.
  auto entry = static_cast<StringHashEntry*>(xmalloc(sizeof(StringHashEntry) + length + 1));
  entry->key = reinterpret_cast<char*>(entry + 1);
  std::memcpy(entry->key, key, length + 1);
  entry->hash = hashString(key);
  entry->value = value;
  return entry;
}

StringHashEntry* findOrInsertHashEntry(StringHashTable* table, const char* key) {
  // Growing beyond a third full keeps empty buckets, without which the probe for an absent key
  // would not end. With 4097 buckets, the first call that finds 1366 entries rehashes, even if its
  // key is present.
  if (table->entries > table->size / 3) rehashTable(table);
  int hash = hashString(key);
  int i = hash % table->size;
  while (StringHashEntry* entry = table->buckets[i]) {
    if (entry->hash == hash && std::strcmp(entry->key, key) == 0) return entry;
    i = (i + table->step) % table->size;
  }
  StringHashEntry* entry = newHashEntry(key, 0);
  table->buckets[i] = entry;
  table->entries += 1;
  return entry;
}

void rehashTable(StringHashTable* table) {
  // This keeps size at twice the step plus one: 4097 and 2048 become 8193 and 4096. Only the
  // pointers move, so entries handed out earlier stay valid.
  int size = 2 * table->size - 1;
  int step = 2 * table->step;
  StringHashEntry** buckets = newBuckets(size);
  for (int i = 0; i < table->size; ++i)
    if (table->buckets[i] != nullptr) placeEntry(buckets, size, step, table->buckets[i]);
  std::free(table->buckets);
  table->buckets = buckets;
  table->size = size;
  table->step = step;
}

// Returns 1 when the value changed. A new key starts at 0, so a first value of 0 is reported as
// unchanged.
int setHashValue(StringHashTable* table, const char* key, int value) {
  StringHashEntry* entry = findOrInsertHashEntry(table, key);
  if (entry->value == value) return 0;
  entry->value = value;
  return 1;
}

void destroyHashTable(StringHashTable* table) {
  if (table == nullptr) return;
  for (int i = 0; i < table->size; ++i) std::free(table->buckets[i]);
  std::free(table->buckets);
  std::free(table);
  if (table == tempincSizeTable) tempincSizeTable = nullptr;
}

int tempincSourceNeedsCompile(const struct dirent* entry, int ignoreMarker) {
  if (!hasSuffix(entry->d_name, kSourceSuffix)) return 0;
  std::string source = entryPath(tempincDirectory, entry->d_name);
  struct stat sourceStatus;
  if (stat(source.c_str(), &sourceStatus) != 0) return 0;
  if (tempincSizeTable == nullptr) tempincSizeTable = createHashTable(kSizeTableBits);
  // The size is recorded before any early return below, so that the next scan compares with this
  // one even for a source that is skipped.
  int changed = setHashValue(tempincSizeTable, entry->d_name, static_cast<int>(sourceStatus.st_size));
  time_t sourceTime = sourceStatus.st_mtime;
  time_t markerTime;
  if (!ignoreMarker && modificationTime(withSuffix(source, kMarkerSuffix), &markerTime)) {
    if (sourceTime < markerTime) return 0;
    // Times are in whole seconds, so a source written in the marker's second looks no newer; a
    // changed size gives it away. The object's tie below is settled likewise.
    if (sourceTime == markerTime && !changed) return 0;
  }
  time_t objectTime;
  if (!modificationTime(withSuffix(source, kObjectSuffix), &objectTime)) return 1;
  if (objectTime < sourceTime) return 1;
  if (objectTime == sourceTime && changed) return 1;
  return includesNewerHeader(source, objectTime) ? 1 : 0;
}

int selectStaleTempincSource(const struct dirent* entry) { return tempincSourceNeedsCompile(entry, 0); }

int selectTempincSourceIgnoringMarker(const struct dirent* entry) {
  return tempincSourceNeedsCompile(entry, 1);
}

// Puts the newest source first, and orders equal times by name so that the result does not depend
// on directory order.
int compareByModificationTime(const struct dirent** a, const struct dirent** b) {
  time_t timeA = entryModificationTime(*a);
  time_t timeB = entryModificationTime(*b);
  if (timeA != timeB) return timeB > timeA ? 1 : -1;
  return std::strcmp((*a)->d_name, (*b)->d_name);
}

int compileTempincSource(const struct dirent* entry, int optimizing) {
  std::string source = entryPath(tempincDirectory, entry->d_name);
  const char* driver = ToolPathTable[TOOL_ZQC];
  startStepCommand(driver);
  addStepWords(PROG_TEMPINC);
  if (optimizing)
    for (const char* word : kOptimizingWords) addStepWord(word);
  for (const char* word : kCompileWords) addStepWord(word);
  addStepWord(fileArgument(withSuffix(source, kObjectSuffix).c_str()).c_str());
  addStepWord(fileArgument(source.c_str()).c_str());
  int status = runStep(driver, PROG_STEP);
  if (status != 0) printMessage(MSG_TEMPINC_FAILED, SEV_SEVERE, source.c_str());
  // A marker newer than its source makes later scans skip that source, so a dry run must not leave
  // one.
  if (optimizing && !dryRun) writeTempincMarker(source.c_str());
  return status;
}

void writeTempincMarker(const char* sourcePath) {
  FILE* marker = std::fopen(withSuffix(sourcePath, kMarkerSuffix).c_str(), "w");
  if (marker == nullptr) return;
  std::fputs(kMarkerText, marker);
  std::fclose(marker);
}

// This scandir filter also does the work: link inputs are added while the directory is read, so a
// sort given to scandir does not affect their order.
int selectTempincObject(const struct dirent* entry) {
  if (!hasSuffix(entry->d_name, kObjectSuffix)) return 0;
  std::string object = entryPath(tempincDirectory, entry->d_name);
  if (access(object.c_str(), R_OK) != 0) return 0;
  addToFileList(KIND_LINK_INPUT, xstrdup(fileArgument(object.c_str())));
  return 1;
}

// `dir` must name the same directory as tempincDirectory, from which the filter, the sort and the
// compile build their paths. Returns the first failing compile's status, else 0.
int recompileStaleTempincSources(const char* dir) {
  int optimizing = optimizationLevel != 0 ? 1 : 0;
  // Each source's time and size when this phase compiled it: a compile that
  // leaves its source stale does not make the scans go on for ever.
  std::map<std::string, std::pair<time_t, off_t>> compiled;
  for (;;) {
    struct dirent** entries = nullptr;
    int count = scandir(dir, &entries, selectStaleTempincSource, compareByModificationTime);
    if (count < 0 && errno == ENOMEM) outOfMemory();
    // Any other scan failure, such as a directory that does not exist, means there is nothing to
    // compile.
    if (count < 0) return 0;
    int status = 0;
    bool compiledOne = false;
    for (int i = 0; i < count && status == 0; ++i) {
      struct stat source;
      if (stat(entryPath(dir, entries[i]->d_name).c_str(), &source) != 0) continue;
      std::pair<time_t, off_t> state(source.st_mtime, source.st_size);
      auto seen = compiled.find(entries[i]->d_name);
      if (seen != compiled.end() && seen->second == state) continue;
      // The state is taken before the compile. A source left at time 100 and size 50 is not
      // compiled again, but one the compile rewrote to size 60 is, if a scan still finds it stale.
      compiled[entries[i]->d_name] = state;
      compiledOne = true;
      status = compileTempincSource(entries[i], optimizing);
    }
    freeDirectoryEntries(entries, count);
    if (status != 0) return status;
    // A dry run stops after one pass, as it changes no file that another scan could see.
    if (!compiledOne || dryRun) return 0;
  }
}

void freeDirectoryEntries(struct dirent** entries, int count) {
  if (entries == nullptr) return;
  for (int i = 0; i < count; ++i) std::free(entries[i]);
  std::free(entries);
}
