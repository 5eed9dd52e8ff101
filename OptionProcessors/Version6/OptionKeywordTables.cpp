/*
 * Gathers the keyword tables into arrays indexed by enum value. Rows must keep the order of
 * ReportGroup and columns that of GroupMember: MemberKeywords[HtmlGroup][Pdf] is row 1, column 3,
 * HtmlPdfKeywords.
 */
#include "OptionKeywordTables.h"

namespace VelmorCompilers { namespace OptionProcessors { namespace Version6 {

const KeywordEntry* const GroupKeywords[ReportGroupCount] = {XmlKeywords, HtmlKeywords};

const KeywordEntry* const MemberKeywords[ReportGroupCount][GroupMemberCount] = {
    {XmlTransformsKeywords, XmlInlinesKeywords, XmlDataKeywords, XmlPdfKeywords, XmlFilenameKeywords,
     XmlStylesheetKeywords, XmlVersionKeywords, XmlAllKeywords, XmlNoneKeywords},
    {HtmlTransformsKeywords, HtmlInlinesKeywords, HtmlDataKeywords, HtmlPdfKeywords, HtmlFilenameKeywords,
     HtmlStylesheetKeywords, HtmlVersionKeywords, HtmlAllKeywords, HtmlNoneKeywords},
};

}}}
