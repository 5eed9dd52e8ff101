// The xml and html groups of -qlistfmt: an on/off option holding the nine
// members of its report.
#pragma once
#include <cstdio>
#include <list>
#include <string>
#include <utility>
#include "GroupMemberOptions.h"

namespace VelmorCompilers { namespace OptionProcessors { namespace Version6 {

// Each group's canonical name and the label of its dump line.
struct ReportGroupRow {
  const char* name;
  const char* label;
};
extern const ReportGroupRow ReportGroupRows[ReportGroupCount];

// Sub-option words a group did not know, with the group text as typed; a
// list, which allocates nothing while empty (most command lines queue none).
typedef std::list<std::pair<std::string, std::string>> DeferredWords;

// Sets the path of a group: listfmt of the current repository, then the
// group.
void setGroupPath(OptionPath& path, OptionInfo& group);

// What a group writes for its all and none members.
const char kAllText[] = "ALL";
const char kNoneText[] = "NONE";

template <unsigned Group>
class ReportGroupOption : public BooleanOption<ReportGroupOption<Group>> {
 public:
  ReportGroupOption() : BooleanOption<ReportGroupOption>(false, GroupKeywords[Group], true) {
    setGroupPath(this->getPath(), this->getInfo());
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

  // The group keyword, alone, before ":" or with its list of members after
  // "="; member words it does not know are queued for the listfmt level.
  bool parse(DeferredWords& deferredWords, const char*& cursor, int argc, char** argv, int& index) {
    const char* start = cursor;
    if (!this->process(cursor, *this, argc, argv, index)) return false;
    const std::string groupText(start, cursor);
    SyntaxType syntax = contextSyntax();
    this->getInfo().setSpelling(groupText);
    this->getInfo().setSyntaxKind(syntax);
    if (validDelimiter(*cursor, syntax, EndOfValue)) {
      if (this->getValue()) {
        switchContents(true, [](const OptionInfo& info) { return info.getLevel(); });
        this->getInfo().setExtraText(groupText);
      }
      return true;
    }
    if (validDelimiter(*cursor, syntax, ValueSeparator)) {
      ++cursor;
      return true;
    }
    if (!validDelimiter(*cursor, syntax, StartOfValue)) {
      reportOptionError(&MainCLP::OptionsErrorHandler::invalidOptionSyntax, groupText.c_str());
      return true;
    }
    ++cursor;
    for (;;) {
      if (*cursor == '\0') return true;
      while (*cursor == ' ') ++cursor;
      GroupMember taken = offerMembers(cursor, argc, argv, index);
      if (taken < All) {
        all_.getInfo().setSpecified(false);
        none_.getInfo().setSpecified(false);
      } else if (taken == All || taken == None) {
        std::uint32_t level = contextLevel();
        switchContents(taken == All, [level](const OptionInfo&) { return level; });
        (taken == All ? none_.getInfo() : all_.getInfo()).setSpecified(false);
      } else {
        const char* wordStart = cursor;
        skipValue(cursor);
        std::string word(wordStart, cursor);
        if (syntax == PlainWordSyntax) {
          // NAME(...) keeps its closing bracket.
          if (validDelimiter(*cursor, syntax, EndOfValue) && word.find('(') != std::string::npos) word += *cursor++;
          reportOptionError(&MainCLP::OptionsErrorHandler::unrecognizedSuboption, groupText.c_str(), word.c_str());
        } else {
          deferredWords.emplace_back(word, groupText);
        }
      }
      if (*cursor == '\0') return true;
      if (validDelimiter(*cursor, syntax, EndOfValue)) {
        ++cursor;
        return true;
      }
      if (validDelimiter(*cursor, syntax, ValueSeparator)) ++cursor;
    }
  }

  // The header, then all or none alone when specified, else the texts of
  // the members in member order.
  void getListingText(bool includeAll, unsigned mode, std::string& out, SyntaxType syntax) const {
    out.clear();
    if (!includeAll && !this->getInfo().isSpecified()) return;
    this->listingText(includeAll, mode, out, syntax);
    std::vector<std::string> parts;
    if (all_.getInfo().isSpecified()) {
      parts.push_back(formatKeyword(mode, all_.getInfo().getSpelling(), kAllText));
    } else if (none_.getInfo().isSpecified()) {
      parts.push_back(formatKeyword(mode, none_.getInfo().getSpelling(), kNoneText));
    } else {
      forEachValuedMember([&](const auto& member) {
        parts.emplace_back();
        member.getListingText(includeAll, mode, parts.back(), syntax);
      });
    }
    appendListParts(out, parts, syntax);
  }

  // The members' words go into a child; the group turns them into one text
  // per level.
  void collectOptionText(OptionTextCollector& collector) const {
    OptionTextCollector child(collector);
    forEachValuedMember([&child](const auto& member) { member.emitOptionText(child, 2); });
    emitOptionText(collector, child, 1);
  }

  void emitOptionText(OptionTextCollector& collector, const OptionTextCollector& child, unsigned mode) const {
    if (!appliesToStep(*this, collector.getContextWord1(), collector.getContextWord2())) return;
    for (std::uint32_t level : kRegeneratedLevels) {
      const ReportGroupOption* setting = selectApplicableSetting(*this, collector.getContextWord2(), level);
      const OptionInfo& info = setting->getInfo();
      std::string header = info.getSpelling();
      if (header.empty()) header = std::string(setting->getValue() ? "" : kNegativePrefix) + info.getName();
      if (mode == 0) header = optionPrefix(info.getSyntaxKind()) + header;
      std::string text = formatListValue(child.texts(level), header, info.getLevel() == level);
      if (!text.empty()) collector.add(level, text);
    }
  }

  void dump() const {
    if (this->getInfo().isSpecified()) {
      std::printf("%s%s\n", ReportGroupRows[Group].label, this->getValue() ? "true" : "false");
      std::fflush(stdout);
    }
    forEachValuedMember([](const auto& member) { member.dump(); });
  }

 private:
  // The members with a value of their own (all but all and none), in member
  // order.
  template <class Visit>
  void forEachValuedMember(Visit visit) const {
    visit(transforms_);
    visit(inlines_);
    visit(data_);
    visit(pdf_);
    visit(filename_);
    visit(stylesheet_);
    visit(version_);
  }

  // The first member that takes the text; GroupMemberCount when none does.
  GroupMember offerMembers(const char*& cursor, int argc, char** argv, int& index) {
    if (transforms_.parse(cursor, argc, argv, index)) return Transforms;
    if (inlines_.parse(cursor, argc, argv, index)) return Inlines;
    if (data_.parse(cursor, argc, argv, index)) return Data;
    if (pdf_.parse(cursor, argc, argv, index)) return Pdf;
    if (filename_.parse(cursor, argc, argv, index)) return Filename;
    if (stylesheet_.parse(cursor, argc, argv, index)) return Stylesheet;
    if (version_.parse(cursor, argc, argv, index)) return Version;
    if (all_.parse(cursor, argc, argv, index)) return All;
    if (none_.parse(cursor, argc, argv, index)) return None;
    return GroupMemberCount;
  }

  // Sets the four report contents, forced, with target 0, each at the level
  // levelOf gives for it.
  template <class LevelOf>
  void switchContents(bool value, LevelOf levelOf) {
    transforms_.assign(value, true, levelOf(transforms_.getInfo()), 0);
    inlines_.assign(value, true, levelOf(inlines_.getInfo()), 0);
    data_.assign(value, true, levelOf(data_.getInfo()), 0);
    pdf_.assign(value, true, levelOf(pdf_.getInfo()), 0);
  }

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
