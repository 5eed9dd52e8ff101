// Running "-q" words through the framework's two parse entry points, with
// a log of every report.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CandCPPOptionsRepository.h"

namespace VelmorCompilers { namespace OptionProcessors { namespace Version6 {

// Turns every report into one line of the form name(arguments), so a test can compare the order
// and content of all reports with a plain list of strings. The texts are copied, which keeps them
// valid after the parsed words are gone.
struct ReportLog : MainCLP::OptionsErrorHandler {
  // The quote character is not part of the line; the text already begins with it, as in 's.xsl.
  void unterminatedQuote(const char* text, char quote) override {
    lines.push_back(std::string("unterminatedQuote(") + text + ")");
  }
  void unrecognizedOption(const char* argument) override {
    lines.push_back(std::string("unrecognizedOption(") + argument + ")");
  }
  void unrecognizedSuboption(const char* option, const char* suboption) override {
    lines.push_back(std::string("unrecognizedSuboption(") + option + "," + suboption + ")");
  }
  void invalidOptionSyntax(const char* text) override {
    lines.push_back(std::string("invalidOptionSyntax(") + text + ")");
  }
  void textAfterQuotedValue(const char* text) override {
    lines.push_back(std::string("textAfterQuotedValue(") + text + ")");
  }
  void negativeFormNotAllowed(const char* keyword) override {
    lines.push_back(std::string("negativeFormNotAllowed(") + keyword + ")");
  }
  void suboptionsNotAllowed(const char* keyword) override {
    lines.push_back(std::string("suboptionsNotAllowed(") + keyword + ")");
  }
  std::vector<std::string> lines;
};

// Offers the "-q" words, in turn, to listfmt and then optfile as the
// processor does, with one queue for the whole vector.
struct ParseRun {
  // The words are taken by value because argv needs writable characters, and they live only until
  // the constructor ends.
  explicit ParseRun(std::vector<std::string> words) : context(1, 8, &log, 3), saved(currentContext) {
    currentContext = &context;
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(&word[0]);
    int argc = static_cast<int>(argv.size());
    DeferredWords deferredWords;
    for (int index = 0; index < argc; ++index) {
      // Skips the "-q", which is not checked here, so every word passed in must begin with it.
      const char* cursor = argv[index] + 2;
      bool listfmt = repository.getListfmt().parse(deferredWords, cursor, argc, argv.data(), index);
      EXPECT_TRUE(deferredWords.empty()) << argv[index];
      if (listfmt) continue;
      // Starts again at the keyword, so that optfile sees the whole word whatever listfmt did with
      // the cursor.
      cursor = argv[index] + 2;
      if (repository.getOptionsFile().parse(cursor, argc, argv.data(), index)) continue;
      remaining.push_back(argv[index]);
    }
  }
  ~ParseRun() { currentContext = saved; }

  // Declared before context, which receives its address and must not outlive it.
  ReportLog log;
  CLPContext context;
  CLPContext* saved;
  CandCPPOptionsRepository repository;
  std::vector<std::string> remaining;
};

}}}
