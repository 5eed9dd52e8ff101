// The command display and the exports of the run.
#include "command_display.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "messages.h"
#include "run_locale.h"
#include "run_state.h"
#include "support.h"

CommandDisplayFunction CommandDisplayHook = showCommandExec;

namespace {

const char* const kExecDisplayStart = "exec: ";
const char* const kExecDisplayArguments = "(";
const char* const kExecDisplayEnd = "NULL) ";
const char* const kNullText = "(null)";
const char* const kExportCommand = "export";

// A displayed command is built here and written with one call, whatever the
// number of its words. Never destroyed: the run may still show a command
// while it ends.
std::string& displayLine = *new std::string;
// Room for a usual command from its first word on, so that the line is not
// grown again word by word.
const std::size_t kDisplayRoom = 1024;

void startDisplayLine() {
  if (displayLine.capacity() < kDisplayRoom) displayLine.reserve(kDisplayRoom);
}

void appendText(const char* text) { displayLine += text ? text : kNullText; }

void writeDisplayLine(const char* text1, const char* text2) {
  displayLine += text1 ? text1 : "";
  displayLine += text2 ? text2 : "";
  displayLine += '\n';
  std::fwrite(displayLine.data(), 1, displayLine.size(), stdout);
  displayLine.clear();
}

// The run's own array for `environ`, with an index of the names the run has
// set, so that setting a name again finds its entry at once. A name the run
// sets for the first time is looked for among the rows taken from `environ`
// alone, and only when one of them has its short key: the run sets few names,
// and the others are never hashed. Where other code has changed the
// environment through the C library since (a new array, or fewer entries),
// the array is taken again from `environ` and the index starts anew.
char** environmentRows = nullptr;
std::size_t environmentCount = 0;     // entries before the closing NULL
std::size_t environmentCapacity = 0;  // rows allocated, the closing NULL's among them
std::size_t takenCount = 0;           // the first rows, as taken from `environ`
std::uint64_t takenKeys[4] = {};      // the name keys of the taken rows
std::uint32_t* environmentSlots = nullptr;  // row + 1; 0 is an empty slot
std::size_t environmentSlotCount = 0;       // a power of two above twice the names
std::size_t indexedCount = 0;               // names in the index
const std::size_t kEnvironmentRoom = 32;
const std::size_t kFirstSlotCount = 64;
const std::size_t kNotFound = static_cast<std::size_t>(-1);

std::size_t settingNameLength(const char* setting) { return std::strcspn(setting, "="); }

bool setsName(const char* entry, const char* name, std::size_t length) {
  return entry[0] == name[0] && std::strncmp(entry, name, length) == 0 && entry[length] == '=';
}

// The slot of the row of the `length` characters at `name`, or the empty
// slot where it would go.
std::size_t findEnvironmentSlot(const char* name, std::size_t length) {
  std::size_t mask = environmentSlotCount - 1;
  std::size_t slot = hashText(std::string_view(name, length)) & mask;
  for (; environmentSlots[slot] != 0; slot = (slot + 1) & mask)
    if (setsName(environmentRows[environmentSlots[slot] - 1], name, length)) break;
  return slot;
}

// A key of 8 bits from a text's first four bytes, up to its first "=": a row
// and a setting of the same name have the same key.
unsigned nameKey(const char* text) {
  unsigned key = static_cast<unsigned char>(text[0]);
  for (int i = 1; i <= 3 && text[i - 1] != '=' && text[i - 1] != '\0'; ++i)
    key = key * 31 + static_cast<unsigned char>(text[i]);
  return key & 255;
}

bool keyTaken(unsigned key) { return (takenKeys[key >> 6] >> (key & 63) & 1) != 0; }

// The first of the taken rows that sets the name, kNotFound when none does.
std::size_t findTakenRow(const char* name, std::size_t length) {
  if (!keyTaken(nameKey(name))) return kNotFound;
  for (std::size_t row = 0; row < takenCount; ++row)
    if (setsName(environmentRows[row], name, length)) return row;
  return kNotFound;
}

// An index of `slotCount` empty slots.
void startIndex(std::size_t slotCount) {
  environmentSlotCount = slotCount;
  environmentSlots = static_cast<std::uint32_t*>(xmalloc(slotCount * sizeof *environmentSlots));
  std::memset(environmentSlots, 0, slotCount * sizeof *environmentSlots);
  indexedCount = 0;
}

void growIndex() {
  std::uint32_t* previous = environmentSlots;
  std::size_t previousCount = environmentSlotCount, names = indexedCount;
  startIndex(2 * previousCount);
  indexedCount = names;
  for (std::size_t slot = 0; slot < previousCount; ++slot) {
    if (previous[slot] == 0) continue;
    const char* entry = environmentRows[previous[slot] - 1];
    environmentSlots[findEnvironmentSlot(entry, settingNameLength(entry))] = previous[slot];
  }
  std::free(previous);
}

// `environ` never points at freed rows: the new array is complete before
// it is set.
void moveEnvironment(std::size_t capacity) {
  char** rows = static_cast<char**>(xmalloc(capacity * sizeof *rows));
  if (environmentCount != 0) std::memcpy(rows, environ, environmentCount * sizeof *rows);
  rows[environmentCount] = nullptr;
  char** previous = environmentRows;
  environ = environmentRows = rows;
  environmentCapacity = capacity;
  std::free(previous);
}

bool environmentIsOurs() {
  return environmentRows != nullptr && environ == environmentRows &&
         environmentRows[environmentCount] == nullptr &&
         (environmentCount == 0 || environmentRows[environmentCount - 1] != nullptr);
}

void takeEnvironment() {
  std::size_t count = 0;
  while (environ != nullptr && environ[count] != nullptr) ++count;
  environmentCount = takenCount = count;
  if (environ != environmentRows || environmentRows == nullptr) moveEnvironment(count + kEnvironmentRoom);
  std::memset(takenKeys, 0, sizeof takenKeys);
  for (std::size_t row = 0; row < count; ++row) {
    unsigned key = nameKey(environmentRows[row]);
    takenKeys[key >> 6] |= std::uint64_t{1} << (key & 63);
  }
  std::free(environmentSlots);
  startIndex(kFirstSlotCount);
}

// Room for the settings the run exports: they stay in the environment until
// the run ends, so they are cut from blocks instead of allocated one by one.
char* settingRoom(std::size_t size) {
  static char* next = nullptr;
  static std::size_t left = 0;
  const std::size_t kBlockSize = 1024;  // a small block: few fresh pages touched
  if (size > left) {
    left = size > kBlockSize ? size : kBlockSize;
    next = static_cast<char*>(xmalloc(left));
  }
  char* room = next;
  next += size;
  left -= size;
  return room;
}

}  // namespace

void putSetting(char* setting) {
  std::size_t length = settingNameLength(setting);
  if (setting[length] != '=') {
    if (putenv(setting) != 0) outOfMemory();
    return;
  }
  if (!environmentIsOurs()) takeEnvironment();
  // As putenv: the first entry of the name gets the text itself, a new name
  // goes last.
  std::size_t slot = findEnvironmentSlot(setting, length);
  if (environmentSlots[slot] != 0) {
    environmentRows[environmentSlots[slot] - 1] = setting;
    return;
  }
  std::size_t row = findTakenRow(setting, length);
  if (row == kNotFound) {
    if (environmentCount + 2 > environmentCapacity) moveEnvironment(2 * environmentCapacity);
    row = environmentCount++;
    environmentRows[environmentCount] = nullptr;
  }
  environmentRows[row] = setting;
  environmentSlots[slot] = static_cast<std::uint32_t>(row + 1);
  if (2 * (++indexedCount + 1) > environmentSlotCount) growIndex();
}

void removeSetting(const char* name) {
  if (environmentIsOurs()) {
    std::size_t length = std::strlen(name);
    bool present = false;
    for (std::size_t row = 0; row < environmentCount && !present; ++row)
      present = setsName(environmentRows[row], name, length);
    if (!present) return;
  }
  unsetenv(name);
}

void showCommandExec(const char* path, char** argv, const char* text1, const char* text2) {
  startDisplayLine();
  displayLine += kExecDisplayStart;
  appendText(path);
  displayLine += kExecDisplayArguments;
  for (char** entry = argv; entry && *entry; ++entry) {
    displayLine += *entry;
    displayLine += ',';
  }
  displayLine += kExecDisplayEnd;
  writeDisplayLine(text1, text2);
}

void showCommandShell(const char* path, char** argv, const char* text1, const char* text2) {
  startDisplayLine();
  appendText(path);
  displayLine += ' ';
  for (char** entry = argv && *argv ? argv + 1 : argv; entry && *entry; ++entry) {
    const char* text = *entry;
    const char* quote = "";
    if (std::strchr(text, ' '))
      quote = std::strpbrk(text, "*$[") ? "'" : "\"";
    else if (std::strchr(text, '('))
      quote = "\"";
    displayLine += quote;
    displayLine += text;
    displayLine += quote;
    displayLine += ' ';
  }
  writeDisplayLine(text1, text2);
}

void exportVariable(const char* value, const char* name, int show) {
  std::size_t nameLength = std::strlen(name), valueLength = std::strlen(value);
  char* setting = settingRoom(nameLength + valueLength + 2);
  std::memcpy(setting, name, nameLength);
  setting[nameLength] = '=';
  std::memcpy(setting + nameLength + 1, value, valueLength + 1);
  if (show && commandsShown()) {
    char* argv[] = {const_cast<char*>(kExportCommand), setting, nullptr};
    CommandDisplayHook(kExportCommand, argv, "", "");
  }
  putSetting(setting);
}

char* quoteArgument(const char* text) {
  std::size_t length = std::strlen(text);
  char* quoted = static_cast<char*>(xmalloc(2 * length + 3));
  char* out = quoted;
  *out++ = '"';
  const char* end = text + length;
  // The shift state starts afresh before the text's first multibyte
  // character; an ASCII text never loads the locale's conversion.
  bool stateReset = false;
  for (const char* p = text; p < end;) {
    // A character starts with an ASCII byte only when it is that byte, in
    // every encoding a locale may have.
    int n = 1;
    if (static_cast<unsigned char>(*p) >= 0x80) {
      if (!stateReset) {
        useLocale();
        mblen(nullptr, 0);
      }
      stateReset = true;
      n = mblen(p, end - p);
    }
    // A byte that does not decode is copied alone.
    if (n <= 1) {
      if (*p == '"' || *p == '\\' || *p == '$' || *p == '`') *out++ = '\\';
      *out++ = *p++;
      if (n < 0) mblen(nullptr, 0);
      continue;
    }
    std::memcpy(out, p, n);
    out += n;
    p += n;
  }
  *out++ = '"';
  *out = '\0';
  return quoted;
}

const char* systemErrorText(int error) {
  if (!strerrordesc_np(error)) return getMessageText(MSG_UNKNOWN_ERROR);
  useLocale();
  return std::strerror(error);
}
