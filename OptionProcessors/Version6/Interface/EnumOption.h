// The record of an option with one of a set of keyword values.
#pragma once
#include <string>
#include "ContextAccess.h"
#include "Keywords.h"
#include "ListingText.h"
#include "OptionTextCollector.h"
#include "OptionRecord.h"

namespace VelmorCompilers { namespace OptionProcessors { namespace Version6 {

// Reads name=value, keeps the id of the matching value row, and writes the pair back as listing or
// option text. Two tables are in play: the option's name is looked up in nameTable_, the value in
// the table held by the base. process copies the typed name and value, lets setValue store the id,
// and only then records the texts, because setValue clears the value text.
template <class T>
class EnumOption : public OptionRecord<T> {
 public:
  // The record's keyword table is the table of the values.
  EnumOption(std::uint32_t valueId, const KeywordEntry* nameTable, const KeywordEntry* valueTable, bool subOption)
      : OptionRecord<T>(valueTable, subOption, false, false), nameTable_(nameTable), valueId_(valueId) {}
  EnumOption(const EnumOption& other) = default;

  std::uint32_t getValue() const { return valueId_; }
  // Empty until setValue has found a row; the id given to the constructor does not fill it.
  const char* getValueName() const { return valueName_; }
  const KeywordEntry* getNameTable() const { return nameTable_; }
  const KeywordEntry* getValueTable() const { return this->getTable(); }

  // name "=" value; a value that is no row of the value table is reported.
  bool process(const char*& cursor, const T& source, int argc, char** argv, int& index) {
    const char* start = cursor;
    // The cursor needs no reset here, since matchKeyword moves it only on a match.
    if (matchKeyword(nameTable_, cursor) == nullptr) return false;
    const std::string nameText(start, cursor);
    SyntaxType syntax = contextSyntax();
    if (!validDelimiter(*cursor, syntax, StartOfValue)) {
      reportOptionError(&MainCLP::OptionsErrorHandler::invalidOptionSyntax, nameText.c_str());
      // Gives up the rest of the argument, not just this option: for "version:data" the cursor
      // goes to the end and data is not read.
      cursor += std::char_traits<char>::length(cursor);
      return true;
    }
    ++cursor;
    if (*cursor == '\0') {
      reportOptionError(&MainCLP::OptionsErrorHandler::invalidOptionSyntax, nameText.c_str());
      return true;
    }
    const char* valueStart = cursor;
    const KeywordEntry* row = matchKeyword(this->getTable(), cursor);
    if (row == nullptr) {
      // Stops at the separator, so "version=v9:data" reports "v9" and leaves the cursor on the
      // ":".
      skipValue(cursor);
      reportOptionError(&MainCLP::OptionsErrorHandler::unrecognizedSuboption, nameText.c_str(),
                        std::string(valueStart, cursor).c_str());
      return true;
    }
    // Keeps the value as typed: "v1" is accepted for "v1.0", whose minimum is 2, and it is "v1"
    // that is stored.
    const std::string valueText(valueStart, cursor);
    setValue(row->id, source, contextLevel(), contextTarget(), true);
    this->getInfo().setSpelling(nameText);
    this->getInfo().setSyntaxKind(syntax);
    // Steps over the delimiter behind the value, so the next member starts at the cursor; at the
    // end of the text there is nothing to step over.
    if (*cursor != '\0') ++cursor;
    this->getInfo().setValueText(valueText);
    return true;
  }

  // [*]name=value, the value as typed in modes 0 and 1, never quoted.
  void listingText(bool includeAll, unsigned mode, std::string& out, SyntaxType syntax) const {
    std::string value =
        formatKeyword(mode, this->getInfo().getValueText(), findValueNameById(this->getTable(), syntax, valueId_));
    out = this->valuedListingText(includeAll, mode, value, syntax);
  }

  // name=value as typed, or with the value's name.
  void emitOptionText(OptionTextCollector& collector, unsigned mode) const {
    const T* setting = this->regeneratedSetting(collector);
    if (setting == nullptr) return;
    const OptionInfo& info = setting->getInfo();
    std::string text = info.getSpelling();
    if (text.empty()) text = info.getName();
    // A setting typed as another "-" option has its value directly behind the name.
    if (!text.empty() && info.getSyntaxKind() != DashOptionSyntax) text += "=";
    std::string valueText = info.getValueText();
    // A setting made without parsing has no typed value, so the name that setValue looked up takes
    // its place.
    text += valueText.empty() ? std::string(setting->getValueName()) : valueText;
    if (mode == 0) text = optionPrefix(info.getSyntaxKind()) + text;
    collector.add(info.getLevel(), text);
  }

  void setValue(std::uint32_t valueId, const T& source, std::uint32_t level, std::uint32_t target, bool forced) {
    if (this->keepsSetting(source, forced)) return;
    this->pushHistory(source);
    valueId_ = valueId;
    this->storeLevel(source, level, target);
    this->getInfo().setValueText("");
    // Finds the name for emitOptionText. The first row with the id wins, without regard to syntax
    // or pass, and an id that has no row leaves valueName_ unchanged.
    for (const KeywordEntry* row = this->getTable(); row && row->pairs; ++row) {
      if (row->id != valueId) continue;
      valueName_ = row->lower;
      break;
    }
  }

 private:
  const KeywordEntry* nameTable_;
  std::uint32_t valueId_;
  const char* valueName_ = "";
};

}}}
