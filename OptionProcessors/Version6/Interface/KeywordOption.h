// The record of a keyword whose only content is that it was given.
#pragma once
#include "OptionRecord.h"

namespace VelmorCompilers { namespace OptionProcessors { namespace Version6 {

template <class T>
class KeywordOption : public OptionRecord<T> {
 public:
  KeywordOption(const KeywordEntry* table, bool subOption) : OptionRecord<T>(table, subOption, false, false) {}
  KeywordOption(const KeywordOption& other) = default;
};

}}}
