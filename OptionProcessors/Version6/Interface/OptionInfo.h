// What the framework knows about the current setting of one option, and the
// chain of enclosing options it sits in.
#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include "CLPContext.h"

namespace VelmorCompilers { namespace OptionProcessors { namespace Version6 {

class OptionInfo {
 public:
  OptionInfo(bool subOption, bool valueToEnd, bool thirdFlag)
      : subOption_(subOption), valueToEnd_(valueToEnd), thirdFlag_(thirdFlag) {}

  void setName(const std::string& name) { name_ = name; }
  void setName(const char* name) { name_ = name; }
  void setSpelling(const std::string& spelling) { spelling_ = spelling; }
  void setValueText(const std::string& valueText) { valueText_ = valueText; }
  void setExtraText(const std::string& extraText) { extraText_ = extraText; }
  void setSyntaxKind(SyntaxType syntax) { syntax_ = syntax; }
  void setSpecified(bool specified) { specified_ = specified; }
  void setLevel(std::uint32_t level) { level_ = level; }
  void setTarget(std::uint32_t target) { target_ = target; }

  const std::string& getName() const { return name_; }
  std::string getSpelling() const { return spelling_; }
  std::string getValueText() const { return valueText_; }
  const std::string& getExtraText() const { return extraText_; }
  std::uint32_t getTarget() const { return target_; }
  SyntaxType getSyntaxKind() const { return syntax_; }
  std::uint32_t getLevel() const { return level_; }
  bool isSpecified() const { return specified_; }
  bool isSubOption() const { return subOption_; }
  bool isValueToEnd() const { return valueToEnd_; }
  bool isThirdFlag() const { return thirdFlag_; }
  bool isLevel1() const { return level_ == 1; }
  bool isLevel2() const { return level_ == 2; }
  bool isLevel3() const { return level_ == 3; }

 private:
  std::string name_;
  std::string spelling_;
  std::string valueText_;
  std::string extraText_;
  std::uint32_t target_ = 0;
  SyntaxType syntax_ = UnspecifiedSyntax;
  bool specified_ = false;
  bool subOption_;
  bool valueToEnd_;
  bool thirdFlag_;
  std::uint32_t level_ = 0;
};

// The OptionInfo of each enclosing option, outermost first, then the
// option's own: at most listfmt, a group and a member. Nothing reads it
// back; it names where an option lives.
class OptionPath {
 public:
  static constexpr std::size_t kMaxLength = 3;

  template <std::size_t N>
  void set(OptionInfo* const (&infos)[N]) {
    static_assert(N <= kMaxLength, "an option path is at most listfmt, a group and a member");
    std::copy(infos, infos + N, infos_.begin());
    length_ = N;
  }
  OptionInfo* const* get() const { return length_ == 0 ? nullptr : infos_.data(); }
  std::size_t length() const { return length_; }

 private:
  std::array<OptionInfo*, kMaxLength> infos_{};
  std::size_t length_ = 0;
};

}}}
