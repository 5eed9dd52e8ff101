// The repository of the framework's own options (-qlistfmt, -qoptfile).
#pragma once

namespace VelmorCompilers { namespace OptionProcessors { namespace Version6 {

class CandCPPOptionsRepository {
 public:
  void beforeAccess() {}
  bool getHtmlTransforms() const { return false; }
  bool getHtmlData() const { return false; }
  bool getHtmlPdf() const { return false; }
  bool getHtmlInlines() const { return false; }
  bool getXmlTransforms() const { return false; }
  bool getXmlData() const { return false; }
  bool getXmlPdf() const { return false; }
  bool getXmlInlines() const { return false; }
};

}}}
