// One transformation report of the lister: what its client sent (the
// listing texts of the options, the command line, the stylesheet with LANG,
// every remote call with its arguments), written when the report closes as
// an XML document at the report's file name and, when asked, as HTML beside
// it, made from the XML by the lister's own stylesheet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lister_protocol.h"

// Where the lister finds its stylesheet and whether it makes HTML, from its
// command line.
struct ReportSettings {
  std::string transformPath;  // the stylesheet directory, ending in "/"
  bool generateHtml = false;
};

extern const char* const kDefaultStylesheet;  // "zqlisting.xsl"

// The text as XML character data or attribute value: markup characters as
// references, bytes that are no UTF-8 character of XML as U+FFFD.
std::string xmlEscape(const std::string& text);

// The HTML report's name: the XML name with its suffix "html".
std::string htmlReportName(const std::string& xmlName);

class ReportDocument : public ListerPeer::Report {
 public:
  ReportDocument(std::uint32_t id, const ListerPeer::CreateRequest& request, const ReportSettings& settings);
  void listingOptions(const std::string& all, const std::string& given) override;
  void remoteCall(std::uint32_t function, const std::vector<ListerPeer::Argument>& arguments) override;
  std::uint32_t baseId(std::uint32_t function) override;
  std::uint32_t lookup(std::uint32_t function, const std::vector<ListerPeer::Argument>& key) override;
  void listingFormat(std::string* first, std::string* second) override;
  void close() override;

  std::string xml() const;

 private:
  struct Call {
    std::uint32_t function;
    std::vector<ListerPeer::Argument> arguments;
  };
  std::uint32_t id_;
  ListerPeer::CreateRequest request_;
  const ReportSettings& settings_;
  std::string allOptions_, givenOptions_;
  std::string commandLine_, stylesheet_, language_;
  bool styled_ = false;
  std::vector<Call> calls_;
  bool written_ = false;
};
