// Wire contract of the fundamentals schema file: message order, shapes, counts and the encoded
// description the registration hands to the runtime. The gateway pairs messages with their
// classes by position, so the order is as binding as the names.
#include "schema_contract.h"

#include "CldF10ShuJu.pb.h"
#include "MSG.pb.h"
#include "pb2json/replyparse.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace schema_contract;
using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;

namespace {

const google::protobuf::FileDescriptor* f10File() { return findFile("CldF10ShuJu.proto"); }

// The size test must come first: the sizes are unsigned, so with a tail longer than s the
// subtraction would wrap to a huge position and compare would throw out_of_range.
bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Tells replies from the groups and rows inside them by name alone. Both spellings are accepted
// and the comparison is case-sensitive, so a third spelling would be counted as a group or row and
// upset the family counts below.
bool isReply(const Descriptor* m) {
  return endsWith(m->name(), "Output") || endsWith(m->name(), "OutPut");
}

// True as soon as one field is repeated. Together with isReply it sorts a message into one of four
// roles: list reply, single reply, group or row.
bool hasList(const Descriptor* m) {
  for (int i = 0; i < m->field_count(); ++i)
    if (m->field(i)->is_repeated()) return true;
  return false;
}

// Fixes the totals of the file before the other tests look at single messages. The 243 messages
// are the sum of the six families below: 88 + 86 + 27 + 17 + 13 + 12.
TEST(F10SchemaFileTest, HeaderMatchesTheWireContract) {
  const auto* file = f10File();
  // f10File gives null when the file is not in the pool. ASSERT ends the test there, so the lines
  // below can use the pointer; the other tests that read the file directly start the same way.
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->package(), "zuzavu");
  EXPECT_EQ(file->options().java_package(), "com.zuzavu.proto");
  EXPECT_EQ(file->syntax(), google::protobuf::FileDescriptor::SYNTAX_PROTO2);
  // With no imports, the type of each message field must come from this file as well, which the
  // declaration-order test checks field by field.
  EXPECT_EQ(file->dependency_count(), 0);
  EXPECT_EQ(file->message_type_count(), 243);
  EXPECT_EQ(file->enum_type_count(), 0);
  EXPECT_EQ(file->service_count(), 0);
  EXPECT_EQ(file->extension_count(), 0);
  // A coarse net for edits that no other count notices: a renamed field of another length or an
  // added option changes the encoded size. A new name of equal length leaves it unchanged, so the
  // size does not replace the checks by name. Each intended edit of the schema needs a new value
  // here.
  EXPECT_EQ(serializedDescriptorSize(file), 26279u);
}

// Pins the first and last message of each run of a family, and some within. A message inserted or
// removed shifts the anchors behind it, so the first position that fails shows roughly where the
// order changed.
TEST(F10SchemaFileTest, FamiliesStandAtTheirPositions) {
  const auto* file = f10File();
  ASSERT_NE(file, nullptr);
  // Positions count from 1. The funds run from 5 to 90, the bonds from 173 to 199, forex from 200
  // to 216, futures from 217 to 229 and spot goods from 230 to 241; the listed companies hold the
  // three stretches left over.
  const std::pair<int, const char*> anchors[] = {
      {1, "F10CpbdZxzbOutput"},      {2, "F10CpbdKpqk"},
      {3, "CpbdCjhbData"},           {4, "F10CpbdCjhb"},
      {5, "FundCpbdFbsjjzjzData"},   {57, "F10FundHytzQdiiOutput"},
      {58, "F10FundJbxxOutput"},     {90, "F10FundHbjjxeOutput"},
      {91, "F10CwtsLrfpbzy"},        {172, "F10RsrResReportOutPut"},
      {173, "F10BondDfzfzfxOutput"}, {199, "F10BondZqzgOutput"},
      {200, "F10ForexDqjj"},         {216, "F10ForexYqjjOutput"},
      {217, "F10FuturesBzhyOutput"}, {229, "F10FuturesYxysOutput"},
      {230, "F10SpotBzhy"},          {241, "F10SpotYxysOutput"},
      {242, "StockFundCgData"},      {243, "F10StockFundCgOutput"},
  };
  // message_type counts from 0, hence the minus one: position 243 is index 242, the last valid
  // one. The message count must stay at 243 or more for these indexes to be in range.
  for (const auto& a : anchors)
    EXPECT_EQ(file->message_type(a.first - 1)->name(), a.second) << "position " << a.first;
}

// Walks the messages in file order, keeping those already seen in a set, and requires the type of
// every message field to be in that set. The same walk counts how many fields use each type.
TEST(F10SchemaFileTest, EveryMessageIsDeclaredBeforeItsUsers) {
  const auto* file = f10File();
  ASSERT_NE(file, nullptr);
  std::set<const Descriptor*> declared;
  std::map<const Descriptor*, int> users;
  for (const auto* m : messagesOf(file)) {
    for (int i = 0; i < m->field_count(); ++i) {
      const auto* t = m->field(i)->message_type();
      // message_type is null for strings and numbers, which refer to no declaration.
      if (!t) continue;
      EXPECT_TRUE(declared.count(t)) << m->name() << " uses " << t->name() << " before it";
      EXPECT_EQ(t->file(), file) << m->name();
      // Types that no field uses get no entry here. By the counts of this suite there are 132
      // message fields and one type is used twice, which makes 131 used types; the other 112
      // messages are the replies.
      ++users[t];
    }
    // The message joins the set only after its own fields are checked, so one that contains itself
    // would be reported too.
    declared.insert(m);
  }
  // Only the shareholder row serves two groups.
  for (const auto& u : users)
    EXPECT_EQ(u.second, u.first->name() == "F10GdjcGd" ? 2 : 1) << u.first->name();
}

// Counts the fields by label and type over all messages. The map comparison covers the keys as
// well, so a pair that is not listed, such as a repeated string, fails even if it occurs once.
TEST(F10SchemaFileTest, WholeFileCountsByLabelAndType) {
  const auto* file = f10File();
  ASSERT_NE(file, nullptr);
  // Each number is the sum over the families below, so both tables change together. For example,
  // optional int64 is 243 + 124 + 75 + 12 + 1 + 0 = 455, and repeated message is 48 + 54 + 10 + 8
  // + 6 + 6 = 132.
  const Tally expected = {{"optional int64", 455},   {"required int64", 20},
                          {"optional string", 449},  {"required string", 185},
                          {"repeated message", 132}, {"optional double", 3}};
  EXPECT_EQ(tallyMessages(messagesOf(file)), expected);
}

// The parameter of the family test: where the messages of a family stand in the file and what they
// must add up to. The family name also becomes the suffix of the test name, so it has to be unique
// and may hold only letters, digits and underscores.
struct FamilyContract {
  const char* family;
  // A family may be spread over several stretches. The listed companies have {1, 4}, {91, 82} and
  // {242, 2}: positions 1 to 4, 91 to 172 and 242 to 243, which is 4 + 82 + 2 = 88 messages.
  std::vector<std::pair<int, int>> positions;  // first position and count, 1-based
  int messages;
  // Where all four roles are given they add up to messages: for the funds 27 + 5 + 27 + 27 = 86,
  // for the bonds 5 + 12 + 5 + 5 = 27. A minus one in groups switches off the check of both groups
  // and rows.
  int listReplies, singleReplies, groups, rows;  // -1: not split by the contract
  Tally fields;
};

// googletest finds this function through the namespace of its argument, so it must stay in the
// same namespace as FamilyContract. Without it a failure would print the parameter as raw bytes.
void PrintTo(const FamilyContract& c, std::ostream* os) { *os << c.family; }

class F10FamilyTest : public ::testing::TestWithParam<FamilyContract> {};

// Collects the messages of one family by position, sorts them into roles and compares the counts.
// It relies on the order pinned above: if a message moves across a family border, two families
// fail together.
TEST_P(F10FamilyTest, CountsOfRolesAndFields) {
  const FamilyContract& c = GetParam();
  const auto* file = f10File();
  ASSERT_NE(file, nullptr);
  std::vector<const Descriptor*> messages;
  for (const auto& p : c.positions) {
    // The table counts from 1 and messagesOf from 0. messagesOf stops at the end of the file, so a
    // stretch that reaches past it yields fewer messages and shows up as a wrong total instead of
    // a bad access.
    const auto part = messagesOf(file, p.first - 1, p.second);
    messages.insert(messages.end(), part.begin(), part.end());
  }
  int listReplies = 0, singleReplies = 0, groups = 0, rows = 0;
  for (const auto* m : messages) {
    // A reply is told by its name, and the list then splits both halves: a reply with a list is a
    // list reply, a message with a list that is no reply is a group, and one without a list is a
    // row.
    if (isReply(m))
      ++(hasList(m) ? listReplies : singleReplies);
    else
      ++(hasList(m) ? groups : rows);
  }
  // With the two reply counts below, this total also settles groups plus rows: 88 - 37 - 4 = 47
  // for the listed companies.
  EXPECT_EQ(static_cast<int>(messages.size()), c.messages);
  EXPECT_EQ(listReplies, c.listReplies);
  EXPECT_EQ(singleReplies, c.singleReplies);
  // Listed-company groups may carry figures instead of rows, so only the sum is fixed there.
  if (c.groups >= 0) {
    // Reached by five of the six families. In forex, futures and spot goods the expected groups
    // are 0, which means that their list replies hold the rows directly, with no level between.
    EXPECT_EQ(groups, c.groups);
    EXPECT_EQ(rows, c.rows);
  }
  // In the funds the lists confirm the roles: 27 list replies and 27 groups with one list each
  // give the 54 repeated message fields. Moving a field from one family to another leaves the
  // whole-file tally unchanged but fails here.
  EXPECT_EQ(tallyMessages(messages), c.fields);
}

// The listed-company share is what the whole file holds beyond the other five families: 41
// Outputs, four of them flat records.
INSTANTIATE_TEST_SUITE_P(Families, F10FamilyTest,
                         ::testing::Values(FamilyContract{.family = "listed",
                                                          .positions = {{1, 4}, {91, 82}, {242, 2}},
                                                          .messages = 88,
                                                          .listReplies = 37,
                                                          .singleReplies = 4,
                                                          .groups = -1,
                                                          .rows = -1,
                                                          .fields = {{"optional int64", 243},
                                                                     {"optional string", 113},
                                                                     {"required string", 79},
                                                                     {"repeated message", 48},
                                                                     {"optional double", 3}}},
                                           FamilyContract{.family = "funds",
                                                          .positions = {{5, 86}},
                                                          .messages = 86,
                                                          .listReplies = 27,
                                                          .singleReplies = 5,
                                                          .groups = 27,
                                                          .rows = 27,
                                                          .fields = {{"optional int64", 124},
                                                                     {"optional string", 120},
                                                                     {"required string", 61},
                                                                     {"repeated message", 54}}},
                                           FamilyContract{.family = "bonds",
                                                          .positions = {{173, 27}},
                                                          .messages = 27,
                                                          .listReplies = 5,
                                                          .singleReplies = 12,
                                                          .groups = 5,
                                                          .rows = 5,
                                                          .fields = {{"optional int64", 75},
                                                                     {"required int64", 1},
                                                                     {"optional string", 124},
                                                                     {"required string", 22},
                                                                     {"repeated message", 10}}},
                                           FamilyContract{.family = "forex",
                                                          .positions = {{200, 17}},
                                                          .messages = 17,
                                                          .listReplies = 8,
                                                          .singleReplies = 1,
                                                          .groups = 0,
                                                          .rows = 8,
                                                          .fields = {{"optional int64", 12},
                                                                     {"required int64", 7},
                                                                     {"optional string", 31},
                                                                     {"required string", 10},
                                                                     {"repeated message", 8}}},
                                           FamilyContract{.family = "futures",
                                                          .positions = {{217, 13}},
                                                          .messages = 13,
                                                          .listReplies = 6,
                                                          .singleReplies = 1,
                                                          .groups = 0,
                                                          .rows = 6,
                                                          .fields = {{"optional int64", 1},
                                                                     {"required int64", 6},
                                                                     {"optional string", 48},
                                                                     {"required string", 7},
                                                                     {"repeated message", 6}}},
                                           FamilyContract{.family = "spot",
                                                          .positions = {{230, 12}},
                                                          .messages = 12,
                                                          .listReplies = 6,
                                                          .singleReplies = 0,
                                                          .groups = 0,
                                                          .rows = 6,
                                                          .fields = {{"required int64", 6},
                                                                     {"optional string", 13},
                                                                     {"required string", 6},
                                                                     {"repeated message", 6}}}),
                         [](const auto& info) { return std::string(info.param.family); });

// Picks the listed-company replies by name instead of position and checks that the spelling of the
// ending goes with the spelling of the fields. Code that finds fields by name depends on this
// pairing, so neither side can be changed alone.
TEST(F10SchemaFileTest, ListedCompanyOutputsKeepTheirSpelling) {
  const auto* file = f10File();
  ASSERT_NE(file, nullptr);
  int output = 0, outPut = 0;
  for (const auto* m : messagesOf(file)) {
    const std::string& n = m->name();
    // Names with Fund belong to the funds, except those with StockFundCg, the fund holdings of a
    // stock, which count as listed company. Without the exception F10StockFundCgOutput would be
    // skipped and the count of 23 below would come out one short.
    if (n.find("Fund") != std::string::npos && n.find("StockFundCg") == std::string::npos) continue;
    if (n.find("Bond") != std::string::npos || n.find("Forex") != std::string::npos ||
        n.find("Futures") != std::string::npos || n.find("Spot") != std::string::npos)
      continue;
    // Groups and rows drop out here. Their first field need not be a key: field 1 of F10CwtsZycwzb
    // is an optional string.
    if (!isReply(m)) continue;
    // A flat reply carries its figures itself and has no list. It uses the lower-case key even
    // when its name ends in Output, as F10GsgkOutput does with obj.
    const bool flat = !hasList(m);
    if (endsWith(n, "OutPut"))
      ++outPut;
    else
      ++output;
    SCOPED_TRACE(n);
    // The key is `Obj` with a list `Data` only where a list-holding name ends in `Output`.
    const bool upper = endsWith(n, "Output") && !flat;
    // The key is looked up by its place in the declaration and not by its number, so it must be
    // the first field that the message declares.
    EXPECT_EQ(m->field(0)->name(), upper ? "Obj" : "obj");
    EXPECT_EQ(kindOf(m->field(0)), "required string");
    for (int i = 0; i < m->field_count(); ++i)
      if (m->field(i)->is_repeated()) EXPECT_EQ(m->field(i)->name(), upper ? "Data" : "data");
  }
  // Both counts matter: 23 + 18 = 41, the listed-company replies of the family table (37 with a
  // list and 4 without). They also show that the name filter above did not skip or admit a message
  // unnoticed.
  EXPECT_EQ(output, 23);
  EXPECT_EQ(outPut, 18);
}

// Rules that hold for the whole file, so that the table of single fields further down needs to
// list only what cannot be derived from a rule.
TEST(F10SchemaFileTest, ShapeRulesHoldForEveryMessage) {
  const auto* file = f10File();
  ASSERT_NE(file, nullptr);
  for (const auto* m : messagesOf(file)) {
    SCOPED_TRACE(m->name());
    EXPECT_EQ(m->nested_type_count(), 0);
    EXPECT_EQ(m->enum_type_count(), 0);
    EXPECT_EQ(m->oneof_decl_count(), 0);
    EXPECT_EQ(m->extension_range_count(), 0);
    std::vector<int> numbers;
    for (int i = 0; i < m->field_count(); ++i) {
      const FieldDescriptor* f = m->field(i);
      // A declared default would make an absent figure read as a real value, so a missing field
      // must stay recognizable as missing.
      EXPECT_FALSE(f->has_default_value()) << f->name();
      // Any field option, packed included, would make the encoded options longer than zero bytes.
      EXPECT_FALSE(f->options().ByteSizeLong()) << f->name();
      // No scalar is repeated in this file, so the question of packed or unpacked encoding does
      // not arise for its fields.
      if (f->is_repeated()) EXPECT_EQ(f->type(), FieldDescriptor::TYPE_MESSAGE) << f->name();
      // Numbers are collected in the order of declaration, so the comparison below finds gaps and
      // also fields declared out of numeric order.
      numbers.push_back(f->number());
    }
    // Two messages break the plain count from 1: DstxJgccData starts at 2, and
    // FundZqtzTzzhQdiiData leaves out 4. Closing these gaps would give the fields other numbers on
    // the wire, and existing data would then be read into the wrong fields or dropped as unknown.
    std::vector<int> expected;
    if (m->name() == "DstxJgccData")
      expected = {2, 3, 4, 5};
    else if (m->name() == "FundZqtzTzzhQdiiData")
      expected = {1, 2, 3, 5};
    else
      for (int i = 1; i <= m->field_count(); ++i) expected.push_back(i);
    // A message with n fields must number them 1 to n: F10CpbdZxzbOutput has 16 fields, so its
    // list is 1 to 16. Comparing whole vectors prints both lists on a failure, which shows the
    // wrong number at once.
    EXPECT_EQ(numbers, expected);
  }
}

// Fields whose name, number, label or type departs from the family pattern: the places where
// a hand edit would most easily slip.
const FieldFact kFieldFacts[] = {
    {.message = "F10GsgkOutput",
     .field = "obj",
     .number = 1,
     .kind = "required string",
     .type = ""},
    {.message = "F10GsgkOutput",
     .field = "srkpj",
     .number = 16,
     .kind = "optional int64",
     .type = ""},
    {.message = "F10GsgkOutput",
     .field = "RegionName",
     .number = 33,
     .kind = "optional string",
     .type = ""},
    {.message = "F10CpbdZxzbOutput",
     .field = "date",
     .number = 2,
     .kind = "required string",
     .type = ""},
    {.message = "F10CpbdZxzbOutput",
     .field = "jlrtbzz",
     .number = 13,
     .kind = "optional int64",
     .type = ""},
    {.message = "F10CpbdZxzbOutput",
     .field = "cym",
     .number = 16,
     .kind = "optional string",
     .type = ""},
    {.message = "F10CwtsZycwzb",
     .field = "kjssjyj",
     .number = 1,
     .kind = "optional string",
     .type = ""},
    {.message = "F10CwtsZycwzb",
     .field = "date",
     .number = 2,
     .kind = "required string",
     .type = ""},
    {.message = "F10CwtsXjllbzy",
     .field = "xjjzje",
     .number = 1,
     .kind = "optional int64",
     .type = ""},
    {.message = "F10CwtsXjllbzy",
     .field = "date",
     .number = 2,
     .kind = "required string",
     .type = ""},
    {.message = "F10CwtsXjllbzy",
     .field = "dw",
     .number = 3,
     .kind = "optional string",
     .type = ""},
    {.message = "F10ZxjbDjdxjllb",
     .field = "date",
     .number = 1,
     .kind = "required string",
     .type = ""},
    {.message = "F10ZxjbDjdxjllbOutPut",
     .field = "data",
     .number = 2,
     .kind = "repeated message",
     .type = "F10ZxjbDjdxjllb"},
    {.message = "F10ZxjbdjdlebOutput",
     .field = "Data",
     .number = 2,
     .kind = "repeated message",
     .type = "F10Zxjbdjdleb"},
    {.message = "F10GdjcSdgd", .field = "Date", .number = 1, .kind = "required string", .type = ""},
    {.message = "F10GdjcSdgd",
     .field = "Data",
     .number = 2,
     .kind = "repeated message",
     .type = "F10GdjcGd"},
    {.message = "F10GdjcSdltgd",
     .field = "Data",
     .number = 2,
     .kind = "repeated message",
     .type = "F10GdjcGd"},
    {.message = "F10GbfhFhkg", .field = "Date", .number = 1, .kind = "required string", .type = ""},
    {.message = "F10GbfhGbjg", .field = "Zgb", .number = 2, .kind = "optional int64", .type = ""},
    {.message = "F10GbfhGbbd", .field = "zgb", .number = 2, .kind = "optional int64", .type = ""},
    {.message = "F10GbfhGbbdOutPut",
     .field = "data",
     .number = 2,
     .kind = "repeated message",
     .type = "F10GbfhGbbd"},
    {.message = "F10HydwOutPut",
     .field = "date",
     .number = 2,
     .kind = "required string",
     .type = ""},
    {.message = "F10HydwOutPut",
     .field = "data",
     .number = 5,
     .kind = "repeated message",
     .type = "HydwData"},
    {.message = "HydwData", .field = "obj", .number = 1, .kind = "required string", .type = ""},
    {.message = "F10DstxDzjy", .field = "cjje", .number = 6, .kind = "optional string", .type = ""},
    {.message = "DstxJgccData", .field = "cgjs", .number = 2, .kind = "optional int64", .type = ""},
    {.message = "F10zbyzRzqkzfyssOutPut",
     .field = "data",
     .number = 2,
     .kind = "repeated message",
     .type = "F10zbyzRzqkzfyss"},
    {.message = "ZbyzCyqtsszqData",
     .field = "cstzje",
     .number = 5,
     .kind = "optional int64",
     .type = ""},
    {.message = "ZbyzCyfssgqData",
     .field = "cstzje",
     .number = 2,
     .kind = "optional int64",
     .type = ""},
    {.message = "F10RsrProForecastOutPut",
     .field = "date",
     .number = 2,
     .kind = "required string",
     .type = ""},
    {.message = "F10RsrProForecastOutPut",
     .field = "data",
     .number = 3,
     .kind = "repeated message",
     .type = "RsrProForecastData"},
    {.message = "F10RsrInvestRatingOutPut",
     .field = "data",
     .number = 3,
     .kind = "repeated message",
     .type = "RsrInvestRatingData"},
    {.message = "RsrProForecastData",
     .field = "enddate",
     .number = 1,
     .kind = "required string",
     .type = ""},
    {.message = "F10RsrEarnPSFore",
     .field = "companyName",
     .number = 1,
     .kind = "required string",
     .type = ""},
    {.message = "F10RsrEarnPSFore",
     .field = "date",
     .number = 2,
     .kind = "required string",
     .type = ""},
    {.message = "RsrEarnPSForeData",
     .field = "endDate",
     .number = 1,
     .kind = "optional string",
     .type = ""},
    {.message = "F10StockFundCgOutput",
     .field = "Obj",
     .number = 1,
     .kind = "required string",
     .type = ""},
    {.message = "F10StockFundCgOutput",
     .field = "Data",
     .number = 2,
     .kind = "repeated message",
     .type = "StockFundCgData"},
    {.message = "StockFundCgData",
     .field = "sl",
     .number = 2,
     .kind = "optional double",
     .type = ""},
    {.message = "StockFundCgData",
     .field = "zjzb",
     .number = 4,
     .kind = "optional double",
     .type = ""},
    {.message = "StockFundCgData",
     .field = "tbzjc",
     .number = 5,
     .kind = "optional string",
     .type = ""},
    {.message = "F10FundCpbdZfeOutput",
     .field = "gxrq",
     .number = 2,
     .kind = "required string",
     .type = ""},
    {.message = "FundCwsjZcfzData",
     .field = "fzjqyhj",
     .number = 17,
     .kind = "optional int64",
     .type = ""},
    {.message = "F10FundJbxxOutput",
     .field = "jjlx",
     .number = 5,
     .kind = "optional int64",
     .type = ""},
    {.message = "F10FundJbxxOutput",
     .field = "isauto",
     .number = 17,
     .kind = "optional int64",
     .type = ""},
    {.message = "F10FundFbsjjgkOutput",
     .field = "jjlx",
     .number = 4,
     .kind = "optional string",
     .type = ""},
    {.message = "F10FundFbsjjgkOutput",
     .field = "jjzzr",
     .number = 10,
     .kind = "optional string",
     .type = ""},
    {.message = "F10FundKfsjjgkOutput",
     .field = "bz",
     .number = 7,
     .kind = "optional string",
     .type = ""},
    {.message = "F10FundKfsjjgkOutput",
     .field = "tzln",
     .number = 29,
     .kind = "optional string",
     .type = ""},
    {.message = "FundZqtzTzzhQdiiData",
     .field = "bz",
     .number = 5,
     .kind = "optional string",
     .type = ""},
    {.message = "F10BondDfzfzfxOutput",
     .field = "zqzhdm",
     .number = 1,
     .kind = "optional string",
     .type = ""},
    {.message = "F10BondHgxxOutput",
     .field = "hgzhdm",
     .number = 1,
     .kind = "required string",
     .type = ""},
    {.message = "F10BondKzztkOutput",
     .field = "mjzjtX",
     .number = 6,
     .kind = "optional string",
     .type = ""},
    {.message = "F10BondGzxxOutput",
     .field = "fxr2",
     .number = 17,
     .kind = "optional string",
     .type = ""},
    {.message = "BondQycyr", .field = "cyrmc", .number = 1, .kind = "required int64", .type = ""},
    {.message = "BondQycyr", .field = "cyrmc2", .number = 2, .kind = "required string", .type = ""},
    {.message = "F10ForexDqjj", .field = "rn", .number = 1, .kind = "optional int64", .type = ""},
    {.message = "F10ForexDqjjOutput",
     .field = "data",
     .number = 2,
     .kind = "repeated message",
     .type = "F10ForexDqjj"},
    {.message = "F10ForexJqjj", .field = "rn", .number = 1, .kind = "required int64", .type = ""},
    {.message = "F10ForexWhbzMb",
     .field = "zdmc",
     .number = 4,
     .kind = "required string",
     .type = ""},
    {.message = "F10ForexWhbzMbOutput",
     .field = "stype",
     .number = 1,
     .kind = "required string",
     .type = ""},
    {.message = "F10ForexQqwhjbzlOutput",
     .field = "whdm",
     .number = 1,
     .kind = "required string",
     .type = ""},
    {.message = "F10FuturesBzhyOutput",
     .field = "hyjzj",
     .number = 10,
     .kind = "optional int64",
     .type = ""},
    {.message = "F10SpotBzhy",
     .field = "sourcetable",
     .number = 4,
     .kind = "optional string",
     .type = ""},
};

// Covers names that differ only slightly between neighbouring messages, such as Zgb in F10GbfhGbjg
// and zgb in F10GbfhGbbd, or jjlx, a number in F10FundJbxxOutput and text in F10FundFbsjjgkOutput.
// Making these uniform would break the contract.
TEST(F10SchemaFieldTest, FieldsKeepTheirNamesNumbersAndTypes) {
  expectFieldFacts(kFieldFacts, f10File());
}

// The numbering rule above accepts a field added at the end or removed from it, since the numbers
// still run from 1 without a gap. A fixed count for the long records catches that and names the
// message.
TEST(F10SchemaFieldTest, FieldCountsOfTheLargeFlatRecords) {
  const std::pair<const char*, int> counts[] = {
      {"F10GsgkOutput", 33},          {"F10CpbdZxzbOutput", 16},    {"F10FundJbxxOutput", 17},
      {"F10FundFbsjjgkOutput", 29},   {"F10FundKfsjjgkOutput", 29}, {"F10BondGzxxOutput", 28},
      {"F10ForexQqwhjbzlOutput", 18}, {"F10FuturesBzhyOutput", 38},
  };
  for (const auto& c : counts) {
    // The pool expects the full name with its package; without the prefix the lookup would return
    // null.
    const auto* m = google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(
        std::string("zuzavu.") + c.first);
    ASSERT_NE(m, nullptr) << c.first;
    EXPECT_EQ(m->field_count(), c.second) << c.first;
  }
  // Ten figures, the count of the field table.
  int figures = 0;
  const auto* zxzb = zuzavu::F10CpbdZxzbOutput::descriptor();
  // The comparison adds 1 for an int64 field and 0 for any other. Ten of the sixteen fields are
  // figures; obj, date and cym are among the six that are not.
  for (int i = 0; i < zxzb->field_count(); ++i)
    figures += zxzb->field(i)->type() == FieldDescriptor::TYPE_INT64;
  EXPECT_EQ(figures, 10);
}

// A parse checks the required fields at every depth: one incomplete element fails the whole
// message; rows without required fields never do, and an empty key still counts as present.
TEST(F10SchemaParseTest, RequiredFieldsDecideWhetherAReplyParses) {
  // Has the key and one figure but not date, the second required field, so a correct key alone
  // does not make the reply complete.
  zuzavu::F10CpbdZxzbOutput figuresWithoutDate;
  figuresWithoutDate.set_obj("SH600000");
  figuresWithoutDate.set_mgsy(1);

  zuzavu::F10CpbdZxzbOutput figuresKeyOnly;
  figuresKeyOnly.set_obj("SH600000");
  figuresKeyOnly.set_date("2016-03-31");

  // The first group is complete and the second has a row but no date. This shows that each element
  // of a list is checked, not just the first.
  zuzavu::F10CpbdCjhbOutput secondGroupWithoutDate;
  secondGroupWithoutDate.set_obj("SH600000");
  secondGroupWithoutDate.add_data()->set_date("2016-03-31");
  secondGroupWithoutDate.add_data()->add_data()->set_cjl(5);

  // The row is added and left empty. It still travels, as a tag with length 0, so the parser does
  // see an element and accepts it.
  zuzavu::F10CpbdCjhbOutput emptyRows;
  emptyRows.set_obj("SH600000");
  auto* group = emptyRows.add_data();
  group->set_date("2016-03-31");
  group->add_data();

  // Here kjssjyj is field 1 and optional, while date is field 2 and required. The sample sets the
  // first and omits the second, so it fails only if the label is read from the field and not
  // inferred from its position.
  zuzavu::F10CwtsZycwzbOutput groupWithIndicatorButNoDate;
  groupWithIndicatorButNoDate.set_obj("SH600000");
  groupWithIndicatorButNoDate.add_data()->set_kjssjyj("x");

  zuzavu::F10HydwOutPut rowWithoutObj;
  rowWithoutObj.set_obj("SH600000");
  rowWithoutObj.set_date("2016-03-31");
  rowWithoutObj.add_data()->set_gpmc("n");

  // The group has two required fields, companyName and date, and the sample sets date alone.
  zuzavu::F10RsrEarnPSForeOutPut recordWithoutCompany;
  recordWithoutCompany.set_obj("SH600000");
  recordWithoutCompany.add_data()->set_date("2016-03-31");

  zuzavu::F10GlcOutPut emptyManagementRows;
  emptyManagementRows.set_obj("SH600000");
  emptyManagementRows.add_data();

  // The gap is in the reply itself: its row carries a figure, but Obj is never set.
  zuzavu::F10StockFundCgOutput holdingsWithoutObj;
  holdingsWithoutObj.add_data()->set_zjzb(1.25);

  zuzavu::F10FundCpbdZfeOutput shareWithoutGxrq;
  shareWithoutGxrq.set_obj("OF000001");

  // The key and the date of the group are set, so the gap lies in the innermost row alone. That
  // row has cyrmc, a required int64, but lacks cyrmc2, a required string.
  zuzavu::F10BondQycyrOutput holderRowWithoutSecondKey;
  holderRowWithoutSecondKey.set_zqzhdm("SH010107");
  auto* holders = holderRowWithoutSecondKey.add_data();
  holders->set_jzrq("2016-03-31");
  holders->add_data()->set_cyrmc(1);

  // This sample and the next have the same build, a key and one empty row. They differ only in the
  // label of rn, optional here and required in F10ForexJqjj, and so give opposite results.
  zuzavu::F10ForexDqjjOutput dqjjRowWithoutRn;
  dqjjRowWithoutRn.set_zhdm("USDCNY");
  dqjjRowWithoutRn.add_data();

  zuzavu::F10ForexJqjjOutput jqjjRowWithoutRn;
  jqjjRowWithoutRn.set_zhdm("USDCNY");
  jqjjRowWithoutRn.add_data();

  // Sets a plain field and no key, yet is complete, because zqzhdm is optional in this message.
  zuzavu::F10BondDfzfzfxOutput bondWithoutKey;
  bondWithoutKey.set_zqmc("n");

  // The key is set to an empty string so that it counts as present and the row without rn is the
  // only reason to fail.
  zuzavu::F10SpotJygzOutput spotRowWithoutRn;
  spotRowWithoutRn.set_obj("");
  spotRowWithoutRn.add_data()->set_title("t");

  // Setting a string to the empty value still marks it as present in proto2, and it is sent as a
  // tag with length 0. Presence, not content, decides whether a required field is satisfied.
  zuzavu::F10FuturesBzhyOutput emptyKey;
  emptyKey.set_obj("");

  // The entries borrow pointers to the samples above, which live until the end of the test; a new
  // sample has to be declared before this table.
  const struct {
    const char* why;
    const google::protobuf::Message* sample;
    bool parses;
  } cases[] = {
      {"the flat figures require their date", &figuresWithoutDate, false},
      {"key and date alone are complete", &figuresKeyOnly, true},
      {"one group without date fails the whole Output", &secondGroupWithoutDate, false},
      {"rows without any field are complete", &emptyRows, true},
      {"a date after an optional field 1 is still required", &groupWithIndicatorButNoDate, false},
      {"industry rows require their own code", &rowWithoutObj, false},
      {"both keys of an earnings group are required", &recordWithoutCompany, false},
      {"management rows have no required field", &emptyManagementRows, true},
      {"the fund-holdings Output requires its key", &holdingsWithoutObj, false},
      {"a flat fund reply requires its second key", &shareWithoutGxrq, false},
      {"a bond holder row requires both leading fields", &holderRowWithoutSecondKey, false},
      {"a forex row numbered optionally may lack rn", &dqjjRowWithoutRn, true},
      {"other forex rows require rn", &jqjjRowWithoutRn, false},
      {"the one Output without a required key", &bondWithoutKey, true},
      {"spot rows require rn", &spotRowWithoutRn, false},
      {"an empty key is present", &emptyKey, true},
  };
  for (const auto& c : cases) {
    // New creates an empty message of the same concrete type as the sample and hands it to the
    // caller, hence the unique_ptr. One loop can thus handle samples of different types.
    std::unique_ptr<google::protobuf::Message> parsed(c.sample->New());
    // The partial serializer writes incomplete samples as they stand, so the decision is left to
    // the parse. EXPECT lets the remaining cases run after a mismatch, and the text in why tells
    // which one failed.
    EXPECT_EQ(parsed->ParseFromString(c.sample->SerializePartialAsString()), c.parses) << c.why;
  }
}

// Sends one row through its encoded form and back. The ordinary serializer is used here, so jjdm
// and zjzb alone have to make the row complete.
TEST(F10SchemaParseTest, FundHoldingFiguresTravelAsDoubles) {
  zuzavu::StockFundCgData row;
  row.set_jjdm("OF000001");
  // The value is 49/16 and has an exact binary form, so the test can compare for equality without
  // a tolerance, and a conversion to a whole number on the way would show.
  row.set_zjzb(3.0625);
  zuzavu::StockFundCgData parsed;
  ASSERT_TRUE(parsed.ParseFromString(row.SerializeAsString()));
  EXPECT_EQ(parsed.zjzb(), 3.0625);
}

// A field number with an unexpected wire type is not an error for protobuf: the value goes to the
// unknown fields. The parse fails afterwards, when the required key turns out to be missing.
TEST(F10SchemaParseTest, KeySentAsVarintIsUnknownAndCountsAsMissing) {
  // Field 1 with wire type 0 (tag 0x08): not the string key, so the Output is incomplete.
  zuzavu::F10FuturesJygzOutput parsed;
  // The explicit length makes the string independent of a terminating zero, so the same form also
  // works for samples with zero bytes. The first byte is 1*8+0, the second the varint value 1.
  EXPECT_FALSE(parsed.ParseFromString(std::string("\x08\x01", 2)));
  EXPECT_FALSE(parsed.has_obj());
  // The message keeps what was read before the failure. Finding the field here proves that it was
  // recognized as unknown and not silently dropped, which the failed parse alone would not tell.
  EXPECT_FALSE(parsed.GetReflection()->GetUnknownFields(parsed).empty());
}

// The 40 listed-company Outputs and the 71 replies of funds, bonds, foreign exchange, futures
// and spot goods; groups, rows and the fund holdings of a stock travel in no field of their own.
TEST(F10SchemaCarriageTest, EveryReplyHasItsEnvelopeFieldAndId) {
  // The numbers have gaps between the runs: 55 to 64 and 82 to 111 are the 40 of the listed
  // companies, 179 to 187, 190 to 211 and 222 the 32 of the funds, and 223 to 261 the other 39.
  // The helper also counts the MSG fields whose type comes from this file, so a 112th one fails
  // even though no entry names it.
  expectCarriedInMsg({
      {.number = 55, .type = "F10GsgkOutput", .file = "CldF10ShuJu.proto"},
      {.number = 56, .type = "F10CwtsZycwzbOutput", .file = "CldF10ShuJu.proto"},
      {.number = 57, .type = "F10CwtsXjllbzyOutput", .file = "CldF10ShuJu.proto"},
      {.number = 58, .type = "F10ZxjbDjdcwzbOutput", .file = "CldF10ShuJu.proto"},
      {.number = 59, .type = "F10ZxjbdjdlebOutput", .file = "CldF10ShuJu.proto"},
      {.number = 60, .type = "F10GdjcGdhsOutput", .file = "CldF10ShuJu.proto"},
      {.number = 61, .type = "F10GdjcSdgdOutput", .file = "CldF10ShuJu.proto"},
      {.number = 62, .type = "F10GdjcSdltgdOutput", .file = "CldF10ShuJu.proto"},
      {.number = 63, .type = "F10GbfhFhkgOutput", .file = "CldF10ShuJu.proto"},
      {.number = 64, .type = "F10GbfhGbjgOutput", .file = "CldF10ShuJu.proto"},
      {.number = 82, .type = "F10CpbdZxzbOutput", .file = "CldF10ShuJu.proto"},
      {.number = 83, .type = "F10CpbdKpqkOutput", .file = "CldF10ShuJu.proto"},
      {.number = 84, .type = "F10CpbdCjhbOutput", .file = "CldF10ShuJu.proto"},
      {.number = 85, .type = "F10CwtsLrfpbzyOutput", .file = "CldF10ShuJu.proto"},
      {.number = 86, .type = "F10CwtsZcfzbzyOutput", .file = "CldF10ShuJu.proto"},
      {.number = 87, .type = "F10ZygcOutput", .file = "CldF10ShuJu.proto"},
      {.number = 88, .type = "F10DstxJjltOutput", .file = "CldF10ShuJu.proto"},
      {.number = 89, .type = "F10DstxRzrqOutput", .file = "CldF10ShuJu.proto"},
      {.number = 90, .type = "F10DstxJgccOutput", .file = "CldF10ShuJu.proto"},
      {.number = 91, .type = "F10DstxGdzjcOutput", .file = "CldF10ShuJu.proto"},
      {.number = 92, .type = "F10DstxDzjyOutput", .file = "CldF10ShuJu.proto"},
      {.number = 93, .type = "F10DstxCgbdqkOutput", .file = "CldF10ShuJu.proto"},
      {.number = 94, .type = "F10GlcOutPut", .file = "CldF10ShuJu.proto"},
      {.number = 95, .type = "F10GlcNdbcqkOutPut", .file = "CldF10ShuJu.proto"},
      {.number = 96, .type = "F10ZxjbDjdxjllbOutPut", .file = "CldF10ShuJu.proto"},
      {.number = 97, .type = "F10GdjcKggdOutPut", .file = "CldF10ShuJu.proto"},
      {.number = 98, .type = "F10GdjcSjkzrOutPut", .file = "CldF10ShuJu.proto"},
      {.number = 99, .type = "F10GbfhGbbdOutPut", .file = "CldF10ShuJu.proto"},
      {.number = 100, .type = "F10ZbyzCyqtsszqOutPut", .file = "CldF10ShuJu.proto"},
      {.number = 101, .type = "F10ZbyzCyfssgqOutPut", .file = "CldF10ShuJu.proto"},
      {.number = 102, .type = "F10zbyzRzqkzfyssOutPut", .file = "CldF10ShuJu.proto"},
      {.number = 103, .type = "F10ZbyzXmtzMjzjqkOutPut", .file = "CldF10ShuJu.proto"},
      {.number = 104, .type = "F10ZbyzXmtzMjzjcnxmOutPut", .file = "CldF10ShuJu.proto"},
      {.number = 105, .type = "F10ZbyzXmtzMjzjbgxmOutPut", .file = "CldF10ShuJu.proto"},
      {.number = 106, .type = "F10ZbyzXmtzFmjzjxmOutPut", .file = "CldF10ShuJu.proto"},
      {.number = 107, .type = "F10HydwOutPut", .file = "CldF10ShuJu.proto"},
      {.number = 108, .type = "F10RsrProForecastOutPut", .file = "CldF10ShuJu.proto"},
      {.number = 109, .type = "F10RsrInvestRatingOutPut", .file = "CldF10ShuJu.proto"},
      {.number = 110, .type = "F10RsrEarnPSForeOutPut", .file = "CldF10ShuJu.proto"},
      {.number = 111, .type = "F10RsrResReportOutPut", .file = "CldF10ShuJu.proto"},
      {.number = 179, .type = "F10FundCpbdFbsjjzjzOutput", .file = "CldF10ShuJu.proto"},
      {.number = 180, .type = "F10FundCpbdJjfebdqkOutput", .file = "CldF10ShuJu.proto"},
      {.number = 181, .type = "F10FundCpbdJjgbjbOutput", .file = "CldF10ShuJu.proto"},
      {.number = 182, .type = "F10FundCpbdJjjzbxOutput", .file = "CldF10ShuJu.proto"},
      {.number = 183, .type = "F10FundCpbdJjxxOutput", .file = "CldF10ShuJu.proto"},
      {.number = 184, .type = "F10FundCpbdZfeOutput", .file = "CldF10ShuJu.proto"},
      {.number = 185, .type = "F10FundCwsjJyyjOutput", .file = "CldF10ShuJu.proto"},
      {.number = 186, .type = "F10FundCwsjZcfzOutput", .file = "CldF10ShuJu.proto"},
      {.number = 187, .type = "F10FundCwsjZycwzbOutput", .file = "CldF10ShuJu.proto"},
      {.number = 190, .type = "F10FundCyrHshjgOutput", .file = "CldF10ShuJu.proto"},
      {.number = 191, .type = "F10FundFefhFbsjjcyrjgOutput", .file = "CldF10ShuJu.proto"},
      {.number = 192, .type = "F10FundFefhFhOutput", .file = "CldF10ShuJu.proto"},
      {.number = 193, .type = "F10FundFefhKfsjjjdfebdOutput", .file = "CldF10ShuJu.proto"},
      {.number = 194, .type = "F10FundGpmxBqzdmcgpOutput", .file = "CldF10ShuJu.proto"},
      {.number = 195, .type = "F10FundGpmxBqzdmrgpOutput", .file = "CldF10ShuJu.proto"},
      {.number = 196, .type = "F10FundGpmxQbcgOutput", .file = "CldF10ShuJu.proto"},
      {.number = 197, .type = "F10FundHgzwOutput", .file = "CldF10ShuJu.proto"},
      {.number = 198, .type = "F10FundHytzOutput", .file = "CldF10ShuJu.proto"},
      {.number = 199, .type = "F10FundHytzQdiiOutput", .file = "CldF10ShuJu.proto"},
      {.number = 200, .type = "F10FundJbxxOutput", .file = "CldF10ShuJu.proto"},
      {.number = 201, .type = "F10FundFbsjjgkOutput", .file = "CldF10ShuJu.proto"},
      {.number = 202, .type = "F10FundKfsjjgkOutput", .file = "CldF10ShuJu.proto"},
      {.number = 203, .type = "F10FundJlggJjgsggryOutput", .file = "CldF10ShuJu.proto"},
      {.number = 204, .type = "F10FundJlggJjjlOutput", .file = "CldF10ShuJu.proto"},
      {.number = 205, .type = "F10FundJyyjOutput", .file = "CldF10ShuJu.proto"},
      {.number = 206, .type = "F10FundZccgQsmgpmxOutput", .file = "CldF10ShuJu.proto"},
      {.number = 207, .type = "F10FundZccgQdiiOutput", .file = "CldF10ShuJu.proto"},
      {.number = 208, .type = "F10FundZqtzTzzhOutput", .file = "CldF10ShuJu.proto"},
      {.number = 209, .type = "F10FundZqtzTzzhQdiiOutput", .file = "CldF10ShuJu.proto"},
      {.number = 210, .type = "F10FundZqtzZcmxOutput", .file = "CldF10ShuJu.proto"},
      {.number = 211, .type = "F10FundZycyrOutput", .file = "CldF10ShuJu.proto"},
      {.number = 222, .type = "F10FundHbjjxeOutput", .file = "CldF10ShuJu.proto"},
      {.number = 223, .type = "F10BondDfzfzfxOutput", .file = "CldF10ShuJu.proto"},
      {.number = 224, .type = "F10BondDfzfzqxxOutput", .file = "CldF10ShuJu.proto"},
      {.number = 225, .type = "F10BondFlszzfxOutput", .file = "CldF10ShuJu.proto"},
      {.number = 226, .type = "F10BondFlszztkOutput", .file = "CldF10ShuJu.proto"},
      {.number = 227, .type = "F10BondFlszzxxOutput", .file = "CldF10ShuJu.proto"},
      {.number = 228, .type = "F10BondGzxxOutput", .file = "CldF10ShuJu.proto"},
      {.number = 229, .type = "F10BondHgxxOutput", .file = "CldF10ShuJu.proto"},
      {.number = 230, .type = "F10BondKzzfxOutput", .file = "CldF10ShuJu.proto"},
      {.number = 231, .type = "F10BondKzztkOutput", .file = "CldF10ShuJu.proto"},
      {.number = 232, .type = "F10BondKzztzzgjOutput", .file = "CldF10ShuJu.proto"},
      {.number = 233, .type = "F10BondKzzxxOutput", .file = "CldF10ShuJu.proto"},
      {.number = 234, .type = "F10BondQycyrOutput", .file = "CldF10ShuJu.proto"},
      {.number = 235, .type = "F10BondQyzfxOutput", .file = "CldF10ShuJu.proto"},
      {.number = 236, .type = "F10BondQyzxxOutput", .file = "CldF10ShuJu.proto"},
      {.number = 237, .type = "F10BondZqggOutput", .file = "CldF10ShuJu.proto"},
      {.number = 238, .type = "F10BondZqxjlOutput", .file = "CldF10ShuJu.proto"},
      {.number = 239, .type = "F10BondZqzgOutput", .file = "CldF10ShuJu.proto"},
      {.number = 240, .type = "F10ForexDqjjOutput", .file = "CldF10ShuJu.proto"},
      {.number = 241, .type = "F10ForexJqjjOutput", .file = "CldF10ShuJu.proto"},
      {.number = 242, .type = "F10ForexLlhhOutput", .file = "CldF10ShuJu.proto"},
      {.number = 243, .type = "F10ForexQqwhjbzlOutput", .file = "CldF10ShuJu.proto"},
      {.number = 244, .type = "F10ForexShiborlvOutput", .file = "CldF10ShuJu.proto"},
      {.number = 245, .type = "F10ForexWbdjqOutput", .file = "CldF10ShuJu.proto"},
      {.number = 246, .type = "F10ForexWhbzMbOutput", .file = "CldF10ShuJu.proto"},
      {.number = 247, .type = "F10ForexXycjOutput", .file = "CldF10ShuJu.proto"},
      {.number = 248, .type = "F10ForexYqjjOutput", .file = "CldF10ShuJu.proto"},
      {.number = 249, .type = "F10FuturesBzhyOutput", .file = "CldF10ShuJu.proto"},
      {.number = 250, .type = "F10FuturesCpgkOutput", .file = "CldF10ShuJu.proto"},
      {.number = 251, .type = "F10FuturesFkbfOutput", .file = "CldF10ShuJu.proto"},
      {.number = 252, .type = "F10FuturesJsxzOutput", .file = "CldF10ShuJu.proto"},
      {.number = 253, .type = "F10FuturesJygzOutput", .file = "CldF10ShuJu.proto"},
      {.number = 254, .type = "F10FuturesWphyOutput", .file = "CldF10ShuJu.proto"},
      {.number = 255, .type = "F10FuturesYxysOutput", .file = "CldF10ShuJu.proto"},
      {.number = 256, .type = "F10SpotBzhyOutput", .file = "CldF10ShuJu.proto"},
      {.number = 257, .type = "F10SpotFjsmOutput", .file = "CldF10ShuJu.proto"},
      {.number = 258, .type = "F10SpotJygzOutput", .file = "CldF10ShuJu.proto"},
      {.number = 259, .type = "F10SpotPzgkOutput", .file = "CldF10ShuJu.proto"},
      {.number = 260, .type = "F10SpotWphyOutput", .file = "CldF10ShuJu.proto"},
      {.number = 261, .type = "F10SpotYxysOutput", .file = "CldF10ShuJu.proto"},
  });
  // The reverse check, by name, on one reply that is not carried, its row, and two messages that
  // occur only inside replies. F10StockFundCgOutput is the one that makes 112 replies in the
  // schema but 111 entries above.
  for (const char* name : {"F10StockFundCgOutput", "StockFundCgData", "F10CpbdKpqk", "F10GdjcGd"}) {
    // Both sides are tested, since a field in MSG and a value in EnumID are separate declarations
    // and one could be added without the other.
    EXPECT_EQ(zuzavu::MSG::descriptor()->FindFieldByName(std::string("RepData") + name), nullptr)
        << name;
    EXPECT_EQ(zuzavu::EnumID_descriptor()->FindValueByName(std::string("ID") + name), nullptr)
        << name;
  }
}

// One incomplete Output anywhere in the envelope fails the whole reply, the complete ones too.
TEST(F10SchemaCarriageTest, AnIncompleteOutputFailsTheWholeEnvelope) {
  // The starting point is a reply that parses, with two complete elements in the field that Id
  // names. The broken variant below differs from it by one group, so the failure cannot come from
  // anything else.
  zuzavu::MSG complete;
  complete.set_id(zuzavu::IDF10CwtsZycwzbOutput);
  auto* first = complete.add_repdataf10cwtszycwzboutput();
  first->set_obj("SH600000");
  first->add_data()->set_date("2016-03-31");
  auto* second = complete.add_repdataf10cwtszycwzboutput();
  second->set_obj("SZ000001");
  second->add_data()->set_date("2016-03-31");
  // The ordinary serializer is enough here because each required field is set; the two incomplete
  // messages below need the partial one.
  std::string wire = complete.SerializeAsString();

  zuzavu::MSG parsed;
  ASSERT_TRUE(zud::parseReplyMessage(&parsed, wire.data(), static_cast<int>(wire.size())));
  // Both elements arrive, so the second one is really part of what the parser reads before it is
  // damaged in the next step.
  EXPECT_EQ(parsed.repdataf10cwtszycwzboutput_size(), 2);

  // Works on a copy and damages only the second element: index 1 loses the date of its group while
  // index 0 stays complete. The reply must fail as a whole and not come back with the good element
  // alone.
  zuzavu::MSG broken = complete;
  broken.mutable_repdataf10cwtszycwzboutput(1)->mutable_data(0)->clear_date();
  // Gives the group some content, so it is a group with data but without its date, not merely an
  // empty one.
  broken.mutable_repdataf10cwtszycwzboutput(1)->mutable_data(0)->set_kjssjyj("x");
  wire = broken.SerializePartialAsString();
  // The target still holds the result of the successful parse, and the call must report failure
  // all the same. Callers have to go by the return value and not by what the message contains.
  EXPECT_FALSE(zud::parseReplyMessage(&parsed, wire.data(), static_cast<int>(wire.size())));

  // An element of a field other than the one Id names is checked as well.
  zuzavu::MSG elsewhere;
  // Id names field 55, while the incomplete element sits in field 256. A reader interested only in
  // the named answer still loses it, because required fields are checked over the entire MSG.
  elsewhere.set_id(zuzavu::IDF10GsgkOutput);
  elsewhere.add_repdataf10gsgkoutput()->set_obj("SH600000");
  elsewhere.add_repdataf10spotbzhyoutput()->set_obj("SPOT");
  // The reply has its key, and the row below it gets nothing but title. The gap is thus two levels
  // below MSG, in a field that Id does not point to.
  elsewhere.mutable_repdataf10spotbzhyoutput(0)->add_data()->set_title("t");
  wire = elsewhere.SerializePartialAsString();
  EXPECT_FALSE(zud::parseReplyMessage(&parsed, wire.data(), static_cast<int>(wire.size())));
}

}  // namespace
