/*
 * Collects what a client sends about one report and turns it into an XML document, optionally
 * transformed to HTML through libxslt. The report's callbacks only store their input in members;
 * xml() builds the whole text from them, and close() writes it, so whatever arrives after close()
 * never reaches the files. All client text passes through xmlEscape() on its way into the
 * document, which keeps the XML well formed whatever bytes were sent. File and transformation
 * failures are reported on standard error and are not passed back to the caller of close().
 */
#include "report_document.h"

#include <libxml/parser.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

// The extern declaration in the header gives this constant external linkage; without it a const at
// namespace scope would be local to this source.
const char* const kDefaultStylesheet = "zqlisting.xsl";

namespace {

using ListerPeer::Argument;

// Calls with these two numbers are recorded like the others, but remoteCall() also copies their
// text arguments into members of their own.
const std::uint32_t kCommandLineCall = 24;
const std::uint32_t kStylesheetCall = 25;
const char kReplacementCharacter[] = "\xEF\xBF\xBD";
const char kHtmlSuffix[] = "html";

struct ContentBit {
  std::uint32_t bit;
  const char* name;
};
// The order of the rows is the order of the names in the contents attribute.
const ContentBit kContents[] = {{1, "inlines"}, {2, "transforms"}, {4, "data"}, {8, "pdf"}};

struct KindName {
  std::uint32_t kind;
  const char* name;
};
const KindName kKinds[] = {{1, "text"}, {6, "word6"}, {7, "word7"}, {9, "integer64"}};

void complain(const char* what, const std::string& name, const char* detail) {
  std::fprintf(stderr, "zqclist: %s %s: %s\n", what, name.c_str(), detail);
  std::fflush(stderr);
}

// The length of the UTF-8 sequence at `at` when it is one character that
// XML 1.0 allows, else 0.
std::size_t xmlCharacterLength(const std::string& text, std::size_t at) {
  // Of the characters below 0x20 only tab, line feed and carriage return are allowed in XML 1.0,
  // even as references.
  unsigned char lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return lead >= 0x20 || lead == '\t' || lead == '\n' || lead == '\r' ? 1 : 0;
  std::size_t length;
  std::uint32_t character;
  // The lead byte gives the length and the top bits of the character; each following byte adds six
  // more. E2 82 AC starts with 2, becomes 0x82, then 0x20AC, and the result is 3.
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    character = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    character = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    character = lead & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is refused before any byte beyond it is read.
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    unsigned char next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    character = (character << 6) | (next & 0x3F);
  }
  // Smallest character for each length, indexed by the length itself, which refuses overlong
  // forms: C0 80 decodes to 0, below 0x80, and so counts as invalid.
  static const std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  bool surrogate = character >= 0xD800 && character <= 0xDFFF;
  if (character < kSmallest[length] || character > 0x10FFFF || surrogate || character == 0xFFFE ||
      character == 0xFFFF)
    return 0;
  return length;
}

// The leading blank lets calls be joined directly after an element name. Only the value is
// escaped, so the name must already be valid XML.
std::string attribute(const char* name, const std::string& value) {
  return std::string(" ") + name + "=\"" + xmlEscape(value) + "\"";
}

// The attributes go in as they are, so they must come from attribute(); the text is escaped here
// and must not be escaped before.
std::string element(const char* name, const std::string& text, const std::string& attributes = "") {
  return std::string("<") + name + attributes + ">" + xmlEscape(text) + "</" + name + ">";
}

// Flags 5 give "inlines data"; bits without a row are dropped, and 0 gives an empty text.
std::string contentsText(std::uint32_t flags) {
  std::string text;
  for (const ContentBit& content : kContents) {
    if ((flags & content.bit) == 0) continue;
    if (!text.empty()) text += ' ';
    text += content.name;
  }
  return text;
}

// A kind without a row appears as its number, so an unexpected argument still shows up in the
// report.
std::string kindName(std::uint32_t kind) {
  for (const KindName& row : kKinds)
    if (row.kind == kind) return row.name;
  return std::to_string(kind);
}

std::string argumentValue(const Argument& argument) {
  if (argument.kind == 1) return argument.text;
  // Only kind 9 is read as signed: a number with all 64 bits set prints as -1 here, but as
  // 18446744073709551615 for the word kinds.
  if (argument.kind == 9) return std::to_string(static_cast<std::int64_t>(argument.number));
  return std::to_string(argument.number);
}

// Searches by the index the client gave, not by position in the vector. The pointer refers into
// the vector and holds only while that stays unchanged.
const std::string* textArgument(const std::vector<Argument>& arguments, std::uint32_t index) {
  for (const Argument& argument : arguments)
    if (argument.index == index && argument.kind == 1) return &argument.text;
  return nullptr;
}

bool writeFile(const std::string& name, const std::string& text) {
  FILE* file = std::fopen(name.c_str(), "w");
  if (file == nullptr) {
    complain("cannot write", name, std::strerror(errno));
    return false;
  }
  bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // Buffered text may reach the disk only in fclose, so its result counts too. It is called first
  // in the condition, so the file is closed after a short write as well.
  if (std::fclose(file) != 0 || !written) {
    complain("cannot write", name, std::strerror(errno));
    return false;
  }
  return true;
}

// The HTML made from the XML text by the lister's stylesheet.
bool writeHtml(const std::string& xml, const std::string& xmlName, const std::string& stylesheet,
               const std::string& htmlName) {
  xsltStylesheetPtr style = xsltParseStylesheetFile(reinterpret_cast<const xmlChar*>(stylesheet.c_str()));
  if (style == nullptr) {
    complain("cannot read the stylesheet", stylesheet, "no HTML report");
    return false;
  }
  // Parses the text in memory rather than the file just written; the name only serves as the
  // document's base and in messages. XML_PARSE_NONET keeps the parser off the network.
  xmlDocPtr document =
      xmlReadMemory(xml.data(), static_cast<int>(xml.size()), xmlName.c_str(), nullptr, XML_PARSE_NONET);
  xmlDocPtr result = document != nullptr ? xsltApplyStylesheet(style, document, nullptr) : nullptr;
  // Saving needs the stylesheet for its output settings, so the stylesheet is freed last. The
  // xmlFreeDoc calls accept null, which lets every failure share one cleanup.
  bool written = result != nullptr && xsltSaveResultToFilename(htmlName.c_str(), result, style, 0) >= 0;
  if (!written) complain("cannot write", htmlName, "the transformation failed");
  xmlFreeDoc(result);
  xmlFreeDoc(document);
  xsltFreeStylesheet(style);
  return written;
}

}  // namespace

std::string xmlEscape(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = xmlCharacterLength(text, at);
    if (length == 0) {
      escaped += kReplacementCharacter;
      // Only one byte is skipped, so a good character right after a bad byte survives: E2 followed
      // by "A" gives U+FFFD and "A".
      ++at;
      continue;
    }
    switch (text[at]) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      // References keep white space as it was, in attributes too.
      case '\t': escaped += "&#9;"; break;
      case '\n': escaped += "&#10;"; break;
      case '\r': escaped += "&#13;"; break;
      // Bytes of a longer sequence are all 0x80 or above and match no case, so the whole sequence
      // is copied here.
      default: escaped.append(text, at, length);
    }
    at += length;
  }
  return escaped;
}

std::string htmlReportName(const std::string& xmlName) {
  std::size_t slash = xmlName.rfind('/');
  std::size_t dot = xmlName.rfind('.');
  // The dot must belong to the last path component and not be its first character after a slash.
  // "out/a.xml" gives "out/a.html", while "a.b/c" gives "a.b/c.html" and "out/.xml" gives
  // "out/.xml.html".
  bool suffixed = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  std::string name = (suffixed ? xmlName.substr(0, dot) : xmlName) + "." + kHtmlSuffix;
  // An XML report already named so keeps its name; the HTML goes beside it.
  return name == xmlName ? xmlName + "." + kHtmlSuffix : name;
}

// The request is copied, but the settings are kept by reference and must outlive the report.
ReportDocument::ReportDocument(std::uint32_t id, const ListerPeer::CreateRequest& request,
                               const ReportSettings& settings)
    : id_(id), request_(request), settings_(settings) {}

// A later call replaces both texts; listingFormat() hands back the latest pair, or empty strings
// before the first call.
void ReportDocument::listingOptions(const std::string& all, const std::string& given) {
  allOptions_ = all;
  givenOptions_ = given;
}

void ReportDocument::remoteCall(std::uint32_t function, const std::vector<Argument>& arguments) {
  // Recorded before the number is looked at, so the calls element lists all calls in order of
  // arrival, unknown ones included.
  calls_.push_back({function, arguments});
  const std::string* first = textArgument(arguments, 0);
  if (function == kCommandLineCall && first != nullptr) commandLine_ = *first;
  if (function == kStylesheetCall && first != nullptr) {
    const std::string* language = textArgument(arguments, 1);
    stylesheet_ = *first;
    // A stylesheet call without a language clears the one from an earlier call, so the pair always
    // stems from the same call.
    language_ = language != nullptr ? *language : std::string();
    styled_ = true;
  }
}

// Ids of every function start at 1; no key has an id before its definition.
std::uint32_t ReportDocument::baseId(std::uint32_t) { return 0; }
std::uint32_t ReportDocument::lookup(std::uint32_t, const std::vector<Argument>&) { return 0; }

void ReportDocument::listingFormat(std::string* first, std::string* second) {
  *first = allOptions_;
  *second = givenOptions_;
}

std::string ReportDocument::xml() const {
  // A stylesheet named by a remote call is used exactly as sent; otherwise the directory is put
  // before the name from the request, or before the default when that is empty.
  std::string declared = styled_ ? stylesheet_
                                 : settings_.transformPath +
                                       (request_.stylesheet.empty() ? kDefaultStylesheet : request_.stylesheet);
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  text += "<?xml-stylesheet type=\"text/xsl\"" + attribute("href", declared) + "?>\n";
  text += "<transformationReport" + attribute("id", std::to_string(id_)) + attribute("class", request_.reportClass) +
          attribute("library", request_.library) + attribute("contents", contentsText(request_.flags)) +
          attribute("file", request_.outputFile) + ">\n";
  text += "  <listingOptions>\n";
  text += "    " + element("all", allOptions_) + "\n";
  text += "    " + element("given", givenOptions_) + "\n";
  text += "  </listingOptions>\n";
  text += "  " + element("commandLine", commandLine_) + "\n";
  if (styled_) text += "  " + element("stylesheet", stylesheet_, attribute("language", language_)) + "\n";
  text += "  <calls>\n";
  for (const Call& call : calls_) {
    text += "    <call" + attribute("function", std::to_string(call.function)) + ">\n";
    for (const Argument& argument : call.arguments)
      text += "      " +
              element("argument", argumentValue(argument),
                      attribute("index", std::to_string(argument.index)) + attribute("kind", kindName(argument.kind))) +
              "\n";
    text += "    </call>\n";
  }
  text += "  </calls>\n";
  text += "</transformationReport>\n";
  return text;
}

void ReportDocument::close() {
  // Without a file name nothing is written. The flag is set before writing, so a second close()
  // neither overwrites the report nor retries a failed one.
  if (written_ || request_.outputFile.empty()) return;
  written_ = true;
  std::string text = xml();
  if (!writeFile(request_.outputFile, text) || !settings_.generateHtml) return;
  // The HTML is made with the default stylesheet from the settings' directory, whatever stylesheet
  // the XML itself declares.
  writeHtml(text, request_.outputFile, settings_.transformPath + kDefaultStylesheet,
            htmlReportName(request_.outputFile));
}
