// The part every option record shares: history, OptionInfo, option path and
// keyword table, and the bookkeeping of a new setting.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include "Keywords.h"
#include "ListingText.h"
#include "OptionHistory.h"
#include "OptionInfo.h"
#include "OptionTextCollector.h"

namespace VelmorCompilers { namespace OptionProcessors { namespace Version6 {

template <class T>
class OptionRecord {
 public:
  OptionRecord(const KeywordEntry* table, bool subOption, bool valueToEnd, bool thirdFlag)
      : info_(subOption, valueToEnd, thirdFlag), table_(table) {}
  // A history copy: the OptionInfo and the table; no history, no path.
  OptionRecord(const OptionRecord& other) : info_(other.info_), table_(other.table_) {}
  OptionRecord& operator=(const OptionRecord&) = delete;

  OptionInfo& getInfo() { return info_; }
  const OptionInfo& getInfo() const { return info_; }
  OptionHistory<T>& getHistory() { return history_; }
  const OptionHistory<T>& getHistory() const { return history_; }
  OptionPath& getPath() { return path_; }
  const OptionPath& getPath() const { return path_; }
  const KeywordEntry* getTable() const { return table_; }
  // The table that names the option (an enumerated option's values have a
  // table of their own).
  const KeywordEntry* getNameTable() const { return table_; }

  // [*]name, then "=" and the value when there is one; empty when the
  // option is not to be listed.
  std::string valuedListingText(bool includeAll, unsigned mode, const std::string& value, SyntaxType syntax) const {
    if (!includeAll && !info_.isSpecified()) return std::string();
    std::string name = formatKeyword(mode, info_.getSpelling(), findValueName(self().getNameTable(), syntax, -1));
    return joinNameAndValue(info_.isSpecified() ? "" : kNotSpecifiedMark, name, value, syntax);
  }

  // The setting that stands for the option in a regeneration at level 3;
  // null when the option does not exist for the collector's component.
  const T* regeneratedSetting(const OptionTextCollector& collector) const {
    if (!appliesToStep(self(), collector.getContextWord1(), collector.getContextWord2())) return nullptr;
    return selectApplicableSetting(self(), collector.getContextWord2(), 3);
  }

 protected:
  // Settings at levels 3 and 5 are kept unless forced.
  static bool keepsSetting(const T& source, bool forced) {
    std::uint32_t level = source.getInfo().getLevel();
    return !forced && (level == 3 || level == 5);
  }

  void pushHistory(const T& source) { history_.push(std::make_unique<T>(source)); }

  // A setting at level 3 or 5 is the user's own; any other level leaves the
  // specified flag as the source had it.
  void storeLevel(const T& source, std::uint32_t level, std::uint32_t target) {
    info_.setSpecified(level == 3 || level == 5 ? true : source.getInfo().isSpecified());
    info_.setLevel(level);
    info_.setTarget(target);
  }

  T& self() { return static_cast<T&>(*this); }
  const T& self() const { return static_cast<const T&>(*this); }

 private:
  OptionHistory<T> history_;
  OptionInfo info_;
  OptionPath path_;
  const KeywordEntry* table_;
};

}}}
