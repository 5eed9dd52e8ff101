// The invocation prefixes, the language table and the file[:stanza] splitter.
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <string>

#include "invocation.h"
#include "run_state.h"
#include "support.h"

namespace {

// The invocation functions record their findings in globals, so a mode set by one name would carry
// over to the next. Dynamic linking starts at 1 because the spu mode is expected to clear it.
void resetModes() {
  languageMode = 0;
  c99Mode = 0;
  tmInvocation = 0;
  ppuMode = 0;
  spuMode = 0;
  dynamicLinking = 1;
}

TEST(InvocationTest, PrefixAndLanguageTable) {
  struct Case {
    const char* name;
    const char* rest;
    int language;
    int c99;
    int tm;
    int ppu;
    int spu;
  };
  // Two steps decide a row. "cbespuzqc" first loses "cbe", and the remaining "spuzqc" then selects
  // spu mode and no language. "spuzqc" alone loses "spu" as its prefix, so the plain "zqc" left
  // over selects language 1 and no processor mode.
  const Case cases[] = {
      {"zqc", "zqc", 1, 0, 0, 0, 0},
      {"pexis_zqc", "zqc", 1, 0, 0, 0, 0},
      {"cbezqC", "zqC", 2, 0, 0, 0, 0},
      {"zqc++", "zqc++", 2, 0, 0, 0, 0},
      {"zqupc", "zqupc", 2, 0, 0, 0, 0},
      {"hvcc", "cc", 1, 0, 0, 0, 0},
      {"izqc_r", "izqc_r", 1, 0, 0, 0, 0},
      {"c89", "c89", 3, 0, 0, 0, 0},
      {"ic89", "ic89", 3, 0, 0, 0, 0},
      {"c99", "c99", 3, 1, 0, 0, 0},
      {"c99_128", "c99_128", 1, 1, 0, 0, 0},
      {"c89_r", "c89_r", 1, 0, 0, 0, 0},
      {"stmzqc", "zqc", 1, 0, 1, 0, 0},
      // One prefix at most: "stm" behind "ppu" stays in the name.
      {"ppustmzqc", "stmzqc", 0, 0, 0, 0, 0},
      // The processor names are reached only behind another prefix.
      {"spuzqc", "zqc", 1, 0, 0, 0, 0},
      {"ppuzqc", "zqc", 1, 0, 0, 0, 0},
      {"cbespuzqc", "spuzqc", 0, 0, 0, 0, 1},
      {"cbeppuzqc", "ppuzqc", 0, 0, 0, 1, 0},
      {"puzqc", "puzqc", 0, 0, 0, 1, 0},
      {"gcc", "gcc", 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    resetModes();
    const char* rest = removeInvocationPrefix(c.name);
    selectLanguageAndProcessorMode(rest);
    EXPECT_STREQ(rest, c.rest) << c.name;
    EXPECT_EQ(languageMode, c.language) << c.name;
    EXPECT_EQ(c99Mode, c.c99) << c.name;
    EXPECT_EQ(tmInvocation, c.tm) << c.name;
    EXPECT_EQ(ppuMode, c.ppu) << c.name;
    EXPECT_EQ(spuMode, c.spu) << c.name;
    EXPECT_EQ(dynamicLinking, c.spu ? 0 : 1) << c.name;
  }
  resetModes();
}

TEST(InvocationTest, StrictNamesInProcessorModeSelectC) {
  resetModes();
  // Without a processor mode "c89" selects language 3, as the table above shows; with it the same
  // name gives 1.
  ppuMode = 1;
  selectLanguageAndProcessorMode("c89");
  EXPECT_EQ(languageMode, 1);
  resetModes();
}

TEST(InvocationTest, FileAndStanzaSplitter) {
  struct Case {
    const char* value;
    const char* file;    // NULL: the file is left as it was
    const char* stanza;  // NULL: no stanza named
  };
  // The first colon separates, so "a:b:c" gives "a" and "b:c". With nothing before the colon the
  // file is left alone, while nothing behind it gives an empty stanza name, which differs from
  // none.
  const Case cases[] = {
      {"/etc/my.cfg", "/etc/my.cfg", nullptr},
      {":zqC", nullptr, "zqC"},
      {"/etc/my.cfg:zqC", "/etc/my.cfg", "zqC"},
      {"/etc/my.cfg:", "/etc/my.cfg", ""},
      {"a:b:c", "a", "b:c"},
      {":", nullptr, ""},
  };
  for (const Case& c : cases) {
    char* file = nullptr;
    char* stanza = nullptr;
    // The splitter gets a writable copy, which stays allocated until both results have been
    // compared.
    char* copy = xstrdup(c.value);
    splitConfigChoice(copy, &file, &stanza);
    if (c.file == nullptr)
      EXPECT_EQ(file, nullptr) << c.value;
    else
      EXPECT_STREQ(file, c.file) << c.value;
    if (c.stanza == nullptr)
      EXPECT_EQ(stanza, nullptr) << c.value;
    else
      EXPECT_STREQ(stanza, c.stanza) << c.value;
    std::free(copy);
  }
}

}  // namespace
