// Wire contract of the fundamentals schema file: message order, shapes, counts and the encoded
// description the registration hands to the runtime. The gateway pairs messages with their
// classes by position, so the order is as binding as the names.
#include "schema_descriptor_facts.h"

#include "CldF10ShuJu.pb.h"
#include "MSG.pb.h"
#include "replyparse.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace schema_facts;
using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;

namespace {

const google::protobuf::FileDescriptor* f10File() { return findFile("CldF10ShuJu.proto"); }

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool isReply(const Descriptor* m) {
  return endsWith(m->name(), "Output") || endsWith(m->name(), "OutPut");
}

bool hasList(const Descriptor* m) {
  for (int i = 0; i < m->field_count(); ++i)
    if (m->field(i)->is_repeated()) return true;
  return false;
}

TEST(F10SchemaFileTest, HeaderMatchesTheWireContract) {
  const auto* file = f10File();
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->package(), "zuzavu");
  EXPECT_EQ(file->options().java_package(), "com.zuzavu.proto");
  EXPECT_EQ(file->syntax(), google::protobuf::FileDescriptor::SYNTAX_PROTO2);
  EXPECT_EQ(file->dependency_count(), 0);
  EXPECT_EQ(file->message_type_count(), 243);
  EXPECT_EQ(file->enum_type_count(), 0);
  EXPECT_EQ(file->service_count(), 0);
  EXPECT_EQ(file->extension_count(), 0);
  EXPECT_EQ(serializedDescriptorSize(file), 26279u);
}

TEST(F10SchemaFileTest, FamiliesStandAtTheirPositions) {
  const auto* file = f10File();
  ASSERT_NE(file, nullptr);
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
  for (const auto& a : anchors)
    EXPECT_EQ(file->message_type(a.first - 1)->name(), a.second) << "position " << a.first;
}

TEST(F10SchemaFileTest, EveryMessageIsDeclaredBeforeItsUsers) {
  const auto* file = f10File();
  ASSERT_NE(file, nullptr);
  std::set<const Descriptor*> declared;
  std::map<const Descriptor*, int> users;
  for (const auto* m : messagesOf(file)) {
    for (int i = 0; i < m->field_count(); ++i) {
      const auto* t = m->field(i)->message_type();
      if (!t) continue;
      EXPECT_TRUE(declared.count(t)) << m->name() << " uses " << t->name() << " before it";
      EXPECT_EQ(t->file(), file) << m->name();
      ++users[t];
    }
    declared.insert(m);
  }
  // Only the shareholder row serves two groups.
  for (const auto& u : users)
    EXPECT_EQ(u.second, u.first->name() == "F10GdjcGd" ? 2 : 1) << u.first->name();
}

TEST(F10SchemaFileTest, WholeFileCountsByLabelAndType) {
  const auto* file = f10File();
  ASSERT_NE(file, nullptr);
  const Tally expected = {{"optional int64", 455},   {"required int64", 20},
                          {"optional string", 449},  {"required string", 185},
                          {"repeated message", 132}, {"optional double", 3}};
  EXPECT_EQ(tallyMessages(messagesOf(file)), expected);
}

struct FamilyContract {
  const char* family;
  std::vector<std::pair<int, int>> positions;              // first position and count, 1-based
  int messages, listReplies, singleReplies, groups, rows;  // -1: not split by the contract
  Tally fields;
};

void PrintTo(const FamilyContract& c, std::ostream* os) { *os << c.family; }

class F10FamilyTest : public ::testing::TestWithParam<FamilyContract> {};

TEST_P(F10FamilyTest, CountsOfRolesAndFields) {
  const FamilyContract& c = GetParam();
  const auto* file = f10File();
  ASSERT_NE(file, nullptr);
  std::vector<const Descriptor*> messages;
  for (const auto& p : c.positions) {
    const auto part = messagesOf(file, p.first - 1, p.second);
    messages.insert(messages.end(), part.begin(), part.end());
  }
  int listReplies = 0, singleReplies = 0, groups = 0, rows = 0;
  for (const auto* m : messages) {
    if (isReply(m))
      ++(hasList(m) ? listReplies : singleReplies);
    else
      ++(hasList(m) ? groups : rows);
  }
  EXPECT_EQ(static_cast<int>(messages.size()), c.messages);
  EXPECT_EQ(listReplies, c.listReplies);
  EXPECT_EQ(singleReplies, c.singleReplies);
  // Listed-company groups may carry figures instead of rows, so only the sum is fixed there.
  if (c.groups >= 0) {
    EXPECT_EQ(groups, c.groups);
    EXPECT_EQ(rows, c.rows);
  }
  EXPECT_EQ(tallyMessages(messages), c.fields);
}

// The listed-company share is what the whole file holds beyond the other five families: 41
// Outputs, four of them flat records.
INSTANTIATE_TEST_SUITE_P(Families, F10FamilyTest,
                         ::testing::Values(FamilyContract{"listed",
                                                          {{1, 4}, {91, 82}, {242, 2}},
                                                          88,
                                                          37,
                                                          4,
                                                          -1,
                                                          -1,
                                                          {{"optional int64", 243},
                                                           {"optional string", 113},
                                                           {"required string", 79},
                                                           {"repeated message", 48},
                                                           {"optional double", 3}}},
                                           FamilyContract{"funds",
                                                          {{5, 86}},
                                                          86,
                                                          27,
                                                          5,
                                                          27,
                                                          27,
                                                          {{"optional int64", 124},
                                                           {"optional string", 120},
                                                           {"required string", 61},
                                                           {"repeated message", 54}}},
                                           FamilyContract{"bonds",
                                                          {{173, 27}},
                                                          27,
                                                          5,
                                                          12,
                                                          5,
                                                          5,
                                                          {{"optional int64", 75},
                                                           {"required int64", 1},
                                                           {"optional string", 124},
                                                           {"required string", 22},
                                                           {"repeated message", 10}}},
                                           FamilyContract{"forex",
                                                          {{200, 17}},
                                                          17,
                                                          8,
                                                          1,
                                                          0,
                                                          8,
                                                          {{"optional int64", 12},
                                                           {"required int64", 7},
                                                           {"optional string", 31},
                                                           {"required string", 10},
                                                           {"repeated message", 8}}},
                                           FamilyContract{"futures",
                                                          {{217, 13}},
                                                          13,
                                                          6,
                                                          1,
                                                          0,
                                                          6,
                                                          {{"optional int64", 1},
                                                           {"required int64", 6},
                                                           {"optional string", 48},
                                                           {"required string", 7},
                                                           {"repeated message", 6}}},
                                           FamilyContract{"spot",
                                                          {{230, 12}},
                                                          12,
                                                          6,
                                                          0,
                                                          0,
                                                          6,
                                                          {{"required int64", 6},
                                                           {"optional string", 13},
                                                           {"required string", 6},
                                                           {"repeated message", 6}}}),
                         [](const auto& info) { return std::string(info.param.family); });

TEST(F10SchemaFileTest, ListedCompanyOutputsKeepTheirSpelling) {
  const auto* file = f10File();
  ASSERT_NE(file, nullptr);
  int output = 0, outPut = 0;
  for (const auto* m : messagesOf(file)) {
    const std::string& n = m->name();
    if (n.find("Fund") != std::string::npos && n.find("StockFundCg") == std::string::npos) continue;
    if (n.find("Bond") != std::string::npos || n.find("Forex") != std::string::npos ||
        n.find("Futures") != std::string::npos || n.find("Spot") != std::string::npos)
      continue;
    if (!isReply(m)) continue;
    const bool flat = !hasList(m);
    if (endsWith(n, "OutPut"))
      ++outPut;
    else
      ++output;
    SCOPED_TRACE(n);
    // The key is `Obj` with a list `Data` only where a list-holding name ends in `Output`.
    const bool upper = endsWith(n, "Output") && !flat;
    EXPECT_EQ(m->field(0)->name(), upper ? "Obj" : "obj");
    EXPECT_EQ(kindOf(m->field(0)), "required string");
    for (int i = 0; i < m->field_count(); ++i)
      if (m->field(i)->is_repeated()) EXPECT_EQ(m->field(i)->name(), upper ? "Data" : "data");
  }
  EXPECT_EQ(output, 23);
  EXPECT_EQ(outPut, 18);
}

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
      EXPECT_FALSE(f->has_default_value()) << f->name();
      EXPECT_FALSE(f->options().ByteSizeLong()) << f->name();
      if (f->is_repeated()) EXPECT_EQ(f->type(), FieldDescriptor::TYPE_MESSAGE) << f->name();
      numbers.push_back(f->number());
    }
    std::vector<int> expected;
    if (m->name() == "DstxJgccData")
      expected = {2, 3, 4, 5};
    else if (m->name() == "FundZqtzTzzhQdiiData")
      expected = {1, 2, 3, 5};
    else
      for (int i = 1; i <= m->field_count(); ++i) expected.push_back(i);
    EXPECT_EQ(numbers, expected);
  }
}

// Fields whose name, number, label or type departs from the family pattern: the places where
// a hand edit would most easily slip.
const FieldFact kFieldFacts[] = {
    {"F10GsgkOutput", "obj", 1, "required string", ""},
    {"F10GsgkOutput", "srkpj", 16, "optional int64", ""},
    {"F10GsgkOutput", "RegionName", 33, "optional string", ""},
    {"F10CpbdZxzbOutput", "date", 2, "required string", ""},
    {"F10CpbdZxzbOutput", "jlrtbzz", 13, "optional int64", ""},
    {"F10CpbdZxzbOutput", "cym", 16, "optional string", ""},
    {"F10CwtsZycwzb", "kjssjyj", 1, "optional string", ""},
    {"F10CwtsZycwzb", "date", 2, "required string", ""},
    {"F10CwtsXjllbzy", "xjjzje", 1, "optional int64", ""},
    {"F10CwtsXjllbzy", "date", 2, "required string", ""},
    {"F10CwtsXjllbzy", "dw", 3, "optional string", ""},
    {"F10ZxjbDjdxjllb", "date", 1, "required string", ""},
    {"F10ZxjbDjdxjllbOutPut", "data", 2, "repeated message", "F10ZxjbDjdxjllb"},
    {"F10ZxjbdjdlebOutput", "Data", 2, "repeated message", "F10Zxjbdjdleb"},
    {"F10GdjcSdgd", "Date", 1, "required string", ""},
    {"F10GdjcSdgd", "Data", 2, "repeated message", "F10GdjcGd"},
    {"F10GdjcSdltgd", "Data", 2, "repeated message", "F10GdjcGd"},
    {"F10GbfhFhkg", "Date", 1, "required string", ""},
    {"F10GbfhGbjg", "Zgb", 2, "optional int64", ""},
    {"F10GbfhGbbd", "zgb", 2, "optional int64", ""},
    {"F10GbfhGbbdOutPut", "data", 2, "repeated message", "F10GbfhGbbd"},
    {"F10HydwOutPut", "date", 2, "required string", ""},
    {"F10HydwOutPut", "data", 5, "repeated message", "HydwData"},
    {"HydwData", "obj", 1, "required string", ""},
    {"F10DstxDzjy", "cjje", 6, "optional string", ""},
    {"DstxJgccData", "cgjs", 2, "optional int64", ""},
    {"F10zbyzRzqkzfyssOutPut", "data", 2, "repeated message", "F10zbyzRzqkzfyss"},
    {"ZbyzCyqtsszqData", "cstzje", 5, "optional int64", ""},
    {"ZbyzCyfssgqData", "cstzje", 2, "optional int64", ""},
    {"F10RsrProForecastOutPut", "date", 2, "required string", ""},
    {"F10RsrProForecastOutPut", "data", 3, "repeated message", "RsrProForecastData"},
    {"F10RsrInvestRatingOutPut", "data", 3, "repeated message", "RsrInvestRatingData"},
    {"RsrProForecastData", "enddate", 1, "required string", ""},
    {"F10RsrEarnPSFore", "companyName", 1, "required string", ""},
    {"F10RsrEarnPSFore", "date", 2, "required string", ""},
    {"RsrEarnPSForeData", "endDate", 1, "optional string", ""},
    {"F10StockFundCgOutput", "Obj", 1, "required string", ""},
    {"F10StockFundCgOutput", "Data", 2, "repeated message", "StockFundCgData"},
    {"StockFundCgData", "sl", 2, "optional double", ""},
    {"StockFundCgData", "zjzb", 4, "optional double", ""},
    {"StockFundCgData", "tbzjc", 5, "optional string", ""},
    {"F10FundCpbdZfeOutput", "gxrq", 2, "required string", ""},
    {"FundCwsjZcfzData", "fzjqyhj", 17, "optional int64", ""},
    {"F10FundJbxxOutput", "jjlx", 5, "optional int64", ""},
    {"F10FundJbxxOutput", "isauto", 17, "optional int64", ""},
    {"F10FundFbsjjgkOutput", "jjlx", 4, "optional string", ""},
    {"F10FundFbsjjgkOutput", "jjzzr", 10, "optional string", ""},
    {"F10FundKfsjjgkOutput", "bz", 7, "optional string", ""},
    {"F10FundKfsjjgkOutput", "tzln", 29, "optional string", ""},
    {"FundZqtzTzzhQdiiData", "bz", 5, "optional string", ""},
    {"F10BondDfzfzfxOutput", "zqzhdm", 1, "optional string", ""},
    {"F10BondHgxxOutput", "hgzhdm", 1, "required string", ""},
    {"F10BondKzztkOutput", "mjzjtX", 6, "optional string", ""},
    {"F10BondGzxxOutput", "fxr2", 17, "optional string", ""},
    {"BondQycyr", "cyrmc", 1, "required int64", ""},
    {"BondQycyr", "cyrmc2", 2, "required string", ""},
    {"F10ForexDqjj", "rn", 1, "optional int64", ""},
    {"F10ForexDqjjOutput", "data", 2, "repeated message", "F10ForexDqjj"},
    {"F10ForexJqjj", "rn", 1, "required int64", ""},
    {"F10ForexWhbzMb", "zdmc", 4, "required string", ""},
    {"F10ForexWhbzMbOutput", "stype", 1, "required string", ""},
    {"F10ForexQqwhjbzlOutput", "whdm", 1, "required string", ""},
    {"F10FuturesBzhyOutput", "hyjzj", 10, "optional int64", ""},
    {"F10SpotBzhy", "sourcetable", 4, "optional string", ""},
};

TEST(F10SchemaFieldTest, FieldsKeepTheirNamesNumbersAndTypes) {
  expectFieldFacts(kFieldFacts, f10File());
}

TEST(F10SchemaFieldTest, FieldCountsOfTheLargeFlatRecords) {
  const std::pair<const char*, int> counts[] = {
      {"F10GsgkOutput", 33},          {"F10CpbdZxzbOutput", 16},    {"F10FundJbxxOutput", 17},
      {"F10FundFbsjjgkOutput", 29},   {"F10FundKfsjjgkOutput", 29}, {"F10BondGzxxOutput", 28},
      {"F10ForexQqwhjbzlOutput", 18}, {"F10FuturesBzhyOutput", 38},
  };
  for (const auto& c : counts) {
    const auto* m = google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(
        std::string("zuzavu.") + c.first);
    ASSERT_NE(m, nullptr) << c.first;
    EXPECT_EQ(m->field_count(), c.second) << c.first;
  }
  // Ten figures, the count of the field table.
  int figures = 0;
  const auto* zxzb = zuzavu::F10CpbdZxzbOutput::descriptor();
  for (int i = 0; i < zxzb->field_count(); ++i)
    figures += zxzb->field(i)->type() == FieldDescriptor::TYPE_INT64;
  EXPECT_EQ(figures, 10);
}

// A parse checks the required fields at every depth: one incomplete element fails the whole
// message; rows without required fields never do, and an empty key still counts as present.
TEST(F10SchemaParseTest, RequiredFieldsDecideWhetherAReplyParses) {
  zuzavu::F10CpbdZxzbOutput figuresWithoutDate;
  figuresWithoutDate.set_obj("SH600000");
  figuresWithoutDate.set_mgsy(1);

  zuzavu::F10CpbdZxzbOutput figuresKeyOnly;
  figuresKeyOnly.set_obj("SH600000");
  figuresKeyOnly.set_date("2016-03-31");

  zuzavu::F10CpbdCjhbOutput secondGroupWithoutDate;
  secondGroupWithoutDate.set_obj("SH600000");
  secondGroupWithoutDate.add_data()->set_date("2016-03-31");
  secondGroupWithoutDate.add_data()->add_data()->set_cjl(5);

  zuzavu::F10CpbdCjhbOutput emptyRows;
  emptyRows.set_obj("SH600000");
  auto* group = emptyRows.add_data();
  group->set_date("2016-03-31");
  group->add_data();

  zuzavu::F10CwtsZycwzbOutput groupWithIndicatorButNoDate;
  groupWithIndicatorButNoDate.set_obj("SH600000");
  groupWithIndicatorButNoDate.add_data()->set_kjssjyj("x");

  zuzavu::F10HydwOutPut rowWithoutObj;
  rowWithoutObj.set_obj("SH600000");
  rowWithoutObj.set_date("2016-03-31");
  rowWithoutObj.add_data()->set_gpmc("n");

  zuzavu::F10RsrEarnPSForeOutPut recordWithoutCompany;
  recordWithoutCompany.set_obj("SH600000");
  recordWithoutCompany.add_data()->set_date("2016-03-31");

  zuzavu::F10GlcOutPut emptyManagementRows;
  emptyManagementRows.set_obj("SH600000");
  emptyManagementRows.add_data();

  zuzavu::F10StockFundCgOutput holdingsWithoutObj;
  holdingsWithoutObj.add_data()->set_zjzb(1.25);

  zuzavu::F10FundCpbdZfeOutput shareWithoutGxrq;
  shareWithoutGxrq.set_obj("OF000001");

  zuzavu::F10BondQycyrOutput holderRowWithoutSecondKey;
  holderRowWithoutSecondKey.set_zqzhdm("SH010107");
  auto* holders = holderRowWithoutSecondKey.add_data();
  holders->set_jzrq("2016-03-31");
  holders->add_data()->set_cyrmc(1);

  zuzavu::F10ForexDqjjOutput dqjjRowWithoutRn;
  dqjjRowWithoutRn.set_zhdm("USDCNY");
  dqjjRowWithoutRn.add_data();

  zuzavu::F10ForexJqjjOutput jqjjRowWithoutRn;
  jqjjRowWithoutRn.set_zhdm("USDCNY");
  jqjjRowWithoutRn.add_data();

  zuzavu::F10BondDfzfzfxOutput bondWithoutKey;
  bondWithoutKey.set_zqmc("n");

  zuzavu::F10SpotJygzOutput spotRowWithoutRn;
  spotRowWithoutRn.set_obj("");
  spotRowWithoutRn.add_data()->set_title("t");

  zuzavu::F10FuturesBzhyOutput emptyKey;
  emptyKey.set_obj("");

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
    std::unique_ptr<google::protobuf::Message> parsed(c.sample->New());
    EXPECT_EQ(parsed->ParseFromString(c.sample->SerializePartialAsString()), c.parses) << c.why;
  }
}

TEST(F10SchemaParseTest, FundHoldingFiguresTravelAsDoubles) {
  zuzavu::StockFundCgData row;
  row.set_jjdm("OF000001");
  row.set_zjzb(3.0625);
  zuzavu::StockFundCgData parsed;
  ASSERT_TRUE(parsed.ParseFromString(row.SerializeAsString()));
  EXPECT_EQ(parsed.zjzb(), 3.0625);
}

TEST(F10SchemaParseTest, KeySentAsVarintIsUnknownAndCountsAsMissing) {
  // Field 1 with wire type 0 (tag 0x08): not the string key, so the Output is incomplete.
  zuzavu::F10FuturesJygzOutput parsed;
  EXPECT_FALSE(parsed.ParseFromString(std::string("\x08\x01", 2)));
  EXPECT_FALSE(parsed.has_obj());
  EXPECT_FALSE(parsed.GetReflection()->GetUnknownFields(parsed).empty());
}

// The 40 listed-company Outputs and the 71 replies of funds, bonds, foreign exchange, futures
// and spot goods; groups, rows and the fund holdings of a stock travel in no field of their own.
TEST(F10SchemaCarriageTest, EveryReplyHasItsEnvelopeFieldAndId) {
  expectCarriedInMsg({
      {55, "F10GsgkOutput", "CldF10ShuJu.proto"},
      {56, "F10CwtsZycwzbOutput", "CldF10ShuJu.proto"},
      {57, "F10CwtsXjllbzyOutput", "CldF10ShuJu.proto"},
      {58, "F10ZxjbDjdcwzbOutput", "CldF10ShuJu.proto"},
      {59, "F10ZxjbdjdlebOutput", "CldF10ShuJu.proto"},
      {60, "F10GdjcGdhsOutput", "CldF10ShuJu.proto"},
      {61, "F10GdjcSdgdOutput", "CldF10ShuJu.proto"},
      {62, "F10GdjcSdltgdOutput", "CldF10ShuJu.proto"},
      {63, "F10GbfhFhkgOutput", "CldF10ShuJu.proto"},
      {64, "F10GbfhGbjgOutput", "CldF10ShuJu.proto"},
      {82, "F10CpbdZxzbOutput", "CldF10ShuJu.proto"},
      {83, "F10CpbdKpqkOutput", "CldF10ShuJu.proto"},
      {84, "F10CpbdCjhbOutput", "CldF10ShuJu.proto"},
      {85, "F10CwtsLrfpbzyOutput", "CldF10ShuJu.proto"},
      {86, "F10CwtsZcfzbzyOutput", "CldF10ShuJu.proto"},
      {87, "F10ZygcOutput", "CldF10ShuJu.proto"},
      {88, "F10DstxJjltOutput", "CldF10ShuJu.proto"},
      {89, "F10DstxRzrqOutput", "CldF10ShuJu.proto"},
      {90, "F10DstxJgccOutput", "CldF10ShuJu.proto"},
      {91, "F10DstxGdzjcOutput", "CldF10ShuJu.proto"},
      {92, "F10DstxDzjyOutput", "CldF10ShuJu.proto"},
      {93, "F10DstxCgbdqkOutput", "CldF10ShuJu.proto"},
      {94, "F10GlcOutPut", "CldF10ShuJu.proto"},
      {95, "F10GlcNdbcqkOutPut", "CldF10ShuJu.proto"},
      {96, "F10ZxjbDjdxjllbOutPut", "CldF10ShuJu.proto"},
      {97, "F10GdjcKggdOutPut", "CldF10ShuJu.proto"},
      {98, "F10GdjcSjkzrOutPut", "CldF10ShuJu.proto"},
      {99, "F10GbfhGbbdOutPut", "CldF10ShuJu.proto"},
      {100, "F10ZbyzCyqtsszqOutPut", "CldF10ShuJu.proto"},
      {101, "F10ZbyzCyfssgqOutPut", "CldF10ShuJu.proto"},
      {102, "F10zbyzRzqkzfyssOutPut", "CldF10ShuJu.proto"},
      {103, "F10ZbyzXmtzMjzjqkOutPut", "CldF10ShuJu.proto"},
      {104, "F10ZbyzXmtzMjzjcnxmOutPut", "CldF10ShuJu.proto"},
      {105, "F10ZbyzXmtzMjzjbgxmOutPut", "CldF10ShuJu.proto"},
      {106, "F10ZbyzXmtzFmjzjxmOutPut", "CldF10ShuJu.proto"},
      {107, "F10HydwOutPut", "CldF10ShuJu.proto"},
      {108, "F10RsrProForecastOutPut", "CldF10ShuJu.proto"},
      {109, "F10RsrInvestRatingOutPut", "CldF10ShuJu.proto"},
      {110, "F10RsrEarnPSForeOutPut", "CldF10ShuJu.proto"},
      {111, "F10RsrResReportOutPut", "CldF10ShuJu.proto"},
      {179, "F10FundCpbdFbsjjzjzOutput", "CldF10ShuJu.proto"},
      {180, "F10FundCpbdJjfebdqkOutput", "CldF10ShuJu.proto"},
      {181, "F10FundCpbdJjgbjbOutput", "CldF10ShuJu.proto"},
      {182, "F10FundCpbdJjjzbxOutput", "CldF10ShuJu.proto"},
      {183, "F10FundCpbdJjxxOutput", "CldF10ShuJu.proto"},
      {184, "F10FundCpbdZfeOutput", "CldF10ShuJu.proto"},
      {185, "F10FundCwsjJyyjOutput", "CldF10ShuJu.proto"},
      {186, "F10FundCwsjZcfzOutput", "CldF10ShuJu.proto"},
      {187, "F10FundCwsjZycwzbOutput", "CldF10ShuJu.proto"},
      {190, "F10FundCyrHshjgOutput", "CldF10ShuJu.proto"},
      {191, "F10FundFefhFbsjjcyrjgOutput", "CldF10ShuJu.proto"},
      {192, "F10FundFefhFhOutput", "CldF10ShuJu.proto"},
      {193, "F10FundFefhKfsjjjdfebdOutput", "CldF10ShuJu.proto"},
      {194, "F10FundGpmxBqzdmcgpOutput", "CldF10ShuJu.proto"},
      {195, "F10FundGpmxBqzdmrgpOutput", "CldF10ShuJu.proto"},
      {196, "F10FundGpmxQbcgOutput", "CldF10ShuJu.proto"},
      {197, "F10FundHgzwOutput", "CldF10ShuJu.proto"},
      {198, "F10FundHytzOutput", "CldF10ShuJu.proto"},
      {199, "F10FundHytzQdiiOutput", "CldF10ShuJu.proto"},
      {200, "F10FundJbxxOutput", "CldF10ShuJu.proto"},
      {201, "F10FundFbsjjgkOutput", "CldF10ShuJu.proto"},
      {202, "F10FundKfsjjgkOutput", "CldF10ShuJu.proto"},
      {203, "F10FundJlggJjgsggryOutput", "CldF10ShuJu.proto"},
      {204, "F10FundJlggJjjlOutput", "CldF10ShuJu.proto"},
      {205, "F10FundJyyjOutput", "CldF10ShuJu.proto"},
      {206, "F10FundZccgQsmgpmxOutput", "CldF10ShuJu.proto"},
      {207, "F10FundZccgQdiiOutput", "CldF10ShuJu.proto"},
      {208, "F10FundZqtzTzzhOutput", "CldF10ShuJu.proto"},
      {209, "F10FundZqtzTzzhQdiiOutput", "CldF10ShuJu.proto"},
      {210, "F10FundZqtzZcmxOutput", "CldF10ShuJu.proto"},
      {211, "F10FundZycyrOutput", "CldF10ShuJu.proto"},
      {222, "F10FundHbjjxeOutput", "CldF10ShuJu.proto"},
      {223, "F10BondDfzfzfxOutput", "CldF10ShuJu.proto"},
      {224, "F10BondDfzfzqxxOutput", "CldF10ShuJu.proto"},
      {225, "F10BondFlszzfxOutput", "CldF10ShuJu.proto"},
      {226, "F10BondFlszztkOutput", "CldF10ShuJu.proto"},
      {227, "F10BondFlszzxxOutput", "CldF10ShuJu.proto"},
      {228, "F10BondGzxxOutput", "CldF10ShuJu.proto"},
      {229, "F10BondHgxxOutput", "CldF10ShuJu.proto"},
      {230, "F10BondKzzfxOutput", "CldF10ShuJu.proto"},
      {231, "F10BondKzztkOutput", "CldF10ShuJu.proto"},
      {232, "F10BondKzztzzgjOutput", "CldF10ShuJu.proto"},
      {233, "F10BondKzzxxOutput", "CldF10ShuJu.proto"},
      {234, "F10BondQycyrOutput", "CldF10ShuJu.proto"},
      {235, "F10BondQyzfxOutput", "CldF10ShuJu.proto"},
      {236, "F10BondQyzxxOutput", "CldF10ShuJu.proto"},
      {237, "F10BondZqggOutput", "CldF10ShuJu.proto"},
      {238, "F10BondZqxjlOutput", "CldF10ShuJu.proto"},
      {239, "F10BondZqzgOutput", "CldF10ShuJu.proto"},
      {240, "F10ForexDqjjOutput", "CldF10ShuJu.proto"},
      {241, "F10ForexJqjjOutput", "CldF10ShuJu.proto"},
      {242, "F10ForexLlhhOutput", "CldF10ShuJu.proto"},
      {243, "F10ForexQqwhjbzlOutput", "CldF10ShuJu.proto"},
      {244, "F10ForexShiborlvOutput", "CldF10ShuJu.proto"},
      {245, "F10ForexWbdjqOutput", "CldF10ShuJu.proto"},
      {246, "F10ForexWhbzMbOutput", "CldF10ShuJu.proto"},
      {247, "F10ForexXycjOutput", "CldF10ShuJu.proto"},
      {248, "F10ForexYqjjOutput", "CldF10ShuJu.proto"},
      {249, "F10FuturesBzhyOutput", "CldF10ShuJu.proto"},
      {250, "F10FuturesCpgkOutput", "CldF10ShuJu.proto"},
      {251, "F10FuturesFkbfOutput", "CldF10ShuJu.proto"},
      {252, "F10FuturesJsxzOutput", "CldF10ShuJu.proto"},
      {253, "F10FuturesJygzOutput", "CldF10ShuJu.proto"},
      {254, "F10FuturesWphyOutput", "CldF10ShuJu.proto"},
      {255, "F10FuturesYxysOutput", "CldF10ShuJu.proto"},
      {256, "F10SpotBzhyOutput", "CldF10ShuJu.proto"},
      {257, "F10SpotFjsmOutput", "CldF10ShuJu.proto"},
      {258, "F10SpotJygzOutput", "CldF10ShuJu.proto"},
      {259, "F10SpotPzgkOutput", "CldF10ShuJu.proto"},
      {260, "F10SpotWphyOutput", "CldF10ShuJu.proto"},
      {261, "F10SpotYxysOutput", "CldF10ShuJu.proto"},
  });
  for (const char* name : {"F10StockFundCgOutput", "StockFundCgData", "F10CpbdKpqk", "F10GdjcGd"}) {
    EXPECT_EQ(zuzavu::MSG::descriptor()->FindFieldByName(std::string("RepData") + name), nullptr)
        << name;
    EXPECT_EQ(zuzavu::EnumID_descriptor()->FindValueByName(std::string("ID") + name), nullptr)
        << name;
  }
}

// One incomplete Output anywhere in the envelope fails the whole reply, the complete ones too.
TEST(F10SchemaCarriageTest, AnIncompleteOutputFailsTheWholeEnvelope) {
  zuzavu::MSG complete;
  complete.set_id(zuzavu::IDF10CwtsZycwzbOutput);
  auto* first = complete.add_repdataf10cwtszycwzboutput();
  first->set_obj("SH600000");
  first->add_data()->set_date("2016-03-31");
  auto* second = complete.add_repdataf10cwtszycwzboutput();
  second->set_obj("SZ000001");
  second->add_data()->set_date("2016-03-31");
  std::string wire = complete.SerializeAsString();

  zuzavu::MSG parsed;
  ASSERT_TRUE(zud::parseReplyMessage(&parsed, wire.data(), static_cast<int>(wire.size())));
  EXPECT_EQ(parsed.repdataf10cwtszycwzboutput_size(), 2);

  zuzavu::MSG broken = complete;
  broken.mutable_repdataf10cwtszycwzboutput(1)->mutable_data(0)->clear_date();
  broken.mutable_repdataf10cwtszycwzboutput(1)->mutable_data(0)->set_kjssjyj("x");
  wire = broken.SerializePartialAsString();
  EXPECT_FALSE(zud::parseReplyMessage(&parsed, wire.data(), static_cast<int>(wire.size())));

  // An element of a field other than the one Id names is checked as well.
  zuzavu::MSG elsewhere;
  elsewhere.set_id(zuzavu::IDF10GsgkOutput);
  elsewhere.add_repdataf10gsgkoutput()->set_obj("SH600000");
  elsewhere.add_repdataf10spotbzhyoutput()->set_obj("SPOT");
  elsewhere.mutable_repdataf10spotbzhyoutput(0)->add_data()->set_title("t");
  wire = elsewhere.SerializePartialAsString();
  EXPECT_FALSE(zud::parseReplyMessage(&parsed, wire.data(), static_cast<int>(wire.size())));
}

}  // namespace
