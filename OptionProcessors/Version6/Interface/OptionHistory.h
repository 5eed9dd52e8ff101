// An option's earlier settings: an owning chain of complete copies of the
// option, newest first.
#pragma once
#include <memory>
#include <utility>

namespace VelmorCompilers { namespace OptionProcessors { namespace Version6 {

template <class T>
class OptionHistory {
 public:
  OptionHistory() = default;
  // The chain is freed one copy at a time, each taken off the chain before
  // it goes: freeing it by recursion would need stack for every setting.
  ~OptionHistory() {
    std::unique_ptr<T> copy = std::move(previous_);
    while (copy) copy = std::move(copy->getHistory().previous_);
  }
  OptionHistory(const OptionHistory&) = delete;
  OptionHistory& operator=(const OptionHistory&) = delete;

  // The state before the latest setting; null when there is none.
  const T* previous() const { return previous_.get(); }

  // Makes copy the newest entry; it takes over the older chain, so every
  // copy has exactly one owner.
  void push(std::unique_ptr<T> copy) {
    copy->getHistory().previous_ = std::move(previous_);
    previous_ = std::move(copy);
  }

 private:
  std::unique_ptr<T> previous_;
};

}}}
