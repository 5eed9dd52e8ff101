// The pre-processor and the options files it expands.
#include "CommandLinePreprocessor.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <algorithm>
#include <utility>
#include "ArgumentTokenizer.h"
#include "Interface/Keywords.h"

namespace VelmorCompilers { namespace CommandLineProcessors { namespace Version6 { namespace MainCLP {

namespace Keywords = OptionProcessors::Version6;

namespace {

const char kLoneW[] = "-W";

// Only EINTR is retried; any other failure returns with errno intact, and readOptionsFile picks
// its report from that errno.
int openRetried(const char* name, int flags) {
  int fd;
  while ((fd = open(name, flags)) < 0 && errno == EINTR) {
  }
  return fd;
}

// A short count is returned as it is; the loop in readOptionsFile asks for the rest.
long readRetried(int fd, void* buffer, std::size_t length) {
  ssize_t n;
  while ((n = read(fd, buffer, length)) < 0 && errno == EINTR) {
  }
  return n;
}

// Every options file read in the run, by the name it was read under: a file
// is read once across both passes.
std::vector<std::string> optionsFileNamesRead;

bool beginsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// Narrower than isBlankOnly on purpose of use: cleanOptionsText collapses spaces and newlines
// only, so a tab inside the text is copied as it stands.
bool isSpaceOrNewline(char c) { return c == ' ' || c == '\n'; }

bool isBlankOnly(const char* text) {
  while (*text == ' ' || (*text >= 7 && *text <= 13)) ++text;
  return *text == '\0';
}

}  // namespace

// Not const, so either call can be replaced. Only open and read go through it; stat, fstat and
// close are called directly.
OptionsFileCalls optionsFileCalls = {openRetried, readRetried};

// The whole pass runs inside the constructor, so the handler receives its reports before the
// object is complete. The handler must not be null: it is called through without a check.
CommandLinePreprocessor::CommandLinePreprocessor(int argc, char** argv, std::uint32_t contextWord1,
                                                 std::uint32_t contextWord2, OptionsErrorHandler* handler)
    : contextWord1_(contextWord1), contextWord2_(contextWord2), handler_(handler) {
  scanArguments(argc, argv);
}

char** CommandLinePreprocessor::getArgv() {
  vector_.clear();
  vector_.reserve(result_.size() + 1);
  // For an empty word this points at the string's terminating NUL, so the word stays in the vector
  // as "".
  for (std::string& argument : result_) vector_.push_back(&argument[0]);
  vector_.push_back(nullptr);
  return vector_.data();
}

void CommandLinePreprocessor::scanArguments(int argc, char** argv) {
  // Most words stay one argument each.
  if (argc > 0) result_.reserve(static_cast<std::size_t>(argc));
  for (int i = 0; i < argc && argv[i] != nullptr; ++i) {
    // "-W" followed by "l,-x,-y" is joined to "-Wl,-x,-y", which the tokenizer cuts into "-Wl,-x"
    // and "-Wl,-y". A "-W" that is last, or stands before a word starting with "-", is tokenized
    // alone.
    if (std::strcmp(argv[i], kLoneW) == 0 && i + 1 < argc && argv[i + 1] != nullptr && argv[i + 1][0] != '-') {
      tokenize(joinWOption(argv[i + 1]).c_str(), "", false);
      ++i;
    } else if (isBlankOnly(argv[i])) {
      // An empty word holds no token but is still a word: "-o ''" must not
      // take the next argument as its value.
      addArgument(argv[i]);
    } else {
      tokenize(argv[i], "", false);
    }
  }
}

void CommandLinePreprocessor::addArgument(std::string text) { result_.push_back(std::move(text)); }

// Calls can nest: run() emits a token, expandOptionsFile may find a file in it, and that file's
// text gets its own tokenizer here. The file's words therefore land directly after the word that
// named it.
void CommandLinePreprocessor::tokenize(const char* text, const std::string& prefix, bool splitMode) {
  ArgumentTokenizer tokenizer(*this, text, prefix, splitMode);
  tokenizer.run();
}

std::string CommandLinePreprocessor::joinWOption(const char* word) { return std::string(kLoneW) + word; }

std::string CommandLinePreprocessor::findOptionValue(const char* token, std::uint32_t contextWord1,
                                                     std::uint32_t contextWord2) {
  Keywords::SyntaxType syntax = Keywords::PlainWordSyntax;
  const char* text = token;
  // "-q" is tested before the plain dash because it also starts with one. A "-W" token is matched
  // whole, as a plain word.
  if (beginsWith(token, "-q")) {
    syntax = Keywords::QOptionSyntax;
    text = token + 2;
  } else if (token[0] == '-' && token[1] != 'W') {
    syntax = Keywords::DashOptionSyntax;
    text = token + 1;
  }
  // The negative form names no file.
  if (Keywords::checkNoPrefix(text) == 0) return "";
  // The first row that passes the validity, minimum length and delimiter checks decides; a row
  // without pairs ends the table.
  for (const Keywords::KeywordDefaultEntry* row = Keywords::OptionsFileDefaultKeywords; row->entry.pairs; ++row) {
    if (!Keywords::keywordRowValid(row->entry, syntax, contextWord1, contextWord2)) continue;
    std::uint32_t k = Keywords::keywordMatchLength(row->entry, text);
    if (k < row->entry.minimum || !Keywords::validDelimiter(text[k], syntax, Keywords::EndOfName)) continue;
    std::string value;
    // For "optfile(a.cfg)" and a match length of 8, the value starts at index 9 as "a.cfg)" and
    // loses its last character, giving "a.cfg". An empty value falls back to the row's default.
    if (text[k] != '\0') {
      value = text + k + 1;
      if (text[k] == '(' && !value.empty()) value.pop_back();
    }
    return value.empty() ? row->defaultValue : value;
  }
  return "";
}

std::string CommandLinePreprocessor::findOptionsFileName(const char* token, std::uint32_t contextWord1,
                                                         std::uint32_t contextWord2, OptionsErrorHandler* handler) {
  std::string name = findOptionValue(token, contextWord1, contextWord2);
  if (!name.empty()) handler->optionsFileFound(name);
  return name;
}

void CommandLinePreprocessor::expandOptionsFile(const std::string& token, const std::string& prefix) {
  std::string name = findOptionsFileName(token.c_str(), contextWord1_, contextWord2_, handler_);
  if (name.empty()) return;
  struct stat status;
  // Checked before the name is recorded, so a missing file is reported as missing each time and
  // not as repeated.
  if (stat(name.c_str(), &status) != 0) {
    if (errno == EACCES)
      handler_->optionsFileNotReadable(name.c_str());
    else
      handler_->optionsFileNotFound(name.c_str());
    return;
  }
  if (S_ISDIR(status.st_mode)) {
    handler_->optionsFileNotFound(name.c_str());
    return;
  }
  if (std::find(optionsFileNamesRead.begin(), optionsFileNamesRead.end(), name) != optionsFileNamesRead.end()) {
    handler_->optionsFileRepeated(name.c_str());
    return;
  }
  // Recorded before the text is tokenized, so a file that names itself is reported as repeated
  // instead of being expanded without end.
  optionsFileNamesRead.push_back(name);
  std::string text = readOptionsFile(name);
  if (text.empty()) return;
  std::string cleaned = cleanOptionsText(text);
  // Name and text must stay adjacent, as readers take them in pairs. Both go in before tokenizing,
  // so a nested file's pair follows its parent's.
  optionsFiles_.push_back(name);
  optionsFiles_.push_back(cleaned);
  tokenize(cleaned.c_str(), prefix, true);
}

std::string CommandLinePreprocessor::readOptionsFile(const std::string& name) {
  int fd = optionsFileCalls.open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // stat needs no read permission on the file itself, so an unreadable file can first show up
    // here.
    if (errno == EACCES)
      handler_->optionsFileNotReadable(name.c_str());
    else if (errno == ENOENT)
      handler_->optionsFileNotFound(name.c_str());
    return "";
  }
  std::string bytes;
  struct stat status;
  if (fstat(fd, &status) == 0 && status.st_size > 0) {
    bytes.resize(static_cast<std::size_t>(status.st_size));
    std::size_t got = 0;
    // A read may deliver less than asked. End of file or an error stops the loop, and the resize
    // below drops the unfilled tail.
    while (got < bytes.size()) {
      long n = optionsFileCalls.read(fd, &bytes[got], bytes.size() - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
  }
  close(fd);
  // The text ends at the first NUL byte.
  return bytes.c_str();
}

std::string CommandLinePreprocessor::cleanOptionsText(const std::string& text) {
  std::string out;
  const std::size_t n = text.size();
  std::size_t r = 0;
  bool afterQuotedRun = false;
  auto escaped = [&](std::size_t at) { return at > 0 && text[at - 1] == '\\'; };
  while (r < n) {
    if (!afterQuotedRun && (text[r] == '"' || text[r] == '\'')) {
      // A quoted run is copied whole; a quote behind an odd number of
      // backslashes does not close it.
      const char quote = text[r];
      out += text[r++];
      std::size_t backslashes = 0;
      bool closed = false;
      while (r < n && !closed) {
        char c = text[r++];
        out += c;
        closed = c == quote && backslashes % 2 == 0;
        backslashes = c == '\\' ? backslashes + 1 : 0;
      }
      if (!closed) break;
      afterQuotedRun = true;
      continue;
    }
    afterQuotedRun = false;
    char c = text[r];
    if (c == '#' && !escaped(r)) {
      std::size_t newline = text.find('\n', r);
      r = newline == std::string::npos ? n : newline + 1;
      continue;
    }
    // "ab\", a newline and "cd" become "ab\cd"; in split mode the tokenizer then drops the
    // backslash and stores "c", giving "abcd".
    if (c == '\n' && escaped(r)) {
      // A line continued by a backslash: the backslash stays, the newline goes.
      if (++r >= n) break;
      c = text[r];
    }
    if (!isSpaceOrNewline(c)) {
      out += c;
      ++r;
      continue;
    }
    while (r < n && isSpaceOrNewline(text[r])) ++r;
    // Blanks before the first copied character are dropped.
    if (!out.empty()) out += ' ';
  }
  std::size_t end = out.find_last_not_of(" \n\r\t");
  out.erase(end == std::string::npos ? 0 : end + 1);
  return out;
}

}}}}
