/*
 * Stores regenerated option texts by level and joins them into single words or one marked list.
 */
#include "OptionTextCollector.h"
#include <initializer_list>

namespace VelmorCompilers { namespace OptionProcessors { namespace Version6 {

namespace {
// "#######" with the level digit as its fourth character.
std::string levelMarker(char digit) {
  std::string marker = "#######";
  marker[3] = digit;
  return marker;
}
}  // namespace

// Levels count from 1 and the array from 0, hence the range test before the subtraction.
void OptionTextCollector::add(std::uint32_t level, const std::string& text) {
  if (level >= 1 && level <= 3) levels_[level - 1].push_back(text);
}

const std::vector<std::string>& OptionTextCollector::texts(std::uint32_t level) const {
  // Static, so the reference returned for a level without a list stays valid after the call.
  static const std::vector<std::string> none;
  return level >= 1 && level <= 3 ? levels_[level - 1] : none;
}

std::vector<std::string> OptionTextCollector::flattenWithLevelMarkers() const {
  std::vector<std::string> merged;
  for (std::uint32_t level : {2u, 1u, 3u}) {
    // The marker is written for an empty list too, so the result holds at least "###2###",
    // "###1###" and "###3###" in that order.
    merged.push_back(levelMarker(static_cast<char>('0' + level)));
    merged.insert(merged.end(), levels_[level - 1].begin(), levels_[level - 1].end());
  }
  return merged;
}

std::string joinTexts(const std::vector<std::string>& texts, const char* separator) {
  std::string joined;
  for (std::size_t i = 0; i < texts.size(); ++i) joined += (i ? separator : "") + texts[i];
  return joined;
}

std::string formatListValue(const std::vector<std::string>& texts, const std::string& header, bool headerAlone) {
  // Tests the number of texts, not their content: one empty text still gives the header and "=".
  if (texts.empty()) return headerAlone ? header : std::string();
  return header + "=" + joinTexts(texts, ":");
}

}}}
