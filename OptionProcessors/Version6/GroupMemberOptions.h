// The nine members of the xml and html groups: one class template per
// record kind, instantiated once per group and member.
#pragma once
#include <cstdio>
#include <string>
#include <vector>
#include "Interface/BooleanOption.h"
#include "Interface/EnumOption.h"
#include "Interface/KeywordOption.h"
#include "Interface/StringListOption.h"
#include "OptionKeywordTables.h"

namespace VelmorCompilers { namespace OptionProcessors { namespace Version6 {

// Each member's canonical name and the label of its dump line, by group.
struct GroupMemberRow {
  const char* name;
  // Indexed by the Group argument of the templates below, so a member can print under another
  // label in each group while its name is common to both.
  const char* label[ReportGroupCount];
};
extern const GroupMemberRow GroupMemberRows[GroupMemberCount];

// Sets the path of a member: listfmt and the group of the current
// repository, then the member.
void setMemberPath(OptionPath& path, OptionInfo& member, unsigned group);

// Takes the path and the info out of the record and hands them to the three-argument overload. The
// constructors below call it with *this from their bodies, when the base that holds both is
// already built.
template <class Record>
void setMemberPath(Record& record, unsigned group) {
  setMemberPath(record.getPath(), record.getInfo(), group);
}

// The on/off members. The class passes itself to its base, so that sources and regenerated
// settings have this exact type. Group and Member select the keyword table and the dump label,
// while parsing and listing are left to the base.
template <unsigned Group, unsigned Member>
class ContentOption : public BooleanOption<ContentOption<Group, Member>> {
 public:
  // The initial false goes in through the base constructor and not through setValue, so it pushes
  // no history and stores no level.
  ContentOption() : BooleanOption<ContentOption>(false, MemberKeywords[Group][Member], true) {
    setMemberPath(*this, Group);
    this->getInfo().setName(GroupMemberRows[Member].name);
  }
  ContentOption(const ContentOption& other) = default;

  bool parse(const char*& cursor, int argc, char** argv, int& index) {
    // The final true selects the six-argument process, which also keeps the spelling, and it
    // permits the negative form: "nodata" sets false. Without that argument the call would still
    // compile, but would use the short form. The record serves as its own source.
    return this->process(cursor, *this, argc, argv, index, true);
  }

  void getListingText(bool includeAll, unsigned mode, std::string& out, SyntaxType syntax) const {
    this->listingText(includeAll, mode, out, syntax);
  }

  void dump() const {
    if (!this->getInfo().isSpecified()) return;
    std::printf("%s%s\n", GroupMemberRows[Member].label[Group], this->getValue() ? "true" : "false");
    std::fflush(stdout);
  }
};

template <unsigned Group, unsigned Member>
class TextOption : public StringListOption<TextOption<Group, Member>> {
 public:
  TextOption() : StringListOption<TextOption>("", ListModeLast, MemberKeywords[Group][Member], true, false, false) {
    setMemberPath(*this, Group);
    this->getInfo().setName(GroupMemberRows[Member].name);
  }
  TextOption(const TextOption& other) = default;

  bool parse(const char*& cursor, int argc, char** argv, int& index) {
    return this->process(false, ValueCaseKept, cursor, argc, argv, index, *this);
  }

  void getListingText(bool includeAll, unsigned mode, std::string& out, SyntaxType syntax) const {
    this->listingText(includeAll, mode, out, syntax);
  }

  // Passes the whole record along with the label; unlike the other dumps, this one makes no
  // isSpecified test of its own.
  void dump() const { this->dumpValue(*this, GroupMemberRows[Member].label[Group]); }
};

template <unsigned Group>
class VersionMemberOption : public EnumOption<VersionMemberOption<Group>> {
 public:
  // Value id 0 is the id of the "v1.0" row, so an option that was not given still has a value to
  // list. The name table depends on the group, the value table does not.
  VersionMemberOption()
      : EnumOption<VersionMemberOption>(0, MemberKeywords[Group][Version], VersionValueKeywords, true) {
    setMemberPath(*this, Group);
    this->getInfo().setName(GroupMemberRows[Version].name);
  }
  VersionMemberOption(const VersionMemberOption& other) = default;

  bool parse(const char*& cursor, int argc, char** argv, int& index) {
    return this->process(cursor, *this, argc, argv, index);
  }

  void getListingText(bool includeAll, unsigned mode, std::string& out, SyntaxType syntax) const {
    this->listingText(includeAll, mode, out, syntax);
  }

  void dump() const {
    if (!this->getInfo().isSpecified()) return;
    // findValueName answers an empty string and not null when no row is valid in the current pass,
    // so the second %s has a string to print in that case too.
    std::printf("%s%d -- %s -- \n", GroupMemberRows[Version].label[Group], static_cast<int>(this->getValue()),
                findValueName(this->getValueTable(), PlainWordSyntax, static_cast<int>(this->getValue())));
    std::fflush(stdout);
  }
};

// all and none: no path, no dump.
template <unsigned Group, unsigned Member>
class KeywordMemberOption : public KeywordOption<KeywordMemberOption<Group, Member>> {
 public:
  // The name is set although there is no path.
  KeywordMemberOption() : KeywordOption<KeywordMemberOption>(MemberKeywords[Group][Member], true) {
    this->getInfo().setName(GroupMemberRows[Member].name);
  }
  KeywordMemberOption(const KeywordMemberOption& other) = default;

  bool parse(const char*& cursor, int argc, char** argv, int& index) {
    // Takes no "no" prefix and leaves the cursor right behind the keyword, so a delimiter that
    // follows is still the caller's to handle.
    return this->process(cursor, *this, argc, argv, index);
  }
};

// Each typedef is a type of its own, because Group is a template argument: an xml setting can't be
// passed as the source of an html one.
typedef ContentOption<XmlGroup, Transforms> TransformsOption;
typedef ContentOption<XmlGroup, Inlines> InlinesOption;
typedef ContentOption<XmlGroup, Data> DataOption;
typedef ContentOption<XmlGroup, Pdf> PDFOption;
typedef TextOption<XmlGroup, Filename> FilenameOption;
typedef TextOption<XmlGroup, Stylesheet> StylesheetOption;
typedef VersionMemberOption<XmlGroup> VersionOption;
typedef KeywordMemberOption<XmlGroup, All> AllOption;
typedef KeywordMemberOption<XmlGroup, None> NoneOption;
typedef ContentOption<HtmlGroup, Transforms> HtmlTransformsOption;
typedef ContentOption<HtmlGroup, Inlines> HtmlInlinesOption;
typedef ContentOption<HtmlGroup, Data> HtmlDataOption;
typedef ContentOption<HtmlGroup, Pdf> HtmlPDFOption;
typedef TextOption<HtmlGroup, Filename> HtmlFilenameOption;
typedef TextOption<HtmlGroup, Stylesheet> HtmlStylesheetOption;
typedef VersionMemberOption<HtmlGroup> HtmlVersionOption;
typedef KeywordMemberOption<HtmlGroup, All> HtmlAllOption;
typedef KeywordMemberOption<HtmlGroup, None> HtmlNoneOption;

}}}
