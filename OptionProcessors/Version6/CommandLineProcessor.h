// The command-line processor: the pre-pass over the arguments that hands back
// every word it does not consume.
#pragma once
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "Interface/OptionsErrorHandler.h"

namespace VelmorCompilers { namespace CommandLineProcessors { namespace Version6 { namespace MainCLP {

using OptionProcessors::Version6::MainCLP::OptionsErrorHandler;

template <class Repository>
class CommandLineProcessor {
 public:
  CommandLineProcessor(int argc, char** argv, unsigned context1, unsigned context2,
                       OptionsErrorHandler* handler)
      : context1_(context1), context2_(context2), handler_(handler) {
    for (int i = 0; i < argc; ++i) given_.emplace_back(argv[i]);
    if (argc > 0) program_ = argv[0];
    process(argc - 1, argv + 1, 3);
  }

  // One pass: nothing of the framework's own is parsed here yet, so every
  // argument is recorded as remaining.
  void process(int argc, char** argv, int level) {
    for (int i = 0; i < argc; ++i) {
      if (argv[i] == nullptr) break;
      remaining_.emplace_back(argv[i]);
      if (handler_) handler_->unrecognizedOption(argv[i]);
    }
  }

  // A new NULL-terminated vector: argv[0] and every recorded argument; the
  // caller owns it and its strings.
  void getRemainingArguments(int& count, char**& vector) const {
    count = static_cast<int>(remaining_.size()) + 1;
    vector = static_cast<char**>(std::calloc(count + 1, sizeof(char*)));
    vector[0] = strdup(program_.c_str());
    for (std::size_t i = 0; i < remaining_.size(); ++i) vector[i + 1] = strdup(remaining_[i].c_str());
  }

  void getOriginalArguments(int& count, char**& vector) const {
    count = static_cast<int>(given_.size());
    vector = static_cast<char**>(std::calloc(count + 1, sizeof(char*)));
    for (std::size_t i = 0; i < given_.size(); ++i) vector[i] = strdup(given_[i].c_str());
  }

  std::vector<std::string> getOptionsFiles() const { return optionsFiles_; }
  Repository& repository() { return repository_; }

 private:
  Repository repository_;
  unsigned context1_;
  unsigned context2_;
  OptionsErrorHandler* handler_;
  std::string program_;
  std::vector<std::string> given_;
  std::vector<std::string> remaining_;
  std::vector<std::string> optionsFiles_;
};

}}}}
