// The command-line processor: the pre-pass over the arguments that expands
// options files, splits "-W" arguments, parses the framework's own options
// into the repository and hands back every word it does not consume.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>
#include "CandCPPOptionsRepository.h"
#include "CommandLinePreprocessor.h"
#include "Interface/CLPContext.h"
#include "Interface/OptionsErrorHandler.h"

namespace VelmorCompilers { namespace CommandLineProcessors { namespace Version6 { namespace MainCLP {

using OptionProcessors::Version6::CLPContext;
using OptionProcessors::Version6::SyntaxType;

// The target code of each "-W" component; the two-level components of the
// linker come first.
struct WTargetRow {
  const char* component;
  std::uint32_t target;
};
const WTargetRow TwoLevelWTargets[] = {{"l,I", 3}, {"l,p", 10}, {nullptr, 0}};
const WTargetRow WTargets[] = {{"c", 0}, {"I", 0}, {"C", 2}, {"a", 7}, {"l", 6}, {nullptr, 0}};

template <class Repository>
class CommandLineProcessor {
 public:
  // Sits between the framework and the given handler: forwards every report
  // unchanged, first recording the argument of the reports that hand a word
  // back to the driver.
  class CLPErrorHandler : public OptionsErrorHandler {
   public:
    explicit CLPErrorHandler(OptionsErrorHandler* wrapped) : wrapped_(wrapped ? wrapped : &silent_) {}
    CLPErrorHandler(const CLPErrorHandler&) = delete;
    CLPErrorHandler& operator=(const CLPErrorHandler&) = delete;

    void unbalancedParentheses(const char* token) override {
      recordArgument(token);
      wrapped_->unbalancedParentheses(token);
    }
    void unterminatedQuote(const char* text, char quote) override {
      recordArgument(text);
      wrapped_->unterminatedQuote(text, quote);
    }
    void optionsFileRepeated(const char* fileName) override { wrapped_->optionsFileRepeated(fileName); }
    void reserved3(const char* text) override { wrapped_->reserved3(text); }
    void optionsFileNotFound(const char* fileName) override { wrapped_->optionsFileNotFound(fileName); }
    void optionsFileNotReadable(const char* fileName) override { wrapped_->optionsFileNotReadable(fileName); }
    void unrecognizedOption(const char* argument) override {
      recordArgument(argument);
      wrapped_->unrecognizedOption(argument);
    }
    void unrecognizedSuboption(const char* option, const char* suboption) override {
      wrapped_->unrecognizedSuboption(option, suboption);
    }
    void invalidOptionSyntax(const char* text) override { wrapped_->invalidOptionSyntax(text); }
    void unrecognizedKeyword(const char* argument, int index) override {
      recordArgument(argument);
      wrapped_->unrecognizedKeyword(argument, index);
    }
    void reserved10(const char* text) override {
      recordArgument(text);
      wrapped_->reserved10(text);
    }
    void textAfterQuotedValue(const char* text) override {
      recordArgument(text);
      wrapped_->textAfterQuotedValue(text);
    }
    void negativeFormNotAllowed(const char* keyword) override {
      recordArgument(keyword);
      wrapped_->negativeFormNotAllowed(keyword);
    }
    void suboptionsNotAllowed(const char* keyword) override { wrapped_->suboptionsNotAllowed(keyword); }
    void incompatibleOptions(const char* text) override { wrapped_->incompatibleOptions(text); }
    void valueRejected(const char* value) override { wrapped_->valueRejected(value); }
    void optionsFileFound(std::string& fileName) override { wrapped_->optionsFileFound(fileName); }

    void recordArgument(const char* text) {
      if (recording_) recorded_.emplace_back(text);
    }
    // Reports made while a word is still being cut or while a matched option
    // scans its value are forwarded only: the word itself is handed back (or
    // consumed) as a whole, in its place.
    void setRecording(bool recording) { recording_ = recording; }
    // Room for `count` recorded arguments: a pass records at most about one
    // per argument.
    void reserve(std::size_t count) { recorded_.reserve(count); }
    const std::vector<std::string>& recorded() const { return recorded_; }

    // A new NULL-terminated array of new copies; the caller owns them.
    char** getRecordedArguments() const { return copyVector(nullptr, recorded_); }

   private:
    struct SilentHandler : OptionsErrorHandler {};
    SilentHandler silent_;
    OptionsErrorHandler* wrapped_;
    std::vector<std::string> recorded_;
    bool recording_ = true;
  };

  CommandLineProcessor(int argc, char** argv, std::uint32_t contextWord1, std::uint32_t contextWord2,
                       OptionsErrorHandler* handler)
      : program_(argc > 0 ? argv[0] : nullptr),
        errorHandler_(handler),
        contextWord1_(contextWord1),
        contextWord2_(contextWord2) {
    if (argc > 0) {
      given_.reserve(static_cast<std::size_t>(argc));
      errorHandler_.reserve(static_cast<std::size_t>(argc));
    }
    for (int i = 0; i < argc && argv[i] != nullptr; ++i) given_.push_back(argv[i]);
    if (argc > 0) process(argc - 1, argv + 1, 3);
  }
  CommandLineProcessor(const CommandLineProcessor&) = delete;
  CommandLineProcessor& operator=(const CommandLineProcessor&) = delete;

  ~CommandLineProcessor() {
    if (OptionProcessors::Version6::currentContext == context_.get())
      OptionProcessors::Version6::currentContext = nullptr;
  }

  // One pass over a vector (the command line less argv[0], or the words of
  // the configuration's options) at the given level.
  void process(int argc, char** argv, std::uint32_t level) {
    errorHandler_.setRecording(false);
    CommandLinePreprocessor preprocessor(argc, argv, contextWord1_, contextWord2_, &errorHandler_);
    errorHandler_.setRecording(true);
    optionsFiles_ = preprocessor.getOptionsFiles();
    repository_.beforeAccess();
    processArguments(preprocessor.getArgc(), preprocessor.getArgv(), level);
  }

  // argv[0] and every recorded argument, in recording order, as a new
  // NULL-terminated vector of new copies; the caller owns it.
  void getRemainingArguments(int& count, char**& vector) const {
    count = static_cast<int>(errorHandler_.recorded().size()) + 1;
    vector = copyVector(program_ ? program_ : "", errorHandler_.recorded());
  }

  // The arguments as the user gave them, argv[0] included.
  void getOriginalArguments(int& count, char**& vector) const {
    count = static_cast<int>(given_.size());
    vector = static_cast<char**>(allocateCleared(given_.size() + 1, sizeof(char*)));
    for (std::size_t i = 0; i < given_.size(); ++i) vector[i] = copyText(given_[i]);
  }

  // For each options file of the latest pass: its name, then its cleaned text.
  std::vector<std::string> getOptionsFiles() const { return optionsFiles_; }
  Repository& repository() { return repository_; }

 private:
  static char** copyVector(const char* first, const std::vector<std::string>& rest) {
    std::size_t offset = first ? 1 : 0;
    char** vector = static_cast<char**>(allocateCleared(rest.size() + offset + 1, sizeof(char*)));
    if (first) vector[0] = copyText(first);
    for (std::size_t i = 0; i < rest.size(); ++i) vector[i + offset] = copyText(rest[i].c_str());
    return vector;
  }

  // The caller frees these with free. Like operator new, they ask the new
  // handler (the driver's ends the run) until the block is had.
  static void* allocateCleared(std::size_t count, std::size_t size) {
    for (;;) {
      if (void* block = std::calloc(count, size)) return block;
      std::new_handler handler = std::get_new_handler();
      if (handler == nullptr) throw std::bad_alloc();
      handler();
    }
  }
  static char* copyText(const char* text) {
    std::size_t size = std::strlen(text) + 1;
    return static_cast<char*>(std::memcpy(allocateCleared(size, 1), text, size));
  }

  static const WTargetRow* findWTarget(const WTargetRow* table, const char* component, std::size_t length) {
    for (const WTargetRow* row = table; row->component; ++row)
      if (std::strlen(row->component) == length && std::strncmp(row->component, component, length) == 0)
        return row;
    return nullptr;
  }

  static bool isLevelMarker(const char* a) {
    return std::strncmp(a, "###", 3) == 0 && a[3] != '\0' && std::strncmp(a + 4, "###", 3) == 0;
  }

  // Sets the target and syntax of a "-W" argument and points `text` at the
  // option it carries; false when the component is unknown or the option is
  // another "-W".
  bool readWArgument(const char* a, CLPContext& context, const char*& text) {
    const char* component = a + 2;
    // A two-level component is "l," a letter and ","; reading stops at the
    // word's end.
    bool twoLevel = component[0] == 'l' && component[1] == ',' && component[2] != '\0' && component[3] == ',';
    std::size_t length = twoLevel ? 3 : 1;
    const WTargetRow* row = findWTarget(twoLevel ? TwoLevelWTargets : WTargets, component, length);
    context.setTarget(row ? row->target : 0);
    if (row == nullptr) return false;
    const char* rest = component;
    for (std::size_t i = 0; i < length + 1 && *rest != '\0'; ++i) ++rest;
    if (std::strncmp(rest, "-W", 2) == 0) return false;
    if (std::strncmp(rest, "-q", 2) == 0) {
      context.setSyntax(OptionProcessors::Version6::QOptionSyntax);
      text = rest + 2;
    } else if (rest[0] == '-') {
      context.setSyntax(OptionProcessors::Version6::DashOptionSyntax);
      text = rest + 1;
    } else {
      context.setSyntax(OptionProcessors::Version6::PlainWordSyntax);
      text = rest;
    }
    return true;
  }

  void processArguments(int argc, char** argv, std::uint32_t level) {
    CLPErrorHandler* handler = &errorHandler_;
    context_.reset(new CLPContext(contextWord1_, contextWord2_, handler, level));
    OptionProcessors::Version6::currentContext = context_.get();
    CLPContext& context = *context_;
    OptionProcessors::Version6::DeferredWords deferredWords;
    for (int i = 0; i < argc; ++i) {
      const char* a = argv[i];
      const char* text = a;
      bool fromW = false;
      if (std::strncmp(a, "-W", 2) == 0) {
        if (!readWArgument(a, context, text)) {
          handler->unrecognizedOption(a);
          continue;
        }
        fromW = true;
      } else if (std::strncmp(a, "-q", 2) == 0) {
        context.setSyntax(OptionProcessors::Version6::QOptionSyntax);
        context.setTarget(0);
        text = a + 2;
      } else if (a[0] == '-') {
        context.setSyntax(OptionProcessors::Version6::DashOptionSyntax);
        context.setTarget(0);
        text = a + 1;
      } else if (isLevelMarker(a)) {
        context.setLevel(static_cast<std::uint32_t>(a[3] - '0'));
        continue;
      } else {
        context.setSyntax(OptionProcessors::Version6::PlainWordSyntax);
      }
      if (offerToOptions(deferredWords, text, argc, argv, i)) continue;
      if (context.getSyntax() == OptionProcessors::Version6::PlainWordSyntax && !fromW)
        handler->unrecognizedKeyword(a, i);
      else
        handler->unrecognizedOption(a);
    }
  }

  // Whether one of the framework's options consumed the argument; reports
  // raised while a matched option scans its value are not recorded.
  bool offerToOptions(OptionProcessors::Version6::DeferredWords& deferredWords, const char* text, int argc,
                      char** argv, int& index) {
    errorHandler_.setRecording(false);
    const char* cursor = text;
    bool consumed = repository_.getListfmt().parse(deferredWords, cursor, argc, argv, index);
    if (!consumed) {
      cursor = text;
      consumed = repository_.getOptionsFile().parse(cursor, argc, argv, index);
    }
    errorHandler_.setRecording(true);
    return consumed;
  }

  Repository repository_;
  std::vector<std::string> optionsFiles_;
  // The driver's own strings, argv[0] first.
  std::vector<const char*> given_;
  const char* program_;
  CLPErrorHandler errorHandler_;
  std::uint32_t contextWord1_;
  std::uint32_t contextWord2_;
  // The latest pass's context; it stays current after the pass.
  std::unique_ptr<CLPContext> context_;
};

}}}}
