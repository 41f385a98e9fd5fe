// Whole-text matching of the regular expressions in rule conditions (ECMAScript grammar).
// An expression is checked and compiled once and kept; matching runs on PCRE2's heap-based
// interpreter under match and heap limits, so long subjects cannot exhaust the stack: a match
// that would pass the limits counts as no match.
// Not thread-safe: one object is used by one thread at a time.
#ifndef ZUD_BASE_CONFIG_RULE_PATTERN_H_
#define ZUD_BASE_CONFIG_RULE_PATTERN_H_

#include <map>
#include <memory>
#include <string>

namespace zud_base {

class RulePatternCache {
 public:
  RulePatternCache();
  ~RulePatternCache();
  RulePatternCache(const RulePatternCache&) = delete;
  RulePatternCache& operator=(const RulePatternCache&) = delete;

  // Returns true iff `pattern` matches the whole of `text`. An invalid expression throws
  // std::regex_error.
  bool FullMatch(const std::string& pattern, const std::string& text);

 private:
  struct Compiled;
  const Compiled& Get(const std::string& pattern);

  std::map<std::string, std::unique_ptr<Compiled>> compiled_;
};

}  // namespace zud_base

#endif  // ZUD_BASE_CONFIG_RULE_PATTERN_H_
