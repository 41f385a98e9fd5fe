/*
 * Compiles expressions on first use and matches them against whole texts. Get first lets
 * std::regex accept or refuse the expression, then compiles it with PCRE2 and keeps the code with
 * its match data and limits; FullMatch runs that code. The match data is reused by later matches
 * of the same expression, which is why one object serves one thread at a time.
 */
#include "config/rule_pattern.h"

// pcre2.h needs the code unit width defined before it is included.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <regex>

namespace zud_base {

namespace {

// Bounds of one match: backtracking steps and heap (KiB) of the interpreter.
constexpr uint32_t kMatchLimit = 1000000;
constexpr uint32_t kHeapLimitKiB = 64 * 1024;
// Compiled expressions kept at most; the cache starts over when it is full.
constexpr size_t kMaxCached = 1024;

}  // namespace

struct RulePatternCache::Compiled {
  pcre2_code* code = nullptr;
  pcre2_match_data* match_data = nullptr;
  pcre2_match_context* context = nullptr;
  ~Compiled() {
    pcre2_match_context_free(context);
    pcre2_match_data_free(match_data);
    pcre2_code_free(code);
  }
};

RulePatternCache::RulePatternCache() = default;
RulePatternCache::~RulePatternCache() = default;

const RulePatternCache::Compiled& RulePatternCache::Get(const std::string& pattern) {
  auto found = compiled_.find(pattern);
  if (found != compiled_.end()) return *found->second;
  // The ECMAScript grammar decides what is valid, and its error is the one raised.
  std::regex check(pattern, std::regex::ECMAScript);
  (void)check;
  // Owned from here on, so the throws below release whatever was created.
  auto compiled = std::make_unique<Compiled>();
  int error = 0;
  PCRE2_SIZE offset = 0;
  // The two anchoring options make the match cover the whole text; the rest bring PCRE2 closer to
  // ECMAScript.
  uint32_t options = PCRE2_ALT_BSUX | PCRE2_ALLOW_EMPTY_CLASS | PCRE2_MATCH_UNSET_BACKREF |
                     PCRE2_DOLLAR_ENDONLY | PCRE2_ANCHORED | PCRE2_ENDANCHORED;
  compiled->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                 options, &error, &offset, nullptr);
  if (!compiled->code) throw std::regex_error(std::regex_constants::error_complexity);
  compiled->match_data = pcre2_match_data_create_from_pattern(compiled->code, nullptr);
  compiled->context = pcre2_match_context_create(nullptr);
  if (!compiled->match_data || !compiled->context) throw std::bad_alloc();
  pcre2_set_match_limit(compiled->context, kMatchLimit);
  pcre2_set_heap_limit(compiled->context, kHeapLimitKiB);
  // Clearing ends references returned earlier; FullMatch uses its own at once and keeps none.
  if (compiled_.size() >= kMaxCached) compiled_.clear();
  return *(compiled_[pattern] = std::move(compiled));
}

bool RulePatternCache::FullMatch(const std::string& pattern, const std::string& text) {
  const Compiled& compiled = Get(pattern);
  int rc = pcre2_match(compiled.code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0,
                       compiled.match_data, compiled.context);
  return rc >= 0;
}

}  // namespace zud_base
