// The record of an option with one of a set of keyword values.
#pragma once
#include <string>
#include "Keywords.h"
#include "OptionRecord.h"

namespace VelmorCompilers { namespace OptionProcessors { namespace Version6 {

template <class T>
class EnumOption : public OptionRecord<T> {
 public:
  // The record's keyword table is the table of the values.
  EnumOption(std::uint32_t valueId, const KeywordEntry* nameTable, const KeywordEntry* valueTable, bool subOption)
      : OptionRecord<T>(valueTable, subOption, false, false), nameTable_(nameTable), valueId_(valueId) {}
  EnumOption(const EnumOption& other) = default;

  std::uint32_t getValue() const { return valueId_; }
  const char* getValueName() const { return valueName_; }
  const KeywordEntry* getNameTable() const { return nameTable_; }
  const KeywordEntry* getValueTable() const { return this->getTable(); }

  void setValue(std::uint32_t valueId, const T& source, std::uint32_t level, std::uint32_t target, bool forced) {
    if (this->keepsSetting(source, forced)) return;
    this->pushHistory(source);
    valueId_ = valueId;
    this->storeLevel(source, level, target);
    this->getInfo().setValueText("");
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
