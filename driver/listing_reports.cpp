// The listing-report objects.
#include "listing_reports.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "ListerState.h"
#include "TransformationReport.h"
#include "interrupt_waits.h"
#include "messages.h"
#include "option_framework.h"
#include "run_locale.h"
#include "support.h"

using VelmorCompilers::Listers::TransformationReport;
using VelmorCompilers::Listers::endLostLister;
using VelmorCompilers::Listers::listerExchangeUnderWay;
using VelmorCompilers::Listers::listerLost;
using VelmorCompilers::Listers::loseLister;
using VelmorCompilers::Listers::sayReportsNotMade;
using VelmorCompilers::OptionProcessors::Version6::CandCPPOptionsRepository;
using VelmorCompilers::OptionProcessors::Version6::QOptionSyntax;

const char kLinkReportUnit[] = "a";

namespace {
const char kNoListerName[] = "The lister named no socket";
// The longest the exit routine waits for the lister to stop.
const int kStopSeconds = 5;
}

ListerProcess* listerProcess = nullptr;
ListerConnection* listerConnection = nullptr;

bool connectToLister(const char* name) {
  if (*name == '\0' && !listerLost()) sayReportsNotMade(kNoListerName);
  try {
    listerConnection = new ListerConnection(name);
  } catch (VelmorCompilers::Sockets::Socket::SocketError* error) {
    reportSocketError(error);
    return false;
  }
  return true;
}

void reportSocketError(VelmorCompilers::Sockets::Socket::SocketError* error) {
  std::fprintf(stderr, "%s: %s\n", commandName, error->getMessage());
  std::fflush(stderr);
  delete error;
}

void stopLister() {
  // A lister stopped in the middle of a request cannot take another.
  if (listerExchangeUnderWay()) loseLister(nullptr, 0);
  limitPeerWaits(kStopSeconds);
  delete listerConnection;
  listerConnection = nullptr;
  delete listerProcess;
  listerProcess = nullptr;
  endLostLister();
}

namespace {

const char kReportSuffix[] = "xml";
const char kXmlEnding[] = ".xml";
const char kHtmlEnding[] = ".html";
const char kLinkReportText[] = "ipalink";
const char kOptionPrefix[] = "-q";
const char kLanguageVariable[] = "LANG";
const unsigned kListingCaseMode = 1;

// Set once a report could not be connected: the run goes on without reports.
bool reportsAbandoned = false;

bool endsWith(const std::string& text, const char* ending) {
  std::size_t length = std::strlen(ending);
  return text.size() >= length && text.compare(text.size() - length, length, ending) == 0;
}

// The XML file the lister writes: -qlistfmt's XML name, its HTML name as
// ".xml", or the unit's listing file with the suffix xml. The last is taken
// from the unit itself, so that -qnoprint's "/dev/null" listing still gives
// the unit a report of its own.
std::string reportFileName(CandCPPOptionsRepository& repository, const char* unit) {
  repository.beforeAccess();
  if (repository.getXmlFilename().getInfo().isSpecified()) return repository.getXmlFilename().getValue();
  repository.beforeAccess();
  if (repository.getHtmlFilename().getInfo().isSpecified()) {
    std::string name = repository.getHtmlFilename().getValue();
    if (endsWith(name, kHtmlEnding))
      name.replace(name.size() - std::strlen(kHtmlEnding), std::string::npos, kXmlEnding);
    else if (!endsWith(name, kXmlEnding))
      name += kXmlEnding;
    return name;
  }
  char* listingName = replaceSuffix(unit, kReportSuffix);
  std::string name = listingName;
  std::free(listingName);
  return name;
}

// The XML stylesheet, else the HTML one; false when neither was named.
bool namedStylesheet(CandCPPOptionsRepository& repository, std::string& stylesheet) {
  repository.beforeAccess();
  if (repository.getXmlStylesheet().getInfo().isSpecified()) {
    stylesheet = repository.getXmlStylesheet().getValue();
    return true;
  }
  repository.beforeAccess();
  if (repository.getHtmlStylesheet().getInfo().isSpecified()) {
    stylesheet = repository.getHtmlStylesheet().getValue();
    return true;
  }
  return false;
}

// The remaining words, each with a blank behind it, then "-q" and the
// lower-cased listing text of every -qlistfmt member.
std::string reportCommandLine(DriverCommandLineProcessor& processor, const std::string& allOptions) {
  int count = 0;
  char** words = nullptr;
  processor.getRemainingArguments(count, words);
  std::string line = wordsWithBlanks(words, count);
  freeStringArray(&words, count);
  line += kOptionPrefix;
  for (char c : allOptions) line += lowerByte(static_cast<unsigned char>(c));
  return line;
}

TransformationReport* newReport(unsigned reportKinds, const char* unit, const std::string& fileName) {
  try {
    if (std::strcmp(unit, kLinkReportUnit) == 0)
      return new TransformationReport(listerConnection, reportKinds, fileName.c_str(), kLinkReportText);
    return new TransformationReport(listerConnection, reportKinds, fileName.c_str());
  } catch (VelmorCompilers::Sockets::Socket::SocketError* error) {
    reportSocketError(error);
    reportsAbandoned = true;
    return nullptr;
  }
}

}  // namespace

ListingBase* createListingReport(unsigned reportKinds, DriverCommandLineProcessor& processor,
                                 const char* unit) {
  if (reportKinds == 0 || listerConnection == nullptr || reportsAbandoned ||
      listerLost())
    return nullptr;
  CandCPPOptionsRepository& repository = processor.repository();
  TransformationReport* report = newReport(reportKinds, unit, reportFileName(repository, unit));
  if (report == nullptr) return nullptr;

  std::string allOptions;
  std::string givenOptions;
  repository.beforeAccess();
  repository.getListfmt().getListingText(true, kListingCaseMode, allOptions, QOptionSyntax);
  repository.getListfmt().getListingText(false, kListingCaseMode, givenOptions, QOptionSyntax);
  report->setListingOptions(allOptions, givenOptions);

  std::string stylesheet;
  if (namedStylesheet(repository, stylesheet)) {
    const char* language = std::getenv(kLanguageVariable);
    report->sendStylesheet(stylesheet.c_str(), language != nullptr ? language : "");
  }
  report->sendCommandLine(reportCommandLine(processor, allOptions).c_str());
  return report;
}
