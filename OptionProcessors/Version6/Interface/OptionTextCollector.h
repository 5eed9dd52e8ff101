// Regenerating option words from the settings of a repository: the texts of
// one component, sorted by level, and the choice of the setting that stands
// for an option at a level.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "Keywords.h"

namespace VelmorCompilers { namespace OptionProcessors { namespace Version6 {

class OptionTextCollector {
 public:
  OptionTextCollector(std::uint32_t contextWord1, std::uint32_t contextWord2)
      : contextWord1_(contextWord1), contextWord2_(contextWord2) {}
  // A child for the parts of a group: the parent's words, empty lists.
  explicit OptionTextCollector(const OptionTextCollector& parent)
      : contextWord1_(parent.contextWord1_), contextWord2_(parent.contextWord2_) {}

  std::uint32_t getContextWord1() const { return contextWord1_; }
  std::uint32_t getContextWord2() const { return contextWord2_; }

  // Levels 1, 2 and 3 have a list; a text of any other level is dropped.
  void add(std::uint32_t level, const std::string& text);
  const std::vector<std::string>& texts(std::uint32_t level) const;

  // Level 2, then 1, then 3, each list opened by its level marker.
  std::vector<std::string> flattenWithLevelMarkers() const;

 private:
  std::uint32_t contextWord1_;
  std::uint32_t contextWord2_;
  // The texts of levels 1, 2 and 3, by level less one.
  std::vector<std::string> levels_[3];
};

std::string joinTexts(const std::vector<std::string>& texts, const char* separator);

// header "=" texts joined with ":"; without texts the header alone when
// headerAlone is set, else nothing.
std::string formatListValue(const std::vector<std::string>& texts, const std::string& header, bool headerAlone);

// The order in which a group's texts are made, level by level.
const std::uint32_t kRegeneratedLevels[] = {3, 1, 2};

// The prefix a top-level option's word is written with.
inline const char* optionPrefix(SyntaxType syntax) { return syntax == DashOptionSyntax ? "-" : "-q"; }

template <class T>
bool appliesToStep(const T& option, std::uint32_t contextWord1, std::uint32_t contextWord2) {
  return keywordTableApplies(option.getNameTable(), contextWord1, contextWord2);
}

// The setting of the chain (head first, then its history) that stands for
// the option for component code `component` at levels up to `maxLevel`.
// Component 3 looks past a setting given through target 2 for one of its
// own.
template <class T>
const T* selectApplicableSetting(const T& head, std::uint32_t component, std::uint32_t maxLevel) {
  auto older = [](const T* setting) { return setting->getHistory().previous(); };
  auto level = [](const T* setting) { return setting->getInfo().getLevel(); };
  auto target = [](const T* setting) { return setting->getInfo().getTarget(); };
  const T* found = nullptr;
  for (const T* setting = &head; setting; setting = older(setting)) {
    std::uint32_t t = target(setting);
    if (level(setting) <= maxLevel && (t == component || t == 0 || (component == 3 && t == 2))) {
      found = setting;
      break;
    }
  }
  if (found == nullptr) return &head;
  if (component != 3) return found;
  const T* result = found;
  const T* reached = found;
  if (target(found) == 2) {
    const T* next = older(found);
    while (next && target(next) != 0 && level(next) != maxLevel) next = older(next);
    if (next == nullptr) return found;
    // A target-0 setting keeps the result, also at the level asked for.
    if (target(next) != 0) result = next;
    reached = next;
  }
  for (const T* setting = older(reached); setting; setting = older(setting)) {
    if (target(setting) == 0) return result;
    if (target(setting) == 3 && level(setting) == maxLevel) return setting;
  }
  return result;
}

}}}
