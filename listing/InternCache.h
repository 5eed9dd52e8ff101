// The ids that a remote-call stub has given to its keys, for the whole run.
#pragma once
#include <map>
#include <string>

namespace VelmorCompilers { namespace Listers {

class InternCache {
 public:
  // Each part of a key goes in with its length first, so that no two
  // different lists of parts give the same key.
  static void addPart(std::string& key, const std::string& part) {
    key += std::to_string(part.size());
    key += ':';
    key += part;
  }
  bool find(const std::string& key, unsigned& id) const {
    auto entry = ids_.find(key);
    if (entry == ids_.end()) return false;
    id = entry->second;
    return true;
  }
  void enter(const std::string& key, unsigned id) { ids_[key] = id; }
  unsigned size() const { return static_cast<unsigned>(ids_.size()); }

 private:
  std::map<std::string, unsigned> ids_;
};

}}
