// The keyword tables of the xml and html groups and their members, indexed
// by group and member.
#pragma once
#include "Interface/Keywords.h"

namespace VelmorCompilers { namespace OptionProcessors { namespace Version6 {

enum ReportGroup : unsigned { XmlGroup, HtmlGroup, ReportGroupCount };
enum GroupMember : unsigned { Transforms, Inlines, Data, Pdf, Filename, Stylesheet, Version, All, None, GroupMemberCount };

extern const KeywordEntry* const GroupKeywords[ReportGroupCount];
extern const KeywordEntry* const MemberKeywords[ReportGroupCount][GroupMemberCount];

}}}
