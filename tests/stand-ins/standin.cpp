// One recording stand-in for every step program of the suite. It acts by the
// base name it runs under, appends a record of each run to $STANDIN_LOG, and
// writes the files the driver relies on at the paths its arguments give.
// Controls per role: STANDIN_<ROLE>_STATUS, _SIGNAL, _STDOUT, _STDERR,
// _EXTRA_OBJECTS, _NO_OUTPUT (texts for _STDOUT/_STDERR get a newline),
// _REWRITE=<file>: each run moves the first of <file>.1 to <file>.9 that exists
// over <file> (as a compile updates its template registry), for the link
// roles _COPY_FROM=<file>: the output is a copy of that file, mode included,
// for the front ends and back ends _PIECE=always: the listing piece is written
// first, whatever the options say (_PIECE=fifo: a FIFO is made in its place), and _DELAY_MS=<n>: each output and intermediate file is written in two parts
// n milliseconds apart, all but its last byte first, so that an interrupt can
// find the step at work and its output half-written.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Args = std::vector<std::string>;

const char* const kVersionOption = "-qxflag=version";
const char* const kAsmPreprocessOption = "-qxflag=lang-asm";
const char* const kSflagOption = "-qxflag=sflag";
const char* const kNullDevice = "/dev/null";

void pause(int milliseconds) {
  struct timespec delay = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  while (nanosleep(&delay, &delay) != 0 && errno == EINTR) {
  }
}

bool writeAll(int fd, const char* data, size_t size) {
  return write(fd, data, size) == static_cast<ssize_t>(size);
}

// With a delay, all but the last byte first and the last one delayMs later.
bool writeText(const std::string& path, const std::string& text, int delayMs = 0) {
  bool slow = delayMs > 0 && !text.empty();
  if (path.empty() || path == kNullDevice) {
    if (slow) pause(delayMs);
    return true;
  }
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) {
    std::fprintf(stderr, "standin: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  size_t first = slow ? text.size() - 1 : text.size();
  bool ok = writeAll(fd, text.data(), first);
  if (slow) {
    pause(delayMs);
    ok = writeAll(fd, text.data() + first, 1) && ok;
  }
  return close(fd) == 0 && ok;
}

int writeDelayMs = 0;

// A file the step makes as its work: slowly under _DELAY_MS.
bool writeOutput(const std::string& path, const std::string& text) {
  return writeText(path, text, writeDelayMs);
}

bool appendText(const char* path, const std::string& text) {
  int fd = open(path, O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0) return false;
  bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  return close(fd) == 0 && ok;
}

bool readText(const std::string& path, std::string& text) {
  FILE* file = std::fopen(path.c_str(), "r");
  if (!file) return false;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  std::fclose(file);
  return true;
}

bool copyFile(const char* from, const std::string& to) {
  std::string text;
  struct stat status;
  if (!readText(from, text) || stat(from, &status) != 0) {
    std::fprintf(stderr, "standin: cannot read %s\n", from);
    return false;
  }
  return writeText(to, text) && chmod(to.c_str(), status.st_mode & 07777) == 0;
}

bool hasWord(const Args& args, const char* word) {
  return std::find(args.begin() + 1, args.end(), word) != args.end();
}

bool beginsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The value of "-o" given as its own word or joined ("-oname").
std::string outputOption(const Args& args, const char* fallback) {
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "-o" && i + 1 < args.size()) return args[i + 1];
    if (args[i].size() > 2 && beginsWith(args[i], "-o")) return args[i].substr(2);
  }
  return fallback;
}

const char* control(const std::string& role, const char* what);

// A listing piece is asked for by a listing option; a later -qnoprint cancels it.
bool listingAsked(const Args& args) {
  static const char* const listingOptions[] = {"-qsource", "-qxref", "-qattr", "-qlistopt",
                                               "-qlist", "-qstat"};
  bool asked = false;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "-qnoprint") asked = false;
    for (const char* name : listingOptions) {
      size_t n = std::strlen(name);
      if (beginsWith(args[i], name) && (args[i].size() == n || args[i][n] == '=')) asked = true;
    }
  }
  return asked;
}

const char* control(const std::string& role, const char* what) {
  return std::getenv(("STANDIN_" + role + "_" + what).c_str());
}

// A step that writes its piece even when no listing is asked for; true when
// it did (or tried to).
bool writePieceFirst(const std::string& role, const std::string& piece, bool& ok) {
  const char* value = control(role, "PIECE");
  if (value == nullptr) return false;
  if (std::strcmp(value, "fifo") == 0)
    ok = mkfifo(piece.c_str(), 0600) == 0;
  else
    ok = writeText(piece, role + " listing piece\n");
  return true;
}

void writeLog(const std::string& role, const Args& args) {
  const char* logPath = std::getenv("STANDIN_LOG");
  if (!logPath || !*logPath) return;
  std::string record = "== " + role + "\n";
  for (size_t i = 0; i < args.size(); ++i)
    record += "argv[" + std::to_string(i) + "]=" + args[i] + "\n";
  std::vector<std::string> settings;
  for (char** entry = environ; *entry; ++entry)
    if (std::strncmp(*entry, "ZQ_", 3) == 0) settings.push_back(*entry);
  auto nameOf = [](const std::string& s) { return s.substr(0, s.find('=')); };
  std::sort(settings.begin(), settings.end(),
            [&](const std::string& a, const std::string& b) { return nameOf(a) < nameOf(b); });
  for (const char* name : {"MALLOCOPTIONS", "LANG"}) {
    const char* value = std::getenv(name);
    if (value) settings.push_back(std::string(name) + "=" + value);
  }
  for (const std::string& s : settings) record += "env " + s + "\n";
  if (!appendText(logPath, record))
    std::fprintf(stderr, "standin: cannot append to %s\n", logPath);
}

// Splits a ZQ_DIS command: blanks separate words, double quotes group, and a
// backslash takes the next character as it is.
std::vector<std::string> splitCommand(const char* text) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (const char* p = text; *p; ++p) {
    if (*p == '\\' && p[1]) {
      word += *++p;
      inWord = true;
    } else if (*p == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (*p == ' ' && !quoted) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += *p;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

int runCommand(const std::vector<std::string>& words) {
  if (words.empty()) return 0;
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) return 254;
  if (pid == 0) {
    execvp(argv[0], argv.data());
    std::fprintf(stderr, "standin: cannot run %s: %s\n", argv[0], std::strerror(errno));
    _exit(255);
  }
  int status;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return 255;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Objects made beside `object`, listed one per line in $ZQ_ASMOBJFILES.
bool writeExtraObjects(const std::string& role, const std::string& object) {
  const char* names = control(role, "EXTRA_OBJECTS");
  if (!names) return true;
  size_t slash = object.rfind('/');
  std::string directory = slash == std::string::npos ? "" : object.substr(0, slash + 1);
  const Args extras = splitCommand(names);
  std::string list;
  for (const std::string& name : extras) list += directory + name + "\n";
  // Listed before they are made, so that a back end stopped half-way leaves
  // no object the driver does not know of.
  const char* listFile = std::getenv("ZQ_ASMOBJFILES");
  bool ok = !listFile || appendText(listFile, list);
  for (const std::string& name : extras)
    ok = writeText(directory + name, role + " extra object " + name + "\n") && ok;
  return ok;
}

// Front end: ... -o<object> source W0 W1 /dev/null piece /dev/null W2.
int frontEnd(const std::string& role, const Args& args) {
  bool ok = true;
  size_t n = args.size();
  bool preprocessing = hasWord(args, "-E") || hasWord(args, "-P");
  if (hasWord(args, kAsmPreprocessOption) && preprocessing && n > 7) {
    std::string text;
    if (!readText(args[n - 7], text)) {
      std::fprintf(stderr, "standin: cannot read %s\n", args[n - 7].c_str());
      return 1;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
  bool always = n > 7 && writePieceFirst(role, args[n - 3], ok);
  if (n > 7) {
    std::string w0 = "W0 " + role + "\n";
    for (size_t i = 1; i < n; ++i) w0 += args[i] + "\n";
    ok = writeOutput(args[n - 6], w0) && ok;
    ok = writeOutput(args[n - 5], "W1 " + role + "\n") && ok;
    ok = writeOutput(args[n - 1], "W2 " + role + "\n") && ok;
    if (!always && listingAsked(args)) ok = writeText(args[n - 3], role + " listing piece\n") && ok;
  }
  std::string object = outputOption(args, "");
  for (size_t i = 1; i < n; ++i)
    if (beginsWith(args[i], "-MF") && args[i].size() > 3)
      ok = writeText(args[i].substr(3), object + ": " + (n > 7 ? args[n - 7] : "") + "\n") && ok;
  return ok ? 0 : 1;
}

// Back end and IPA_COMP: ... W0 W1 <object> <piece> W2. Both run the
// disassembler of ZQ_DIS when told to produce the -S output.
int backEnd(const std::string& role, const Args& args) {
  size_t n = args.size();
  if (n < 6) return 0;
  const std::string& object = args[n - 3];
  bool ok = true;
  bool always = writePieceFirst(role, args[n - 2], ok);
  ok = writeOutput(object, role + " object\n") && ok;
  if (!always && listingAsked(args)) {
    ok = writeText(args[n - 2], role + " listing piece\n") && ok;
    const char* bePiece = std::getenv("ZQ_BE_LISTING");
    if (role == "IPA_COMP" && bePiece) ok = writeText(bePiece, role + " back-end listing piece\n") && ok;
  }
  ok = writeExtraObjects(role, object) && ok;
  const char* dis = std::getenv("ZQ_DIS");
  if (dis && hasWord(args, kSflagOption)) {
    int status = runCommand(splitCommand(dis));
    if (status != 0) return status;
  }
  return ok ? 0 : 1;
}

int pager(const Args& args) {
  if (args.size() < 2) return 0;
  std::string text;
  if (!readText(args.back(), text)) {
    std::fprintf(stderr, "standin: cannot read %s\n", args.back().c_str());
    return 1;
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}

[[noreturn]] void execHostTool(const char* path, const Args& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path));
  for (size_t i = 1; i < args.size(); ++i) argv.push_back(const_cast<char*>(args[i].c_str()));
  argv.push_back(nullptr);
  std::fflush(nullptr);
  execv(path, argv.data());
  std::fprintf(stderr, "standin: cannot run %s: %s\n", path, std::strerror(errno));
  _exit(127);
}

// The nested driver's partial link: the -o output holds each input's text in
// order; with -c it compiles the last argument instead.
int nestedLink(const std::string& role, const Args& args) {
  std::string output = outputOption(args, "");
  if (hasWord(args, "-c")) return writeText(output, role + " compile of " + args.back() + "\n") ? 0 : 1;
  std::string text = role + " partial link\n";
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "-o") {
      ++i;
      continue;
    }
    if (beginsWith(args[i], "-")) continue;
    std::string input;
    if (!readText(args[i], input)) {
      std::fprintf(stderr, "standin: cannot read %s\n", args[i].c_str());
      return 1;
    }
    text += input;
  }
  return writeOutput(output, text) ? 0 : 1;
}

void rewriteFromNext(const std::string& file) {
  for (int i = 1; i <= 9; ++i) {
    std::string next = file + "." + std::to_string(i);
    if (access(next.c_str(), F_OK) == 0) {
      if (rename(next.c_str(), file.c_str()) != 0)
        std::fprintf(stderr, "standin: cannot move %s: %s\n", next.c_str(), std::strerror(errno));
      return;
    }
  }
}

enum Action { FRONT_END, BACK_END, OUTPUT_AFTER_O, LINK_OUTPUT, NESTED_LINK, ONLY_EXIT, PAGER,
              HOST_TOOL };

struct RoleRow {
  const char* name;       // base name, or its beginning when `prefix`
  bool prefix;
  const char* role;
  Action action;
  const char* hostTool;
};

const RoleRow RoleTable[] = {
    {"zqcentry", false, "C_FRONT_END", FRONT_END, nullptr},
    {"zqCentry", false, "CPP_FRONT_END", FRONT_END, nullptr},
    {"zqCcode", false, "BACK_END", BACK_END, nullptr},
    {"as", true, "AS", OUTPUT_AFTER_O, nullptr},
    {"ld", true, "LD", LINK_OUTPUT, nullptr},
    {"dis", false, "DIS", OUTPUT_AFTER_O, nullptr},
    {"dor301", false, "CHECKER", ONLY_EXIT, nullptr},
    {"zqC", false, "DRIVER", NESTED_LINK, nullptr},
    {"pager", false, "PAGER", PAGER, nullptr},
    {"more", false, "PAGER", PAGER, nullptr},
    {"readelf", false, "READELF", HOST_TOOL, "/usr/bin/readelf"},
    {"objcopy", false, "OBJCOPY", HOST_TOOL, "/usr/bin/objcopy"},
};

// ipa acts as the compile or the link step by its first option.
const RoleRow IpaRows[] = {
    {"ipa", false, "IPA_COMP", BACK_END, nullptr},
    {"ipa", false, "IPA_LINK", LINK_OUTPUT, nullptr},
    {"ipa", false, "IPA", ONLY_EXIT, nullptr},
};
const RoleRow OtherRow = {"", false, "OTHER", ONLY_EXIT, nullptr};

const RoleRow& findRole(const std::string& base, const Args& args) {
  if (base == "ipa") {
    if (hasWord(args, "-comp")) return IpaRows[0];
    if (hasWord(args, "-link")) return IpaRows[1];
    return IpaRows[2];
  }
  for (const RoleRow& row : RoleTable)
    if (row.prefix ? beginsWith(base, row.name) : base == row.name) return row;
  return OtherRow;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 1) return 1;
  Args args(argv, argv + argc);
  std::string base = args[0].substr(args[0].rfind('/') + 1);
  const RoleRow& row = findRole(base, args);
  const std::string role = row.role;
  if (const char* value = control(role, "DELAY_MS")) writeDelayMs = std::atoi(value);
  writeLog(role, args);

  if (hasWord(args, kVersionOption)) {
    std::printf("%s version 1.0\n", base.c_str());
    return 0;
  }
  if (row.action == HOST_TOOL) execHostTool(row.hostTool, args);

  int status = 0;
  if (!control(role, "NO_OUTPUT")) {
    switch (row.action) {
      case FRONT_END: status = frontEnd(role, args); break;
      case BACK_END: status = backEnd(role, args); break;
      case OUTPUT_AFTER_O: {
        // The output carries its input's text, so a test sees what was read.
        std::string out = outputOption(args, ""), input;
        readText(args.back(), input);
        if (!out.empty() && !writeOutput(out, role + " output of " + args.back() + "\n" + input))
          status = 1;
        break;
      }
      case LINK_OUTPUT: {
        std::string out = outputOption(args, "a.out");
        if (const char* from = control(role, "COPY_FROM"))
          status = copyFile(from, out) ? 0 : 1;
        else if (!writeOutput(out, role + " link output\n"))
          status = 1;
        break;
      }
      case NESTED_LINK: status = nestedLink(role, args); break;
      case PAGER: status = pager(args); break;
      case ONLY_EXIT:
      case HOST_TOOL: break;
    }
  }
  if (const char* file = control(role, "REWRITE")) rewriteFromNext(file);
  if (const char* text = control(role, "STDOUT")) std::printf("%s\n", text);
  if (const char* text = control(role, "STDERR")) std::fprintf(stderr, "%s\n", text);
  std::fflush(nullptr);

  if (const char* value = control(role, "SIGNAL")) {
    int signalNumber = std::atoi(value);
    // A signal the driver ignored at start is inherited as ignored; the
    // stand-in is to die of it all the same, without leaving a core file.
    struct rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
  }
  if (const char* value = control(role, "STATUS")) return std::atoi(value);
  return status;
}
