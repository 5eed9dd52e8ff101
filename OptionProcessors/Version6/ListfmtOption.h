// -qlistfmt: the container of the xml and html groups.
#pragma once
#include <deque>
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

  bool parse(std::deque<std::pair<std::string, std::string>>& deferredWords, const char*& cursor, int argc,
             char** argv, int& index) {
    return false;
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
