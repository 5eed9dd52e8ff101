// Reading the configuration file.
#include "configuration_file.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_set>
#include <vector>
#include "attribute_table.h"
#include "cleanup.h"
#include "interrupt_waits.h"
#include "messages.h"
#include "pre_scan.h"
#include "run_locale.h"
#include "support.h"
#include "install_paths.h"

char* configFilePath = const_cast<char*>(ZQ_DEFAULT_CONFIG_PATH);
char* userConfigFilePath = nullptr;
char* configText = nullptr;
char* systemPartStart = nullptr;
std::string stanzaOptions;
StanzaNode* stanzaChain = nullptr;
char* attributeValueBlock = nullptr;

static char* configTextEnd = nullptr;   // the NUL behind the text

static const char* const ConfigureToolName = "kel_configure";
static const char* const UserConfigVariable = "ZQC_USR_CONFIG";
static const char* const DefaultStanzaMark = "DEFLT";
static const char* const GccPathName = "$gcc_path";
static const char* const GccPath64Name = "$gcc_path_64";
static const char* const StanzaOptionDelimiters = ", ";

enum { ROW_OPTIONS = 0, ROW_USE = ATTRIBUTE_COUNT - 1, MODE_MALFORMED = -1, MODE_SYSTEM = 4 };

struct AttributeOccurrence {
  int row;
  int mode;             // 0 to 3 by operator, MODE_MALFORMED for message 5
  const char* value;    // trimmed, inside configText
  std::size_t length;
};
struct StanzaScan {
  std::vector<AttributeOccurrence> occurrences;   // in text order
};

struct FileBytes {
  char* data;
  std::size_t size;
};

// Reads the whole file after `before` bytes of room, with `after` bytes of
// room behind it; the failures end the run with the configuration's statuses.
static FileBytes readWholeFile(const char* path, bool systemFile, std::size_t before, std::size_t after) {
  int fd = openInterruptibly(path, O_RDONLY);
  if (fd < 0) {
    printMessage(MSG_CONFIG_MISSING, SEV_SEVERE, path);
    if (systemFile) printMessage(MSG_CONFIGURE_TOOL, SEV_SEVERE, ConfigureToolName);
    cleanupAndExit(41);
  }
  struct stat status;
  if (fstat(fd, &status) != 0) {
    close(fd);
    printMessage(MSG_CONFIG_BAD, SEV_SEVERE, path);
    cleanupAndExit(41);
  }
  if (!systemFile && path[0] != '/') printMessage(MSG_USER_CONFIG_RELATIVE, SEV_WARNING, path);
  std::size_t size = static_cast<std::size_t>(status.st_size);
  char* block = static_cast<char*>(xmalloc(before + size + after));
  char* data = block + before;
  std::size_t got = 0;
  while (got < size) {
    ssize_t n = readInterruptibly(fd, data + got, size - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(fd);
  if (got < size) {
    printMessage(MSG_CONFIG_SHORT_READ, SEV_SEVERE, path);
    cleanupAndExit(253);
  }
  return {block, size};
}

void readConfigurationText() {
  // "\n" [user bytes "\n\n"] system bytes "\n\n" NUL. Without a user file
  // the system file is read into its place in the text.
  FileBytes system = readWholeFile(configFilePath, true, 1, 3);
  FileBytes user = {nullptr, 0};
  const char* userPath = std::getenv(UserConfigVariable);
  if (userPath != nullptr && userPath[0] != '\0') {
    userConfigFilePath = xstrdup(userPath);
    user = readWholeFile(userConfigFilePath, false, 0, 0);
  }

  char* text = system.data;
  char* p = text + 1;
  if (user.data != nullptr) {
    text = static_cast<char*>(xmalloc(1 + user.size + 2 + system.size + 3));
    p = text + 1;
    std::memcpy(p, user.data, user.size);
    p += user.size;
    *p++ = '\n';
    *p++ = '\n';
    std::memcpy(p, system.data + 1, system.size);
    std::free(system.data);
    std::free(user.data);
  }
  text[0] = '\n';
  systemPartStart = p - 1;
  p += system.size;
  *p++ = '\n';
  *p++ = '\n';
  *p = '\0';
  configText = text;
  configTextEnd = p;
}

// The ASCII name characters: digits, letters and "_".
struct NameCharacterTable {
  bool isName[0x80] = {};
  constexpr NameCharacterTable() {
    for (int c = 0; c < 0x80; ++c)
      isName[c] = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  }
};
static constexpr NameCharacterTable AsciiNames;

static bool isTextSpace(char c) { return isSpaceByte(static_cast<unsigned char>(c)); }

static bool isNameCharacter(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u < 0x80 ? AsciiNames.isName[u] : isAlnumByte(u);
}

static bool isLineSpace(char c) { return c != '\n' && isTextSpace(c); }

void normalizeEmptyLines() {
  char* p = configText;
  while (p < configTextEnd) {
    char* lineEnd = static_cast<char*>(std::memchr(p, '\n', configTextEnd - p));
    if (lineEnd == nullptr) lineEnd = configTextEnd;
    if (lineEnd > p) {
      bool blank = true;
      for (char* c = p; c < lineEnd && blank; ++c) blank = isTextSpace(*c);
      // Only the first character becomes the newline; the rest stays a line of its own.
      if (blank) *p = '\n';
    }
    p = lineEnd + 1;
  }
}

// The operator at `p`: its mode and length, or -1.
static int operatorAt(const char* p, const char* lineEnd, int* length) {
  if (p < lineEnd && *p == '=') {
    *length = 1;
    return 0;
  }
  if (p + 1 < lineEnd && p[1] == '=') {
    *length = 2;
    if (*p == '+') return 1;
    if (*p == '-') return 2;
    if (*p == ':') return 3;
  }
  return -1;
}

static bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// The occurrence, if any, of the name [q, r) with the operator, if any, at
// `s` behind it: a name at the start of a line or behind a blank or tab.
// Returns the end of the operator, or `s` when there is none.
static const char* examineWord(StanzaScan* scan, const char* q, const char* r, const char* s,
                               bool firstOfLine, const char* lineEnd) {
  int operatorLength = 0;
  int mode = operatorAt(s, lineEnd, &operatorLength);
  const char* behind = s + operatorLength;
  // Without an operator only a line's first word can be an attribute: a malformed line.
  if (mode < 0 && !(firstOfLine && (r == lineEnd || isLineSpace(*r)))) return behind;
  int row = findAttribute(q, static_cast<std::size_t>(r - q));
  if (row < 0) return behind;
  if (mode < 0) {
    scan->occurrences.push_back({row, MODE_MALFORMED, nullptr, 0});
    return behind;
  }
  const char* value = behind;
  const char* valueEnd = lineEnd;
  while (value < valueEnd && isTextSpace(*value)) ++value;
  while (valueEnd > value && isTextSpace(valueEnd[-1])) --valueEnd;
  scan->occurrences.push_back({row, mode, value, static_cast<std::size_t>(valueEnd - value)});
  return behind;
}

// Every attribute name of one line at its start or behind a blank or tab and
// followed by an operator, and a first word without one. Most words are
// values, so the words before an operator are found back from each "=".
static void scanLine(StanzaScan* scan, const char* line, const char* lineEnd) {
  if (*line == '*') return;
  const char* first = line;
  while (first < lineEnd && isLineSpace(*first)) ++first;
  // The "=" of another word lies behind the first word and its operator.
  const char* equals = line;
  if (first < lineEnd && (first == line || isBlankOrTab(first[-1])) && isNameCharacter(*first)) {
    const char* r = first;
    while (r < lineEnd && isNameCharacter(*r)) ++r;
    const char* s = r;
    while (s < lineEnd && isBlankOrTab(*s)) ++s;
    equals = examineWord(scan, first, r, s, true, lineEnd);
  }
  while ((equals = static_cast<const char*>(
              std::memchr(equals, '=', static_cast<std::size_t>(lineEnd - equals)))) != nullptr) {
    const char* s = equals++;
    if (s > line && (s[-1] == '+' || s[-1] == '-' || s[-1] == ':')) --s;
    const char* r = s;
    while (r > line && isBlankOrTab(r[-1])) --r;
    const char* q = r;
    while (q > line && isNameCharacter(q[-1])) --q;
    if (q == r || (q > line && !isBlankOrTab(q[-1]))) continue;
    examineWord(scan, q, r, s, false, lineEnd);
  }
}

// Scans the stanza at `start`, behind its name line, up to the empty line
// that ends it. Returns that line, or NULL when the text ends first.
static char* scanStanza(char* start, StanzaScan* scan) {
  char* line = start;
  for (;;) {
    char* lineEnd = static_cast<char*>(
        std::memchr(line, '\n', static_cast<std::size_t>(configTextEnd - line)));
    if (lineEnd == nullptr) return nullptr;
    if (line != start) scanLine(scan, line, lineEnd);
    line = lineEnd + 1;
    if (line >= configTextEnd) return nullptr;
    if (*line == '\n') return line;
  }
}

// Where each line of the text begins with a name and ":": the newline before
// the line, sorted by name and then in text order. Built once per text, so
// that every link of a chain is found without searching the text from its
// start again.
struct StanzaStart {
  std::string_view name;
  char* newline;
  bool operator<(const StanzaStart& other) const {
    return name != other.name ? name < other.name : newline < other.newline;
  }
};
using StanzaStartIndex = std::vector<StanzaStart>;

static StanzaStartIndex indexStanzaStarts() {
  StanzaStartIndex index;
  index.reserve(32);   // a configuration names a few dozen stanzas
  // Each line's first ":"; the text begins with a newline, so every line has one before it.
  char* p = configText;
  while (char* colon = static_cast<char*>(
             std::memchr(p, ':', static_cast<std::size_t>(configTextEnd - p)))) {
    char* newline = static_cast<char*>(memrchr(configText, '\n', static_cast<std::size_t>(colon - configText)));
    index.push_back({std::string_view(newline + 1, static_cast<std::size_t>(colon - newline - 1)), newline});
    p = static_cast<char*>(std::memchr(colon, '\n', static_cast<std::size_t>(configTextEnd - colon)));
    if (p == nullptr) break;
  }
  std::sort(index.begin(), index.end());
  return index;
}

// The first character of the stanza `name` whose line begins at or behind
// `from`, or NULL: the first "\n" name ":" of the text from there on.
static char* findStanza(const StanzaStartIndex& index, const char* name, char* from) {
  if (std::strchr(name, ':') != nullptr) {
    // The index holds the names up to a line's first ":" only.
    std::string pattern = "\n";
    pattern += name;
    pattern += ':';
    void* found = memmem(from, static_cast<std::size_t>(configTextEnd - from), pattern.data(),
                         pattern.size());
    return found ? static_cast<char*>(found) + 1 : nullptr;
  }
  StanzaStart key = {name, from};
  auto entry = std::lower_bound(index.begin(), index.end(), key);
  return entry == index.end() || entry->name != key.name ? nullptr : entry->newline + 1;
}

static bool inSystemFile(const char* start) { return start >= systemPartStart; }

static const char* fileOfStanza(const char* start) {
  return inSystemFile(start) ? configFilePath : userConfigFilePath;
}

StanzaNode* resolveStanzaChain(const char* name) {
  StanzaNode* head = nullptr;
  char* searchFrom = configText;
  bool namedInUserFile = false;
  const StanzaStartIndex index = indexStanzaStarts();
  std::unordered_set<const char*> chainStarts;
  for (;;) {
    char* start = findStanza(index, name, searchFrom);
    if (start == nullptr) {
      printMessage(MSG_STANZA_NOT_FOUND, SEV_SEVERE,
                   namedInUserFile ? userConfigFilePath : configFilePath, name);
      cleanupAndExit(40);
    }
    StanzaScan* scan = new StanzaScan;
    scan->occurrences.reserve(32);   // a stanza sets a few dozen attributes
    char* end = scanStanza(start, scan);
    if (end == nullptr) {
      printMessage(MSG_STANZA_NOT_ENDED, SEV_SEVERE, configFilePath, name);
      cleanupAndExit(40);
    }
    if (!chainStarts.insert(start).second) {
      printMessage(MSG_STANZA_NOT_ENDED, SEV_SEVERE, fileOfStanza(start), name);
      cleanupAndExit(41);
    }
    StanzaNode* node = new StanzaNode;
    node->start = start;
    node->end = end;
    node->name = xstrdup(name);
    node->next = head;
    node->scan = scan;
    head = node;

    const AttributeOccurrence* use = nullptr;
    for (const AttributeOccurrence& occurrence : node->scan->occurrences) {
      if (occurrence.row == ROW_USE && occurrence.mode >= 0 && occurrence.length > 0) {
        use = &occurrence;
        break;
      }
    }
    if (use == nullptr) break;

    std::string next(use->value, use->length);
    // A stanza that uses its own name extends the next stanza of that name.
    searchFrom = next == node->name ? start + next.size() : configText;
    namedInUserFile = !inSystemFile(start);
    name = xstrdup(next.c_str());
  }
  // Later searches stay inside one stanza.
  for (StanzaNode* node = head; node != nullptr; node = node->next) *node->end = '\0';
  stanzaChain = head;
  return head;
}

// Cuts the default part out of the value, together with the comma that joins it.
static void cutDefaultPart(AttributeMerge& merge) {
  merge.hasDefault = false;
  merge.tailStart += 1;
  if (merge.prefix.empty() && merge.front.empty() && merge.tailStart == merge.tail.size()) {
    // Cut down to nothing: no value at all, so the next merge adds no comma.
    merge = AttributeMerge();
  }
}

// The first value of an attribute; "-=" makes it a prefix.
static void startValue(AttributeMerge& merge, std::string text, bool asPrefix) {
  merge = AttributeMerge();
  (asPrefix ? merge.prefix : merge.tail).push_back(std::move(text));
  merge.present = true;
}

void mergeAttributeValue(AttributeMerge& merge, int mode, const char* value, std::size_t length,
                         bool defaultOccurrence) {
  std::string text(value, length);
  switch (mode) {
    case MODE_SYSTEM:
      if (merge.present && merge.hasDefault) cutDefaultPart(merge);
      [[fallthrough]];
    case 0:
      if (!merge.present) {
        startValue(merge, std::move(text), false);
        merge.hasDefault = defaultOccurrence;
      } else {
        merge.front.push_back(std::move(text));
      }
      break;
    case 1:
      if (!merge.present)
        startValue(merge, std::move(text), false);
      else
        merge.tail.push_back(std::move(text));
      break;
    case 2:
      if (!merge.present)
        startValue(merge, std::move(text), true);
      else
        merge.prefix.push_back(std::move(text));
      break;
    case 3:
      startValue(merge, std::move(text), false);
      break;
  }
}

std::string mergedValue(const AttributeMerge& merge) {
  std::vector<const std::string*> pieces;
  for (auto piece = merge.prefix.rbegin(); piece != merge.prefix.rend(); ++piece) pieces.push_back(&*piece);
  for (auto piece = merge.front.rbegin(); piece != merge.front.rend(); ++piece) pieces.push_back(&*piece);
  for (std::size_t i = merge.tailStart; i < merge.tail.size(); ++i) pieces.push_back(&merge.tail[i]);
  std::size_t size = 0;
  for (const std::string* piece : pieces) size += piece->size() + 1;
  std::string value;
  value.reserve(size);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) value += ',';
    value += *pieces[i];
  }
  return value;
}

namespace {
struct Entry {
  const AttributeOccurrence* occurrence;
  const StanzaNode* stanza;
};
}  // namespace

// The value of one attribute from its occurrences over the chain, in chain
// order and text order: `*value` and its length, 0 when it has none. A merged
// value is made in `merged`.
static std::size_t gatherAttribute(int row, const Entry* first, const Entry* last,
                                   const char** value, std::string& merged) {
  for (const Entry* entry = first; entry != last; ++entry) {
    if (entry->occurrence->mode == MODE_MALFORMED) {
      printMessage(MSG_BAD_ATTRIBUTE_LINE, SEV_SEVERE, entry->stanza->name, AttributeTable[row].name);
      cleanupAndExit(41);
    }
  }
  std::size_t length = 0;
  if (last - first == 1) {
    // Alone, an occurrence is the value whatever its operator.
    *value = first->occurrence->value;
    length = first->occurrence->length;
  } else {
    AttributeMerge merge;
    for (const Entry* entry = first; entry != last; ++entry) {
      const AttributeOccurrence& occurrence = *entry->occurrence;
      if (occurrence.length == 0) continue;
      bool system = inSystemFile(entry->stanza->start);
      int mode = system && row != ROW_OPTIONS ? MODE_SYSTEM : occurrence.mode;
      bool isDefault = system && std::strstr(entry->stanza->name, DefaultStanzaMark) != nullptr;
      mergeAttributeValue(merge, mode, occurrence.value, occurrence.length, isDefault);
    }
    if (!merge.present) return 0;
    merged = mergedValue(merge);
    *value = merged.data();
    length = merged.size();
  }
  // A NUL byte in the file ends the value as its readers see it.
  return strnlen(*value, length);
}

void loadStanzaAttributes(const char* name) {
  readConfigurationText();
  normalizeEmptyLines();
  resolveStanzaChain(name);

  // Every stanza was scanned once; the occurrences are sorted by row here
  // (counted, then placed), in chain order and text order, so each
  // attribute's merge reads only its own.
  std::size_t rowStarts[ATTRIBUTE_COUNT + 1] = {};
  for (const StanzaNode* node = stanzaChain; node != nullptr; node = node->next)
    for (const AttributeOccurrence& occurrence : node->scan->occurrences) ++rowStarts[occurrence.row + 1];
  for (int row = 0; row < ATTRIBUTE_COUNT; ++row) rowStarts[row + 1] += rowStarts[row];
  std::vector<Entry> entries(rowStarts[ATTRIBUTE_COUNT]);
  std::size_t placed[ATTRIBUTE_COUNT];
  std::memcpy(placed, rowStarts, sizeof placed);
  // The values lie in one block, kept for the run: a merged value holds at
  // most its pieces and a comma behind each.
  std::size_t blockSize = 0;
  for (const StanzaNode* node = stanzaChain; node != nullptr; node = node->next) {
    for (const AttributeOccurrence& occurrence : node->scan->occurrences) {
      entries[placed[occurrence.row]++] = {&occurrence, node};
      blockSize += occurrence.length + 1;
    }
  }
  for (int row = 0; row < ATTRIBUTE_COUNT; ++row)
    AttributeTable[row].value = AttributeTable[row].valueEnd = nullptr;
  attributeValueBlock = blockSize > 0 ? static_cast<char*>(xmalloc(blockSize)) : nullptr;
  char* unused = attributeValueBlock;

  // Only the rows that occur: the entries, row by row.
  const Entry* end = entries.data() + entries.size();
  for (const Entry* first = entries.data(); first != end;) {
    int row = first->occurrence->row;
    const Entry* last = entries.data() + rowStarts[row + 1];
    const char* value = nullptr;
    std::string merged;
    std::size_t length = gatherAttribute(row, first, last, &value, merged);
    if (length > 0) {
      std::memcpy(unused, value, length);
      unused[length] = '\0';
      AttributeTable[row].value = unused;
      AttributeTable[row].valueEnd = unused + length - 1;
      unused += length + 1;
    }
    first = last;
  }
}

void scanStanzaOptions() {
  const char* options = attributeValueOf<attributeRow("options")>();
  if (options == nullptr) return;
  stanzaOptions += options;
  std::vector<char*> words = splitOptionWords(xstrdup(options));
  int count = static_cast<int>(words.size());
  words.push_back(nullptr);
  prescanOptions(count, words.data());
}

char* nextQuotedToken(const char** cursor, const char* delimiters) {
  const char* p = *cursor;
  while (*p != '\0' && std::strchr(delimiters, *p) != nullptr) ++p;
  if (*p == '\0') {
    *cursor = p;
    return nullptr;
  }
  const char* start = p;
  while (*p != '\0' && std::strchr(delimiters, *p) == nullptr) {
    if (*p == '"' || *p == '\'') {
      char quote = *p++;
      while (*p != '\0' && *p != quote) ++p;
      if (*p != '\0') ++p;
    } else {
      ++p;
    }
  }
  *cursor = p;
  return copyText(start, static_cast<std::size_t>(p - start));
}

char** splitStanzaOptions(int* count) {
  std::vector<char*> words;
  const char* cursor = stanzaOptions.c_str();
  while (char* word = nextQuotedToken(&cursor, StanzaOptionDelimiters)) words.push_back(word);
  *count = static_cast<int>(words.size());
  char** array = static_cast<char**>(xmalloc((words.size() + 1) * sizeof(char*)));
  for (std::size_t i = 0; i < words.size(); ++i) array[i] = words[i];
  array[words.size()] = nullptr;
  return array;
}

void joinWords(char** words, int count) {
  stanzaOptions.clear();
  for (int i = 0; i < count; ++i) {
    if (i > 0) stanzaOptions += ',';
    stanzaOptions += words[i];
  }
}

const char* expandGccPath(const char* value, char* buffer, int size) {
  if (value == nullptr || std::strstr(value, GccPathName) == nullptr) return value;
  std::size_t nameLength = std::strlen(GccPathName);
  const char* gccPath = attributeValueOf<attributeRow("gcc_path")>();
  const char* gccPath64 = attributeValueOf<attributeRow("gcc_path_64")>();
  std::size_t name64Length = std::strlen(GccPath64Name);
  std::size_t capacity = size > 0 ? static_cast<std::size_t>(size) : 0;
  std::size_t out = 0;
  auto append = [&](const char* text, std::size_t length) {
    if (out + length + 1 > capacity) {
      printMessage(MSG_NO_MEMORY, SEV_SEVERE);
      cleanupAndExit(250);
    }
    std::memcpy(buffer + out, text, length);
    out += length;
  };
  for (const char* p = value; *p != '\0';) {
    if (std::strncmp(p, GccPath64Name, name64Length) == 0) {
      if (gccPath64) append(gccPath64, std::strlen(gccPath64));
      p += name64Length;
    } else if (std::strncmp(p, GccPathName, nameLength) == 0) {
      if (gccPath) append(gccPath, std::strlen(gccPath));
      p += nameLength;
    } else {
      append(p, 1);
      ++p;
    }
  }
  if (out + 1 > capacity) {
    printMessage(MSG_NO_MEMORY, SEV_SEVERE);
    cleanupAndExit(250);
  }
  buffer[out] = '\0';
  // Callers keep the expanded linker and assembler paths; the buffer is reused.
  return xstrdup(buffer);
}

char** splitCommaList(const char* text) {
  if (text == nullptr) return nullptr;
  char* copy = xstrdup(text);
  int capacity = 64;
  int count = 0;
  char** pieces = static_cast<char**>(xmalloc(capacity * sizeof(char*)));
  char* piece = copy;
  for (;;) {
    char* comma = std::strchr(piece, ',');
    if (comma == nullptr && *piece == '\0') break;   // a final empty piece
    if (count + 1 >= capacity) {
      capacity *= 2;   // geometric, so a long list is split in linear time
      pieces = static_cast<char**>(xrealloc(pieces, capacity * sizeof(char*)));
    }
    pieces[count++] = piece;
    if (comma == nullptr) break;
    *comma = '\0';
    piece = comma + 1;
  }
  pieces[count] = nullptr;
  return pieces;
}

std::vector<char*> splitOptionWords(char* text) {
  std::vector<char*> words;
  char* out = text;
  char* word = text;
  for (char* in = text;; ++in) {
    if (*in == '\\' && in[1] == ',') {
      *out++ = ',';
      ++in;
    } else if (*in == ',' || *in == '\0') {
      bool last = *in == '\0';
      *out = '\0';
      if (!last || *word != '\0') words.push_back(word);
      if (last) break;
      while (in[1] == ' ' || in[1] == '\t') ++in;
      out = in + 1;
      word = out;
    } else {
      *out++ = *in;
    }
  }
  return words;
}
