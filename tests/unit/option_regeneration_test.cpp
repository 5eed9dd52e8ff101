// Regenerating option words from a repository: the setting chosen per
// component and level, the words of each option kind, and the level markers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CandCPPOptionsRepository.h"
#include "CommandLineProcessor.h"
#include "Interface/BooleanOption.h"
#include "Interface/OptionTextCollector.h"
#include "option_test_support.h"

namespace {

using namespace VelmorCompilers::OptionProcessors::Version6;
using Processor =
    VelmorCompilers::CommandLineProcessors::Version6::MainCLP::CommandLineProcessor<CandCPPOptionsRepository>;

// Overrides no report, so whatever the base class does by default applies. The tests here look at
// the regenerated words, not at the reports.
struct Quiet : MainCLP::OptionsErrorHandler {};

// The regenerated words after a real pass of the processor over the words.
std::vector<std::string> regenerate(std::vector<std::string> words, std::uint32_t word1 = 1,
                                    std::uint32_t word2 = 8) {
  // The processor expects a program name in the first place, as main() receives it. It must go in
  // before the pointers are taken, since inserting can move the strings.
  words.insert(words.begin(), "zqc");
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(&word[0]);
  // Ends the array with a null pointer like the argv of main(); the count passed below comes from
  // words and does not include it.
  argv.push_back(nullptr);
  Quiet quiet;
  // The constructor does the whole pass, always for the pair 1 and 8. The word1 and word2
  // parameters affect only the regeneration that follows.
  Processor processor(static_cast<int>(words.size()), argv.data(), 1, 8, &quiet);
  return processor.repository().generateOptionText(word1, word2);
}

typedef std::vector<std::string> Words;

// The level markers come out in the order 2, 1, 3 even when nothing was set, and each word follows
// the marker of its level. Contents appear in a fixed order, so pdf:inlines returns as
// inlines:pdf, and all and none are written out as the four contents. Words given separately at
// one level are merged into one. In the input the same markers set the level of the words after
// them.
TEST(OptionRegeneration, WordsByLevelForEachForm) {
  struct Case {
    Words given;
    Words regenerated;
  } cases[] = {
      {{}, {"###2###", "###1###", "###3###"}},
      {{"-qlistfmt=xml=inlines:pdf"}, {"###2###", "###1###", "###3###", "-qlistfmt=xml=inlines:pdf"}},
      {{"-qlistfmt=xml"}, {"###2###", "###1###", "###3###", "-qlistfmt=xml"}},
      {{"-qlistfmt=xml=noinl"}, {"###2###", "###1###", "###3###", "-qlistfmt=xml=noinl"}},
      {{"-qlistfmt=xml=pdf:inlines"}, {"###2###", "###1###", "###3###", "-qlistfmt=xml=inlines:pdf"}},
      {{"-qlistfmt=html=ver=V1.0"}, {"###2###", "###1###", "###3###", "-qlistfmt=html=ver=V1.0"}},
      {{"-qlistfmt=xml=all"}, {"###2###", "###1###", "###3###", "-qlistfmt=xml=transforms:inlines:data:pdf"}},
      {{"-qlistfmt=xml=none"},
       {"###2###", "###1###", "###3###", "-qlistfmt=xml=notransforms:noinlines:nodata:nopdf"}},
      {{"-qlistfmt=xml=data", "-qlistfmt=html=pdf"}, {"###2###", "###1###", "###3###", "-qlistfmt=xml=data:html=pdf"}},
      {{"###1###", "-qlistfmt=xml=pdf", "###3###", "-qlistfmt=html=data"},
       {"###2###", "###1###", "-qlistfmt=xml=pdf", "###3###", "-qlistfmt=html=data"}},
      // The member's level-1 setting is replaced; the group's own is still
      // there at level 1.
      {{"###1###", "-qlistfmt=xml=pdf", "###3###", "-qlistfmt=xml=pdf"},
       {"###2###", "###1###", "-qlistfmt=xml", "###3###", "-qlistfmt=xml=pdf"}},
      {{"-qlistfmt=xml=stylesheet=my.xsl"}, {"###2###", "###1###", "###3###", "-qlistfmt=xml=stylesheet=my.xsl"}},
      {{"-qoptfile=a", "-qoptfile=b"}, {"###2###", "###1###", "###3###", "-qoptfile=a:b"}},
      {{"-Wa,-qlistfmt=xml=pdf"}, {"###2###", "###1###", "###3###"}},
  };
  for (const Case& c : cases) {
    std::string name = c.given.empty() ? "nothing" : c.given.back();
    EXPECT_EQ(regenerate(c.given), c.regenerated) << name;
  }
}

// The first result, markers included, is fed back in and must come out unchanged. The comparison
// is with that result and not with the given words, because regeneration may reorder or merge what
// was typed.
TEST(OptionRegeneration, RegeneratedWordsGiveTheSameWordsAgain) {
  Words given = {"###1###", "-qlistfmt=xml=noinl:filename=a.xml", "###3###", "-qlistfmt=html=ver=V1.0:pdf",
                 "-qoptfile=f"};
  Words once = regenerate(given);
  // The processor reads options files; the regenerated -qoptfile names one
  // that does not exist, which only reports.
  EXPECT_EQ(regenerate(once), once);
}

// The pass is the same each time and only the pair asked for differs. With 1 and 9 or with 2 and 8
// just the markers remain, while 4 and 8 gets the listfmt word after the last marker.
TEST(OptionRegeneration, OnlyTheComponentsOfTheKeywordTablesGetWords) {
  Words markers = {"###2###", "###1###", "###3###"};
  EXPECT_EQ(regenerate({"-qlistfmt=xml=pdf"}, 1, 9), markers);
  EXPECT_EQ(regenerate({"-qlistfmt=xml=pdf"}, 2, 8), markers);
  EXPECT_EQ(regenerate({"-qlistfmt=xml=pdf"}, 4, 8).back(), "-qlistfmt=xml=pdf");
}

// Its value plays no part below; settings are told apart by their address in the history chain.
struct Switch : BooleanOption<Switch> {
  Switch() : BooleanOption<Switch>(false, nullptr, true) {}
};

// For component 3 a newest setting with target 2 gives way to an older one with target 3, but
// stands when there is nothing older. For component 8 settings with target 7 are passed over, and
// so is a level 5 setting when level 3 is asked for.
TEST(OptionRegeneration, TheSettingThatStandsForAnOption) {
  struct Setting {
    std::uint32_t target;
    std::uint32_t level;
  };
  struct Case {
    const char* name;
    std::vector<Setting> oldestFirst;
    std::uint32_t component;
    int selected;  // settings counted from the newest, 0 the head; -1 the default state
  } cases[] = {
      {"-WC after -Wl,I,", {{3, 3}, {2, 3}}, 3, 1},
      {"targets 2, 0, 3 newest first", {{3, 3}, {0, 3}, {2, 3}}, 3, 2},
      {"targets 0, 0, 3 newest first", {{3, 3}, {0, 3}, {0, 3}}, 3, 0},
      {"two target-3 settings", {{3, 3}, {3, 3}}, 3, 1},
      {"a target-0 setting at the level keeps the target-2 one", {{0, 3}, {2, 3}}, 3, 0},
      {"target 2 with nothing older", {{2, 3}}, 3, 0},
      {"component 8 takes 0 or 8", {{8, 3}, {7, 3}}, 8, 1},
      {"component 8 skips levels above 3", {{0, 3}, {0, 5}}, 8, 1},
      {"only -Wa: the default state", {{7, 3}}, 8, -1},
  };
  for (const Case& c : cases) {
    Switch option;
    // Every setting is forced, so none is dropped and each adds one link. The positions in the
    // table rely on that.
    for (const Setting& s : c.oldestFirst) option.assign(true, true, s.level, s.target);
    // Index 0 is the option itself and the last entry is its initial state, so two settings give
    // three entries. Selected 1 then means the older setting, and -1 picks the last entry.
    std::vector<const Switch*> chain;
    for (const Switch* p = &option; p; p = p->getHistory().previous()) chain.push_back(p);
    const Switch* expected = c.selected < 0 ? chain.back() : chain[c.selected];
    EXPECT_EQ(selectApplicableSetting(option, c.component, 3), expected) << c.name;
  }
}

TEST(OptionRegeneration, StringListWordsByModeAndSyntax) {
  struct Text : StringListOption<Text> {
    Text(std::uint32_t listMode, const KeywordEntry* table)
        : StringListOption<Text>("", listMode, table, false, false, false) {}
  };
  struct Case {
    std::uint32_t listMode;
    SyntaxType syntax;
    const char* spelling;
    Words values;
    // Mode 0 asks for complete words, with the -q or dash in front where the syntax has one, and
    // mode 2 for the text as a suboption, such as styles=my.xsl. In dash syntax each value becomes
    // its own word, so a and b give -Ia and -Ib.
    unsigned mode;
    Words words;
  } cases[] = {
      {ListModeAppend, QOptionSyntax, "optfile", {"a", "b"}, 0, {"-qoptfile=a:b"}},
      {ListModeLast, QOptionSyntax, "styles", {"my.xsl"}, 2, {"styles=my.xsl"}},
      {ListModeItems, QOptionSyntax, "opt", {"a b,c"}, 2, {"opt='a\\ b\\,c'"}},
      {ListModeKeyValues, QOptionSyntax, "", {"a:b"}, 0, {"'a:b'"}},
      {ListModeItems, QOptionSyntax, "opt", {"x"}, 0, {"-qopt=x"}},
      {ListModeAppend, DashOptionSyntax, "I", {"a", "b"}, 0, {"-Ia", "-Ib"}},
      {ListModeAppend, PlainWordSyntax, "NAME", {"a", "b"}, 0, {"-Wc,NAME(a b)"}},
      {ListModeAppend, PlainWordSyntax, "", {"a", "b"}, 0, {"'a b'"}},
      {ListModeAppend, PlainWordSyntax, "name", {"a", "b"}, 2, {"name='a:b'"}},
  };
  CLPContext context(1, 8, nullptr, 3);
  CLPContext* saved = currentContext;
  currentContext = &context;
  for (const Case& c : cases) {
    Text option(c.listMode, OptfileKeywords);
    for (const std::string& value : c.values) option.setValue(value, option, 3, 0, true);
    // Spelling and syntax are set after the values so that they belong to the newest setting, the
    // one whose text is emitted.
    option.getInfo().setSpelling(c.spelling);
    option.getInfo().setSyntaxKind(c.syntax);
    OptionTextCollector collector(1, 8);
    option.emitOptionText(collector, c.mode);
    // The values were stored at level 3, so their words are collected under that level.
    EXPECT_EQ(collector.texts(3), c.words) << c.spelling << " " << c.listMode;
  }
  currentContext = saved;
}

TEST(OptionRegeneration, CollectListingTextsOfTheLatestPass) {
  ParseRun run({"-qlistfmt=xml", "-qoptfile=a"});
  Words texts;
  run.repository.collectListingTexts(false, 1, texts, QOptionSyntax);
  // Listing texts have no -q in front, and the optfile value stands in double quotes.
  EXPECT_EQ(texts, (Words{"listfmt=xml", "optfile=\"a\""}));
  // Overwrites the context in place, so currentContext keeps pointing at it. With 1 and 9 in place
  // of 1 and 8 no texts are expected, which matches the marker-only result of regeneration for
  // that pair.
  run.context = CLPContext(1, 9, nullptr, 3);
  texts.clear();
  run.repository.collectListingTexts(true, 1, texts, QOptionSyntax);
  EXPECT_TRUE(texts.empty());
}

}  // namespace
