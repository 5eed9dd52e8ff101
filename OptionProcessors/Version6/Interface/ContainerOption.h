// The record of an option whose content is its sub-option groups; it keeps
// no history.
#pragma once
#include "OptionRecord.h"

namespace VelmorCompilers { namespace OptionProcessors { namespace Version6 {

template <class T>
class ContainerOption : public OptionRecord<T> {
 public:
  ContainerOption(bool subOption, const KeywordEntry* table) : OptionRecord<T>(table, subOption, false, false) {}
  ContainerOption(const ContainerOption& other) = default;

  void setValue(const T& source, std::uint32_t level, std::uint32_t target, bool forced) {
    if (this->keepsSetting(source, forced)) return;
    this->storeLevel(source, level, target);
  }
};

}}}
