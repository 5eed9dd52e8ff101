// -qlistfmt: the container of the xml and html groups.
#pragma once
#include <string>
#include <utility>
#include "Interface/ContainerOption.h"
#include "ReportGroupOption.h"

namespace VelmorCompilers { namespace OptionProcessors { namespace Version6 {

class ListfmtOption : public ContainerOption<ListfmtOption> {
 public:
  ListfmtOption() : ContainerOption<ListfmtOption>(false, ListfmtKeywords) {
    getPath().set({&getInfo()});
    getInfo().setName("listfmt");
  }
  ListfmtOption(const ListfmtOption& other) = delete;

  XMLOption& getXml() { return xml_; }
  HTMLOption& getHtml() { return html_; }
  const XMLOption& getXml() const { return xml_; }
  const HTMLOption& getHtml() const { return html_; }

  // "listfmt=" and a list of group items; the words a group queued are
  // parsed here after the argument's own text, each as a group item.
  bool parse(DeferredWords& deferredWords, const char*& cursor, int argc, char** argv, int& index) {
    if (!process(cursor, *this, argc, argv, index)) return false;
    const std::string optionText = getInfo().getSpelling();
    SyntaxType syntax = contextSyntax();
    getInfo().setSyntaxKind(syntax);
    if (validDelimiter(*cursor, syntax, EndOfValue) || !validDelimiter(*cursor, syntax, StartOfValue)) {
      reportOptionError(&MainCLP::OptionsErrorHandler::invalidOptionSyntax, optionText.c_str());
      return true;
    }
    ++cursor;
    std::pair<std::string, std::string> held;
    bool fromQueue = false;
    for (;;) {
      if (*cursor == '\0') {
        // An empty queued word has nothing to report.
        while (!deferredWords.empty() && deferredWords.front().first.empty()) deferredWords.pop_front();
        if (deferredWords.empty()) return true;
        held = deferredWords.front();
        deferredWords.pop_front();
        cursor = held.first.c_str();
        fromQueue = true;
      }
      while (*cursor == ' ') ++cursor;
      if (*cursor != '\0' && !xml_.parse(deferredWords, cursor, argc, argv, index) &&
          !html_.parse(deferredWords, cursor, argc, argv, index)) {
        const char* wordStart = cursor;
        skipValue(cursor);
        reportOptionError(&MainCLP::OptionsErrorHandler::unrecognizedSuboption,
                          (fromQueue ? held.second : optionText).c_str(), std::string(wordStart, cursor).c_str());
      }
      if (*cursor != '\0' && validDelimiter(*cursor, syntax, EndOfValue)) {
        // The argument's text ends here; what follows is not listfmt's.
        cursor += std::char_traits<char>::length(cursor);
      } else if (*cursor != '\0' && validDelimiter(*cursor, syntax, ValueSeparator)) {
        ++cursor;
      }
    }
  }

  // listfmt, then the texts of the two groups; the text the listing
  // reports are given.
  void getListingText(bool includeAll, unsigned mode, std::string& out, SyntaxType syntax) const {
    out.clear();
    if (!includeAll && !getInfo().isSpecified()) return;
    listingText(includeAll, mode, out, syntax);
    std::vector<std::string> parts(2);
    xml_.getListingText(includeAll, mode, parts[0], syntax);
    html_.getListingText(includeAll, mode, parts[1], syntax);
    appendListParts(out, parts, syntax);
  }

  void collectOptionText(OptionTextCollector& collector) const {
    OptionTextCollector child(collector);
    xml_.collectOptionText(child);
    html_.collectOptionText(child);
    emitOptionText(collector, child, 0);
  }

  // All listfmt settings of one level become one word.
  void emitOptionText(OptionTextCollector& collector, const OptionTextCollector& child, unsigned mode) const {
    if (!appliesToStep(*this, collector.getContextWord1(), collector.getContextWord2())) return;
    std::string header = getInfo().getSpelling();
    if (header.empty()) header = getInfo().getName();
    if (mode == 0) header = optionPrefix(getInfo().getSyntaxKind()) + header;
    for (std::uint32_t level : kRegeneratedLevels) {
      std::string text = formatListValue(child.texts(level), header, false);
      if (!text.empty()) collector.add(level, text);
    }
  }

  void dump() const {
    xml_.dump();
    html_.dump();
  }

 private:
  XMLOption xml_;
  HTMLOption html_;
};

}}}
