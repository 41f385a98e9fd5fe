/*
 * Turns the XML of the rule folder into plain structures and reads the small condition language.
 * ParseRuleTargets and ParseRuleSet parse the whole text into a TinyXML document first, and a
 * document with an error yields nothing. Conditions in rule files and the facts of a query go
 * through the same ParseRuleCondition, so both follow one grammar. Element names are compared with
 * case, and unknown elements are skipped.
 */
#include "config/rule_files.h"

#include <cstring>

#include "tinyxml.h"
#include "xml/tinyxml_reader.h"

namespace zud_base {

namespace {

std::string Attribute(const TiXmlElement* element, const char* name) {
  const char* value = element->Attribute(name);
  return value ? std::string(value) : std::string();
}

bool Named(const TiXmlElement* element, const char* name) {
  return std::strcmp(element->Value(), name) == 0;
}

// The text of an element's first child node, when that node is text (CDATA included).
bool FirstChildText(const TiXmlElement* element, std::string* text) {
  // A comment standing before the text is the first child, so the element then counts as having no
  // text.
  const TiXmlNode* first = element->FirstChild();
  if (!first || !first->ToText()) return false;
  *text = first->Value();
  return true;
}

void ParseDocument(const std::string& xml, TiXmlDocument* document) {
  ParseTinyXml(xml.data(), xml.size(), *document, TIXML_DEFAULT_ENCODING);
}

const TiXmlElement* FirstTopLevel(const TiXmlDocument& document, const char* name) {
  for (const TiXmlElement* e = document.FirstChildElement(); e; e = e->NextSiblingElement()) {
    if (Named(e, name)) return e;
  }
  return nullptr;
}

}  // namespace

const char* RuleOperatorText(RuleOperator op) {
  // Indexed by the operator's code, so the order here must follow RuleOperator.
  static const char* const kTexts[] = {"<", "<=", "=", ">", ">="};
  return kTexts[op];
}

bool ParseRuleCondition(const std::string& text, RuleCondition* condition) {
  size_t at = text.find_first_of("<>=");
  if (at == std::string::npos || at == 0) return false;
  size_t value_at = at + 1;
  RuleOperator op = kRuleEqual;
  // Only '<' and '>' take a following '=' into the operator: "level>=10" gives the value "10", but
  // "a==b" gives the value "=b". Spaces are kept in field and value, and the value may be empty.
  bool with_equal = value_at < text.size() && text[value_at] == '=';
  if (text[at] == '<') {
    op = with_equal ? kRuleLessEqual : kRuleLess;
    if (with_equal) ++value_at;
  } else if (text[at] == '>') {
    op = with_equal ? kRuleGreaterEqual : kRuleGreater;
    if (with_equal) ++value_at;
  }
  condition->field = text.substr(0, at);
  condition->op = op;
  condition->value = text.substr(value_at);
  return true;
}

std::vector<RuleCondition> ParseRuleFacts(const std::string& text) {
  std::vector<RuleCondition> facts;
  size_t start = 0;
  while (true) {
    size_t end = text.find(';', start);
    RuleCondition fact;
    // Pieces that are no fact are dropped: "a=1;;b" gives the single fact a=1.
    if (ParseRuleCondition(text.substr(start, end == std::string::npos ? end : end - start),
                           &fact)) {
      facts.push_back(fact);
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return facts;
}

void ParseRuleTargets(const std::string& xml, std::map<std::string, RuleTarget>* targets) {
  TiXmlDocument document;
  ParseDocument(xml, &document);
  if (document.Error()) return;
  const TiXmlElement* list = FirstTopLevel(document, "targets");
  if (!list) return;
  for (const TiXmlElement* e = list->FirstChildElement(); e; e = e->NextSiblingElement()) {
    if (!Named(e, "target")) continue;
    RuleTarget target{Attribute(e, "name"), Attribute(e, "service"), Attribute(e, "where_field")};
    // A name that occurs twice keeps its last entry.
    if (target.name.empty()) continue;
    (*targets)[target.name] = target;
  }
}

bool ParseRuleSet(const std::string& xml, RuleSet* rule_set) {
  TiXmlDocument document;
  ParseDocument(xml, &document);
  // Up to the check for `rules` the output is untouched, so a false result changes nothing.
  if (document.Error()) return false;
  const TiXmlElement* rules = FirstTopLevel(document, "rules");
  if (!rules) return false;
  rule_set->target = Attribute(rules, "target");
  rule_set->rules.clear();
  for (const TiXmlElement* r = rules->FirstChildElement(); r; r = r->NextSiblingElement()) {
    if (!Named(r, "rule")) continue;
    RuleDef rule;
    rule.id = Attribute(r, "id");
    rule.target = Attribute(r, "target");
    rule.rule_set = rule_set;
    for (const TiXmlElement* g = r->FirstChildElement(); g; g = g->NextSiblingElement()) {
      if (Named(g, "conditions")) {
        std::vector<RuleCondition> group;
        for (const TiXmlElement* c = g->FirstChildElement(); c; c = c->NextSiblingElement()) {
          std::string text;
          RuleCondition condition;
          if (Named(c, "condition") && FirstChildText(c, &text) &&
              ParseRuleCondition(text, &condition)) {
            group.push_back(condition);
          }
        }
        // Conditions that did not parse are left out, and the group is kept even when empty;
        // GetCfgRule takes an empty group as holding.
        rule.condition_groups.push_back(group);
      } else if (Named(g, "actions")) {
        std::vector<RuleAction> group;
        for (const TiXmlElement* a = g->FirstChildElement(); a; a = a->NextSiblingElement()) {
          if (!Named(a, "action")) continue;
          RuleAction action;
          action.type = Attribute(a, "type");
          // The result is ignored: an action without text is kept with an empty one.
          FirstChildText(a, &action.text);
          group.push_back(action);
        }
        rule.action_groups.push_back(group);
      }
    }
    rule_set->rules.push_back(rule);
  }
  return true;
}

bool ReadRuleFile(const std::string& path, std::string* content) {
  return ReadXmlFile(path, *content);
}

}  // namespace zud_base
