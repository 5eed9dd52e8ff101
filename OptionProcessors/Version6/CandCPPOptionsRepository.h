// The repository of the framework's own options (-qlistfmt, -qoptfile).
// not yet built: no option is recognised and every getter answers false.
#pragma once
#include <deque>
#include <string>
#include <utility>

namespace VelmorCompilers { namespace OptionProcessors { namespace Version6 {

// Sub-option words a group did not know, with the group text as typed.
typedef std::deque<std::pair<std::string, std::string>> DeferredWords;

class ListfmtOption {
 public:
  bool parse(DeferredWords& deferredWords, const char*& cursor, int argc, char** argv, int& index) {
    return false;
  }
};

class OptionsFileOption {
 public:
  bool parse(const char*& cursor, int argc, char** argv, int& index) { return false; }
};

class CandCPPOptionsRepository {
 public:
  void beforeAccess() {}
  ListfmtOption& getListfmt() { return listfmt_; }
  OptionsFileOption& getOptionsFile() { return optfile_; }
  bool getHtmlTransforms() const { return false; }
  bool getHtmlData() const { return false; }
  bool getHtmlPdf() const { return false; }
  bool getHtmlInlines() const { return false; }
  bool getXmlTransforms() const { return false; }
  bool getXmlData() const { return false; }
  bool getXmlPdf() const { return false; }
  bool getXmlInlines() const { return false; }

 private:
  ListfmtOption listfmt_;
  OptionsFileOption optfile_;
};

}}}
