// Keyword tables, delimiter sets and the scanning primitives.
#include "Keywords.h"
#include <cstring>

namespace VelmorCompilers { namespace OptionProcessors { namespace Version6 {

// Four sets for each syntax, reached by (syntax - 1) * 4 + type: plain words, syntax 2, begin at
// entry 4. An empty set means that no character but the end of the text can delimit there.
const char* const DelimiterTable[12] = {
    "=:", "=", "", ":",          // -q options
    "(), ", "(", ")", ", ",      // plain words: NAME(A,B)
    " ", " ", "", "",            // other "-" options
};

namespace {

// Every keyword of this program: syntax 1 under context word 1 of 1 or 4,
// and context word 2 of 8.
const std::uint32_t KeywordPairs[] = {1, 1, 1, 4, 5, 6};
// 8 is the one real entry; 17 lies above kWord2End and ends the list.
const std::uint32_t KeywordWord2List[] = {8, 17};

// Lists carry no count: a first number above this limit ends the pairs, as the 5 does in
// KeywordPairs.
const std::uint32_t kPairsEnd = 4;
const std::uint32_t kWord2End = 16;

}  // namespace

// One option's table: its row, then the end row.
#define KEYWORD_TABLE(name, minimum, length, lower, upper)                  \
  const KeywordEntry name[2] = {                                            \
      {0, minimum, length, lower, upper, KeywordPairs, KeywordWord2List},   \
      {0, 0, 0, nullptr, nullptr, nullptr, nullptr},                        \
  }

// The two numbers are the shortest accepted abbreviation and the full length. optfile must be
// written out, while listfmt, with 5 and 7, may be cut to "listf".
KEYWORD_TABLE(OptfileKeywords, 7, 7, "optfile", "OPTFILE");
KEYWORD_TABLE(ListfmtKeywords, 5, 7, "listfmt", "LISTFMT");
KEYWORD_TABLE(XmlKeywords, 3, 3, "xml", "XML");
KEYWORD_TABLE(HtmlKeywords, 4, 4, "html", "HTML");
KEYWORD_TABLE(XmlTransformsKeywords, 5, 10, "transforms", "TRANSFORMS");
KEYWORD_TABLE(XmlInlinesKeywords, 3, 7, "inlines", "INLINES");
KEYWORD_TABLE(XmlDataKeywords, 3, 4, "data", "DATA");
KEYWORD_TABLE(XmlPdfKeywords, 3, 3, "pdf", "PDF");
KEYWORD_TABLE(XmlFilenameKeywords, 5, 8, "filename", "FILENAME");
KEYWORD_TABLE(XmlStylesheetKeywords, 5, 10, "stylesheet", "STYLESHEET");
KEYWORD_TABLE(XmlVersionKeywords, 2, 7, "version", "VERSION");
KEYWORD_TABLE(XmlAllKeywords, 3, 3, "all", "ALL");
KEYWORD_TABLE(XmlNoneKeywords, 4, 4, "none", "NONE");
KEYWORD_TABLE(HtmlTransformsKeywords, 5, 10, "transforms", "TRANSFORMS");
KEYWORD_TABLE(HtmlInlinesKeywords, 3, 7, "inlines", "INLINES");
KEYWORD_TABLE(HtmlDataKeywords, 3, 4, "data", "DATA");
KEYWORD_TABLE(HtmlPdfKeywords, 3, 3, "pdf", "PDF");
KEYWORD_TABLE(HtmlFilenameKeywords, 5, 8, "filename", "FILENAME");
KEYWORD_TABLE(HtmlStylesheetKeywords, 5, 10, "stylesheet", "STYLESHEET");
KEYWORD_TABLE(HtmlVersionKeywords, 2, 7, "version", "VERSION");
KEYWORD_TABLE(HtmlAllKeywords, 3, 3, "all", "ALL");
KEYWORD_TABLE(HtmlNoneKeywords, 4, 4, "none", "NONE");
// A table of values rather than option names; its single row has id 0.
KEYWORD_TABLE(VersionValueKeywords, 2, 4, "v1.0", "V1.0");

#undef KEYWORD_TABLE

const KeywordDefaultEntry OptionsFileDefaultKeywords[2] = {
    {"", {0, 7, 7, "optfile", "OPTFILE", KeywordPairs, KeywordWord2List}},
    {nullptr, {0, 0, 0, nullptr, nullptr, nullptr, nullptr}},
};

namespace {

SyntaxType currentSyntax() { return currentContext ? currentContext->getSyntax() : UnspecifiedSyntax; }

// Without a current pass no row is valid.
bool validInCurrentPass(const KeywordEntry& row, SyntaxType syntax) {
  return currentContext != nullptr &&
         keywordRowValid(row, syntax, currentContext->getContextWord1(), currentContext->getContextWord2());
}

// A row without a list is valid for no context word 2.
bool listsWord2(const KeywordEntry& row, std::uint32_t contextWord2) {
  for (const std::uint32_t* word = row.word2List; word && *word <= kWord2End; ++word)
    if (*word == contextWord2) return true;
  return false;
}

void report(void (MainCLP::OptionsErrorHandler::*operation)(const char*), const char* text) {
  if (currentContext && currentContext->getErrorHandler()) (currentContext->getErrorHandler()->*operation)(text);
}

void reportUnterminatedQuote(const char* text, char quote) {
  if (currentContext && currentContext->getErrorHandler())
    currentContext->getErrorHandler()->unterminatedQuote(text, quote);
}

std::size_t countSingleQuotes(const char* text) {
  std::size_t count = 0;
  while (text[count] == '\'') ++count;
  return count;
}

// strchr also finds the terminating zero of its string, so '\0' has to be ruled out first.
bool isHexDigit(char c) { return c != '\0' && std::strchr("0123456789abcdefABCDEF", c) != nullptr; }

}  // namespace

bool validDelimiter(char c, SyntaxType syntax, DelimiterType type) {
  // Here a value may follow the name with nothing between them, so any character will do, the end
  // of the text included.
  if (syntax == DashOptionSyntax && type == StartOfValue) return true;
  // Has to precede the strchr below, which would find '\0' in every set.
  if (c == '\0') return type == EndOfName || type == EndOfValue;
  // Keeps the index inside the table; without a pass the syntax is 0 and the subtraction would
  // wrap around.
  if (syntax < QOptionSyntax || syntax > DashOptionSyntax || type > ValueSeparator) return false;
  return std::strchr(DelimiterTable[(syntax - 1) * 4 + type], c) != nullptr;
}

// Answers 0 when "no" was found and stepped over, 1 when it was not. It looks at two letters only,
// so "none" loses its first half and callers must be ready to restore the cursor.
int checkNoPrefix(const char*& cursor) {
  if ((cursor[0] == 'n' || cursor[0] == 'N') && (cursor[1] == 'o' || cursor[1] == 'O')) {
    cursor += 2;
    return 0;
  }
  return 1;
}

// In -q syntax everything but ":" and the end belongs to a value, "=" included.
bool isValueCharacter(const char* cursor) {
  SyntaxType syntax = currentSyntax();
  return *cursor != '\0' && !validDelimiter(*cursor, syntax, EndOfValue) &&
         !validDelimiter(*cursor, syntax, ValueSeparator);
}

void skipValue(const char*& cursor) {
  while (isValueCharacter(cursor)) ++cursor;
}

bool keywordRowValid(const KeywordEntry& row, SyntaxType syntax, std::uint32_t contextWord1,
                     std::uint32_t contextWord2) {
  // The first pair that fits the syntax and word 1 decides. With syntax 1, word 1 of 4 and word 2
  // of 8, the second of the KeywordPairs fits and the list confirms the 8.
  for (const std::uint32_t* pair = row.pairs; pair && pair[0] <= kPairsEnd; pair += 2)
    if (pair[0] == syntax && pair[1] == contextWord1) return listsWord2(row, contextWord2);
  return false;
}

// Compares each letter with both cases separately, so mixed case such as "ListF" matches as well.
std::uint32_t keywordMatchLength(const KeywordEntry& row, const char* text) {
  std::uint32_t k = 0;
  while (k < row.length && text[k] != '\0' && (text[k] == row.lower[k] || text[k] == row.upper[k])) ++k;
  return k;
}

const KeywordEntry* matchKeyword(const KeywordEntry* table, const char*& cursor) {
  if (table == nullptr) return nullptr;
  SyntaxType syntax = currentSyntax();
  for (const KeywordEntry* row = table; row->pairs != nullptr; ++row) {
    if (!validInCurrentPass(*row, syntax)) continue;
    // An empty keyword matches at once and consumes nothing, so rows behind it are reached only
    // when it is not valid in this pass.
    if (row->lower[0] == '\0') return row;
    std::uint32_t k = keywordMatchLength(*row, cursor);
    if (k < row->minimum) continue;
    // An abbreviation must also end where the name ends: "listfoo" agrees with listfmt for 5
    // letters, enough for the minimum, but the "o" that follows is no delimiter and the row is
    // passed over.
    if (validDelimiter(cursor[k], syntax, EndOfName) || cursor[0] == ' ' || syntax == DashOptionSyntax) {
      cursor += k;
      return row;
    }
  }
  return nullptr;
}

// Moves the cursor over one value and answers 1, or reports a quoting error and answers 0. Quotes
// are stepped over, not removed.
int scanValue(const char*& cursor, bool toEnd) {
  SyntaxType syntax = currentSyntax();
  const char q = *cursor;
  if (q == '"' || q == '\'') {
    const char* opening = cursor;
    // Plain words may nest single quotes by repeating them, and the closing run must be as long as
    // the opening one: ''AB'' counts one extra on both sides, while ''AB' is reported as
    // unterminated.
    bool repeatable = syntax == PlainWordSyntax && q == '\'';
    std::size_t openingCount = 0;
    ++cursor;
    if (repeatable) {
      openingCount = countSingleQuotes(cursor);
      cursor += openingCount;
    }
    while (*cursor != '\0' && *cursor != q) ++cursor;
    if (*cursor == '\0') {
      reportUnterminatedQuote(opening, q);
      return 0;
    }
    ++cursor;
    if (repeatable) {
      std::size_t closingCount = countSingleQuotes(cursor);
      cursor += closingCount;
      if (closingCount != openingCount) {
        reportUnterminatedQuote(opening, q);
        return 0;
      }
    }
    if (isValueCharacter(cursor)) {
      report(&MainCLP::OptionsErrorHandler::textAfterQuotedValue, cursor);
      cursor += std::strlen(cursor);
      // Everything behind the quote is dropped, but a final ")" is left for the caller, which may
      // still need it to close its list.
      if (cursor[-1] == ')') --cursor;
      return 0;
    }
    return 1;
  }
  if (toEnd) {
    const char* start = cursor;
    cursor += std::strlen(cursor);
    // Leaves the last character, the place of the closing ")", unread. The comparison keeps an
    // empty value from moving the cursor back before its start.
    if (syntax == PlainWordSyntax && cursor > start) --cursor;
    return 1;
  }
  if (syntax == PlainWordSyntax) {
    int depth = 0;
    for (; *cursor != '\0'; ++cursor) {
      if (validDelimiter(*cursor, syntax, EndOfValue)) {
        // Only a ")" without a "(" inside the value ends it: in "A(1))" the first lowers depth to
        // 0 and the second stops the scan. A comma or blank stops it at any depth.
        if (depth == 0) break;
        --depth;
      } else if (validDelimiter(*cursor, syntax, ValueSeparator)) {
        break;
      } else if (*cursor == '(') {
        ++depth;
      }
    }
    return 1;
  }
  skipValue(cursor);
  return 1;
}

const char* findValueNameById(const KeywordEntry* table, SyntaxType syntax, std::uint32_t id) {
  if (table == nullptr) return "";
  for (const KeywordEntry* row = table; row->pairs != nullptr; ++row)
    if (row->id == id && validInCurrentPass(*row, syntax)) return syntax == PlainWordSyntax ? row->upper : row->lower;
  return "";
}

// An id of -1 accepts any row, which gives the option's own name from its keyword table. Plain
// words get the upper-case form.
const char* findValueName(const KeywordEntry* table, SyntaxType syntax, int id) {
  if (table == nullptr) return "";
  for (const KeywordEntry* row = table; row->pairs != nullptr; ++row) {
    if (id != -1 && row->id != static_cast<std::uint32_t>(id)) continue;
    if (validInCurrentPass(*row, syntax)) return syntax == PlainWordSyntax ? row->upper : row->lower;
  }
  return "";
}

bool scanDecimalNumber(const char*& cursor) {
  const char* p = cursor;
  while (*p >= '0' && *p <= '9') ++p;
  // Needs at least one digit and nothing of the value behind the digits: "12:" passes, "12a" fails
  // with the cursor unmoved. The number is not computed, so its size is not checked.
  if (p == cursor || isValueCharacter(p)) return false;
  cursor = p;
  return true;
}

bool scanHexNumber(const char*& cursor) {
  // After "0x" exactly eight digits are taken. Any other count falls through to the plain form
  // below, which stops at the "x" and fails, so "0x12" is refused while "1F" passes.
  if (cursor[0] == '0' && cursor[1] == 'x') {
    const char* p = cursor + 2;
    int digits = 0;
    while (digits < 8 && isHexDigit(p[digits])) ++digits;
    if (digits == 8 && !isValueCharacter(p + 8)) {
      cursor = p + 8;
      return true;
    }
  }
  const char* p = cursor;
  while (isHexDigit(*p)) ++p;
  if (isValueCharacter(p)) return false;
  cursor = p;
  return true;
}

// expected is the answer wanted from checkNoPrefix: 0 demands the "no", 1 demands its absence. The
// keyword must also end the value, so in -q syntax "noxml" can match but "noxml:" can't. On
// failure the cursor is put back.
bool matchKeywordWithPrefix(int expected, const KeywordEntry* table, const char*& cursor) {
  const char* start = cursor;
  if (checkNoPrefix(cursor) == expected && matchKeyword(table, cursor) != nullptr &&
      validDelimiter(*cursor, currentSyntax(), EndOfValue))
    return true;
  cursor = start;
  return false;
}

// Works on the words passed in and ignores the syntax, so it needs no current pass. Unlike
// keywordRowValid it goes on to later pairs when word 2 is not listed.
bool keywordTableApplies(const KeywordEntry* table, std::uint32_t contextWord1, std::uint32_t contextWord2) {
  if (table == nullptr) return false;
  for (const KeywordEntry* row = table; row->pairs != nullptr; ++row) {
    for (const std::uint32_t* pair = row->pairs; pair[0] <= kPairsEnd; pair += 2)
      if (pair[1] == contextWord1 && listsWord2(*row, contextWord2)) return true;
  }
  return false;
}

}}}
