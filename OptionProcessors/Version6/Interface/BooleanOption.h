// The record of an on/off option, negated by "no".
#pragma once
#include <string>
#include "ContextAccess.h"
#include "Keywords.h"
#include "ListingText.h"
#include "OptionTextCollector.h"
#include "OptionRecord.h"

namespace VelmorCompilers { namespace OptionProcessors { namespace Version6 {

// Turns "data" or "nodata" at the cursor into a bool and writes it back as listing or option text.
// Both process forms read the prefix, then the keyword, and end in setValue, which first asks the
// base whether the present setting stays. T is the derived record, the type in which sources and
// earlier settings are handled. Typed text is recorded only by the full form, after setValue,
// which clears it.
template <class T>
class BooleanOption : public OptionRecord<T> {
 public:
  BooleanOption(bool value, const KeywordEntry* table, bool subOption)
      : OptionRecord<T>(table, subOption, false, false), value_(value) {}
  BooleanOption(const BooleanOption& other) = default;

  bool getValue() const { return value_; }

  void setValue(bool value, const T& source, std::uint32_t level, std::uint32_t target, bool forced) {
    if (this->keepsSetting(source, forced)) return;
    // Must come before the new value is stored: parse and assign pass the record itself as source,
    // and here it still holds the old value.
    this->pushHistory(source);
    value_ = value;
    this->storeLevel(source, level, target);
    // Text typed for an earlier setting doesn't fit the new value. A caller with a spelling to
    // keep has to set it after this call.
    this->getInfo().setSpelling("");
  }

  // The full form: an optional "no", the keyword, and nothing that opens a
  // value after it.
  bool process(const char*& cursor, const T& source, int argc, char** argv, int& index, bool negativeAllowed) {
    const char* start = cursor;
    bool negative = checkNoPrefix(cursor) == 0;
    const KeywordEntry* row = matchKeyword(this->getTable(), cursor);
    if (row == nullptr) {
      // Gives back the "no" that may have been stepped over. "none" needs this: the prefix test
      // takes "no", "ne" matches nothing, and the member none must still find its whole word.
      cursor = start;
      return false;
    }
    // A match on a later row permits the negative form whatever the caller passed, except on a row
    // with id 0, which is reported and counts as handled.
    if (row != this->getTable()) {
      negativeAllowed = true;
      if (row->id == 0 && negative) {
        reportOptionError(&MainCLP::OptionsErrorHandler::negativeFormNotAllowed, row->lower);
        return true;
      }
    }
    if (negative && !negativeAllowed) {
      reportOptionError(&MainCLP::OptionsErrorHandler::negativeFormNotAllowed, this->getTable()->lower);
      return false;
    }
    // With -q syntax this catches "data=...": the error is reported, the value stays as it was,
    // and true tells the caller that the keyword was recognized.
    if (validDelimiter(*cursor, contextSyntax(), StartOfValue)) {
      reportOptionError(&MainCLP::OptionsErrorHandler::suboptionsNotAllowed, this->getTable()->lower);
      return true;
    }
    setValue(!negative, source, contextLevel(), contextTarget(), true);
    // Runs from the start of the prefix, so "nodata" is kept whole.
    this->getInfo().setSpelling(std::string(start, cursor));
    this->getInfo().setSyntaxKind(contextSyntax());
    return true;
  }

  // The short form of the groups: an optional "no" and the keyword; what
  // follows is the group's to parse.
  bool process(const char*& cursor, const T& source, int argc, char** argv, int& index) {
    const char* start = cursor;
    bool negative = checkNoPrefix(cursor) == 0;
    if (matchKeyword(this->getTable(), cursor) == nullptr) {
      cursor = start;
      return false;
    }
    setValue(!negative, source, contextLevel(), contextTarget(), true);
    return true;
  }

  // [*][no]keyword, or the keyword as typed in modes 0 and 1.
  void listingText(bool includeAll, unsigned mode, std::string& out, SyntaxType syntax) const {
    // Cleared first, so both early returns leave an empty text.
    out.clear();
    const OptionInfo& info = this->getInfo();
    if (!includeAll && !info.isSpecified()) return;
    std::string keyword = findValueName(this->getTable(), syntax, -1);
    if (keyword.empty()) return;
    std::string composed = std::string(info.isSpecified() ? "" : kNotSpecifiedMark) +
                           (value_ ? "" : negativePrefix(mode)) + keyword;
    out = formatKeyword(mode, info.getSpelling(), composed);
  }

  // The spelling of the setting that stands for the option, or its name.
  void emitOptionText(OptionTextCollector& collector, unsigned mode) const {
    // The setting may be another record than this one, so the spelling, value, syntax and level
    // below are all read from it.
    const T* setting = this->regeneratedSetting(collector);
    if (setting == nullptr) return;
    const OptionInfo& info = setting->getInfo();
    std::string text = info.getSpelling();
    if (text.empty()) text = std::string(setting->getValue() ? "" : kNegativePrefix) + info.getName();
    if (mode == 0) text = optionPrefix(info.getSyntaxKind()) + text;
    collector.add(info.getLevel(), text);
  }

  // For callers without a separate source: the record stands in for it, and forced is passed on.
  void assign(bool value, bool forced, std::uint32_t level, std::uint32_t target) {
    setValue(value, this->self(), level, target, forced);
  }

 private:
  bool value_;
};

}}}
