// The lister of this machine (zqclist): serves the driver's reports over the
// lister protocol and writes each one, when it closes, as an XML
// transformation report at the name the driver gave (relative to the
// directory the driver runs in), and under -qgenhtml also as HTML beside it.
// Its command line: -qsocket= with its end of the control pair,
// -qtransformpath= with the directory of its stylesheet, -qgenhtml; the
// other words of the driver (-qtransformer=, -qlibpath=, -qgenhtmlpath=) name
// nothing it needs.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "lister_protocol.h"
#include "report_document.h"

namespace {

const char kSocketOption[] = "-qsocket=";
const char kTransformPathOption[] = "-qtransformpath=";
const char kGenHtmlOption[] = "-qgenhtml";

class Reports : public ListerPeer::ListerReports {
 public:
  explicit Reports(const ReportSettings& settings) : settings_(settings) {}
  std::unique_ptr<ListerPeer::Report> create(std::uint32_t id, const ListerPeer::CreateRequest& request) override {
    return std::unique_ptr<ListerPeer::Report>(new ReportDocument(id, request, settings_));
  }

 private:
  const ReportSettings& settings_;
};

bool startsWith(const char* word, const char* prefix) { return std::strncmp(word, prefix, std::strlen(prefix)) == 0; }

}  // namespace

int main(int argc, char** argv) {
  int control = -1;
  ReportSettings settings;
  for (int i = 1; i < argc; ++i) {
    if (startsWith(argv[i], kSocketOption)) control = std::atoi(argv[i] + std::strlen(kSocketOption));
    else if (startsWith(argv[i], kTransformPathOption)) settings.transformPath = argv[i] + std::strlen(kTransformPathOption);
    else if (std::strcmp(argv[i], kGenHtmlOption) == 0) settings.generateHtml = true;
  }
  if (control < 0) {
    std::fprintf(stderr, "zqclist: expected %s with the descriptor of its end of the control pair\n", kSocketOption);
    return 2;
  }
  // The driver stops the lister from its own interrupt handler, and a
  // driver that has gone ends the control pair.
  const int ignored[] = {SIGINT, SIGHUP, SIGQUIT, SIGPIPE};
  for (int sig : ignored) signal(sig, SIG_IGN);
  std::string directory = ListerPeer::makeSocketDirectory();
  if (!directory.empty()) ListerPeer::startJanitor(directory);
  Reports reports(settings);
  return ListerPeer::serveLister(control, directory, reports) ? 0 : 1;
}
