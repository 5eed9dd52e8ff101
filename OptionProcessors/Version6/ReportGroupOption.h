// The xml and html groups of -qlistfmt: an on/off option holding the nine
// members of its report.
#pragma once
#include <iostream>
#include "GroupMemberOptions.h"

namespace VelmorCompilers { namespace OptionProcessors { namespace Version6 {

// Each group's canonical name and the label of its dump line.
struct ReportGroupRow {
  const char* name;
  const char* label;
};
extern const ReportGroupRow ReportGroupRows[ReportGroupCount];

// [listfmt] of the current repository.
std::vector<OptionInfo*> listfmtPath();

template <unsigned Group>
class ReportGroupOption : public BooleanOption<ReportGroupOption<Group>> {
 public:
  ReportGroupOption() : BooleanOption<ReportGroupOption>(false, GroupKeywords[Group], true) {
    std::vector<OptionInfo*> path = listfmtPath();
    path.push_back(&this->getInfo());
    this->getPath().set(path);
    this->getInfo().setName(ReportGroupRows[Group].name);
  }
  // A history copy holds the group's own setting; its members start afresh,
  // each member keeping a history of its own.
  ReportGroupOption(const ReportGroupOption& other) : BooleanOption<ReportGroupOption>(other) {}

  ContentOption<Group, Transforms>& getTransforms() { return transforms_; }
  ContentOption<Group, Inlines>& getInlines() { return inlines_; }
  ContentOption<Group, Data>& getData() { return data_; }
  ContentOption<Group, Pdf>& getPdf() { return pdf_; }
  TextOption<Group, Filename>& getFilename() { return filename_; }
  TextOption<Group, Stylesheet>& getStylesheet() { return stylesheet_; }
  VersionMemberOption<Group>& getVersion() { return version_; }
  KeywordMemberOption<Group, All>& getAll() { return all_; }
  KeywordMemberOption<Group, None>& getNone() { return none_; }
  const ContentOption<Group, Transforms>& getTransforms() const { return transforms_; }
  const ContentOption<Group, Inlines>& getInlines() const { return inlines_; }
  const ContentOption<Group, Data>& getData() const { return data_; }
  const ContentOption<Group, Pdf>& getPdf() const { return pdf_; }
  const TextOption<Group, Filename>& getFilename() const { return filename_; }
  const TextOption<Group, Stylesheet>& getStylesheet() const { return stylesheet_; }
  const VersionMemberOption<Group>& getVersion() const { return version_; }
  const KeywordMemberOption<Group, All>& getAll() const { return all_; }
  const KeywordMemberOption<Group, None>& getNone() const { return none_; }

  void dump() const {
    if (this->getInfo().isSpecified()) {
      std::cout << ReportGroupRows[Group].label << (this->getValue() ? "true" : "false") << std::endl;
    }
    transforms_.dump();
    inlines_.dump();
    data_.dump();
    pdf_.dump();
    filename_.dump();
    stylesheet_.dump();
    version_.dump();
  }

 private:
  ContentOption<Group, Transforms> transforms_;
  ContentOption<Group, Inlines> inlines_;
  ContentOption<Group, Data> data_;
  ContentOption<Group, Pdf> pdf_;
  TextOption<Group, Filename> filename_;
  TextOption<Group, Stylesheet> stylesheet_;
  VersionMemberOption<Group> version_;
  KeywordMemberOption<Group, All> all_;
  KeywordMemberOption<Group, None> none_;
};

typedef ReportGroupOption<XmlGroup> XMLOption;
typedef ReportGroupOption<HtmlGroup> HTMLOption;

}}}
