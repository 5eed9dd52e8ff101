// The record of an option whose content is its sub-option groups; it keeps
// no history.
#pragma once
#include <string>
#include "ContextAccess.h"
#include "Keywords.h"
#include "ListingText.h"
#include "OptionRecord.h"

namespace VelmorCompilers { namespace OptionProcessors { namespace Version6 {

template <class T>
class ContainerOption : public OptionRecord<T> {
 public:
  ContainerOption(bool subOption, const KeywordEntry* table) : OptionRecord<T>(table, subOption, false, false) {}
  ContainerOption(const ContainerOption& other) = default;

  bool process(const char*& cursor, const T& source, int argc, char** argv, int& index) {
    const char* start = cursor;
    if (matchKeyword(this->getTable(), cursor) == nullptr) return false;
    this->getInfo().setSpelling(std::string(start, cursor));
    setValue(source, contextLevel(), contextTarget(), true);
    return true;
  }

  // [*]keyword, always in the case of the mode. Leaves out as it is when
  // nothing is to be written.
  void listingText(bool includeAll, unsigned mode, std::string& out, SyntaxType syntax) const {
    const OptionInfo& info = this->getInfo();
    if (!includeAll && !info.isSpecified()) return;
    out = std::string(info.isSpecified() ? "" : kNotSpecifiedMark) + findValueName(this->getTable(), syntax, -1);
    out = formatKeyword(mode, "", out);
  }

  void setValue(const T& source, std::uint32_t level, std::uint32_t target, bool forced) {
    if (this->keepsSetting(source, forced)) return;
    this->storeLevel(source, level, target);
  }
};

}}}
