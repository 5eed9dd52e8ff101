// The command display of -#, -v and -V, and the exports of the run, which it
// shows.
#pragma once

using CommandDisplayFunction = void (*)(const char* path, char** argv, const char* text1,
                                        const char* text2);
// showCommandExec at start; showCommandShell once -V was given.
extern CommandDisplayFunction CommandDisplayHook;
void showCommandExec(const char* path, char** argv, const char* text1, const char* text2);
void showCommandShell(const char* path, char** argv, const char* text1, const char* text2);

// Puts "name=value" into the environment; shown as an "export" command under
// -v or -# when `show` is not 0.
void exportVariable(const char* value, const char* name, int show);
// Puts a "name=value" text of the run's own into the environment (putenv
// keeps the text itself); ends the run when there is no room.
void putSetting(char* setting);
// unsetenv of the name, which only a name that is there needs.
void removeSetting(const char* name);
// The text in double quotes, with a backslash before '"', '\', '$' and '`'.
char* quoteArgument(const char* text);
// strerror of errno, or message 26's text beyond the system's error texts.
const char* systemErrorText(int error);
