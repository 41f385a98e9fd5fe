// The configuration rule engine against the fixture rule folder in data/rules and against
// rule files that the tests write into temporary folders.
#include "config/rule_engine.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <system_error>
#include <vector>

#include "config/rule_files.h"
#include "config/rule_pattern.h"
#include "gtest/gtest.h"
#include "storage/table.h"

namespace zud_base {
namespace {

const std::string kFixtures = std::string(ZUD_TEST_DATA_DIR) + "/rules";

// A folder of this process's own, so that parallel runs never share rule files; removed with
// everything in it when the test ends.
class ScratchFolder {
 public:
  // Only composes the path; each test makes the folder itself with mkdir -p. Two objects with the
  // same name in one process would share a folder, and the first to be destroyed would take the
  // other's files with it.
  explicit ScratchFolder(const char* name)
      : path_(::testing::TempDir() + "/" + name + "_" + std::to_string(getpid())) {}
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The fetch callback: records each query and answers from a scripted table.
std::vector<std::string> queries;
// These two shape the next answers: the number of rows, and whether there is a table at all. They
// are globals because the callback is a plain function and carries no state of its own.
int answer_rows = 1;
bool answer_null = false;

// Runs inside GetCfgRule when a condition needs data. No reference to the returned table is kept
// here.
void* Answer(const char* query) {
  queries.push_back(query);
  if (answer_null) return nullptr;
  table_handle t =
      table_create("price:d;name:s;mkt:4c;amount:q;lot:i;when:T;flag:b", answer_rows, "answer");
  for (int r = 0; r < answer_rows; ++r) {
    table_set_double(t, r, 0, 9.5);
    table_set_str(t, r, 1, "abc", false);
    table_set_buff(t, r, 2, "SH", 2, 0);
    table_set_int64(t, r, 3, 250);
    table_set_int(t, r, 4, 100);
  }
  return t;
}

class RuleEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    queries.clear();
    answer_rows = 1;
    answer_null = false;
    // InitCfgRules has to come before CreateCfgCategory, because a category takes its folder at
    // creation and keeps it. The category is given no callback of its own, so its queries go to
    // the one passed here.
    ASSERT_EQ(0, InitCfgRules(("folder=" + kFixtures).c_str(), &Answer));
    main_ = CreateCfgCategory("main", nullptr);
    ASSERT_GE(main_, 0);
  }

  int Ask(const char* target, const char* facts, Rule* rule) {
    return GetCfgRule(main_, target, facts, rule);
  }
  // Folds result and id into one string, so a mismatch prints either the chosen rule or text such
  // as "result -1". The Rule is new on each call because GetCfgRule adds to the actions a Rule
  // already holds.
  std::string IdFor(const char* target, const char* facts) {
    Rule rule;
    int result = Ask(target, facts, &rule);
    return result == 0 ? rule.id : "result " + std::to_string(result);
  }

  int main_ = -1;
};

TEST_F(RuleEngineTest, FirstHoldingRuleWinsWithItsActionsInOrder) {
  Rule rule;
  ASSERT_EQ(0, Ask("order", "x=12", &rule));
  EXPECT_EQ("first", rule.id);
  using Pair = std::pair<std::string, std::string>;
  EXPECT_EQ((std::vector<Pair>{{"a", "1"}, {"b", "two <b>"}, {"", ""}}), rule.actions);
  // A reused Rule keeps what it held.
  ASSERT_EQ(0, Ask("order", "x=1", &rule));
  EXPECT_EQ("fallback", rule.id);
  // The id is replaced but the actions are appended: three from the first rule and one from
  // fallback.
  EXPECT_EQ(4u, rule.actions.size());
  // The second condition group of a rule may select it.
  EXPECT_EQ("second", IdFor("order", "x=7"));
  // Facts that settle everything never need data.
  EXPECT_TRUE(queries.empty());
}

TEST_F(RuleEngineTest, ComparisonsAgainstFactRanges) {
  // A comparison has to hold for whatever the facts leave open. Facts x>=10;x<20 prove x>=10 but
  // not x>10, since x may be 10, nor x<=19, since 19.5 still fits. An equals sign in a condition
  // takes a pattern, so x=[0-9] accepts 5, and the inclusive bound of x<=8 counts as a match for
  // x=8.
  struct Case {
    const char* facts;
    const char* condition;
    bool holds;
  } cases[] = {
      {"x>=10;x<20", "x>=10", true},  {"x>=10;x<20", "x>10", false}, {"x>=10;x<20", "x<20", true},
      {"x>=10;x<20", "x<=19", false}, {"x=5", "x=5", true},          {"x=5", "x=5.5", false},
      {"x=5", "x=[0-9]", true},       {"x=5", "x>4", true},          {"x=0", "x<=0", true},
      {"x=0", "x>=0", true},          {"x=0", "x<0", false},         {"x>3;x<=3", "x>=0", false},
      {"x<=8", "x=8", true},          {"x<=8", "x=7", false},        {"x>1.5", "x>1.5", true},
      {"x>=2", "x=abc", false},       {"x=-5", "x<0", false},        {"y=5", "x<10", false},
      {"x=5", "x>=abc", true},        {" x=5", "x=5", false},
  };
  ScratchFolder scratch("rules_cases");
  const std::string& folder = scratch.path();
  std::string category_folder = folder + "/cases";
  ASSERT_EQ(0, system(("mkdir -p " + category_folder).c_str()));
  ASSERT_EQ(0, InitCfgRules(("folder=" + folder).c_str(), &Answer));
  int cases_id = CreateCfgCategory("cases", nullptr);
  int n = 0;
  for (const Case& c : cases) {
    // Every case gets a target of its own, since a category answers a repeated target from its
    // cache and would not read a rewritten file.
    std::string target = "t" + std::to_string(n++);
    // A bare less-than sign would open a tag in XML; the greater-than sign can stay.
    std::string condition = std::regex_replace(std::string(c.condition), std::regex("<"), "&lt;");
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before GetCfgRule opens it.
    std::ofstream(category_folder + "/" + target + ".xml")
        << "<rules><rule id=\"hit\"><conditions><condition>" << condition
        << "</condition></conditions></rule></rules>";
    Rule rule;
    EXPECT_EQ(c.holds ? 0 : -1, GetCfgRule(cases_id, target.c_str(), c.facts, &rule))
        << c.facts << " with " << c.condition;
  }
  EXPECT_TRUE(queries.empty()) << "no case has a target";
}

TEST_F(RuleEngineTest, DataComesFromTheCallbackOncePerTarget) {
  Rule rule;
  ASSERT_EQ(0, Ask("data", "date>=20160101;code=600000;vol>5", &rule));
  EXPECT_EQ("cheap", rule.id);
  // The fields do not follow the order of the facts: code comes before date, each closed by a
  // semicolon, and vol is left out of the query.
  EXPECT_EQ((std::vector<std::string>{"S&where=code=600000;date>=20160101;"}), queries);
}

TEST_F(RuleEngineTest, QueryWithoutWhereFieldCarriesTheFactsAsGiven) {
  // price>=10 makes the first rule fail on its facts; the second rule's target has no
  // where_field; its fixed-width cell matches with its padding bytes.
  EXPECT_EQ("market", IdFor("data", "price>=10;code=600000;date>=20160101"));
  EXPECT_EQ((std::vector<std::string>{"W&where=price>=10;code=600000;date>=20160101"}), queries);
}

TEST_F(RuleEngineTest, IntegerColumnSettlesEquality) {
  // price>=10 rules out the first rule before it asks for data, which leaves one query for each of
  // the other two.
  EXPECT_EQ("lot", IdFor("data", "price>=10;amount<5"));
  EXPECT_EQ(2u, queries.size());  // "whole" for the second rule, "quote" again for the third
}

TEST_F(RuleEngineTest, TwoRowsOrNoTableMakeDataConditionsFail) {
  // With two rows there is no single cell to compare, so a data condition fails although its query
  // was answered.
  answer_rows = 2;
  EXPECT_EQ("result -1", IdFor("data", "code=1"));
  answer_null = true;
  answer_rows = 1;
  queries.clear();
  EXPECT_EQ("result -1", IdFor("data", "code=1"));
  // quote, whole, quote again: never twice in a row for the same target.
  EXPECT_EQ(3u, queries.size());
}

TEST_F(RuleEngineTest, TargetTableKeepsTheLaterDuplicateAndSkipsTheRest) {
  EXPECT_EQ("dup", IdFor("dup", "a=1;b=2"));
  EXPECT_EQ((std::vector<std::string>{"second&where=a=1;b=2"}), queries);
  queries.clear();
  EXPECT_EQ("result -1", IdFor("late", "a=1"));
  EXPECT_TRUE(queries.empty()) << "a second targets element is ignored";
}

TEST_F(RuleEngineTest, ConditionsThatCannotBeReadAreLeftOut) {
  EXPECT_EQ("left-out", IdFor("commented", "y=1"));
}

// The results tell the causes apart: -1 for no matching rule or no usable rule file, -2 for a null
// argument or facts without one readable piece, -3 before initialisation, -4 for an unknown
// category id.
TEST_F(RuleEngineTest, MisuseResults) {
  Rule rule;
  EXPECT_EQ(-2, GetCfgRule(main_, nullptr, "x=1", &rule));
  EXPECT_EQ(-2, GetCfgRule(main_, "order", nullptr, &rule));
  EXPECT_EQ(-2, GetCfgRule(main_, "order", "x=1", nullptr));
  EXPECT_EQ(-4, GetCfgRule(987654, "order", "x=1", &rule));
  for (const char* facts : {"x", "=5", "", ";;"}) {
    EXPECT_EQ(-2, GetCfgRule(main_, "order", facts, &rule)) << facts;
  }
  EXPECT_EQ(-1, Ask("missing", "x=1", &rule));
  EXPECT_EQ(-1, Ask("norules", "x=1", &rule));
  EXPECT_EQ(-1, Ask("malformed", "x=1", &rule));
  // A null text fails and also leaves the engine uninitialised, which the two calls after it
  // depend on, so this part stays last. SetUp initialises again for the next test.
  EXPECT_EQ(-1, InitCfgRules(nullptr, &Answer));
  EXPECT_EQ(-3, GetCfgRule(main_, "order", "x=1", &rule));
  EXPECT_EQ(-3, GetCfgRule(main_, "order", "", &rule)) << "initialisation is tested first";
}

TEST_F(RuleEngineTest, NamesThatLeaveTheFolderAreRefused) {
  Rule rule;
  // The path leads back to the order file that does exist, so -1 comes from the refusal and not
  // from an absent file.
  EXPECT_EQ(-1, Ask("../main/order", "x=12", &rule));
  EXPECT_EQ(-1, Ask("..\\main\\order", "x=12", &rule));
  EXPECT_EQ(-1, Ask((kFixtures + "/main/order").c_str(), "x=12", &rule));
  EXPECT_EQ(-1, Ask("C:order", "x=12", &rule));
  int escape = CreateCfgCategory("../rules/main", nullptr);
  EXPECT_EQ(-1, GetCfgRule(escape, "order", "x=12", &rule));
  // The same file by its proper names is found.
  EXPECT_EQ(0, Ask("order", "x=12", &rule));
}

TEST_F(RuleEngineTest, InvalidExpressionRaisesTheRegexError) {
  ScratchFolder scratch("rules_regex");
  const std::string& folder = scratch.path();
  ASSERT_EQ(0, system(("mkdir -p " + folder + "/re").c_str()));
  std::ofstream(folder + "/re/bad.xml")
      << "<rules><rule id=\"r\"><conditions><condition>x=[</condition></conditions></rule>"
         "</rules>";
  // With the first subject r matches. With the second, s=c rules out r, and t offers a huge number
  // of ways to split a run of a's before the missing c, which plain backtracking would try one
  // after another. The rule named end has no conditions and so holds whenever it is reached.
  std::ofstream(folder + "/re/long.xml")
      << "<rules><rule id=\"r\"><conditions><condition>s=(a|b)*</condition></conditions>"
         "</rule><rule id=\"slow\"><conditions><condition>t=(a|aa)*c</condition>"
         "</conditions></rule><rule id=\"end\"><conditions/></rule></rules>";
  ASSERT_EQ(0, InitCfgRules(("folder=" + folder).c_str(), nullptr));
  int re = CreateCfgCategory("re", nullptr);
  Rule rule;
  EXPECT_THROW(GetCfgRule(re, "bad", "x=5", &rule), std::regex_error);
  // Long subjects neither overflow the stack nor hang.
  std::string long_facts = "s=" + std::string(100000, 'a');
  EXPECT_EQ(0, GetCfgRule(re, "long", long_facts.c_str(), &rule));
  EXPECT_EQ("r", rule.id);
  rule = Rule();
  std::string slow_facts = "s=c;t=" + std::string(100000, 'a');
  EXPECT_EQ(0, GetCfgRule(re, "long", slow_facts.c_str(), &rule));
  EXPECT_EQ("end", rule.id);
}

TEST_F(RuleEngineTest, OneTargetIsCachedPerCategory) {
  ScratchFolder scratch("rules_cache");
  const std::string& folder = scratch.path();
  ASSERT_EQ(0, system(("mkdir -p " + folder + "/cache").c_str()));
  auto write = [&](const char* target, const char* id) {
    std::ofstream(folder + "/cache/" + target + ".xml")
        << "<rules><rule id=\"" << id << "\"><conditions/></rule></rules>";
  };
  write("a", "a1");
  write("b", "b1");
  ASSERT_EQ(0, InitCfgRules(("folder=" + folder).c_str(), nullptr));
  int cache = CreateCfgCategory("cache", nullptr);
  Rule rule;
  // Starts from an empty Rule, so a failed call yields an empty id instead of the previous one.
  auto id_of = [&](const char* target) {
    rule = Rule();
    GetCfgRule(cache, target, "x=1", &rule);
    return rule.id;
  };
  EXPECT_EQ("a1", id_of("a"));
  write("a", "a2");
  EXPECT_EQ("a1", id_of("a")) << "asking for the same target again reads nothing";
  EXPECT_EQ("b1", id_of("b"));
  EXPECT_EQ("a2", id_of("a")) << "another target replaced the cached one";
  EXPECT_EQ(-1, GetCfgRule(cache, "gone", "x=1", &rule));
  write("a", "a3");
  EXPECT_EQ("a2", id_of("a")) << "a failed load keeps the cached rules";
}

TEST_F(RuleEngineTest, CategoriesAndInitialisationTexts) {
  int first = CreateCfgCategory("cat-ids", nullptr);
  EXPECT_EQ(first, CreateCfgCategory("cat-ids", &Answer));
  int second = CreateCfgCategory("cat-ids-2", nullptr);
  EXPECT_EQ(first + 1, second);
  EXPECT_EQ(0, DestroyCfgCategory(second));
  EXPECT_EQ(-1, DestroyCfgCategory(second));
  // Ids count upwards and a destroyed one is not handed out again, even for the same name, so a
  // stale id does not reach the new category.
  EXPECT_EQ(second + 1, CreateCfgCategory("cat-ids-2", nullptr));
  EXPECT_EQ(-1, CreateCfgCategory(nullptr, nullptr));

  CfgCategory info;
  EXPECT_EQ(0, QueryCfgCategory(first, &info));
  EXPECT_EQ("cat-ids", info.name);
  EXPECT_EQ(kFixtures + "/cat-ids/", info.folder);
  EXPECT_EQ(-1, QueryCfgCategory(second, &info));
  EXPECT_EQ(-1, QueryCfgCategory(first, nullptr));
  EXPECT_EQ(-1, QueryCfgCategory("nope", &info));
  EXPECT_EQ(-1, QueryCfgCategory(static_cast<const char*>(nullptr), &info));

  // The value starts after the first equals sign of its piece, so folder=b=c gives b=c, and it
  // ends at the ampersand. A missing final slash is added, an empty folder stays empty, and
  // backslashes become slashes.
  struct InitCase {
    const char* text;
    const char* folder;
  } inits[] = {
      {"", ""},
      {"folder=", ""},
      {"folder=rules/", "rules/"},
      {"folder=a&x", "a/"},
      {"x&folder=a", ""},
      {"other=1&folder=b=c", "b=c/"},
      {"folder=D:\\app\\rules", "D:/app/rules/"},
      {"folder=\xb5\\x", "\xb5\\x/"},  // a GBK trail byte 0x5C is not a separator
  };
  int n = 0;
  for (const InitCase& c : inits) {
    ASSERT_EQ(0, InitCfgRules(c.text, nullptr)) << c.text;
    // A name already in use would return the category with its earlier folder, so each text gets a
    // new name.
    std::string name = "init-" + std::to_string(n++);
    CreateCfgCategory(name.c_str(), nullptr);
    ASSERT_EQ(0, QueryCfgCategory(name.c_str(), &info));
    EXPECT_EQ(std::string(c.folder) + name + "/", info.folder) << c.text;
  }
  // Categories keep their folder across re-initialisation.
  EXPECT_EQ(0, QueryCfgCategory(first, &info));
  EXPECT_EQ(kFixtures + "/cat-ids/", info.folder);
}

TEST(RuleFilesTest, FactGrammar) {
  std::vector<RuleCondition> facts = ParseRuleFacts("a<1;b<=2;c=;d>x;e>=;=9;f;g <h");
  // Eight pieces give six facts: "=9" has no field and "f" has no operator. The two-character
  // operators must be recognised before the single ones, or b<=2 would become a less-than with the
  // value "=2". Spaces are kept, so the last field ends in one.
  ASSERT_EQ(6u, facts.size());
  EXPECT_EQ(kRuleLess, facts[0].op);
  EXPECT_EQ(kRuleLessEqual, facts[1].op);
  EXPECT_EQ("", facts[2].value);
  EXPECT_EQ("x", facts[3].value);
  EXPECT_EQ(kRuleGreaterEqual, facts[4].op);
  EXPECT_EQ("g ", facts[5].field);
  EXPECT_EQ("h", facts[5].value);
}

TEST(RulePatternTest, WholeTextMatchInTheEcmaScriptGrammar) {
  struct Case {
    const char* pattern;
    const char* text;
    bool matches;
  } cases[] = {
      {"ab|cd", "cd", true},
      {"ab|cd", "abcd", false},  // the whole text, not a part
      {"a.c", "abc", true},
      {"a.c", "a\rc", false},  // '.' stops at line ends
      {"[]", "", false},
      {"[^]", "\n", true},  // empty classes
      {"(a)?\\1b", "b", true},
      {"\\d+", "0123", true},  // unset groups match empty
      {"\\u0041", "A", true},
      {"x*", "", true},
      {"\xd6\xd0.*", "\xd6\xd0\xce\xc4", true},  // GBK bytes compare as bytes
  };
  // One cache serves the whole list, so ab|cd is asked twice and the first answer must not carry
  // over to the second text.
  RulePatternCache cache;
  for (const Case& c : cases) {
    EXPECT_EQ(c.matches, cache.FullMatch(c.pattern, c.text)) << c.pattern << " on " << c.text;
  }
  // An open group, an open class, a reversed repeat count, a lookbehind, which this grammar does
  // not have, and a quantifier with nothing to repeat.
  for (const char* invalid : {"(", "[a", "a{2,1}", "(?<=a)b", "*"}) {
    EXPECT_THROW(cache.FullMatch(invalid, "a"), std::regex_error) << invalid;
  }
}

}  // namespace
}  // namespace zud_base
