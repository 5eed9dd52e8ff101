// The command display and the exports of the run.
#include "command_display.h"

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
const char* const kSettingFormat = "%s=%s";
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

}  // namespace

void putSetting(char* setting) {
  if (putenv(setting) != 0) {
    printMessage(MSG_NO_MEMORY, SEV_SEVERE);
    cleanupAndExit(kStatusNoMemory);
  }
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
  std::size_t size = std::strlen(name) + std::strlen(value) + 2;
  char* setting = static_cast<char*>(xmalloc(size));
  std::snprintf(setting, size, kSettingFormat, name, value);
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
