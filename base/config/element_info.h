// tagElementInfo: the master file's entry of one configuration, every attribute
// of its CONFIG element (names looked up without regard to case) and the
// configuration manager's cached shared document. _ValueProp is the
// name-to-text map beneath it. Thread-safety: entries are filled while the
// master file loads; afterwards the attributes are only read, and the cached
// document is reached under a configuration manager's lock.
#ifndef ZUD_BASE_CONFIG_ELEMENT_INFO_H_
#define ZUD_BASE_CONFIG_ELEMENT_INFO_H_

#include <map>
#include <memory>
#include <string>

#include "foundation/text.h"
#include "zud_export.h"

class CConfig;

namespace zud_base {

template <typename K, typename V, typename Compare>
class _ValueProp {
 public:
  virtual ~_ValueProp() {}

  // The value of `key`; an empty value when it is absent.
  V Get(const K& key) const {
    typename std::map<K, V, Compare>::const_iterator it = values_.find(key);
    return it == values_.end() ? V() : it->second;
  }
  void Set(const K& key, const V& value) { values_[key] = value; }
  bool Has(const K& key) const { return values_.count(key) != 0; }
  const std::map<K, V, Compare>& Values() const { return values_; }

 protected:
  std::map<K, V, Compare> values_;
};

}  // namespace zud_base

struct ZUD_BASE_EXPORT tagElementInfo
    : public zud_base::_ValueProp<std::string, std::string, zud_base::CStringCaseInse> {
  ~tagElementInfo() override;

  std::shared_ptr<CConfig> safe_config;  // the shared document of GetSafeConfig, when cached
};

#endif  // ZUD_BASE_CONFIG_ELEMENT_INFO_H_
