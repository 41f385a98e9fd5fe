// Rule files, target tables and facts: any bytes parse to rules, targets and facts or to a
// refusal, never a crash.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "config/rule_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<zud_base::RuleCondition> facts = zud_base::ParseRuleFacts(text);
  for (const auto& fact : facts) {
    if (fact.field.empty()) __builtin_trap();
    zud_base::RuleOperatorText(fact.op);
  }
  std::map<std::string, zud_base::RuleTarget> targets;
  zud_base::ParseRuleTargets(text, &targets);
  for (const auto& entry : targets) {
    if (entry.first.empty()) __builtin_trap();
  }
  zud_base::RuleSet rules;
  if (zud_base::ParseRuleSet(text, &rules)) {
    for (const auto& rule : rules.rules) {
      for (const auto& group : rule.condition_groups) {
        for (const auto& condition : group) {
          if (condition.field.empty()) __builtin_trap();
        }
      }
    }
  }
  return 0;
}
