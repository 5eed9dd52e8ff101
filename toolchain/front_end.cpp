// The C front end (zqcentry) and the C++ front end (zqCentry) of this machine:
// the cross compiler of the address mode turns the source into assembler text
// in W0, and W1 and W2 receive the markers the back end reads. The vector ends
// in the source, W0, W1, "/dev/null", the listing piece, "/dev/null" and W2.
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

struct FrontEndRequest {
  int addressBits = 32;
  bool preprocessToStdout = false;  // -E
  bool preprocessToFile = false;    // -P
  bool keepComments = false;        // -C
  bool syntaxOnly = false;          // -qsyntaxonly
  bool assemblerSource = false;     // a ".S" file being preprocessed
  bool sourceListing = false;       // -qsource
  const char* pic = nullptr;        // -qpic forms
  std::string objectName, dependencyFile, assembler;
  Words compilerOptions;            // the options the cross compiler takes as they are
  std::string source, w0, w1, listingPiece, w2;
};

bool isDigits(const char* text) {
  if (!*text) return false;
  for (; *text; ++text)
    if (*text < '0' || *text > '9') return false;
  return true;
}

// The words of the vector that mean something to a C compiler; the suite's
// other -q options are ignored.
void takeOption(const std::string& word, FrontEndRequest* request) {
  const char* w = word.c_str();
  if ((startsWith(word, "-D") || startsWith(word, "-U") || startsWith(word, "-I")) && word.size() > 2) {
    request->compilerOptions.push_back(word);
  } else if (word == "-O" || (startsWith(word, "-O") && isDigits(w + 2))) {
    request->compilerOptions.push_back(word);
  } else if (word == "-g" || (word.size() == 3 && startsWith(word, "-g") && isDigits(w + 2))) {
    request->compilerOptions.push_back(w[2] > '3' ? "-g3" : word);  // the compiler knows levels 0 to 3
  } else if (word == "-w" || word == "-p") {
    request->compilerOptions.push_back(word);
  } else if (word == "-E") {
    request->preprocessToStdout = true;
  } else if (word == "-P") {
    request->preprocessToFile = true;
  } else if (word == "-C") {
    request->keepComments = true;
  } else if (startsWith(word, kDependencyOption)) {
    request->dependencyFile = word.substr(std::strlen(kDependencyOption));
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
  }
}

const char* sourceLanguage(const FrontEndRequest& request) {
  bool preprocessed = request.source.size() > 2 && request.source.compare(request.source.size() - 2, 2, ".i") == 0;
  if (ZQ_FRONT_END_CXX) return preprocessed ? "c++-cpp-output" : "c++";
  if (request.assemblerSource) return "assembler-with-cpp";
  return preprocessed ? "cpp-output" : "c";
}

// -P writes the source's base name with the suffix "i" into the current directory.
std::string preprocessedFileName(const std::string& source) {
  std::string base = baseName(source);
  size_t dot = base.rfind('.');
  std::string name = (dot == std::string::npos ? base : base.substr(0, dot)) + ".i";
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
  if (!request.dependencyFile.empty()) {
    command.insert(command.end(), {"-MD", "-MF", request.dependencyFile});
    if (!request.objectName.empty()) command.insert(command.end(), {"-MT", request.objectName});
  }
  command.push_back(request.source);
  return command;
}

}  // namespace

int main(int argc, char** argv) {
  setStepName(argv[0]);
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

  int status = runTool(compilerCommand(request), nullptr, false);
  if (request.sourceListing && !writeSourceListing(request) && status == 0) status = 1;
  bool compiled = !request.preprocessToStdout && !request.preprocessToFile && !request.syntaxOnly;
  if (status == 0 && compiled) {
    IntermediateInfo info;
    info.addressBits = request.addressBits;
    info.assembler = request.assembler;
    if (!writeIntermediateFiles(request.w1, request.w2, info)) status = 1;
  }
  return status;
}
