// The configuration rule engine: which rule of a target's rule file applies to a situation.
// A caller describes the situation as facts ("field op value" pieces separated by ';'), names
// a category and a target, and receives the first rule whose conditions hold. Conditions
// about fields the facts do not settle are settled from data that the engine asks the
// caller's fetch callback for (a one-row table, whose one reference the engine drops).
// Only the creation of the engine is locked: the six functions are called from one thread at
// a time, and the callback runs on that thread.
#ifndef ZUD_BASE_CONFIG_RULE_ENGINE_H_
#define ZUD_BASE_CONFIG_RULE_ENGINE_H_

#include <string>
#include <utility>
#include <vector>

#include "zud_export.h"

namespace zud_base {

struct ZUD_BASE_EXPORT CfgCategory {
  std::string name;
  std::string folder;
};

struct ZUD_BASE_EXPORT Rule {
  std::string id;
  std::vector<std::pair<std::string, std::string>> actions;  // (type, text)
};

// Answers a query text with a table_handle (as void*) or null; the engine owns the answer.
typedef void* (*CfgRuleFetch)(const char* query);

// (Re)initialises the engine: "folder=<rule folder>" pairs joined by '&'; reads the targets.
// 0, or -1 for a null text (the engine is then uninitialised).
ZUD_BASE_EXPORT int InitCfgRules(const char* init_text, CfgRuleFetch fetch);
// Returns the id of the category `name` (created when new), -1 for a null name.
ZUD_BASE_EXPORT int CreateCfgCategory(const char* name, CfgRuleFetch fetch);
// Releases a category with its cached rules; 0, or -1 for an unknown id.
ZUD_BASE_EXPORT int DestroyCfgCategory(int id);
// Fills `category`; 0, or -1 for a null pointer or an unknown category.
ZUD_BASE_EXPORT int QueryCfgCategory(int id, CfgCategory* category);
ZUD_BASE_EXPORT int QueryCfgCategory(const char* name, CfgCategory* category);
// Finds the first rule of `target` that holds for `facts` and appends its actions to `rule`.
// 0 found; -1 no rule or no loadable file; -2 bad arguments or no valid fact; -3 not
// initialised; -4 unknown category. An invalid expression in the file throws
// std::regex_error.
ZUD_BASE_EXPORT int GetCfgRule(int id, const char* target, const char* facts, Rule* rule);

}  // namespace zud_base

#endif  // ZUD_BASE_CONFIG_RULE_ENGINE_H_
