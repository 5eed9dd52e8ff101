// -qoptfile: the names of options files, every one kept.
#pragma once
#include "Interface/StringListOption.h"
#include "OptionKeywordTables.h"

namespace VelmorCompilers { namespace OptionProcessors { namespace Version6 {

// Holds no members of its own: parsing, storing and listing are all done by the base.
class OptionsFileOption : public StringListOption<OptionsFileOption> {
 public:
  OptionsFileOption() : StringListOption<OptionsFileOption>("", ListModeAppend, OptfileKeywords, false, false, true) {
    // The path is this option's info alone; the xml and html groups have listfmt before theirs.
    getPath().set({&getInfo()});
    getInfo().setName("optfile");
  }
  OptionsFileOption(const OptionsFileOption& other) = default;

  bool parse(const char*& cursor, int argc, char** argv, int& index) {
    return process(false, ValueCaseKept, cursor, argc, argv, index, *this);
  }

  void getListingText(bool includeAll, unsigned mode, std::string& out, SyntaxType syntax) const {
    // Does not test isSpecified first, as the groups do; listingText decides what out receives.
    listingText(includeAll, mode, out, syntax);
  }

  void dump() const { dumpValue(*this, "OptionsFileOption"); }
};

}}}
