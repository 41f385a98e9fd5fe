/*
 * Picks the first rule of a target's file that fits a set of facts. InitCfgRules sets the rule
 * folder, the target table and the default callback; CreateCfgCategory then fixes a category's
 * folder from that, so the order of the two calls matters. GetCfgRule parses the facts into a
 * RuleFacts, gets the rules through LoadRules and tests them in file order. RuleFacts looks at the
 * facts first and asks the callback for a table when they do not settle a field in the form a
 * condition needs. The shared state sits in one RuleEngine, created on first use.
 */
#include "config/rule_engine.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "compat/code_page.h"
#include "config/rule_files.h"
#include "config/rule_pattern.h"
#include "foundation/library_end.h"
#include "library_globals.h"
#include "storage/table.h"
#include "storage/table_schema.h"

namespace zud_base {

namespace {

// A second InitCfgRules leaves existing categories as they are, with their old folder and cached
// rules; only destroying and creating one again picks up a new rule folder.
struct RuleCategory {
  int id = 0;
  std::string name;
  std::string folder;  // the rule folder at creation, the name, then '/'
  CfgRuleFetch fetch = nullptr;
  std::string cached_target;
  std::unique_ptr<RuleSet> cached;  // at most one target's rules
};

class RuleEngine {
 public:
  static RuleEngine* Get();

  bool initialised = false;
  std::string init_text;
  CfgRuleFetch default_fetch = nullptr;
  std::string folder;
  std::map<std::string, RuleTarget> targets;
  std::map<int, std::unique_ptr<RuleCategory>> categories;
  int next_id = 0;
  RulePatternCache patterns;

 private:
  static void Destroy();
  static std::atomic<RuleEngine*> instance_;
};

std::atomic<RuleEngine*> RuleEngine::instance_{nullptr};

RuleEngine* RuleEngine::Get() {
  RuleEngine* engine = instance_.load(std::memory_order_acquire);
  if (engine) return engine;
  CriticalSectionLock lock(&RuleEngineCreationLock());
  // Another thread may have created the engine while this one waited. The lock already orders this
  // read, so relaxed is enough.
  engine = instance_.load(std::memory_order_relaxed);
  if (!engine) {
    engine = new RuleEngine;
    instance_.store(engine, std::memory_order_release);
    std::atexit(&RuleEngine::Destroy);
  }
  return engine;
}

// At unload only: at the C library's exit other threads may still ask the engine.
void RuleEngine::Destroy() {
  if (LibraryUnloading()) delete instance_.exchange(nullptr);
}

RuleCategory* FindCategory(RuleEngine* engine, int id) {
  auto it = engine->categories.find(id);
  return it == engine->categories.end() ? nullptr : it->second.get();
}

RuleCategory* FindCategory(RuleEngine* engine, const std::string& name) {
  for (auto& entry : engine->categories) {
    if (entry.second->name == name) return entry.second.get();
  }
  return nullptr;
}

void Fill(const RuleCategory& category, CfgCategory* out) {
  out->name = category.name;
  out->folder = category.folder;
}

// Turns every '\' into '/', stepping over the trail bytes of double-byte characters.
std::string ForwardSlashes(const std::string& text) {
  std::string out = text;
  for (size_t i = 0; i < out.size();) {
    // In code pages such as GBK a trail byte can have the value of '\', so a bytewise replacement
    // would damage such characters.
    size_t length = DbcsCharLength(out.c_str() + i);
    if (length == 1 && out[i] == '\\') out[i] = '/';
    i += length;
  }
  return out;
}

// A category or target name must stay inside the rule folder: no absolute path, no "..".
bool StaysInside(const std::string& name) {
  std::string path = ForwardSlashes(name);
  if (!path.empty() && path[0] == '/') return false;
  if (path.size() >= 2 && path[1] == ':') return false;
  size_t start = 0;
  while (true) {
    size_t end = path.find('/', start);
    // Compares whole parts, so "a/../b" is refused while "a..b" passes. The last part has no '/'
    // after it and is compared to the end of the text.
    if (path.compare(start, end == std::string::npos ? std::string::npos : end - start, "..") ==
        0) {
      return false;
    }
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

// Reading stops at the first piece without a key and '=': "folder=a&x&folder=b" leaves "a/". Among
// the pieces read, the last folder that is not empty wins, and keys other than folder are skipped.
void ParseInitText(const std::string& text, RuleEngine* engine) {
  size_t start = 0;
  while (true) {
    size_t end = text.find('&', start);
    std::string pair = text.substr(start, end == std::string::npos ? end : end - start);
    size_t eq = pair.find('=');
    if (eq == std::string::npos || eq == 0) return;
    std::string value = pair.substr(eq + 1);
    if (pair.compare(0, eq, "folder") == 0 && !value.empty()) {
      engine->folder = ForwardSlashes(value);
      if (engine->folder.back() != '/') engine->folder += '/';
    }
    if (end == std::string::npos) return;
    start = end + 1;
  }
}

// Digits with at most one '.', nothing else; the empty text counts as one.
bool IsPlainNumber(const std::string& text) {
  int dots = 0;
  for (char c : text) {
    if (c == '.') {
      if (++dots > 1) return false;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  return true;
}

// The working set of one GetCfgRule call.
class RuleFacts {
 public:
  // Keeps a reference to `text`, not a copy, so the caller's string must outlive this object.
  RuleFacts(RuleEngine* engine, RuleCategory* category, const std::string& text)
      : engine_(engine), category_(category), text_(text), facts_(ParseRuleFacts(text)) {}
  ~RuleFacts() { Drop(); }
  RuleFacts(const RuleFacts&) = delete;
  RuleFacts& operator=(const RuleFacts&) = delete;

  bool empty() const { return facts_.empty(); }

  void SetTarget(const std::string& name) {
    // Rules in a row with the same target share one fetched table; a change of target drops it.
    if (name == target_) return;
    Drop();
    fetched_ = false;
    target_ = name;
  }

  // An ordering condition must hold for the whole range the field can take. With the facts
  // "x>3;x<=8" the upper bound is 8, so "x<9" holds and "x<8" does not. Equality takes the field's
  // text first and compares numbers only when there is none.
  bool Holds(const RuleCondition& condition) {
    double lo = 0;
    double hi = 0;
    double value = std::atof(condition.value.c_str());
    switch (condition.op) {
      case kRuleLess:
        return Range(condition.field, &lo, &hi) && hi < value;
      case kRuleLessEqual:
        return Range(condition.field, &lo, &hi) && hi <= value;
      case kRuleGreater:
        return Range(condition.field, &lo, &hi) && lo > value;
      case kRuleGreaterEqual:
        return Range(condition.field, &lo, &hi) && lo >= value;
      case kRuleEqual:
        break;
    }
    std::string text;
    // Once a text is found the pattern alone decides: the fact "x=5" does not meet the condition
    // "x=5.0", though the numbers are equal.
    if (FieldText(condition.field, &text)) {
      return engine_->patterns.FullMatch(condition.value, text);
    }
    if (!IsPlainNumber(condition.value)) return false;
    return Range(condition.field, &lo, &hi) && (lo == value || hi == value);
  }

 private:
  void Drop() {
    if (table_) table_destory(table_);
    table_ = nullptr;
  }

  // The target's one-row table, fetched once per target; null when there is none.
  table_handle Data() {
    if (target_.empty()) return nullptr;
    // Marked as fetched even when the answer is null, so a callback without data is not asked
    // again for each condition until the target changes.
    if (!fetched_) {
      table_ = Fetch();
      fetched_ = true;
    }
    if (!table_ || table_rows(table_) != 1) return nullptr;
    return table_;
  }

  table_handle Fetch() {
    CfgRuleFetch fetch = category_->fetch ? category_->fetch : engine_->default_fetch;
    if (!fetch) return nullptr;
    auto it = engine_->targets.find(target_);
    if (it == engine_->targets.end()) return nullptr;
    const RuleTarget& target = it->second;
    std::string where;
    if (target.where_field.empty()) {
      where = text_;
    } else {
      // Sends only the listed fields, in the order of the list: with where_field "a;b" the facts
      // "b=2;a>1;c=3" become "a>1;b=2;".
      size_t start = 0;
      while (true) {
        size_t end = target.where_field.find(';', start);
        std::string name =
            target.where_field.substr(start, end == std::string::npos ? end : end - start);
        for (const RuleCondition& fact : facts_) {
          if (fact.field != name) continue;
          where += fact.field + RuleOperatorText(fact.op) + fact.value + ";";
        }
        if (end == std::string::npos) break;
        start = end + 1;
      }
    }
    std::string query = target.service + "&where=" + where;
    return static_cast<table_handle>(fetch(query.c_str()));
  }

  bool Range(const std::string& field, double* lo, double* hi) {
    *lo = -DBL_MAX;
    *hi = DBL_MAX;
    bool settled = false;
    for (const RuleCondition& fact : facts_) {
      if (fact.field != field || !IsPlainNumber(fact.value)) continue;
      settled = true;
      double x = std::atof(fact.value.c_str());
      switch (fact.op) {
        // Strict bounds move in by a millionth, so the fact "x<5" gives 4.999999 and meets the
        // condition "x<5".
        case kRuleLess:
          *hi = std::min(*hi, x - 0.000001);
          break;
        case kRuleLessEqual:
          *hi = std::min(*hi, x);
          break;
        case kRuleEqual:
          *hi = std::min(*hi, x);
          *lo = std::max(*lo, x);
          break;
        case kRuleGreater:
          *lo = std::max(*lo, x + 0.000001);
          break;
        case kRuleGreaterEqual:
          *lo = std::max(*lo, x);
          break;
      }
    }
    if (!settled) {
      table_handle table = Data();
      if (!table) return false;
      int32_t col = table_col_index(table, field.c_str());
      if (col < 0) return false;
      uint32_t c = static_cast<uint32_t>(col);
      double v = 0;
      switch (table_col_type(table, c)) {
        case kTableTypeShort:
          v = table_get_short(table, 0, c);
          break;
        case kTableTypeInt:
          v = table_get_int(table, 0, c);
          break;
        case kTableTypeInt64:
          v = static_cast<double>(table_get_int64(table, 0, c));
          break;
        case kTableTypeFloat:
          v = table_get_float(table, 0, c);
          break;
        case kTableTypeDouble:
          v = table_get_double(table, 0, c);
          break;
        case kTableTypeUInt:
          v = table_get_uint(table, 0, c);
          break;
        case kTableTypeUInt64:
          v = static_cast<double>(table_get_uint64(table, 0, c));
          break;
        case kTableTypeTime:
          v = 0;
          break;
        default:
          return false;
      }
      *hi = std::min(*hi, v);
      *lo = std::max(*lo, v);
      // Comparisons with NaN are false, so min and max above kept the open bounds; without this
      // test the call would report a range for a cell that has no number.
      if (std::isnan(v)) return false;
    }
    // Facts that contradict each other, such as "x>8;x<3", leave no range, and the condition
    // fails.
    return *lo <= *hi;
  }

  bool FieldText(const std::string& field, std::string* text) {
    for (const RuleCondition& fact : facts_) {
      if (fact.field == field && fact.op == kRuleEqual) {
        *text = fact.value;
        return true;
      }
    }
    table_handle table = Data();
    if (!table) return false;
    int32_t col = table_col_index(table, field.c_str());
    if (col < 0) return false;
    uint32_t c = static_cast<uint32_t>(col);
    switch (table_col_type(table, c)) {
      case kTableTypeChar: {
        const char* cell = static_cast<const char*>(table_get_buff(table, 0, c));
        int32_t size = table_col_size(table, c);
        if (!cell || size < 0) return false;
        // Takes the full width of the column and does not stop at a zero byte, so the pattern is
        // matched against all of it.
        text->assign(cell, static_cast<size_t>(size));
        return true;
      }
      case kTableTypeString: {
        const char* cell = table_get_str(table, 0, c);
        *text = cell ? cell : "";
        return true;
      }
      default:
        return false;
    }
  }

  RuleEngine* engine_;
  RuleCategory* category_;
  const std::string& text_;
  std::vector<RuleCondition> facts_;
  std::string target_;
  table_handle table_ = nullptr;
  bool fetched_ = false;
};

const RuleSet* LoadRules(RuleCategory* category, const std::string& target) {
  // A cached target is served without looking at the disk, so a changed file is seen only after
  // another target of the category was loaded or the category was created anew.
  if (category->cached && category->cached_target == target) return category->cached.get();
  if (!StaysInside(category->name) || !StaysInside(target)) return nullptr;
  std::string content;
  if (!ReadRuleFile(category->folder + target + ".xml", &content)) return nullptr;
  // On the heap because the rules point back at their set; moving the pointer into the cache
  // leaves the set where it is.
  auto rules = std::make_unique<RuleSet>();
  if (!ParseRuleSet(content, rules.get())) return nullptr;
  // Reached only after a successful parse, so a failed load keeps the earlier rules. A successful
  // one invalidates the pointer returned before.
  category->cached.reset();
  category->cached_target = target;
  category->cached = std::move(rules);
  return category->cached.get();
}

}  // namespace

int InitCfgRules(const char* init_text, CfgRuleFetch fetch) {
  RuleEngine* engine = RuleEngine::Get();
  engine->targets.clear();
  engine->init_text.clear();
  engine->folder.clear();
  engine->default_fetch = nullptr;
  engine->initialised = false;
  if (!init_text) return -1;
  engine->init_text = init_text;
  ParseInitText(engine->init_text, engine);
  std::string content;
  // A missing target table is no failure: the engine still starts, but with no target listed Fetch
  // does not call a callback.
  if (ReadRuleFile(engine->folder + "rule_targets.xml", &content)) {
    ParseRuleTargets(content, &engine->targets);
  }
  engine->default_fetch = fetch;
  engine->initialised = true;
  return 0;
}

int CreateCfgCategory(const char* name, CfgRuleFetch fetch) {
  if (!name) return -1;
  RuleEngine* engine = RuleEngine::Get();
  // An existing category keeps the callback it was created with; `fetch` is then ignored.
  if (RuleCategory* existing = FindCategory(engine, std::string(name))) return existing->id;
  auto category = std::make_unique<RuleCategory>();
  // Counts up and is not wound back by DestroyCfgCategory, so a stale id finds nothing.
  category->id = engine->next_id++;
  category->name = name;
  category->folder = engine->folder + category->name + "/";
  category->fetch = fetch;
  int id = category->id;
  engine->categories[id] = std::move(category);
  return id;
}

int DestroyCfgCategory(int id) {
  RuleEngine* engine = RuleEngine::Get();
  return engine->categories.erase(id) ? 0 : -1;
}

int QueryCfgCategory(int id, CfgCategory* category) {
  RuleEngine* engine = RuleEngine::Get();
  RuleCategory* found = FindCategory(engine, id);
  if (!category || !found) return -1;
  Fill(*found, category);
  return 0;
}

int QueryCfgCategory(const char* name, CfgCategory* category) {
  RuleEngine* engine = RuleEngine::Get();
  if (!name || !category) return -1;
  RuleCategory* found = FindCategory(engine, std::string(name));
  if (!found) return -1;
  Fill(*found, category);
  return 0;
}

int GetCfgRule(int id, const char* target, const char* facts, Rule* rule) {
  if (!target || !facts || !rule) return -2;
  RuleEngine* engine = RuleEngine::Get();
  if (!engine->initialised) return -3;
  RuleCategory* category = FindCategory(engine, id);
  if (!category) return -4;
  std::string facts_text(facts);
  RuleFacts working(engine, category, facts_text);
  if (working.empty()) return -2;
  const RuleSet* rules = LoadRules(category, target);
  if (!rules) return -1;
  for (const RuleDef& def : rules->rules) {
    working.SetTarget(def.target.empty() ? rules->target : def.target);
    // One group is enough, and within a group each condition must hold. A group without conditions
    // holds; a rule without groups is never chosen.
    for (const std::vector<RuleCondition>& group : def.condition_groups) {
      bool holds = true;
      for (const RuleCondition& condition : group) {
        if (!working.Holds(condition)) {
          holds = false;
          break;
        }
      }
      if (!holds) continue;
      rule->id = def.id;
      // All action groups are added, whichever condition group held, and actions already in `rule`
      // stay.
      for (const std::vector<RuleAction>& actions : def.action_groups) {
        for (const RuleAction& action : actions)
          rule->actions.emplace_back(action.type, action.text);
      }
      return 0;
    }
  }
  return -1;
}

}  // namespace zud_base
