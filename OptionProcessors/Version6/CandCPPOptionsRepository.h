// The repository of the framework's own options: -qlistfmt with its xml and
// html groups, and -qoptfile. The driver reads it after the processor ran.
#pragma once
#include <string>
#include <vector>
#include "ListfmtOption.h"
#include "OptionsFileOption.h"

namespace VelmorCompilers { namespace OptionProcessors { namespace Version6 {

class CandCPPOptionsRepository;
// The repository constructed last; null until the first one, and again
// once that one is destroyed.
extern CandCPPOptionsRepository* currentRepository;
void setCurrentRepository(CandCPPOptionsRepository* repository);

// Makes the repository current before any of its options is built: the
// options name their enclosing options through it.
struct CurrentRepositoryRegistration {
  explicit CurrentRepositoryRegistration(CandCPPOptionsRepository* repository) { setCurrentRepository(repository); }
};

class CandCPPOptionsRepository : private CurrentRepositoryRegistration {
 public:
  CandCPPOptionsRepository() : CurrentRepositoryRegistration(this) {}
  // Group copies made later name their enclosing options through the
  // pointer; it must not outlive the repository.
  ~CandCPPOptionsRepository() {
    if (currentRepository == this) currentRepository = nullptr;
  }
  CandCPPOptionsRepository(const CandCPPOptionsRepository&) = delete;
  CandCPPOptionsRepository& operator=(const CandCPPOptionsRepository&) = delete;

  void beforeAccess() {}

  ListfmtOption& getListfmt() { return listfmt_; }
  OptionsFileOption& getOptionsFile() { return optfile_; }
  XMLOption& getXml() { return listfmt_.getXml(); }
  HTMLOption& getHtml() { return listfmt_.getHtml(); }
  TransformsOption& getXmlTransforms() { return getXml().getTransforms(); }
  InlinesOption& getXmlInlines() { return getXml().getInlines(); }
  DataOption& getXmlData() { return getXml().getData(); }
  PDFOption& getXmlPdf() { return getXml().getPdf(); }
  FilenameOption& getXmlFilename() { return getXml().getFilename(); }
  StylesheetOption& getXmlStylesheet() { return getXml().getStylesheet(); }
  HtmlTransformsOption& getHtmlTransforms() { return getHtml().getTransforms(); }
  HtmlInlinesOption& getHtmlInlines() { return getHtml().getInlines(); }
  HtmlDataOption& getHtmlData() { return getHtml().getData(); }
  HtmlPDFOption& getHtmlPdf() { return getHtml().getPdf(); }
  HtmlFilenameOption& getHtmlFilename() { return getHtml().getFilename(); }
  HtmlStylesheetOption& getHtmlStylesheet() { return getHtml().getStylesheet(); }

  // The words that reproduce the settings for one component, each level
  // opened by its level marker.
  std::vector<std::string> generateOptionText(std::uint32_t contextWord1, std::uint32_t contextWord2) const {
    OptionTextCollector collector(contextWord1, contextWord2);
    collectOptionText(collector);
    return collector.flattenWithLevelMarkers();
  }

  void collectOptionText(OptionTextCollector& collector) const {
    listfmt_.collectOptionText(collector);
    optfile_.emitOptionText(collector, 0);
  }

  // Appends the non-empty listing texts of listfmt and optfile that apply
  // to the latest pass's component.
  void collectListingTexts(bool includeAll, unsigned mode, std::vector<std::string>& texts, SyntaxType syntax) const;

  void dump() const {
    listfmt_.dump();
    optfile_.dump();
  }

 private:
  ListfmtOption listfmt_;
  OptionsFileOption optfile_;
};

}}}
