#include "OptionTextCollector.h"

namespace VelmorCompilers { namespace OptionProcessors { namespace Version6 {

namespace {
// "#######" with the level digit as its fourth character.
std::string levelMarker(char digit) {
  std::string marker = "#######";
  marker[3] = digit;
  return marker;
}
}  // namespace

std::vector<std::string>* OptionTextCollector::list(std::uint32_t level) {
  if (level == 3) return &level3_;
  if (level == 2) return &level2_;
  if (level == 1) return &level1_;
  return nullptr;
}

void OptionTextCollector::add(std::uint32_t level, const std::string& text) {
  if (std::vector<std::string>* texts = list(level)) texts->push_back(text);
}

const std::vector<std::string>& OptionTextCollector::texts(std::uint32_t level) const {
  static const std::vector<std::string> none;
  const std::vector<std::string>* texts = const_cast<OptionTextCollector*>(this)->list(level);
  return texts ? *texts : none;
}

std::vector<std::string> OptionTextCollector::flattenWithLevelMarkers() const {
  std::vector<std::string> merged;
  merged.push_back(levelMarker('2'));
  merged.insert(merged.end(), level2_.begin(), level2_.end());
  merged.push_back(levelMarker('1'));
  merged.insert(merged.end(), level1_.begin(), level1_.end());
  merged.push_back(levelMarker('3'));
  merged.insert(merged.end(), level3_.begin(), level3_.end());
  return merged;
}

std::string joinTexts(const std::vector<std::string>& texts, const char* separator) {
  std::string joined;
  for (std::size_t i = 0; i < texts.size(); ++i) joined += (i ? separator : "") + texts[i];
  return joined;
}

std::string formatListValue(const std::vector<std::string>& texts, const std::string& header, bool headerAlone) {
  if (texts.empty()) return headerAlone ? header : std::string();
  return header + "=" + joinTexts(texts, ":");
}

}}}
