// The record of a keyword whose only content is that it was given.
#pragma once
#include <string>
#include "ContextAccess.h"
#include "Keywords.h"
#include "OptionRecord.h"

namespace VelmorCompilers { namespace OptionProcessors { namespace Version6 {

template <class T>
class KeywordOption : public OptionRecord<T> {
 public:
  KeywordOption(const KeywordEntry* table, bool subOption) : OptionRecord<T>(table, subOption, false, false) {}
  KeywordOption(const KeywordOption& other) = default;

  // Given means given by the user: level 3 whatever the pass's level; what
  // follows the keyword stays for the caller.
  bool process(const char*& cursor, const T& source, int argc, char** argv, int& index) {
    const char* start = cursor;
    if (matchKeyword(this->getTable(), cursor) == nullptr) return false;
    this->pushHistory(source);
    this->getInfo().setSpecified(true);
    this->getInfo().setLevel(3);
    this->getInfo().setSpelling(std::string(start, cursor));
    this->getInfo().setSyntaxKind(contextSyntax());
    return true;
  }
};

}}}
