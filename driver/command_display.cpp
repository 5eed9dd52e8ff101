// The command display and the exports of the run.
#include "command_display.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cleanup.h"
#include "messages.h"
#include "run_state.h"
#include "support.h"

CommandDisplayFunction CommandDisplayHook = showCommandExec;

namespace {

const char* const kExecDisplayStart = "exec: ";
const char* const kExecDisplayArguments = "(";
const char* const kExecDisplayEnd = "NULL) ";
const char* const kNullText = "(null)";
const char* const kExportCommand = "export";
const int kStatusNoMemory = 250;

// A displayed command is built here and written with one call, whatever the
// number of its words. Never destroyed: the run may still show a command
// while it ends.
std::string& displayLine = *new std::string;

void appendText(const char* text) { displayLine += text ? text : kNullText; }

void writeDisplayLine(const char* text1, const char* text2) {
  displayLine += text1 ? text1 : "";
  displayLine += text2 ? text2 : "";
  displayLine += '\n';
  std::fwrite(displayLine.data(), 1, displayLine.size(), stdout);
  displayLine.clear();
}

// The run's own array for `environ`, with an index of its names, so that a
// setting finds its name's entry without scanning the others. Where other
// code has changed the environment through the C library since (a new array,
// or fewer entries), the array and its index are taken again from `environ`.
char** environmentRows = nullptr;
std::size_t environmentCount = 0;     // entries before the closing NULL
std::size_t environmentCapacity = 0;  // rows allocated, the closing NULL's among them
std::uint32_t* environmentSlots = nullptr;  // row + 1; 0 is an empty slot
std::size_t environmentSlotCount = 0;       // a power of two above twice the entries
const std::size_t kEnvironmentRoom = 32;

std::size_t settingNameLength(const char* setting) { return std::strcspn(setting, "="); }

std::size_t hashName(const char* name, std::size_t length) {
  std::uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < length; ++i)
    hash = (hash ^ static_cast<unsigned char>(name[i])) * 16777619u;
  return hash;
}

// The slot of the entry that sets the `length` characters at `name`, or the
// empty slot where it would go.
std::size_t findEnvironmentSlot(const char* name, std::size_t length) {
  std::size_t mask = environmentSlotCount - 1;
  std::size_t slot = hashName(name, length) & mask;
  for (; environmentSlots[slot] != 0; slot = (slot + 1) & mask) {
    const char* entry = environmentRows[environmentSlots[slot] - 1];
    if (std::strncmp(entry, name, length) == 0 && entry[length] == '=') break;
  }
  return slot;
}

void indexEnvironment(std::size_t slotCount) {
  std::free(environmentSlots);
  environmentSlotCount = slotCount;
  environmentSlots = static_cast<std::uint32_t*>(xmalloc(slotCount * sizeof *environmentSlots));
  std::memset(environmentSlots, 0, slotCount * sizeof *environmentSlots);
  for (std::size_t row = 0; row < environmentCount; ++row) {
    const char* entry = environmentRows[row];
    std::size_t slot = findEnvironmentSlot(entry, settingNameLength(entry));
    if (environmentSlots[slot] == 0) environmentSlots[slot] = static_cast<std::uint32_t>(row + 1);
  }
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
  environmentCount = count;
  if (environ != environmentRows || environmentRows == nullptr) moveEnvironment(count + kEnvironmentRoom);
  std::size_t slotCount = 64;
  while (slotCount < 2 * (count + kEnvironmentRoom)) slotCount *= 2;
  indexEnvironment(slotCount);
}

}  // namespace

void putSetting(char* setting) {
  std::size_t length = settingNameLength(setting);
  if (setting[length] != '=') {
    if (putenv(setting) != 0) {
      printMessage(MSG_NO_MEMORY, SEV_SEVERE);
      cleanupAndExit(kStatusNoMemory);
    }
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
  if (environmentCount + 2 > environmentCapacity) moveEnvironment(2 * environmentCapacity);
  environmentRows[environmentCount] = setting;
  environmentSlots[slot] = static_cast<std::uint32_t>(++environmentCount);
  environmentRows[environmentCount] = nullptr;
  if (2 * (environmentCount + 1) > environmentSlotCount) indexEnvironment(2 * environmentSlotCount);
}

void showCommandExec(const char* path, char** argv, const char* text1, const char* text2) {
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
  char* setting = static_cast<char*>(xmalloc(nameLength + valueLength + 2));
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
  mblen(nullptr, 0);
  const char* end = text + length;
  for (const char* p = text; p < end;) {
    int n = mblen(p, end - p);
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
  return std::strerror(error);
}
