// What the step programs of this machine share: running a cross tool with an
// argument vector, the intermediate files between front end and back end, and
// the back end's work (assembling the front end's text into the object).
#pragma once

#include <string>
#include <vector>

using Words = std::vector<std::string>;

extern const char* const kVersionOption;   // "-qxflag=version"

// The base name the program runs under is written before its own diagnostics.
void setStepName(const char* argv0);
void reportError(const char* format, ...) __attribute__((format(printf, 1, 2)));

bool hasWord(const Words& words, const char* word);
bool startsWith(const std::string& text, const char* prefix);
std::string baseName(const std::string& path);

// How the commands a step runs are shown on standard error: not at all, or in
// the driver's "exec:" or shell form. The driver sets ZQ_STEP_DISPLAY under
// -v and -V; ipa also finds -v or -V among its arguments.
enum DisplayForm { DISPLAY_NONE, DISPLAY_EXEC, DISPLAY_SHELL };
void readCommandDisplay();                   // from the environment
void takeDisplayOption(const std::string& word);  // "-v" or "-V"

// Runs words[0] through the search path (never a shell), standard output into
// stdoutPath when that is not NULL; shows the command first in the display
// form. Returns the tool's exit status, 1 when it could not run to an end.
int runTool(const Words& words, const char* stdoutPath);

// Removes an output that must not stay: a regular file, or a symbolic link as
// the link; a device, FIFO, socket or directory named as the output stays.
void removeStepOutput(const std::string& path);

bool writeTextFile(const std::string& path, const std::string& text);
bool readTextFile(const std::string& path, std::string* text);

// W1 tells the back end how the front end compiled the text in W0.
struct IntermediateInfo {
  int addressBits = 32;
  std::string assembler;  // empty: the cross assembler of the address mode
};
bool writeIntermediateFiles(const std::string& w1, const std::string& w2, const IntermediateInfo& info);

// The back end's positional arguments, the last five of its vector.
struct BackEndRequest {
  std::string w0, w1, object, listingPiece, w2;
  bool assemblerOutput = false;   // -qxflag=sflag: run the ZQ_DIS command afterwards
  bool objectListing = false;     // -qlist: the assembler text into the listing piece
};
bool parseBackEndArguments(const Words& words, size_t firstOption, BackEndRequest* request);
int runBackEnd(const BackEndRequest& request);

void printVersionLine(const char* role, const char* tool32, const char* tool64);
