// Keyword tables, delimiter sets and the scanning primitives shared by the
// option parsers, the listing text and the options-file detection. They work
// on a text cursor advanced in place, with the syntax and context words of
// the current pass.
#pragma once
#include <cstdint>
#include "CLPContext.h"

namespace VelmorCompilers { namespace OptionProcessors { namespace Version6 {

typedef std::uint32_t DelimiterType;
const DelimiterType EndOfName = 0;
const DelimiterType StartOfValue = 1;
const DelimiterType EndOfValue = 2;
const DelimiterType ValueSeparator = 3;

// Twelve character sets indexed by (syntax - 1) * 4 + delimiter type; the
// end of the text is a delimiter by rule, not by table.
extern const char* const DelimiterTable[12];

// One row of a keyword table. `pairs` holds (syntax, context word 1) pairs
// ended by a pair whose first value is above 4; `word2List` holds context
// word 2 values ended by a value above 16. A table ends with a row whose
// pairs pointer is null.
struct KeywordEntry {
  std::uint32_t id;
  std::uint32_t minimum;
  std::uint32_t length;
  const char* lower;
  const char* upper;
  const std::uint32_t* pairs;
  const std::uint32_t* word2List;
};

struct KeywordDefaultEntry {
  const char* defaultValue;
  KeywordEntry entry;
};

// The framework's one-row tables: one per option, the xml and html groups
// each with tables of their own.
extern const KeywordEntry OptfileKeywords[2];
extern const KeywordEntry ListfmtKeywords[2];
extern const KeywordEntry XmlKeywords[2];
extern const KeywordEntry HtmlKeywords[2];
extern const KeywordEntry XmlTransformsKeywords[2];
extern const KeywordEntry XmlInlinesKeywords[2];
extern const KeywordEntry XmlDataKeywords[2];
extern const KeywordEntry XmlPdfKeywords[2];
extern const KeywordEntry XmlFilenameKeywords[2];
extern const KeywordEntry XmlStylesheetKeywords[2];
extern const KeywordEntry XmlVersionKeywords[2];
extern const KeywordEntry XmlAllKeywords[2];
extern const KeywordEntry XmlNoneKeywords[2];
extern const KeywordEntry HtmlTransformsKeywords[2];
extern const KeywordEntry HtmlInlinesKeywords[2];
extern const KeywordEntry HtmlDataKeywords[2];
extern const KeywordEntry HtmlPdfKeywords[2];
extern const KeywordEntry HtmlFilenameKeywords[2];
extern const KeywordEntry HtmlStylesheetKeywords[2];
extern const KeywordEntry HtmlVersionKeywords[2];
extern const KeywordEntry HtmlAllKeywords[2];
extern const KeywordEntry HtmlNoneKeywords[2];
// The values of version: "v1.0", id 0.
extern const KeywordEntry VersionValueKeywords[2];
// The options-file detection: the optfile row with its default "".
extern const KeywordDefaultEntry OptionsFileDefaultKeywords[2];

bool validDelimiter(char c, SyntaxType syntax, DelimiterType type);

// 0 (and the cursor past them) when the text begins with "no" in any case;
// otherwise 1 and the cursor stays.
int checkNoPrefix(const char*& cursor);

bool isValueCharacter(const char* cursor);
void skipValue(const char*& cursor);

// Whether the row holds (syntax, word 1) among its pairs and word 2 in its list.
bool keywordRowValid(const KeywordEntry& row, SyntaxType syntax, std::uint32_t contextWord1,
                     std::uint32_t contextWord2);
// How many characters of the text match the row's spellings, in any mix of
// cases, up to the row's full length.
std::uint32_t keywordMatchLength(const KeywordEntry& row, const char* text);

// The row valid in the current pass whose keyword begins the text, with the
// cursor moved past it; null (cursor unchanged) when none.
const KeywordEntry* matchKeyword(const KeywordEntry* table, const char*& cursor);

// Moves over one value, quoted or not: 1 when scanned, 0 after a report.
int scanValue(const char*& cursor, bool toEnd);

const char* findValueNameById(const KeywordEntry* table, SyntaxType syntax, std::uint32_t id);
// As findValueNameById; an id of -1 takes the first valid row.
const char* findValueName(const KeywordEntry* table, SyntaxType syntax, int id);

bool scanDecimalNumber(const char*& cursor);
bool scanHexNumber(const char*& cursor);
bool matchKeywordWithPrefix(int expected, const KeywordEntry* table, const char*& cursor);
bool keywordTableApplies(const KeywordEntry* table, std::uint32_t contextWord1,
                         std::uint32_t contextWord2);

}}}
