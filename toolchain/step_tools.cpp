/*
 * Runs cross tools as child processes and carries the hand-over from front end to back end.
 * writeIntermediateFiles() leaves a small text of key lines in W1; runBackEnd() reads it back,
 * picks the assembler and address mode from it, assembles W0 and then, on request, copies the
 * listing and runs the disassembler command. The step name and the display form are shared by the
 * whole process, so they have to be set before the first message or tool. Failures are reported on
 * standard error where they occur and come back as false or a nonzero status.
 */
#include "step_tools.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "toolchain_paths.h"

const char* const kVersionOption = "-qxflag=version";

namespace {

// Writer and reader share this line and the two keys below; changing one makes files from an
// earlier front end unreadable to the back end.
const char* const kIntermediateMark = "zq-intermediate 1";
const char* const kBitsKey = "bits ";
const char* const kAssemblerKey = "assembler ";
const char* const kAssemblerOutputOption = "-qxflag=sflag";
const char* const kObjectListingOption = "-qlist";
const size_t kBackEndPositionals = 5;  // W0, W1, object, listing piece, W2

// Stands in messages until setStepName() is called.
std::string stepName = "step";
DisplayForm commandDisplay = DISPLAY_NONE;

const char* const kDisplayVariable = "ZQ_STEP_DISPLAY";
struct DisplayRow {
  const char* name;   // the value of ZQ_STEP_DISPLAY, or the option
  DisplayForm form;
};
// One table serves both the environment values and the options.
const DisplayRow kDisplayRows[] = {
    {"exec", DISPLAY_EXEC}, {"shell", DISPLAY_SHELL}, {"-v", DISPLAY_EXEC}, {"-V", DISPLAY_SHELL}};

// Leaves *form untouched when the name is unknown; takeDisplayOption() relies on this to keep the
// current form.
bool findDisplay(const char* name, DisplayForm* form) {
  for (const DisplayRow& row : kDisplayRows) {
    if (std::strcmp(row.name, name) == 0) {
      *form = row.form;
      return true;
    }
  }
  return false;
}

// The driver's two forms: "exec: path(argv0,...,NULL) ", or the path and
// the arguments, an argument holding a blank in quotes (single ones when it
// also holds "*", "$" or "["), one holding "(" in double quotes.
void showCommand(const Words& words, const char* stdoutPath) {
  std::string line;
  if (commandDisplay == DISPLAY_EXEC) {
    // The program appears twice, as the path and as argv[0]: the words "as" and "-o" show as
    // "exec: as(as,-o,NULL) ".
    line = "exec: " + words[0] + "(";
    for (const std::string& w : words) line += w + ",";
    line += "NULL) ";
  } else {
    line = words[0] + " ";
    for (size_t i = 1; i < words.size(); ++i) {
      const std::string& w = words[i];
      const char* quote = "";
      // The blank decides first: "a $b" gets single quotes and "f(x)" double ones, while "a*b" has
      // neither blank nor parenthesis and stays bare.
      if (w.find(' ') != std::string::npos)
        quote = w.find_first_of("*$[") != std::string::npos ? "'" : "\"";
      else if (w.find('(') != std::string::npos)
        quote = "\"";
      line += quote + w + quote + " ";
    }
  }
  std::fprintf(stderr, "%s\n", line.c_str());
  if (stdoutPath) std::fprintf(stderr, ">%s\n", stdoutPath);
}

}  // namespace

void setStepName(const char* argv0) {
  stepName = baseName(argv0 ? argv0 : "step");
}

// An unset or unknown value resets the form to none, so this must run before takeDisplayOption()
// or it would undo the option.
void readCommandDisplay() {
  const char* value = std::getenv(kDisplayVariable);
  if (!value || !findDisplay(value, &commandDisplay)) commandDisplay = DISPLAY_NONE;
}

void takeDisplayOption(const std::string& word) {
  // The dash is required because the table also holds "exec" and "shell", which as plain arguments
  // must not switch the display.
  if (startsWith(word, "-")) findDisplay(word.c_str(), &commandDisplay);
}

// Adds the step name and the line end itself, so formats carry no newline.
void reportError(const char* format, ...) {
  std::fprintf(stderr, "%s: ", stepName.c_str());
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
}

bool hasWord(const Words& words, const char* word) {
  for (const std::string& w : words)
    if (w == word) return true;
  return false;
}

// A text shorter than the prefix compares unequal and gives false; an empty prefix matches
// everything.
bool startsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// A path ending in a slash gives an empty name.
std::string baseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int runTool(const Words& words, const char* stdoutPath) {
  if (words.empty()) return 1;
  if (commandDisplay != DISPLAY_NONE) showCommand(words, stdoutPath);
  std::vector<char*> argv;
  // The pointers refer into the strings of words, which must stay unchanged until the exec; the
  // list is built before the fork and closed by the null pointer execvp needs.
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);

  // Text still buffered at the fork would exist in both processes; flushing also puts this step's
  // output ahead of the tool's.
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t pid = fork();
  if (pid < 0) {
    reportError("cannot start %s: %s", argv[0], std::strerror(errno));
    return 1;
  }
  if (pid == 0) {
    if (stdoutPath) {
      // Opened in the child, so the step's own standard output is not redirected.
      int fd = open(stdoutPath, O_WRONLY | O_CREAT | O_TRUNC, 0666);
      if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) {
        reportError("cannot write %s: %s", stdoutPath, std::strerror(errno));
        _exit(255);
      }
      close(fd);
    }
    // execvp returns only on failure. The child then leaves through _exit, which skips the
    // parent's exit handlers and buffers, and the caller sees 255 as the tool's status.
    execvp(argv[0], argv.data());
    reportError("cannot run %s: %s", argv[0], std::strerror(errno));
    _exit(255);
  }
  int status = 0;
  // A signal caught by this process can interrupt the wait; giving up then would leave the tool
  // running unattended.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      reportError("cannot wait for %s: %s", argv[0], std::strerror(errno));
      return 1;
    }
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  reportError("%s ended by signal %d", argv[0], WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  return 1;
}

void removeStepOutput(const std::string& path) {
  struct stat status;
  // lstat looks at the link itself, so a link to a device is still removed, as a link. When lstat
  // fails, unlink is tried anyway and supplies the error; a file that is already gone is no error.
  if (lstat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode)) return;
  if (unlink(path.c_str()) != 0 && errno != ENOENT)
    reportError("cannot remove %s: %s", path.c_str(), std::strerror(errno));
}

bool writeTextFile(const std::string& path, const std::string& text) {
  FILE* file = std::fopen(path.c_str(), "w");
  if (!file) {
    reportError("cannot write %s: %s", path.c_str(), std::strerror(errno));
    return false;
  }
  bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // fclose writes out the remaining buffer and can fail on a full disk, so success is known only
  // after it.
  if (std::fclose(file) != 0 || !written) {
    reportError("cannot write %s: %s", path.c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

// Appends to *text without clearing it, so callers pass an empty string; after a read error it may
// hold part of the file.
bool readTextFile(const std::string& path, std::string* text) {
  FILE* file = std::fopen(path.c_str(), "r");
  if (!file) {
    reportError("cannot read %s: %s", path.c_str(), std::strerror(errno));
    return false;
  }
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text->append(buffer, n);
  bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) reportError("cannot read %s", path.c_str());
  return !failed;
}

// For 64 bits and the assembler "x", W1 holds the marker, "bits 64" and "assembler x" on three
// lines. W2 gets the marker alone, and only once W1 is written.
bool writeIntermediateFiles(const std::string& w1, const std::string& w2, const IntermediateInfo& info) {
  std::string marker = std::string(kIntermediateMark) + "\n";
  std::string text = marker + kBitsKey + std::to_string(info.addressBits) + "\n";
  if (!info.assembler.empty()) text += kAssemblerKey + info.assembler + "\n";
  return writeTextFile(w1, text) && writeTextFile(w2, marker);
}

bool parseBackEndArguments(const Words& words, size_t firstOption, BackEndRequest* request) {
  if (words.size() < firstOption + kBackEndPositionals) {
    reportError("expected the intermediate files, the object and the listing piece");
    return false;
  }
  // Counted from the end: with the program name, "-qlist" and five names there are 7 words, so the
  // names start at 2 and only word 1 is read as an option.
  size_t positional = words.size() - kBackEndPositionals;
  for (size_t i = firstOption; i < positional; ++i) {
    if (words[i] == kAssemblerOutputOption) request->assemblerOutput = true;
    else if (words[i] == kObjectListingOption) request->objectListing = true;
    else takeDisplayOption(words[i]);
  }
  request->w0 = words[positional];
  request->w1 = words[positional + 1];
  request->object = words[positional + 2];
  request->listingPiece = words[positional + 3];
  request->w2 = words[positional + 4];
  return true;
}

namespace {

// Splits a command string of blanks and double-quoted words (backslash quotes
// the next character inside quotes), the form the driver exports as ZQ_DIS.
Words splitCommandString(const char* text) {
  Words words;
  const char* p = text;
  while (*p) {
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) break;
    std::string word;
    // Quoted and bare pieces that touch form one word: a "b c"d gives "a" and "b cd". A pair of
    // empty quotes gives an empty word, and an unclosed quote runs to the end of the text.
    while (*p && *p != ' ' && *p != '\t') {
      if (*p != '"') {
        word += *p++;
        continue;
      }
      for (++p; *p && *p != '"'; ++p) {
        // A backslash that ends the string is kept as a character, so the scan never steps past
        // the terminator.
        if (*p == '\\' && p[1]) ++p;
        word += *p;
      }
      if (*p == '"') ++p;
    }
    words.push_back(word);
  }
  return words;
}

bool readIntermediateInfo(const std::string& w1, IntermediateInfo* info) {
  std::string text;
  if (!readTextFile(w1, &text)) return false;
  size_t start = 0;
  bool marked = false;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // The last line may lack its line end; start then moves past the size and ends the loop.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    // Order does not matter, unknown lines are skipped, and a repeated key keeps its last value.
    if (line == kIntermediateMark) marked = true;
    else if (startsWith(line, kBitsKey)) info->addressBits = std::atoi(line.c_str() + std::strlen(kBitsKey));
    else if (startsWith(line, kAssemblerKey)) info->assembler = line.substr(std::strlen(kAssemblerKey));
  }
  // atoi gives 0 for text that is no number, which fails here just as 48 would; with no bits line
  // at all the default of 32 stands.
  if (!marked || (info->addressBits != 32 && info->addressBits != 64)) {
    reportError("%s was not written by a front end of this machine", w1.c_str());
    return false;
  }
  return true;
}

}  // namespace

int runBackEnd(const BackEndRequest& request) {
  IntermediateInfo info;
  if (!readIntermediateInfo(request.w1, &info)) return 1;
  bool wide = info.addressBits == 64;
  // An assembler named in W1 wins over the configured one, but the address mode options below
  // still follow the bits.
  std::string assembler = !info.assembler.empty() ? info.assembler
                          : wide                  ? ZQ_TC_ASSEMBLER_64
                                                  : ZQ_TC_ASSEMBLER_32;
  // For the assembler, -many accepts instructions of any PowerPC processor and -mbig selects
  // big-endian output.
  Words assemble = {assembler, wide ? "-a64" : "-a32", "-many", "-mbig", "-o", request.object, request.w0};
  int status = runTool(assemble, nullptr);
  if (status != 0) {
    // A failed step leaves no object behind, not even an old one.
    removeStepOutput(request.object);
    return status;
  }
  // The listing piece is a plain copy of the assembler text in W0, made only after that text has
  // assembled.
  if (request.objectListing && !request.listingPiece.empty()) {
    std::string text;
    if (!readTextFile(request.w0, &text) || !writeTextFile(request.listingPiece, text)) return 1;
  }
  const char* disCommand = std::getenv("ZQ_DIS");
  // Without a ZQ_DIS command the request has no effect and the object stays. A command of blanks
  // alone splits into no words, for which runTool() returns 1.
  if (request.assemblerOutput && disCommand && *disCommand) {
    status = runTool(splitCommandString(disCommand), nullptr);
    // The object was only made for the disassembler.
    if (status == 0) removeStepOutput(request.object);
  }
  return status;
}

// Goes to standard output, unlike the diagnostics, and begins with the step name, so setStepName()
// comes first.
void printVersionLine(const char* role, const char* tool32, const char* tool64) {
  std::printf("%s: %s for PowerPC Linux through %s (32-bit) and %s (64-bit)\n", stepName.c_str(), role,
              tool32, tool64);
}
