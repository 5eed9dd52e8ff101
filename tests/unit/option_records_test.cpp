// The option records: what a setting stores, the specified flag by level,
// and the history chain of earlier settings.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Interface/BooleanOption.h"
#include "Interface/ContainerOption.h"
#include "Interface/StringListOption.h"

namespace {

using namespace VelmorCompilers::OptionProcessors::Version6;

// The smallest boolean option: it starts out false and is set directly through assign(), without
// any words being parsed. The type passes itself to its base, which is how the history can hold
// complete Switch records.
struct Switch : BooleanOption<Switch> {
  Switch() : BooleanOption<Switch>(false, nullptr, true) {}
};

// Container counterpart of Switch, used to show that this kind of option records level and
// specified flag without building a history.
struct Box : ContainerOption<Box> {
  Box() : ContainerOption<Box>(false, nullptr) {}
};

// A string option whose list mode is chosen for each object. Its two hooks come into play in the
// modes ListModeAccept and ListModeCheck.
struct Text : StringListOption<Text> {
  explicit Text(std::uint32_t mode) : StringListOption<Text>("", mode, nullptr, true, false, false) {}
  // Values that start with "k" are acceptable.
  bool isAcceptable(const std::string& value) const { return !value.empty() && value[0] == 'k'; }
  // The hook is const, so it cannot add to a member vector and writes through a pointer instead.
  // The pointer must be set before a value is stored in a mode that calls the hook, because it is
  // used without a null check.
  void acceptValue(const std::string& value) const { accepted->push_back(value); }
  // Not owned; the vector belongs to the test and has to outlive the calls to setValue().
  std::vector<std::string>* accepted = nullptr;
};

// Copies each rejected text into a string, so the log does not depend on how long the reported
// pointer stays valid.
struct RejectLog : MainCLP::OptionsErrorHandler {
  void valueRejected(const char* value) override { rejected.push_back(value); }
  std::vector<std::string> rejected;
};

// Runs a test body with a pass context of the given syntax.
struct ContextScope {
  // The initializer list saves the old global pointer before the body overwrites it. The
  // destructor then restores it on every way out of the test, including the early return of a
  // failed ASSERT_.
  explicit ContextScope(SyntaxType syntax, MainCLP::OptionsErrorHandler* handler = nullptr)
      : context(1, 8, handler, 3), saved(currentContext) {
    context.setSyntax(syntax);
    currentContext = &context;
  }
  ~ContextScope() { currentContext = saved; }
  CLPContext context;
  CLPContext* saved;
};

// Counts only the earlier states, not the record itself: a fresh record gives 0 and each setting
// that was taken adds 1. The walk ends at the null pointer of the oldest copy.
template <class T>
int historyLength(const T& record) {
  int length = 0;
  for (const T* copy = record.getHistory().previous(); copy; copy = copy->getHistory().previous()) ++length;
  return length;
}

TEST(OptionRecords, AFreshRecordHoldsNothing) {
  Switch option;
  EXPECT_EQ(option.getHistory().previous(), nullptr);
  EXPECT_FALSE(option.getInfo().isSpecified());
  EXPECT_EQ(option.getInfo().getLevel(), 0u);
  EXPECT_EQ(option.getInfo().getSyntaxKind(), 0u);
  EXPECT_EQ(option.getInfo().getTarget(), 0u);
  EXPECT_EQ(option.getInfo().getSpelling(), "");
  EXPECT_TRUE(option.getInfo().isSubOption());
  EXPECT_EQ(option.getPath().get(), nullptr);
}

// Levels 3 and 5 make an option specified, while 0 and 2 on a fresh record do not. A level 1
// setting after level 3 lowers the level but leaves the flag on. An unforced setting is dropped
// after a level 3 one, yet it replaces a level 1 one.
TEST(OptionRecords, AssignPushesTheOldStateAndSetsSpecifiedByLevel) {
  struct Setting {
    bool value;
    bool forced;
    std::uint32_t level;
    std::uint32_t target;
  };
  struct Case {
    const char* name;
    std::vector<Setting> settings;
    bool value;
    bool specified;
    std::uint32_t level;
    // Number of earlier states. It equals the number of settings unless one was dropped: the
    // unforced row has two settings but a history of 1.
    int history;
  } cases[] = {
      {"command line", {{true, true, 3, 0}}, true, true, 3, 1},
      {"level 5", {{true, true, 5, 4}}, true, true, 5, 1},
      {"a group's own level 0", {{true, true, 0, 0}}, true, false, 0, 1},
      {"level 1 after level 3", {{true, true, 3, 0}, {false, true, 1, 0}}, false, true, 1, 2},
      {"level 2 on a fresh record", {{true, true, 2, 0}}, true, false, 2, 1},
      {"unforced after level 3 is kept", {{true, true, 3, 0}, {false, false, 1, 0}}, true, true, 3, 1},
      {"unforced at level 1 replaces", {{true, true, 1, 0}, {false, false, 3, 0}}, false, true, 3, 2},
      {"three settings", {{true, true, 3, 0}, {false, true, 3, 0}, {true, true, 3, 2}}, true, true, 3, 3},
  };
  for (const Case& c : cases) {
    Switch option;
    for (const Setting& s : c.settings) {
      // Serves as a marker. A setting that is taken clears the spelling, and one that is dropped
      // leaves "typed" in place, so the check on the spelling below can tell the two apart.
      option.getInfo().setSpelling("typed");
      option.assign(s.value, s.forced, s.level, s.target);
    }
    EXPECT_EQ(option.getValue(), c.value) << c.name;
    EXPECT_EQ(option.getInfo().isSpecified(), c.specified) << c.name;
    EXPECT_EQ(option.getInfo().getLevel(), c.level) << c.name;
    EXPECT_EQ(historyLength(option), c.history) << c.name;
    // If the history is as long as the list of settings, the last one was taken and the spelling
    // must be empty. In the row with the dropped setting 1 differs from 2, so "typed" is expected.
    EXPECT_EQ(option.getInfo().getSpelling(), c.history == static_cast<int>(c.settings.size()) ? "" : "typed")
        << c.name;
  }
}

// Three settings give a chain of three copies. Read from the newest they are the level 1 state,
// the level 3 state with target 2, and the untouched initial state at level 0.
TEST(OptionRecords, TheHistoryHoldsEachEarlierStateNewestFirst) {
  Switch option;
  option.assign(true, true, 3, 2);
  // Set after the assign, which would have cleared it. The next assign then moves it into the
  // history together with the rest of the state.
  option.getInfo().setSpelling("inl");
  option.assign(false, true, 1, 0);
  option.assign(true, true, 3, 7);
  EXPECT_EQ(option.getInfo().getTarget(), 7u);
  const Switch* newest = option.getHistory().previous();
  ASSERT_NE(newest, nullptr);
  EXPECT_FALSE(newest->getValue());
  EXPECT_EQ(newest->getInfo().getLevel(), 1u);
  const Switch* middle = newest->getHistory().previous();
  ASSERT_NE(middle, nullptr);
  EXPECT_TRUE(middle->getValue());
  EXPECT_EQ(middle->getInfo().getTarget(), 2u);
  EXPECT_EQ(middle->getInfo().getSpelling(), "inl");
  const Switch* oldest = middle->getHistory().previous();
  ASSERT_NE(oldest, nullptr);
  EXPECT_FALSE(oldest->getValue());
  EXPECT_FALSE(oldest->getInfo().isSpecified());
  EXPECT_EQ(oldest->getInfo().getLevel(), 0u);
  EXPECT_EQ(oldest->getHistory().previous(), nullptr);
}

TEST(OptionRecords, TheContainerKeepsNoHistory) {
  Box option;
  // The order here is level, target, forced, unlike assign(), where forced comes before level and
  // target. The later unforced call at level 1 changes nothing, so the level stays 3.
  option.setValue(option, 3, 0, true);
  EXPECT_TRUE(option.getInfo().isSpecified());
  EXPECT_EQ(option.getInfo().getLevel(), 3u);
  EXPECT_EQ(option.getHistory().previous(), nullptr);
  option.setValue(option, 1, 0, false);
  EXPECT_EQ(option.getInfo().getLevel(), 3u);
}

// Only the mode ListModeItems cuts a value at its colons; it also removes the backslash from a\:b
// but leaves other backslashes alone. A colon at the end adds no item, while two in a row give an
// empty one. The joined text does not put backslashes back, so a, b:c and d read a:b:c:d.
TEST(StringListRecords, EachListModeKeepsTheValueItsWay) {
  ContextScope scope(QOptionSyntax);
  struct Case {
    const char* name;
    std::vector<std::string> values;
    std::uint32_t mode;
    std::vector<std::string> list;
    std::string joined;
  } cases[] = {
      {"last wins", {"a.xml", "b.xml"}, ListModeLast, {"b.xml"}, "b.xml"},
      {"a colon stays in the value", {"a:b"}, ListModeLast, {"a:b"}, "a:b"},
      {"appended whole", {"one", "two", "a:b"}, ListModeAppend, {"one", "two", "a:b"}, "one:two:a:b"},
      {"items", {"a:b\\:c", "d"}, ListModeItems, {"a", "b:c", "d"}, "a:b:c:d"},
      {"empty item between separators", {"a::b:"}, ListModeItems, {"a", "", "b"}, "a::b"},
      {"other backslashes stay", {"a\\nb"}, ListModeItems, {"a\\nb"}, "a\\nb"},
      {"an unknown mode only scans", {"x"}, 9, {}, ""},
  };
  for (const Case& c : cases) {
    Text option(c.mode);
    // Each value is a setting of its own, so the history grows by one for each, even in the
    // unknown mode, which stores no text but still marks the option as specified.
    for (const std::string& value : c.values) option.setValue(value, option, 3, 0, true);
    EXPECT_EQ(option.getValueList(), c.list) << c.name;
    EXPECT_EQ(option.getValue(), c.joined) << c.name;
    EXPECT_TRUE(option.getInfo().isSpecified()) << c.name;
    EXPECT_EQ(historyLength(option), static_cast<int>(c.values.size())) << c.name;
  }
}

// The q syntax cuts at colons only, the plain word syntax at commas and blanks, and the dash
// syntax not at all. Blanks around a comma count as part of that one separator. A protected
// separator keeps its backslash here, so removing it is a later step in the item mode.
TEST(StringListRecords, ItemsAreCutAtTheSeparatorsOfTheSyntax) {
  struct Case {
    SyntaxType syntax;
    const char* value;
    std::vector<std::string> items;
  } cases[] = {
      {QOptionSyntax, "a:b", {"a", "b"}},
      {QOptionSyntax, "a b,c", {"a b,c"}},
      {QOptionSyntax, "a\\:b:", {"a\\:b"}},
      {PlainWordSyntax, "  a , b,c d", {"a", "b", "c", "d"}},
      {PlainWordSyntax, "a,,b", {"a", "", "b"}},
      {PlainWordSyntax, "a\\,b", {"a\\,b"}},
      {DashOptionSyntax, "a:b c", {"a:b c"}},
  };
  for (const Case& c : cases) EXPECT_EQ(cutValueItems(c.value, c.syntax), c.items) << c.value;
}

// An item is split at its first unprotected equals sign, and a repeated key takes the later value,
// so k ends as w. An item without a key or without an equals sign becomes a key as a whole with
// the value 1, as flag and =x show. The joined text still holds the full input.
TEST(StringListRecords, KeyValueItemsFillTheMap) {
  ContextScope scope(QOptionSyntax);
  Text option(ListModeKeyValues);
  option.setValue("k=v:flag:=x:a\\=b=c:k=w", option, 3, 0, true);
  std::map<std::string, std::string> expected = {{"k", "w"}, {"flag", "1"}, {"=x", "1"}, {"a\\=b", "c"}};
  EXPECT_EQ(option.getValueMap(), expected);
  EXPECT_EQ(option.getValue(), "k=v:flag:=x:a\\=b=c:k=w");
}

// ListModeAccept hands every item to acceptValue(). ListModeCheck asks isAcceptable() first and
// sends refused items to the error handler, so of x, ky and z only ky is accepted. In that mode
// the value list stays empty, but the option still counts as specified.
TEST(StringListRecords, TheHooksOfModesFourAndFiveSeeEachItem) {
  RejectLog log;
  ContextScope scope(QOptionSyntax, &log);
  std::vector<std::string> accepted;
  Text all(ListModeAccept);
  all.accepted = &accepted;
  all.setValue("x:ky", all, 3, 0, true);
  EXPECT_EQ(accepted, (std::vector<std::string>{"x", "ky"}));
  // Both options write to the same vector, so it has to be emptied before the second one runs.
  accepted.clear();
  Text checked(ListModeCheck);
  checked.accepted = &accepted;
  checked.setValue("x:ky:z", checked, 3, 0, true);
  EXPECT_EQ(accepted, (std::vector<std::string>{"ky"}));
  EXPECT_EQ(log.rejected, (std::vector<std::string>{"x", "z"}));
  EXPECT_TRUE(checked.getValueList().empty());
  EXPECT_TRUE(checked.getInfo().isSpecified());
}

// keepValue() is a setting like any other: it takes over level 1 and target 4 and adds to the
// history, which makes 2 with the first setValue(). Only the text is carried over.
TEST(StringListRecords, AKeywordWithoutAValueKeepsTheEarlierValue) {
  Text option(ListModeLast);
  option.setValue("a.xml", option, 3, 0, true);
  option.keepValue(option, 1, 4, true);
  EXPECT_EQ(option.getValue(), "a.xml");
  EXPECT_EQ(option.getValueList(), std::vector<std::string>{"a.xml"});
  EXPECT_EQ(option.getInfo().getLevel(), 1u);
  EXPECT_EQ(option.getInfo().getTarget(), 4u);
  EXPECT_EQ(historyLength(option), 2);
}

}  // namespace
