// The record of an on/off option, negated by "no".
#pragma once
#include "OptionRecord.h"

namespace VelmorCompilers { namespace OptionProcessors { namespace Version6 {

template <class T>
class BooleanOption : public OptionRecord<T> {
 public:
  BooleanOption(bool value, const KeywordEntry* table, bool subOption)
      : OptionRecord<T>(table, subOption, false, false), value_(value) {}
  BooleanOption(const BooleanOption& other) = default;

  bool getValue() const { return value_; }

  void setValue(bool value, const T& source, std::uint32_t level, std::uint32_t target, bool forced) {
    if (this->keepsSetting(source, forced)) return;
    this->pushHistory(source);
    value_ = value;
    this->storeLevel(source, level, target);
    this->getInfo().setSpelling("");
  }

  void assign(bool value, bool forced, std::uint32_t level, std::uint32_t target) {
    setValue(value, this->self(), level, target, forced);
  }

 private:
  bool value_;
};

}}}
