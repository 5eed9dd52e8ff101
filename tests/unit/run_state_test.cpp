// Pieces of the main sequence: the framework words dropped from the working
// vector, the assembler options of the address mode, the ".S" output name.
#include <gtest/gtest.h>
#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include "invocation.h"
#include "programs.h"
#include "request.h"
#include "run_locale.h"
#include "run_state.h"
#include "start_up.h"

namespace {

// The vector is compacted in place and the new count returned. "-qoptfile" goes only as a bare
// word, "-qlistfmt" with or without a value, and words that merely share a beginning, such as
// "-qlist", stay: the third row shrinks from five words to three.
TEST(RunStateTest, DropsOnlyTheFrameworkWords) {
  struct Case {
    std::vector<std::string> words;
    std::vector<std::string> kept;
  };
  const Case cases[] = {
      {{"zqc", "-qoptfile"}, {"zqc"}},
      {{"zqc", "-qoptfile=x", "a.c"}, {"zqc", "-qoptfile=x", "a.c"}},
      {{"zqc", "-qlistfmt", "-c", "-qlistfmt=xml=all", "a.c"}, {"zqc", "-c", "a.c"}},
      {{"zqc", "-qlist", "-qoptfileX"}, {"zqc", "-qlist", "-qoptfileX"}},
  };
  for (const Case& c : cases) {
    std::vector<char*> words;
    // The vector holds pointers into the strings of the row, which outlive it; no text is copied.
    for (const std::string& w : c.words) words.push_back(const_cast<char*>(w.c_str()));
    // The closing null is not part of the count passed in, but it must follow the last kept word
    // afterwards.
    words.push_back(nullptr);
    int count = dropFrameworkWords(static_cast<int>(c.words.size()), words.data());
    ASSERT_EQ(count, static_cast<int>(c.kept.size()));
    for (int i = 0; i < count; ++i) EXPECT_EQ(words[i], c.kept[i]);
    EXPECT_EQ(words[count], nullptr);
  }
}

// The categories the driver reads follow the environment as the setting of
// every category would leave them; the others follow it only when the
// environment names different locales (this machine has C and C.UTF-8).
TEST(RunStateTest, LocaleOfTheEnvironment) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> environment;
    const char* read;   // LC_CTYPE, LC_COLLATE and LC_MESSAGES after
    const char* time;   // LC_TIME after
  };
  // LC_TIME moves only when categories differ: LANG=C with LC_TIME=C.UTF-8 sets it, while
  // LANG=C.UTF-8 alone leaves it at C. One unknown locale in any category, even LC_NUMERIC, leaves
  // all of them at C, just as a failed setlocale for LC_ALL changes nothing.
  const Case cases[] = {
      {{{"LANG", "C.UTF-8"}}, "C.UTF-8", "C"},
      {{{"LC_ALL", "C.UTF-8"}, {"LANG", "C"}}, "C.UTF-8", "C"},
      {{{"LANG", "C.UTF-8"}, {"LC_TIME", "C.UTF-8"}, {"LC_ALL", ""}}, "C.UTF-8", "C"},
      {{{"LANG", "C.UTF-8"}, {"LC_TIME", "C"}}, "C.UTF-8", "C"},
      {{{"LANG", "C"}, {"LC_TIME", "C.UTF-8"}}, "C", "C.UTF-8"},
      {{{"LANG", "xx_NONE.UTF-8"}}, "C", "C"},
      {{{"LANG", "C.UTF-8"}, {"LC_NUMERIC", "xx_NONE"}}, "C", "C"},
      {{{"LANG", "C.UTF-8"}, {"LC_MESSAGES", "xx_NONE"}}, "C", "C"},
  };
  const char* variables[] = {"LC_ALL", "LANG", "LC_TIME", "LC_NUMERIC", "LC_MESSAGES"};
  for (const Case& c : cases) {
    // Variables and locale are both reset for each row, since a setting that fails would otherwise
    // leave the previous row's locale in place and look like a success.
    for (const char* variable : variables) unsetenv(variable);
    for (const auto& setting : c.environment) setenv(setting.first, setting.second, 1);
    std::setlocale(LC_ALL, "C");
    setLocaleFromEnvironment();
    // A null locale argument only queries the category and changes nothing.
    for (int category : {LC_CTYPE, LC_COLLATE, LC_MESSAGES})
      EXPECT_STREQ(std::setlocale(category, nullptr), c.read) << c.environment[0].second << " " << category;
    EXPECT_STREQ(std::setlocale(LC_TIME, nullptr), c.time) << c.environment[0].second;
  }
  for (const char* variable : variables) unsetenv(variable);
  std::setlocale(LC_ALL, "C");
}

// Mode 1 gives "-a32" unless the cellOs value is set, which turns it into "-a64"; mode 2 gives
// "-a64" in both rows. Mode 3 adds no words at all.
TEST(RunStateTest, AssemblerOptionsOfTheAddressMode) {
  struct Case {
    int addressMode;
    int ppu;
    int cellOs;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {1, 0, 0, {"-a32", "-mppc64", "-many"}},
      {1, 0, 1, {"-a64", "-mppc64", "-many"}},
      {1, 1, 0, {"-a32", "-mcell", "-maltivec"}},
      {1, 1, 1, {"-a64", "-mcelloslv2"}},
      {2, 0, 1, {"-a64", "-mppc64", "-many"}},
      {2, 1, 0, {"-a64", "-mcell", "-maltivec"}},
      {3, 0, 0, {}},
  };
  initializeOptionLists();
  for (const Case& c : cases) {
    // Appending never replaces earlier words, so each row needs an emptied list.
    clearOptionList(PROG_ASSEMBLER);
    addressMode = c.addressMode;
    ppuMode = c.ppu;
    cellOsVariant = c.cellOs;
    appendAssemblerModeOptions();
    // The count is asserted first because the loop below indexes the items by it.
    ASSERT_EQ(optionLists[PROG_ASSEMBLER].count, static_cast<int>(c.words.size())) << c.addressMode;
    for (std::size_t i = 0; i < c.words.size(); ++i)
      EXPECT_EQ(optionLists[PROG_ASSEMBLER].items[i], c.words[i]);
  }
  // They accumulate over the files.
  clearOptionList(PROG_ASSEMBLER);
  // This mode adds three words per call, so two calls without clearing between them give 6.
  addressMode = 2;
  ppuMode = 0;
  appendAssemblerModeOptions();
  appendAssemblerModeOptions();
  EXPECT_EQ(optionLists[PROG_ASSEMBLER].count, 6);
  clearOptionList(PROG_ASSEMBLER);
  addressMode = 0;
  ppuMode = 0;
  cellOsVariant = 0;
}

// When kept, the name is the source's last component with its suffix replaced by ".i"; the dot in
// "dir.x/start" belongs to the directory and is ignored. Otherwise the source plays no part and
// the temporary base gets ".s".
TEST(RunStateTest, PreprocessedAssemblerName) {
  struct Case {
    const char* source;
    int keep;
    const char* expected;
  };
  const Case cases[] = {
      {"dir/start.S", 1, "start.i"},
      {"dir.x/start", 1, "start.i"},
      {"a.b.S", 1, "a.b.i"},
      {"dir/start.S", 0, "/tmp/zqcS0abc.s"},
  };
  for (const Case& c : cases) {
    char* name = preprocessedAssemblerName(c.source, "/tmp/zqcS0abc", c.keep);
    EXPECT_STREQ(name, c.expected) << c.source;
    // The result is allocated for the caller in both forms.
    std::free(name);
  }
}

}  // namespace
