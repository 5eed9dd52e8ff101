// The run's settings in the environment: the same array, entry for entry, as
// putenv would make, whatever the C library does to the environment between
// them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <string>
#include <vector>

#include "command_display.h"
#include "test_support.h"

namespace {

// REMOVE: removeSetting where the settings are the run's, unsetenv where they are putenv's.
enum Action { PUT_SETTING, LIBC_PUTENV, LIBC_SETENV, LIBC_UNSETENV, PUT_MANY, REMOVE };

struct Step {
  Action action;
  const char* text;  // the setting, or the name for setenv and unsetenv
  const char* value;
};

// Duplicate names (the first is the one getenv finds) and an entry without '='.
const char* const kStartingEnvironment[] = {"A=1", "B=2", "A=3", "NOEQ", "C=4"};

const Step kSteps[] = {
    {PUT_SETTING, "A=new", nullptr},     {PUT_SETTING, "NOEQ=set", nullptr},
    {PUT_SETTING, "D=added", nullptr},   {LIBC_SETENV, "B", "libc"},
    {PUT_SETTING, "B=again", nullptr},   {LIBC_SETENV, "E", "libc-new"},
    {PUT_SETTING, "E=ours", nullptr},    {LIBC_UNSETENV, "A", nullptr},
    {PUT_SETTING, "C=after-unset", nullptr}, {PUT_SETTING, "A=back", nullptr},
    {PUT_MANY, "MANY", nullptr},         {LIBC_PUTENV, "F=libc-put", nullptr},
    {PUT_SETTING, "MANY7=replaced", nullptr}, {LIBC_UNSETENV, "MANY0", nullptr},
    {PUT_SETTING, "F=ours", nullptr},    {PUT_SETTING, "MANY199=last", nullptr},
};

std::vector<std::string> environmentNow() {
  std::vector<std::string> entries;
  for (char** entry = environ; entry && *entry; ++entry) entries.push_back(*entry);
  return entries;
}

// Names of the starting environment set again and again with nothing between,
// a duplicate name among them.
const Step kRepeatedSteps[] = {
    {PUT_SETTING, "A=first", nullptr}, {PUT_SETTING, "C=first", nullptr},
    {PUT_SETTING, "A=second", nullptr}, {PUT_SETTING, "D=added", nullptr},
    {PUT_SETTING, "C=second", nullptr}, {PUT_SETTING, "D=again", nullptr},
    {PUT_SETTING, "A=third", nullptr},
};

// Names removed: one set, one set and then removed by the C library, one only
// inherited (twice), one never there.
const Step kRemovalSteps[] = {
    {PUT_SETTING, "D=added", nullptr}, {REMOVE, "D", nullptr},       {REMOVE, "ZZ", nullptr},
    {PUT_SETTING, "E=ours", nullptr},  {LIBC_UNSETENV, "E", nullptr}, {REMOVE, "E", nullptr},
    {REMOVE, "A", nullptr},            {PUT_SETTING, "A=back", nullptr}, {REMOVE, "NOEQ", nullptr},
};

void putWithLibc(char* setting);

// The steps on a fresh copy of the starting environment, settings put by
// `put`; the texts live as long as the process.
template <std::size_t StepCount = std::size(kSteps)>
std::vector<std::string> applySteps(void (*put)(char*), std::deque<std::string>& texts,
                                    const Step (&steps)[StepCount] = kSteps) {
  static std::vector<char*> start;
  start.clear();
  for (const char* entry : kStartingEnvironment) start.push_back(const_cast<char*>(entry));
  start.push_back(nullptr);
  environ = start.data();
  auto keep = [&](const std::string& text) { return &texts.emplace_back(text)[0]; };
  for (const Step& step : steps) {
    switch (step.action) {
      case PUT_SETTING: put(keep(step.text)); break;
      case LIBC_PUTENV: putenv(keep(step.text)); break;
      case LIBC_SETENV: setenv(step.text, step.value, 1); break;
      case LIBC_UNSETENV: unsetenv(step.text); break;
      case REMOVE:
        if (put == putWithLibc)
          unsetenv(step.text);
        else
          removeSetting(step.text);
        break;
      case PUT_MANY:
        for (int i = 0; i < 200; ++i)
          put(keep(std::string(step.text) + std::to_string(i) + "=" + std::to_string(i)));
        break;
    }
  }
  return environmentNow();
}

void putWithLibc(char* setting) { putenv(setting); }

TEST(PutSetting, MakesTheEnvironmentPutenvWouldMake) {
  EXPECT_EQ(runInChild([] {
              std::deque<std::string> texts;
              std::vector<std::string> expected = applySteps(putWithLibc, texts);
              std::vector<std::string> made = applySteps(putSetting, texts);
              if (made == expected && std::string(getenv("A")) == "back" && getenv("MANY0") == nullptr)
                return 0;
              for (const std::string& entry : made) std::fprintf(stderr, "made %s\n", entry.c_str());
              for (const std::string& entry : expected) std::fprintf(stderr, "expected %s\n", entry.c_str());
              return 1;
            }),
            0);
}

TEST(PutSetting, RemovingANameLeavesTheEnvironmentUnsetenvLeaves) {
  EXPECT_EQ(runInChild([] {
              std::deque<std::string> texts;
              std::vector<std::string> expected = applySteps(putWithLibc, texts, kRemovalSteps);
              std::vector<std::string> made = applySteps(putSetting, texts, kRemovalSteps);
              return made == expected ? 0 : 1;
            }),
            0);
}

TEST(PutSetting, SettingTheSameNamesAgainReplacesTheirFirstEntries) {
  EXPECT_EQ(runInChild([] {
              std::deque<std::string> texts;
              std::vector<std::string> expected = applySteps(putWithLibc, texts, kRepeatedSteps);
              std::vector<std::string> made = applySteps(putSetting, texts, kRepeatedSteps);
              return made == expected ? 0 : 1;
            }),
            0);
}

}  // namespace
