// The record of a text-valued option: its values as a list, a key/value map
// and the values joined with ":"; the list mode decides how a value is kept.
#pragma once
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>
#include "ContextAccess.h"
#include "Keywords.h"
#include "ListingText.h"
#include "OptionTextCollector.h"
#include "OptionRecord.h"
#include "ValueScanners.h"

namespace VelmorCompilers { namespace OptionProcessors { namespace Version6 {

// What a setting does with its value.
enum ListMode : std::uint32_t {
  ListModeLast = 0,        // the last value given wins
  ListModeItems = 1,       // each item appended
  ListModeKeyValues = 2,   // each item appended and stored as key=value
  ListModeAppend = 3,      // the value appended whole
  ListModeAccept = 4,      // each item handed to acceptValue
  ListModeCheck = 5,       // each item checked by isAcceptable first
};

enum ValueCase : std::uint32_t { ValueCaseKept = 0, ValueCaseUpper = 1, ValueCaseLower = 2 };

// The raw text of a value as scanned: its quotes removed, or its trailing
// blanks when it has none.
std::string stripValueQuotes(const std::string& raw, SyntaxType syntax);
// Every backslash removed, the character after it kept; then the case mode.
std::string finishValueText(const std::string& stripped, std::uint32_t caseMode);

// A top-level plain-word option regenerated for the front end.
const char kFrontEndPrefix[] = "-Wc,";

// The items of a value: cut at the separators of the syntax; a backslash
// keeps the next character in the item.
std::vector<std::string> cutValueItems(const std::string& value, SyntaxType syntax);

template <class T>
class StringListOption : public OptionRecord<T> {
 public:
  StringListOption(const std::string& joined, std::uint32_t listMode, const KeywordEntry* table, bool subOption,
                   bool valueToEnd, bool thirdFlag)
      : OptionRecord<T>(table, subOption, valueToEnd, thirdFlag), joined_(joined), listMode_(listMode) {}
  StringListOption(const StringListOption& other) = default;

  const std::string& getValue() const { return joined_; }
  const std::vector<std::string>& getValueList() const { return list_; }
  const std::map<std::string, std::string>& getValueMap() const { return map_; }
  std::uint32_t getListMode() const { return listMode_; }

  // The keyword and its value; true when the text was this option.
  bool process(bool emptyAllowed, std::uint32_t caseMode, const char*& cursor, int argc, char** argv, int& index,
               const T& source) {
    const char* start = cursor;
    if (matchKeyword(this->getTable(), cursor) == nullptr) return false;
    const std::string keywordText(start, cursor);
    SyntaxType syntax = contextSyntax();
    if (syntax == DashOptionSyntax) {
      bool valueFollows = *cursor != '\0';
      if (!valueFollows && index + 1 < argc && argv[index + 1] != nullptr) {
        cursor = argv[++index];
        valueFollows = true;
      }
      if (valueFollows) {
        parseValue(keywordText + cursor, emptyAllowed, caseMode, cursor, argc, argv, index, source);
        this->getInfo().setSpelling(keywordText);
        return true;
      }
    } else if (validDelimiter(*cursor, syntax, StartOfValue)) {
      ++cursor;
      parseValue(keywordText, emptyAllowed, caseMode, cursor, argc, argv, index, source);
      this->getInfo().setSpelling(keywordText);
      return true;
    } else if (*cursor != '\0' && !validDelimiter(*cursor, syntax, EndOfName)) {
      reportOptionError(&MainCLP::OptionsErrorHandler::unrecognizedOption, keywordText.c_str());
      return true;
    }
    if (!joined_.empty() || emptyAllowed) {
      keepValue(source, contextLevel(), contextTarget(), true);
      this->getInfo().setSyntaxKind(syntax);
      this->getInfo().setSpelling(keywordText);
      return true;
    }
    reportOptionError(&MainCLP::OptionsErrorHandler::invalidOptionSyntax, keywordText.c_str());
    return false;
  }

  // Scans, unquotes and unescapes the value at the cursor and stores it.
  bool parseValue(const std::string& optionText, bool emptyAllowed, std::uint32_t caseMode, const char*& cursor,
                  int argc, char** argv, int& index, const T& source) {
    while (*cursor == ' ') ++cursor;
    const char* start = cursor;
    bool toEnd = !this->getInfo().isSubOption() || this->getInfo().isValueToEnd();
    if (!scanValue(cursor, toEnd)) {
      reportOptionError(&MainCLP::OptionsErrorHandler::invalidOptionSyntax, optionText.c_str());
      return true;
    }
    SyntaxType syntax = contextSyntax();
    std::string value = stripValueQuotes(std::string(start, cursor), syntax);
    if (value.empty()) {
      if (!emptyAllowed) {
        reportOptionError(&MainCLP::OptionsErrorHandler::invalidOptionSyntax, optionText.c_str());
        return true;
      }
    } else {
      value = finishValueText(value, caseMode);
    }
    setValue(value, source, contextLevel(), contextTarget(), true);
    this->getInfo().setSpelling("");
    this->getInfo().setSyntaxKind(syntax);
    return true;
  }

  // [*]keyword="joined text"; the value keeps its case in every mode.
  void listingText(bool includeAll, unsigned mode, std::string& out, SyntaxType syntax) const {
    std::string value = joined_.empty() ? std::string() : "\"" + joined_ + "\"";
    out = this->valuedListingText(includeAll, mode, value, syntax);
  }

  // The values of the setting that stands for the option: one word per value
  // in syntax 3, otherwise one word; a top-level plain word goes to the
  // front end through -Wc.
  void emitOptionText(OptionTextCollector& collector, unsigned mode) const {
    const T* setting = this->regeneratedSetting(collector);
    if (setting == nullptr) return;
    const OptionInfo& info = setting->getInfo();
    std::uint32_t level = info.getLevel();
    if (level < 1 || level > 3) return;
    SyntaxType syntax = info.getSyntaxKind();
    std::string spelling = info.getSpelling();
    std::vector<std::string> values;
    for (const std::string& value : setting->list_) {
      bool escaped = setting->listMode_ == ListModeItems || setting->listMode_ == ListModeKeyValues;
      values.push_back(escaped ? escapeDelimiters(value) : value);
    }
    if (syntax == DashOptionSyntax) {
      for (const std::string& value : values) collector.add(level, "-" + spelling + value);
      return;
    }
    if (values.empty()) values.push_back("");
    bool listed = setting->listMode_ != ListModeLast;
    if (syntax == PlainWordSyntax && mode == 0) {
      std::string joined = joinTexts(values, " ");
      if (!spelling.empty()) {
        collector.add(level, kFrontEndPrefix + spelling + (joined.empty() ? "" : "(" + joined + ")"));
      } else {
        collector.add(level, listed ? "'" + joined + "'" : joined);
      }
      return;
    }
    std::string joined = joinTexts(values, ":");
    if (listed && (mode != 0 || spelling.empty())) joined = "'" + joined + "'";
    std::string prefix = mode == 0 ? optionPrefix(QOptionSyntax) : "";
    if (joined.empty()) {
      collector.add(level, prefix + spelling);
    } else {
      collector.add(level, spelling.empty() ? joined : prefix + spelling + "=" + joined);
    }
  }

  // Hooks of list modes 4 and 5; an option class may hide them with its own.
  void acceptValue(const std::string& value) const {}
  bool isAcceptable(const std::string& value) const { return false; }

  void setValue(const std::string& value, const T& source, std::uint32_t level, std::uint32_t target,
                bool forced) {
    if (!beginSetting(source, level, target, forced)) return;
    switch (listMode_) {
      case ListModeLast:
        list_.clear();
        list_.push_back(value);
        joined_ = value;
        break;
      case ListModeAppend:
        appendJoined(value);
        break;
      case ListModeItems:
      case ListModeKeyValues:
        for (const std::string& item : cutValueItems(value, contextSyntax())) {
          if (listMode_ == ListModeKeyValues) storeKeyValue(item);
          appendJoined(unescapeDelimiters(item));
        }
        break;
      case ListModeAccept:
      case ListModeCheck:
        for (const std::string& item : cutValueItems(value, contextSyntax())) {
          if (listMode_ == ListModeAccept || source.isAcceptable(item)) {
            source.acceptValue(item);
          } else {
            reportOptionError(&MainCLP::OptionsErrorHandler::valueRejected, item.c_str());
          }
        }
        map_.clear();
        break;
      default:
        break;
    }
  }

  // The dump line of a specified option: every value in brackets, then the count.
  static void dumpValue(const StringListOption& record, const char* label) {
    if (!record.getInfo().isSpecified()) return;
    std::printf("%s specified, value=[", label);
    for (const std::string& value : record.list_) {
      std::fwrite(value.data(), 1, value.size(), stdout);
      std::fputs("][", stdout);
    }
    std::printf(" Size=%zu ]\n", record.list_.size());
    std::fflush(stdout);
  }

  // A keyword given again without a value keeps the value it had.
  void keepValue(const T& source, std::uint32_t level, std::uint32_t target, bool forced) {
    beginSetting(source, level, target, forced);
  }

 private:
  bool beginSetting(const T& source, std::uint32_t level, std::uint32_t target, bool forced) {
    if (this->keepsSetting(source, forced)) return false;
    this->pushHistory(source);
    this->storeLevel(source, level, target);
    return true;
  }

  void appendJoined(const std::string& value) {
    list_.push_back(value);
    joined_ = joined_.empty() ? value : joined_ + ":" + value;
  }

  void storeKeyValue(const std::string& item) {
    std::size_t equals = std::string::npos;
    for (std::size_t i = 0; i < item.size(); ++i) {
      if (item[i] == '\\') {
        ++i;
      } else if (item[i] == '=') {
        equals = i;
        break;
      }
    }
    if (equals == std::string::npos || equals == 0) {
      map_[unescapeDelimiters(item)] = "1";
    } else {
      map_[unescapeDelimiters(item.substr(0, equals))] = unescapeDelimiters(item.substr(equals + 1));
    }
  }

  std::vector<std::string> list_;
  std::map<std::string, std::string> map_;
  std::string joined_;
  std::uint32_t listMode_;
};

}}}
