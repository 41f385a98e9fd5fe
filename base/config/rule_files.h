// The rule folder's files: the target table "rule_targets.xml" and one rule file per target
// and category, read with TinyXML, plus the condition grammar that also reads the facts of a
// rule query. Plain data and pure functions: safe from any thread on distinct objects.
#ifndef ZUD_BASE_CONFIG_RULE_FILES_H_
#define ZUD_BASE_CONFIG_RULE_FILES_H_

#include <map>
#include <string>
#include <vector>

namespace zud_base {

// Operators in their codes' order.
enum RuleOperator {
  kRuleLess = 0,
  kRuleLessEqual = 1,
  kRuleEqual = 2,
  kRuleGreater = 3,
  kRuleGreaterEqual = 4
};

struct RuleCondition {
  std::string field;
  RuleOperator op = kRuleEqual;
  std::string value;
};

struct RuleAction {
  std::string type;
  std::string text;
};

struct RuleSet;

struct RuleDef {
  std::string id;
  std::string target;  // may be empty: the rule set's target applies
  std::vector<std::vector<RuleCondition>> condition_groups;
  std::vector<std::vector<RuleAction>> action_groups;
  const RuleSet* rule_set = nullptr;
};

struct RuleSet {
  std::string target;
  std::vector<RuleDef> rules;  // document order
};

struct RuleTarget {
  std::string name;
  std::string service;
  std::string where_field;
};

// Returns the text of an operator.
const char* RuleOperatorText(RuleOperator op);

// Reads one condition or fact: the first '<', '>' or '=' starts the operator; the field before
// it must not be empty. Returns false when the text holds no valid one.
bool ParseRuleCondition(const std::string& text, RuleCondition* condition);

// Reads a facts text: the pieces between ';' that hold a valid fact, in text order.
std::vector<RuleCondition> ParseRuleFacts(const std::string& text);

// Reads a target table from XML text; an unreadable one leaves `targets` empty.
void ParseRuleTargets(const std::string& xml, std::map<std::string, RuleTarget>* targets);

// Reads a rule file from XML text; false when it is malformed or has no `rules` element.
// The rules are linked to `rule_set`, which must not move afterwards.
bool ParseRuleSet(const std::string& xml, RuleSet* rule_set);

// Reads a whole file of the disk (GBK path); false when it cannot be read or is
// larger than the library parses.
bool ReadRuleFile(const std::string& path, std::string* content);

}  // namespace zud_base

#endif  // ZUD_BASE_CONFIG_RULE_FILES_H_
