/*
 * Keeps the shared pointer to the current repository and the option tables, gathers listing texts,
 * and builds the paths that place an option under its enclosing options. The path builders reach
 * listfmt through that pointer, so it has to be set before a full path is asked for. The listing
 * depends instead on the context a command-line pass leaves behind.
 */
#include "CandCPPOptionsRepository.h"

namespace VelmorCompilers { namespace OptionProcessors { namespace Version6 {

CandCPPOptionsRepository* currentRepository = nullptr;

void setCurrentRepository(CandCPPOptionsRepository* repository) { currentRepository = repository; }

// GroupMemberCount fixes the bound: a surplus row fails to compile, a missing one is silently
// zero-filled.
const GroupMemberRow GroupMemberRows[GroupMemberCount] = {
    {"transforms", {"TransformsOption specified, value=", "HtmlTransformsOption specified, value="}},
    {"inlines", {"InlinesOption specified, value=", "HtmlInlinesOption specified, value="}},
    {"data", {"DataOption specified, value=", "HtmlDataOption specified, value="}},
    {"pdf", {"PDFOption specified, value=", "HtmlPDFOption specified, value="}},
    {"filename", {"FilenameOption", "HtmlFilenameOption"}},
    {"stylesheet", {"StylesheetOption", "HtmlStylesheetOption"}},
    {"version", {"VersionOption specified, value=", "HtmlVersionOption specified, value="}},
    {"all", {"", ""}},
    {"none", {"", ""}},
};

const ReportGroupRow ReportGroupRows[ReportGroupCount] = {
    {"xml", "XMLOption specified, value="},
    {"html", "HTMLOption specified, value="},
};

void CandCPPOptionsRepository::collectListingTexts(bool includeAll, unsigned mode, std::vector<std::string>& texts,
                                                   SyntaxType syntax) const {
  // The processor that ran the pass clears its context when destroyed, so the texts must be
  // collected before that.
  if (currentContext == nullptr) return;
  std::uint32_t word1 = currentContext->getContextWord1();
  std::uint32_t word2 = currentContext->getContextWord2();
  std::string text;
  if (appliesToStep(listfmt_, word1, word2)) {
    listfmt_.getListingText(includeAll, mode, text, syntax);
    if (!text.empty()) texts.push_back(text);
  }
  if (appliesToStep(optfile_, word1, word2)) {
    optfile_.getListingText(includeAll, mode, text, syntax);
    if (!text.empty()) texts.push_back(text);
  }
}

// Without a current repository the path holds the group alone.
void setGroupPath(OptionPath& path, OptionInfo& group) {
  if (currentRepository == nullptr) {
    path.set({&group});
    return;
  }
  path.set({&currentRepository->getListfmt().getInfo(), &group});
}

void setMemberPath(OptionPath& path, OptionInfo& member, unsigned group) {
  if (currentRepository == nullptr) {
    path.set({&member});
    return;
  }
  ListfmtOption& listfmt = currentRepository->getListfmt();
  // A value other than XmlGroup selects html; a pdf member with XmlGroup gets the path listfmt,
  // xml, pdf.
  OptionInfo& groupInfo = group == XmlGroup ? listfmt.getXml().getInfo() : listfmt.getHtml().getInfo();
  path.set({&listfmt.getInfo(), &groupInfo, &member});
}

}}}
