// The C front end (zqcentry) and the C++ front end (zqCentry) of this machine:
// the cross compiler of the address mode turns the source into assembler text
// in W0, and W1 and W2 receive the markers the back end reads. The vector ends
// in the source, W0, W1, "/dev/null", the listing piece, "/dev/null" and W2.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "step_tools.h"
#include "toolchain_paths.h"

#ifndef ZQ_FRONT_END_CXX
#error "ZQ_FRONT_END_CXX selects the C (0) or the C++ (1) front end"
#endif

namespace {

const size_t kPositionals = 7;
const char* const kAsmPreprocessOption = "-qxflag=lang-asm";
const char* const kAsmAsOption = "-qasm_as=";
const char* const kDependencyOption = "-MF";
const char* const kDependencyRequest = "-M";
const char* const kMakeDependOption = "-qmakedep";
const char* const kDependencySuffix = ".d";
const char* const kSaveOptFileOption = "-qsaveoptfile=";
const char* const kSaveVersionFileOption = "-qsaveversionfile=";
// The object's section of its own for the -qsaveopt texts.
const char* const kSavedOptionsSection = ".saveopt";
const char* const kLanguageLevelOption = "-qlanglvl=";
const char* const kArchOption = "-qarch=";
const char* const kTuneOption = "-qtune=";

struct FrontEndRequest {
  int addressBits = 32;
  bool preprocessToStdout = false;  // -E
  bool preprocessToFile = false;    // -P
  bool keepComments = false;        // -C
  bool syntaxOnly = false;          // -qsyntaxonly
  bool assemblerSource = false;     // a ".S" file being preprocessed
  bool sourceListing = false;       // -qsource
  bool dependencies = false;        // -M, -qmakedep and its forms, or -MF
  const char* pic = nullptr;        // -qpic forms
  std::string objectName, dependencyFile, assembler;
  std::string savedOptionsFile, savedVersionFile;  // -qsaveopt
  Words compilerOptions;            // the cross compiler's options, in their order
  std::string source, w0, w1, listingPiece, w2;
};

bool isDigits(const char* text) {
  if (!*text) return false;
  for (; *text; ++text)
    if (*text < '0' || *text > '9') return false;
  return true;
}

// The language levels that name a standard, for the C and the C++ front end
// (NULL: no standard of that language).
struct LanguageLevelRow {
  const char* level;
  const char* c;
  const char* cxx;
};
const LanguageLevelRow kLanguageLevels[] = {
    {"classic", "-std=gnu89", nullptr},     {"extended", "-std=gnu89", "-std=gnu++98"},
    {"ansi", "-std=c89", "-std=c++98"},     {"c89", "-std=c89", nullptr},
    {"stdc89", "-std=c89", nullptr},        {"extc89", "-std=gnu89", nullptr},
    {"c99", "-std=c99", nullptr},           {"stdc99", "-std=c99", nullptr},
    {"extc99", "-std=gnu99", nullptr},      {"c11", "-std=c11", nullptr},
    {"stdc11", "-std=c11", nullptr},        {"extc1x", "-std=gnu11", nullptr},
    {"extc11", "-std=gnu11", nullptr},      {"c17", "-std=c17", nullptr},
    {"stdc17", "-std=c17", nullptr},        {"extc17", "-std=gnu17", nullptr},
    {"strict98", nullptr, "-std=c++98"},    {"compat366", nullptr, "-std=gnu++98"},
    {"extended0x", nullptr, "-std=gnu++11"}, {"extended1y", nullptr, "-std=gnu++14"},
    {"extended1z", nullptr, "-std=gnu++17"}, {"extended2a", nullptr, "-std=gnu++20"},
};

// The processors of -qarch and -qtune that the cross compiler knows by
// another name.
struct ProcessorRow {
  const char* suiteName;
  const char* gccName;
};
const ProcessorRow kProcessors[] = {
    {"ppc", "powerpc"},        {"ppcgr", "powerpc"},      {"ppc64", "powerpc64"},
    {"ppc64gr", "powerpc64"},  {"ppc64grsq", "power4"},   {"ppc970", "970"},
    {"rs64a", "rs64"},         {"rs64b", "rs64"},         {"rs64c", "rs64"},
    {"pwr3", "power3"},        {"pwr4", "power4"},        {"pwr5", "power5"},
    {"pwr5x", "power5+"},      {"pwr6", "power6"},        {"pwr6e", "power6x"},
    {"pwr7", "power7"},        {"pwr8", "power8"},        {"pwr9", "power9"},
    {"pwr10", "power10"},      {"403", "403"},            {"601", "601"},
    {"602", "602"},            {"603", "603"},            {"604", "604"},
};

// The words that go to the cross compiler as they are: options, but not the
// suite's -q options, the driver's -S (the front end always writes assembler
// text), the rest of its -O, -g and profiling rows, the rounding modes of -y,
// nor -D, -U or -I without their value, which would take the compiler's next
// word for one. A word that is no option would be another input to compile.
bool isCompilerOption(const std::string& word) {
  static const char* const kDriverWords[] = {"-S", "-a", "-ae", "-ma", "-D", "-U", "-I"};
  if (word.size() < 2 || word[0] != '-' || startsWith(word, "-q") || startsWith(word, "-y")) return false;
  for (const char* driverWord : kDriverWords)
    if (word == driverWord) return false;
  return true;
}

std::string lowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// "-O" is level 2 to the driver; levels above 3 are the compiler's highest.
std::string optimizationOption(int level) { return "-O" + std::to_string(level < 3 ? level : 3); }

// The level of a -qoptimize form (the text after "-q"): the bare forms and
// their abbreviations are level 2, "=" and one digit that level; -1 when the
// form leaves the level as it is, or is none.
int qOptimizeLevel(const std::string& t) {
  if (startsWith(t, "qnoopt") && (t == "qnoopt" || startsWith(t, "qnoopti"))) return 0;
  if (t != "qopt" && !startsWith(t, "qopti")) return -1;
  const std::string full = "qoptimize";
  size_t i = 0;
  while (i < t.size() && i < full.size() && t[i] == full[i]) ++i;
  if (i == t.size()) return 2;
  if (t[i] != '=') return 2;
  if (t.size() == i + 2 && t[i + 1] >= '0' && t[i + 1] <= '5') return t[i + 1] - '0';
  return -1;
}

void takeLanguageLevel(const std::string& value, FrontEndRequest* request) {
  size_t start = 0;
  while (start <= value.size()) {
    size_t end = value.find(':', start);
    if (end == std::string::npos) end = value.size();
    std::string level = lowerCase(value.substr(start, end - start));
    for (const LanguageLevelRow& row : kLanguageLevels) {
      const char* standard = ZQ_FRONT_END_CXX ? row.cxx : row.c;
      if (level == row.level && standard) request->compilerOptions.push_back(standard);
    }
    start = end + 1;
  }
}

void takeProcessor(const char* gccOption, const std::string& value, FrontEndRequest* request) {
  std::string name = lowerCase(value);
  for (const ProcessorRow& row : kProcessors) {
    if (name == row.suiteName) {
      request->compilerOptions.push_back(std::string(gccOption) + row.gccName);
      return;
    }
  }
}

// The words of the vector in order: the suite's -q options that have a
// meaning to the cross compiler are translated and the others ignored; the
// driver's own words become the request; every other option (-D, -I, -W
// items such as -std=c++20 or -Wall) goes to the compiler in its place.
void takeOption(const std::string& word, FrontEndRequest* request) {
  const char* w = word.c_str();
  int qLevel = startsWith(word, "-q") ? qOptimizeLevel(word.substr(1)) : -1;
  if (qLevel >= 0) {
    request->compilerOptions.push_back(optimizationOption(qLevel));
  } else if (word == "-O") {
    request->compilerOptions.push_back(optimizationOption(2));
  } else if (startsWith(word, "-O") && isDigits(w + 2) && word.size() == 3) {
    request->compilerOptions.push_back(optimizationOption(w[2] - '0'));
  } else if (word == "-g" || (word.size() == 3 && startsWith(word, "-g") && isDigits(w + 2))) {
    request->compilerOptions.push_back(w[2] > '3' ? "-g3" : word);  // the compiler knows levels 0 to 3
  } else if (word == "-E") {
    request->preprocessToStdout = true;
  } else if (word == "-P") {
    request->preprocessToFile = true;
  } else if (word == "-C") {
    request->keepComments = true;
  } else if (startsWith(word, kDependencyOption)) {
    request->dependencyFile = word.substr(std::strlen(kDependencyOption));
    request->dependencies = true;
  } else if (word == kDependencyRequest || startsWith(word, kMakeDependOption)) {
    // To gcc -M would mean dependencies in place of the compile.
    request->dependencies = true;
  } else if (startsWith(word, kSaveOptFileOption)) {
    request->savedOptionsFile = word.substr(std::strlen(kSaveOptFileOption));
  } else if (startsWith(word, kSaveVersionFileOption)) {
    request->savedVersionFile = word.substr(std::strlen(kSaveVersionFileOption));
  } else if (startsWith(word, "-o") && word.size() > 2) {
    request->objectName = word.substr(2);
  } else if (word == "-q32") {
    request->addressBits = 32;
  } else if (word == "-q64") {
    request->addressBits = 64;
  } else if (word == "-qpic" || word == "-qpic=small") {
    request->pic = "-fpic";
  } else if (word == "-qpic=large") {
    request->pic = "-fPIC";
  } else if (word == "-qnopic") {
    request->pic = nullptr;
  } else if (startsWith(word, kLanguageLevelOption)) {
    takeLanguageLevel(word.substr(std::strlen(kLanguageLevelOption)), request);
  } else if (startsWith(word, kArchOption)) {
    takeProcessor("-mcpu=", word.substr(std::strlen(kArchOption)), request);
  } else if (startsWith(word, kTuneOption)) {
    takeProcessor("-mtune=", word.substr(std::strlen(kTuneOption)), request);
  } else if (startsWith(word, "-qsyntax")) {
    request->syntaxOnly = true;
  } else if (word == kAsmPreprocessOption) {
    request->assemblerSource = true;
  } else if (startsWith(word, kAsmAsOption)) {
    request->assembler = word.substr(std::strlen(kAsmAsOption));
  } else if (word == "-qsource") {
    request->sourceListing = true;
  } else if (word == "-qnosource") {
    request->sourceListing = false;
  } else if (isCompilerOption(word)) {
    request->compilerOptions.push_back(word);
  }
}

const char* sourceLanguage(const FrontEndRequest& request) {
  bool preprocessed = request.source.size() > 2 && request.source.compare(request.source.size() - 2, 2, ".i") == 0;
  if (ZQ_FRONT_END_CXX) return preprocessed ? "c++-cpp-output" : "c++";
  if (request.assemblerSource) return "assembler-with-cpp";
  return preprocessed ? "cpp-output" : "c";
}

std::string withoutSuffix(const std::string& name) {
  size_t dot = name.rfind('.');
  size_t slash = name.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name;
  return name.substr(0, dot);
}

// -P writes the source's base name with the suffix "i" into the current directory.
std::string preprocessedFileName(const std::string& source) {
  std::string name = withoutSuffix(baseName(source)) + ".i";
  return name[0] == '-' ? "./" + name : name;
}

bool writeSourceListing(const FrontEndRequest& request) {
  std::string text, listing;
  if (!readTextFile(request.source, &text)) return false;
  size_t start = 0;
  for (int line = 1; start < text.size(); ++line) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    char number[16];
    std::snprintf(number, sizeof number, "%6d | ", line);
    listing += number + text.substr(start, end - start) + "\n";
    start = end + 1;
  }
  return writeTextFile(request.listingPiece, listing);
}

// A text as one string of the assembler: quotes and backslashes escaped, every
// byte that is not printable ASCII in octal.
std::string assemblerString(const std::string& text) {
  std::string quoted = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f) {
      quoted += static_cast<char>(c);
    } else {
      char octal[8];
      std::snprintf(octal, sizeof octal, "\\%03o", c);
      quoted += octal;
    }
  }
  return quoted + "\"";
}

// The texts of the -qsaveopt files into a section of the object, behind the
// compiled text in W0: the options as the user gave them, then the versions.
bool appendSavedOptions(const FrontEndRequest& request) {
  const std::string* files[] = {&request.savedOptionsFile, &request.savedVersionFile};
  std::string section = std::string("\t.section\t") + kSavedOptionsSection + ",\"\",@progbits\n";
  bool any = false;
  for (const std::string* file : files) {
    if (file->empty()) continue;
    std::string text;
    if (!readTextFile(*file, &text)) return false;
    section += "\t.string\t" + assemblerString(text) + "\n";
    any = true;
  }
  if (!any) return true;
  std::string compiled;
  return readTextFile(request.w0, &compiled) && writeTextFile(request.w0, compiled + section);
}

Words compilerCommand(const FrontEndRequest& request) {
  bool wide = request.addressBits == 64;
  const char* compiler = ZQ_FRONT_END_CXX ? (wide ? ZQ_TC_CXX_COMPILER_64 : ZQ_TC_CXX_COMPILER_32)
                                          : (wide ? ZQ_TC_C_COMPILER_64 : ZQ_TC_C_COMPILER_32);
  Words command = {compiler, "-x", sourceLanguage(request)};
  command.insert(command.end(), request.compilerOptions.begin(), request.compilerOptions.end());
  if (request.pic) command.push_back(request.pic);
  bool preprocessing = request.preprocessToStdout || request.preprocessToFile;
  if (preprocessing) {
    command.push_back("-E");
    if (request.keepComments) command.push_back("-C");
    // A ".S" file's preprocessed text goes to standard output, where the driver wants it.
    if (!request.preprocessToStdout && !request.assemblerSource) {
      command.push_back("-o");
      command.push_back(preprocessedFileName(request.source));
    }
  } else if (request.syntaxOnly) {
    command.push_back("-fsyntax-only");
  } else {
    command.insert(command.end(), {"-S", "-o", request.w0});
  }
  // The dependencies are written beside the compile, for the object as target.
  std::string dependencyFile = request.dependencyFile;
  if (dependencyFile.empty() && request.dependencies && !request.objectName.empty())
    dependencyFile = withoutSuffix(request.objectName) + kDependencySuffix;
  if (!dependencyFile.empty()) {
    command.insert(command.end(), {"-MD", "-MF", dependencyFile});
    if (!request.objectName.empty()) command.insert(command.end(), {"-MT", request.objectName});
  }
  command.push_back(request.source);
  return command;
}

}  // namespace

int main(int argc, char** argv) {
  setStepName(argv[0]);
  readCommandDisplay();
  Words words(argv, argv + argc);
  if (hasWord(words, kVersionOption)) {
    printVersionLine(ZQ_FRONT_END_CXX ? "C++ front end" : "C front end",
                     ZQ_FRONT_END_CXX ? ZQ_TC_CXX_COMPILER_32 : ZQ_TC_C_COMPILER_32,
                     ZQ_FRONT_END_CXX ? ZQ_TC_CXX_COMPILER_64 : ZQ_TC_C_COMPILER_64);
    return 0;
  }
  if (words.size() < 1 + kPositionals) {
    reportError("expected a source, the intermediate files and the listing piece");
    return 1;
  }
  FrontEndRequest request;
  size_t positional = words.size() - kPositionals;
  for (size_t i = 1; i < positional; ++i) takeOption(words[i], &request);
  request.source = words[positional];
  request.w0 = words[positional + 1];
  request.w1 = words[positional + 2];
  request.listingPiece = words[positional + 4];
  request.w2 = words[positional + 6];

  int status = runTool(compilerCommand(request), nullptr);
  if (request.sourceListing && !writeSourceListing(request) && status == 0) status = 1;
  bool compiled = !request.preprocessToStdout && !request.preprocessToFile && !request.syntaxOnly;
  if (status == 0 && compiled && !appendSavedOptions(request)) status = 1;
  if (status == 0 && compiled) {
    IntermediateInfo info;
    info.addressBits = request.addressBits;
    info.assembler = request.assembler;
    if (!writeIntermediateFiles(request.w1, request.w2, info)) status = 1;
  }
  return status;
}
