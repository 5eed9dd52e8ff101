// The keyword tables, the delimiter sets and the scanning primitives, read
// through a pass context of the driver's context words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Interface/Keywords.h"

namespace {

using namespace VelmorCompilers::OptionProcessors::Version6;

// One callback that reached the handler. The kind is the callback's own name, so a case can check
// which report was made as well as its text.
struct Report {
  std::string kind;
  std::string text;
};

class RecordingHandler : public MainCLP::OptionsErrorHandler {
 public:
  std::vector<Report> reports;
  void unterminatedQuote(const char* text, char quote) override {
    // The quote is appended after a bar, so text 'a b with an open single quote is recorded as 'a
    // b|' and one string comparison covers both arguments.
    reports.push_back({"unterminatedQuote", std::string(text) + "|" + quote});
  }
  void textAfterQuotedValue(const char* text) override { reports.push_back({"textAfterQuotedValue", text}); }
};

// A pass context current for the test's lifetime.
class ScopedContext {
 public:
  // The defaults 1 and 8 are context words under which the tables used here have valid rows. The
  // handler may stay null for tests that expect no report.
  ScopedContext(SyntaxType syntax, MainCLP::OptionsErrorHandler* handler = nullptr,
                std::uint32_t word1 = 1, std::uint32_t word2 = 8)
      : context_(word1, word2, handler, 3), previous_(currentContext) {
    context_.setSyntax(syntax);
    // The global points into this object, so it must not outlive the scope. previous_ was taken in
    // the initializer list, before this assignment, and nested contexts unwind in reverse order.
    currentContext = &context_;
  }
  ~ScopedContext() { currentContext = previous_; }

 private:
  CLPContext context_;
  CLPContext* previous_;
};

// Each row gives the distance the cursor must move. The keyword is consumed but its delimiter is
// not: "listf=xml" moves 5 and leaves the cursor on '='. Rows differ in how short a keyword may be
// cut: "listf" and "ve" are accepted, "list" and "v" are not, and "optfil" is refused although one
// letter is missing. The end of the text counts as a delimiter too, as "listfmt" shows.
TEST(MatchKeyword, AbbreviationsCaseAndTheDelimiterAfterTheKeyword) {
  struct Case {
    const KeywordEntry* table;
    SyntaxType syntax;
    const char* text;
    int moved;  // -1: no match
  } cases[] = {
      {ListfmtKeywords, QOptionSyntax, "listf=xml", 5},
      {ListfmtKeywords, QOptionSyntax, "list=xml", -1},
      {ListfmtKeywords, QOptionSyntax, "LiStFmT:xml", 7},
      {ListfmtKeywords, QOptionSyntax, "listfmt", 7},
      {ListfmtKeywords, QOptionSyntax, "listfmtx=xml", -1},
      {ListfmtKeywords, QOptionSyntax, "listfx", -1},
      {XmlVersionKeywords, QOptionSyntax, "ve=v1.0", 2},
      {XmlVersionKeywords, QOptionSyntax, "versio", 6},
      {XmlVersionKeywords, QOptionSyntax, "v=v1.0", -1},
      {VersionValueKeywords, QOptionSyntax, "v1", 2},
      {OptfileKeywords, QOptionSyntax, "optfil=f", -1},
      {OptfileKeywords, QOptionSyntax, "OPTFILE=f", 7},
      // Keywords are valid in "-q" options only.
      {OptfileKeywords, DashOptionSyntax, "optfile=f", -1},
      {ListfmtKeywords, PlainWordSyntax, "listfmt(xml)", -1},
      {nullptr, QOptionSyntax, "listfmt", -1},
  };
  for (const Case& c : cases) {
    ScopedContext context(c.syntax);
    const char* cursor = c.text;
    const KeywordEntry* row = matchKeyword(c.table, cursor);
    EXPECT_EQ(row != nullptr, c.moved >= 0) << c.text;
    // A failed match must leave the cursor where it was, so that a caller can try the same text
    // against something else.
    EXPECT_EQ(cursor - c.text, c.moved >= 0 ? c.moved : 0) << c.text;
  }
}

// The text and syntax stay fixed, so the context words alone decide. The third case fails on the
// first word, the fourth on the second; both words have to fit a row.
TEST(MatchKeyword, ContextWordsSelectTheRows) {
  struct Case {
    std::uint32_t word1;
    std::uint32_t word2;
    bool matches;
  } cases[] = {{1, 8, true}, {4, 8, true}, {2, 8, false}, {1, 7, false}};
  for (const Case& c : cases) {
    ScopedContext context(QOptionSyntax, nullptr, c.word1, c.word2);
    const char* cursor = "optfile=f";
    EXPECT_EQ(matchKeyword(OptfileKeywords, cursor) != nullptr, c.matches) << c.word1 << "," << c.word2;
  }
}

TEST(MatchKeyword, NothingIsValidWithoutAPass) {
  CLPContext* previous = currentContext;
  // ScopedContext cannot express this state, since it installs a context each time, so the global
  // is cleared and restored by hand. The checks in between are EXPECTs, which do not leave the
  // function, so the restore is reached.
  currentContext = nullptr;
  const char* cursor = "listfmt=xml";
  EXPECT_EQ(matchKeyword(ListfmtKeywords, cursor), nullptr);
  // A failed lookup gives an empty string and not a null pointer.
  EXPECT_STREQ(findValueName(VersionValueKeywords, QOptionSyntax, -1), "");
  currentContext = previous;
}

// The same character is judged by its role as well as its syntax. In "-q" options ':' may end a
// name or separate values but does not end a value, and '=' may start a value where ':' may not.
// In dash options even 'x' and the terminating NUL count as the start of a value, because the
// value can follow the name directly. The unspecified and invalid syntaxes refuse '='.
TEST(ValidDelimiter, ByTypeAndSyntax) {
  struct Case {
    char c;
    SyntaxType syntax;
    DelimiterType type;
    bool expected;
  } cases[] = {
      {'\0', QOptionSyntax, EndOfName, true},     {'\0', PlainWordSyntax, EndOfName, true},
      {'\0', DashOptionSyntax, EndOfValue, true}, {'\0', PlainWordSyntax, EndOfValue, true},
      {'\0', QOptionSyntax, ValueSeparator, false}, {'\0', QOptionSyntax, StartOfValue, false},
      {'\0', PlainWordSyntax, StartOfValue, false}, {'\0', DashOptionSyntax, StartOfValue, true},
      {'x', DashOptionSyntax, StartOfValue, true},  {'=', QOptionSyntax, EndOfName, true},
      {':', QOptionSyntax, EndOfName, true},        {'=', QOptionSyntax, StartOfValue, true},
      {':', QOptionSyntax, StartOfValue, false},    {':', QOptionSyntax, ValueSeparator, true},
      {':', QOptionSyntax, EndOfValue, false},      {'(', PlainWordSyntax, EndOfName, true},
      {' ', PlainWordSyntax, EndOfName, true},      {')', PlainWordSyntax, EndOfValue, true},
      {',', PlainWordSyntax, ValueSeparator, true}, {' ', PlainWordSyntax, ValueSeparator, true},
      {'(', PlainWordSyntax, StartOfValue, true},   {' ', DashOptionSyntax, EndOfName, true},
      {'=', DashOptionSyntax, EndOfName, false},    {' ', DashOptionSyntax, ValueSeparator, false},
      {'=', UnspecifiedSyntax, EndOfName, false},   {'=', InvalidSyntax, EndOfName, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(validDelimiter(c.c, c.syntax, c.type), c.expected)
        << "'" << c.c << "' syntax " << c.syntax << " type " << c.type;
}

// A result of 1 leaves the cursor on the delimiter after the value; 0 means a report was made and
// the cursor has passed the bad text. "'a b'x" moves 6, over the stray x, while "'a'b)" moves 4
// and stops at the parenthesis. In plain words, parentheses nest, so "a(b)c,d" ends at the comma
// after 5 characters, and "''a''" counts as one value. toEnd lets "a:b" run over the colon, but
// does not carry "abc)" over its closing parenthesis.
TEST(ScanValue, QuotedAndPlainValues) {
  struct Case {
    SyntaxType syntax;
    const char* text;
    bool toEnd;
    int result;
    int moved;
    const char* report;  // "" for none
  } cases[] = {
      {QOptionSyntax, "'a b':x", false, 1, 5, ""},
      {QOptionSyntax, "'a b'x", false, 0, 6, "textAfterQuotedValue:x"},
      {QOptionSyntax, "'a b", false, 0, 4, "unterminatedQuote:'a b|'"},
      {QOptionSyntax, "\"a:b\"", false, 1, 5, ""},
      {QOptionSyntax, "a.xml:stylesheet=s", false, 1, 5, ""},
      {QOptionSyntax, "a:b", true, 1, 3, ""},
      {PlainWordSyntax, "a(b)c,d", false, 1, 5, ""},
      {PlainWordSyntax, "abc)", false, 1, 3, ""},
      {PlainWordSyntax, "abc)", true, 1, 3, ""},
      {PlainWordSyntax, "''a''", false, 1, 5, ""},
      {PlainWordSyntax, "''a'", false, 0, 4, "unterminatedQuote:''a'|'"},
      {PlainWordSyntax, "'a'b)", false, 0, 4, "textAfterQuotedValue:b)"},
      {DashOptionSyntax, "x y", false, 1, 3, ""},
  };
  for (const Case& c : cases) {
    // A new handler for each case keeps earlier reports out of the comparison. It is declared
    // before the context, which holds a pointer to it, and so is destroyed after it.
    RecordingHandler handler;
    ScopedContext context(c.syntax, &handler);
    const char* cursor = c.text;
    EXPECT_EQ(scanValue(cursor, c.toEnd), c.result) << c.text;
    EXPECT_EQ(cursor - c.text, c.moved) << c.text;
    std::string reports;
    // Joining all reports makes an extra report fail the comparison just as a missing one does.
    for (const Report& r : handler.reports) reports += r.kind + ":" + r.text;
    EXPECT_EQ(reports, c.report) << c.text;
  }
}

// The result is 0 for the negative form, with the cursor moved past the two letters, and 1
// otherwise, with the cursor unmoved. "n" ends before a second letter and so is not a prefix.
TEST(CheckNoPrefix, NegativeFormsOnly) {
  struct Case {
    const char* text;
    int result;
    int moved;
  } cases[] = {{"NOxml", 0, 2}, {"noxml", 0, 2}, {"nOx", 0, 2}, {"n", 1, 0}, {"xml", 1, 0}, {"on", 1, 0}};
  for (const Case& c : cases) {
    const char* cursor = c.text;
    EXPECT_EQ(checkNoPrefix(cursor), c.result) << c.text;
    EXPECT_EQ(cursor - c.text, c.moved) << c.text;
  }
}

// An id of -1 finds the same name as id 0, while id 1 has no row here and gives "". The full
// spelling "v1.0" is returned even though matchKeyword accepts the shorter "v1".
TEST(FindValueName, SpellingBySyntaxAndId) {
  ScopedContext context(QOptionSyntax);
  EXPECT_STREQ(findValueName(VersionValueKeywords, QOptionSyntax, -1), "v1.0");
  EXPECT_STREQ(findValueName(VersionValueKeywords, QOptionSyntax, 0), "v1.0");
  EXPECT_STREQ(findValueName(VersionValueKeywords, QOptionSyntax, 1), "");
  EXPECT_STREQ(findValueName(VersionValueKeywords, PlainWordSyntax, -1), "");
  EXPECT_STREQ(findValueNameById(VersionValueKeywords, QOptionSyntax, 0), "v1.0");
  EXPECT_STREQ(findValueNameById(nullptr, QOptionSyntax, 0), "");
}

TEST(Numbers, DecimalAndHexadecimal) {
  ScopedContext context(QOptionSyntax);
  struct Case {
    // Both scanners share one signature, so one table drives them. They differ on empty text,
    // which is no decimal number but passes as a hexadecimal one without moving the cursor. After
    // "0x" eight digits are accepted and seven refused, while "ff" without it is accepted.
    bool (*scan)(const char*&);
    const char* text;
    bool result;
    int moved;
  } cases[] = {
      {scanDecimalNumber, "123", true, 3},        {scanDecimalNumber, "12:x", true, 2},
      {scanDecimalNumber, "12a", false, 0},       {scanDecimalNumber, "", false, 0},
      {scanHexNumber, "0x0000ffFF", true, 10},    {scanHexNumber, "0x0000ffF", false, 0},
      {scanHexNumber, "ff:1", true, 2},           {scanHexNumber, "", true, 0},
      {scanHexNumber, "fg", false, 0},
  };
  for (const Case& c : cases) {
    const char* cursor = c.text;
    EXPECT_EQ(c.scan(cursor), c.result) << c.text;
    EXPECT_EQ(cursor - c.text, c.moved) << c.text;
  }
}

// The expected form uses the values of checkNoPrefix: 1 for the plain keyword, 0 for the negated
// one. "nopdf" with 0 moves 2 for the prefix and 3 for the keyword. With 1 it fails and the cursor
// is back at the start. "pdf:x" fails too, since nothing may follow the keyword here.
TEST(MatchKeywordWithPrefix, ExpectedFormThenTheEndOfTheValue) {
  ScopedContext context(QOptionSyntax);
  struct Case {
    int expected;
    const char* text;
    bool result;
    int moved;
  } cases[] = {{1, "pdf", true, 3}, {0, "nopdf", true, 5}, {1, "nopdf", false, 0},
               {1, "pdf:x", false, 0}, {1, "pdf=x", false, 0}};
  for (const Case& c : cases) {
    const char* cursor = c.text;
    EXPECT_EQ(matchKeywordWithPrefix(c.expected, XmlPdfKeywords, cursor), c.result) << c.text;
    EXPECT_EQ(cursor - c.text, c.moved) << c.text;
  }
}

// The words are passed as arguments, so no pass context is needed. A null table applies nowhere.
TEST(KeywordTableApplies, ByContextWords) {
  EXPECT_TRUE(keywordTableApplies(ListfmtKeywords, 1, 8));
  EXPECT_TRUE(keywordTableApplies(ListfmtKeywords, 4, 8));
  EXPECT_FALSE(keywordTableApplies(ListfmtKeywords, 2, 8));
  EXPECT_FALSE(keywordTableApplies(ListfmtKeywords, 1, 9));
  EXPECT_FALSE(keywordTableApplies(nullptr, 1, 8));
}

}  // namespace
