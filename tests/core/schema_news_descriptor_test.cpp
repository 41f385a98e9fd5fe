// Wire contract of the news, news-information, forecast and third-board schema files: what the
// generated descriptor pool holds must stay what the gateway speaks.
#include "schema_contract.h"

#include "CldForecastsShuJu.pb.h"
#include "CldNewsShuJu.pb.h"
#include "CldSanBanData.pb.h"
#include "MSG.pb.h"
#include "pb2json/replyparse.h"
#include "zudNewsInfo.pb.h"

#include <gtest/gtest.h>

#include <memory>

using namespace schema_contract;

namespace {

// One entry per schema file, and the parameter of the suite below. Each part covers a different
// kind of drift: the size reacts to text or options that grow or shrink, the message list to
// additions and moves, and the tally to a changed label or type.
struct FileContract {
  // Used twice: findFile looks the descriptor up by this name, and the instantiation cuts the name
  // at its first dot to label the tests.
  const char* file;
  // Compared as a length and not byte by byte, so an edit that keeps the length, such as two
  // swapped one-digit field numbers, has to be caught by kFieldFacts instead. Any field added to a
  // schema changes this number together with the tally.
  size_t descriptorBytes;
  std::vector<std::string> messages;  // in file order
  // Counts over all messages of the file together, keyed by label and type as in "optional int64".
  // A combination that does not occur is left out and not listed with 0. For zudNewsInfo.proto the
  // counts add up to 3 + 17 + 4 + 1 + 1 + 4 = 30 fields.
  Tally fields;
};

// The table is a function-local static, so it is built on the first call and stays valid for the
// references handed out, whatever the order in which other statics are initialised. A further
// schema file needs just one more entry here; the three parameterised tests then run for it as
// well.
const std::vector<FileContract>& fileContracts() {
  static const std::vector<FileContract> contracts = {
      {.file = "CldNewsShuJu.proto",
       .descriptorBytes = 1584,
       .messages = {"NewsDataItem", "StockNews", "SelfNews", "NewsClassData", "AnnouncemtDataItem",
                    "StockAnnouncemt", "SelfAnnouncemt", "InnerNewsDataItem",
                    "InnerAnnouncemtDataItem", "ReportDataItem", "StockReport", "SelfReport",
                    "InnerReportDataItem", "MobileNews"},
       .fields = {{"optional int64", 9},
                  {"required int64", 6},
                  {"optional string", 40},
                  {"required string", 8},
                  {"optional message", 4},
                  {"repeated message", 3}}},
      {.file = "zudNewsInfo.proto",
       .descriptorBytes = 821,
       .messages = {"NewsInfoValue", "XinWenXinXiEx", "XinWenXinXiOutput", "XinWenXinXiZhongXin",
                    "XinWenXinXiZhongXinOutput", "GongGaoXinXi", "GongGaoXinXiOutput",
                    "GongGaoXinXiZhongXin", "GongGaoXinXiZhongXinOutput"},
       .fields = {{"required string", 3},
                  {"optional string", 17},
                  {"required int64", 4},
                  {"required uint32", 1},
                  {"required uint64", 1},
                  {"repeated message", 4}}},
      {.file = "CldForecastsShuJu.proto",
       .descriptorBytes = 877,
       .messages = {"YiZhiXinYeJiYuCe", "YiZhiXinYeJiYuCeOutPut", "YiZhiXinTouZiPinJi",
                    "YiZhiXinTouZiPinJiOutPut", "GeGuYeJiYuCe", "GeGuYeJiYuCeData",
                    "GeGuYeJiYuCeOutPut", "GeGuTouZiYanBao", "GeGuTouZiYanBaoOutPut"},
       .fields = {{"required string", 12},
                  {"optional string", 7},
                  {"optional int64", 3},
                  {"repeated message", 5}}},
      {.file = "CldSanBanData.proto",
       .descriptorBytes = 2200,
       .messages = {"OverallInfo",        "TodayListStock",    "TodayListStocks",
                    "TodayBrokerStock",   "TodayBrokerStocks", "TodayConvertStock",
                    "TodayConvertStocks", "TodayIssueStock",   "TodayIssueStocks",
                    "BrokerStock",        "BrokerDetaileInfo", "BrokerInfo",
                    "StockBrokerInfo",    "IssueDetaileInfo",  "IssueStock",
                    "IssueStatInfo",      "BrokerData",        "BrokerList",
                    "QuickReportData",    "FinanceQuickReport"},
       .fields = {{"required string", 13},
                  {"optional string", 23},
                  {"required int64", 5},
                  {"optional int64", 31},
                  {"repeated message", 9}}},
  };
  return contracts;
}

// Holds no state of its own; it exists to carry the parameter type, and each test body fetches its
// contract with GetParam().
class NewsSchemaFileTest : public ::testing::TestWithParam<FileContract> {};

// Checks what belongs to the file as a whole, before the other two tests look at messages and
// fields. The size comes last because it reacts to nearly any edit, while the lines above it say
// more precisely what changed.
TEST_P(NewsSchemaFileTest, HeaderMatchesTheWireContract) {
  const FileContract& c = GetParam();
  const auto* file = findFile(c.file);
  // Must be an ASSERT: the lines after it dereference the descriptor, and a null one would crash
  // the run instead of reporting the name of the file.
  ASSERT_NE(file, nullptr) << c.file << " is not registered";
  EXPECT_EQ(file->package(), "zuzavu");
  EXPECT_EQ(file->options().java_package(), "com.zuzavu.proto");
  // The parse tests further down depend on proto2, since it is the syntax that has required fields
  // and keeps a field set to 0 apart from one that was not set.
  EXPECT_EQ(file->syntax(), google::protobuf::FileDescriptor::SYNTAX_PROTO2);
  // Without imports a message field can refer only to a type of its own file, so each of these
  // schemas can be read and changed without looking into another one.
  EXPECT_EQ(file->dependency_count(), 0);
  // With no enums, coded values travel as plain numbers or strings. The act field of
  // NewsInfoValue, for instance, is a uint32, so the parser accepts a value it has not met before.
  EXPECT_EQ(file->enum_type_count(), 0);
  EXPECT_EQ(file->service_count(), 0);
  EXPECT_EQ(file->extension_count(), 0);
  EXPECT_EQ(serializedDescriptorSize(file), c.descriptorBytes);
}

// Comparing whole vectors checks count, spelling and order in one step. The encoded bytes of a
// reply do not depend on the order of declarations, but the descriptor does, and a moved message
// shows up here as a readable difference.
TEST_P(NewsSchemaFileTest, MessagesStandInFileOrder) {
  const FileContract& c = GetParam();
  const auto* file = findFile(c.file);
  ASSERT_NE(file, nullptr);
  std::vector<std::string> names;
  for (const auto* m : messagesOf(file)) names.push_back(m->name());
  EXPECT_EQ(names, c.messages);
}

// The tally shows that a label or type changed somewhere in the file, though not where. A required
// field turned optional moves one count from the first kind to the second, for example 6 and 9
// int64 fields in the news file would become 5 and 10.
TEST_P(NewsSchemaFileTest, FieldsByLabelAndType) {
  const FileContract& c = GetParam();
  const auto* file = findFile(c.file);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(tallyMessages(messagesOf(file)), c.fields);
  for (const auto* m : messagesOf(file)) {
    // A map field would also fail here, because protobuf represents its entries as a generated
    // nested type.
    EXPECT_EQ(m->nested_type_count(), 0) << m->name();
    EXPECT_EQ(m->oneof_decl_count(), 0) << m->name();
    for (int i = 0; i < m->field_count(); ++i) {
      // Without declared defaults an absent optional number reads as 0 and an absent string as
      // empty. Code that must tell "not sent" from "sent as 0" therefore has to ask for presence
      // and not look at the value.
      EXPECT_FALSE(m->field(i)->has_default_value()) << m->name() << "." << m->field(i)->name();
      // The tallies above contain no repeated numbers, so there is nothing to pack today; the
      // check starts to matter once a repeated number is added.
      EXPECT_FALSE(m->field(i)->is_packed()) << m->name() << "." << m->field(i)->name();
    }
  }
}

// Builds four instances of each of the three tests, one per schema file. The lambda supplies the
// last part of the test name in place of a running index, so a failure names the file it concerns.
INSTANTIATE_TEST_SUITE_P(Files, NewsSchemaFileTest, ::testing::ValuesIn(fileContracts()),
                         [](const auto& info) {
                           std::string n = info.param.file;
                           // The extension has to go because gtest accepts only letters, digits
                           // and underscores in a parameter name: "CldNewsShuJu.proto" becomes
                           // "CldNewsShuJu". The shortened names must stay distinct, or the
                           // instantiation is rejected.
                           return n.substr(0, n.find('.'));
                         });

// Fields whose name, number or type differs from a like-named neighbour: the places where a
// hand edit would most easily slip.
const FieldFact kFieldFacts[] = {
    {.message = "NewsDataItem",
     .field = "NewsId",
     .number = 1,
     .kind = "optional int64",
     .type = ""},
    {.message = "SelfNews", .field = "NewsId", .number = 2, .kind = "optional int64", .type = ""},
    {.message = "SelfNews", .field = "Obj", .number = 1, .kind = "required string", .type = ""},
    {.message = "NewsClassData",
     .field = "Data",
     .number = 3,
     .kind = "optional message",
     .type = "NewsDataItem"},
    {.message = "NewsClassData",
     .field = "Version",
     .number = 1,
     .kind = "required int64",
     .type = ""},
    {.message = "AnnouncemtDataItem",
     .field = "Date",
     .number = 1,
     .kind = "optional string",
     .type = ""},
    {.message = "AnnouncemtDataItem",
     .field = "AnnouncemId",
     .number = 2,
     .kind = "required int64",
     .type = ""},
    {.message = "AnnouncemtDataItem",
     .field = "type",
     .number = 5,
     .kind = "optional string",
     .type = ""},
    {.message = "SelfAnnouncemt",
     .field = "AnnouncemId",
     .number = 3,
     .kind = "required int64",
     .type = ""},
    {.message = "InnerAnnouncemtDataItem",
     .field = "Data",
     .number = 2,
     .kind = "optional message",
     .type = "AnnouncemtDataItem"},
    {.message = "InnerReportDataItem",
     .field = "Data",
     .number = 2,
     .kind = "optional message",
     .type = "ReportDataItem"},
    {.message = "ReportDataItem",
     .field = "HightPrice",
     .number = 10,
     .kind = "optional int64",
     .type = ""},
    {.message = "ReportDataItem",
     .field = "LowPrice",
     .number = 11,
     .kind = "optional int64",
     .type = ""},
    {.message = "SelfReport",
     .field = "LowPrice",
     .number = 12,
     .kind = "optional int64",
     .type = ""},
    {.message = "StockReport",
     .field = "Data",
     .number = 2,
     .kind = "repeated message",
     .type = "ReportDataItem"},
    {.message = "MobileNews", .field = "id", .number = 2, .kind = "required string", .type = ""},
    {.message = "MobileNews",
     .field = "stockcode",
     .number = 3,
     .kind = "required string",
     .type = ""},
    {.message = "MobileNews", .field = "url", .number = 10, .kind = "optional string", .type = ""},
    {.message = "NewsInfoValue",
     .field = "act",
     .number = 2,
     .kind = "required uint32",
     .type = ""},
    {.message = "NewsInfoValue",
     .field = "newsID",
     .number = 3,
     .kind = "required uint64",
     .type = ""},
    {.message = "NewsInfoValue",
     .field = "newsTitle",
     .number = 4,
     .kind = "optional string",
     .type = ""},
    {.message = "XinWenXinXiEx",
     .field = "source",
     .number = 1,
     .kind = "optional string",
     .type = ""},
    {.message = "XinWenXinXiZhongXin",
     .field = "source",
     .number = 4,
     .kind = "optional string",
     .type = ""},
    {.message = "XinWenXinXiOutput",
     .field = "Data",
     .number = 3,
     .kind = "repeated message",
     .type = "XinWenXinXiEx"},
    {.message = "XinWenXinXiOutput",
     .field = "TotalCount",
     .number = 2,
     .kind = "required int64",
     .type = ""},
    {.message = "XinWenXinXiZhongXinOutput",
     .field = "data",
     .number = 2,
     .kind = "repeated message",
     .type = "XinWenXinXiZhongXin"},
    {.message = "GongGaoXinXiZhongXinOutput",
     .field = "TotalCount",
     .number = 1,
     .kind = "required int64",
     .type = ""},
    {.message = "YiZhiXinYeJiYuCe",
     .field = "yuCeNianDu",
     .number = 2,
     .kind = "required string",
     .type = ""},
    {.message = "YiZhiXinYeJiYuCe",
     .field = "jingLiRun",
     .number = 3,
     .kind = "optional int64",
     .type = ""},
    {.message = "GeGuYeJiYuCe",
     .field = "yuCeNianDu",
     .number = 1,
     .kind = "required string",
     .type = ""},
    {.message = "GeGuYeJiYuCeData",
     .field = "data",
     .number = 3,
     .kind = "repeated message",
     .type = "GeGuYeJiYuCe"},
    {.message = "GeGuYeJiYuCeOutPut",
     .field = "data",
     .number = 2,
     .kind = "repeated message",
     .type = "GeGuYeJiYuCeData"},
    {.message = "GeGuTouZiYanBao",
     .field = "muBiaoJiaGe",
     .number = 8,
     .kind = "optional string",
     .type = ""},
    {.message = "GeGuTouZiYanBaoOutPut",
     .field = "Data",
     .number = 2,
     .kind = "repeated message",
     .type = "GeGuTouZiYanBao"},
    {.message = "TodayIssueStock",
     .field = "IssuePrice",
     .number = 4,
     .kind = "optional string",
     .type = ""},
    {.message = "IssueDetaileInfo",
     .field = "IssuePrice",
     .number = 5,
     .kind = "optional string",
     .type = ""},
    {.message = "IssueDetaileInfo",
     .field = "LastClose",
     .number = 6,
     .kind = "optional int64",
     .type = ""},
    {.message = "BrokerStock", .field = "Price", .number = 3, .kind = "optional int64", .type = ""},
    {.message = "BrokerDetaileInfo",
     .field = "FirstStockNum",
     .number = 2,
     .kind = "optional int64",
     .type = ""},
    {.message = "BrokerDetaileInfo",
     .field = "LastStockNum",
     .number = 3,
     .kind = "optional int64",
     .type = ""},
    {.message = "BrokerDetaileInfo",
     .field = "Data",
     .number = 8,
     .kind = "repeated message",
     .type = "BrokerStock"},
    {.message = "BrokerData",
     .field = "LastStockNum",
     .number = 2,
     .kind = "optional int64",
     .type = ""},
    {.message = "BrokerData",
     .field = "FirstStockNum",
     .number = 3,
     .kind = "optional int64",
     .type = ""},
    {.message = "BrokerInfo",
     .field = "BeginDate",
     .number = 2,
     .kind = "required string",
     .type = ""},
    {.message = "IssueStatInfo",
     .field = "Data",
     .number = 4,
     .kind = "repeated message",
     .type = "IssueStock"},
    {.message = "FinanceQuickReport",
     .field = "Data",
     .number = 2,
     .kind = "repeated message",
     .type = "QuickReportData"},
};

// Catches what size and tally cannot. BrokerDetaileInfo has FirstStockNum = 2 and LastStockNum =
// 3, while BrokerData has them the other way round. Aligning the two would leave bytes, message
// order and counts as they are and yet swap the values on the wire. An empty type in the table
// goes with a field that is not a message.
TEST(NewsSchemaFieldTest, FieldsKeepTheirNamesNumbersAndTypes) { expectFieldFacts(kFieldFacts); }

// The single field of this message carries number 2. Renumbering it to 1 would look like a tidy-up
// but would make the reader skip the list, so the test pins the gap in the descriptor, in the
// written bytes and in the parse.
TEST(NewsSchemaFieldTest, FinanceQuickReportHasNoFieldOne) {
  const auto* m = zuzavu::FinanceQuickReport::descriptor();
  EXPECT_EQ(m->field_count(), 1);
  EXPECT_EQ(m->FindFieldByNumber(1), nullptr);

  zuzavu::FinanceQuickReport report;
  report.add_data()->set_stockcode("430001");
  const std::string wire = report.SerializeAsString();
  ASSERT_FALSE(wire.empty());
  // The first byte is the tag, field number shifted left by three plus the wire type: 2 << 3 | 2 =
  // 0x12, where wire type 2 means length-delimited.
  EXPECT_EQ(static_cast<unsigned char>(wire[0]), 0x12);

  // A field numbered 1 is kept as unknown data and does not disturb the parse.
  zuzavu::FinanceQuickReport parsed;
  // The prefix is a complete field 1: tag 0x0a (1 << 3 | 2), length 1 and the byte 'x'. It stands
  // before the real list, so the parser has to step over it correctly to find the data at all.
  ASSERT_TRUE(parsed.ParseFromString(std::string("\x0a\x01x", 3) + wire));
  EXPECT_EQ(parsed.data_size(), 1);
  EXPECT_FALSE(parsed.GetReflection()->GetUnknownFields(parsed).empty());
}

// A parse checks the required fields at every depth; one incomplete element fails the whole
// message, while optional-only items never do.
TEST(NewsSchemaParseTest, RequiredFieldsDecideWhetherAReplyParses) {
  // Holds plain pointers to the samples, which are locals of the test and outlive the table. The
  // pointers are to the base class Message, so a single loop can handle all the different reply
  // types.
  struct Case {
    const char* why;
    const google::protobuf::Message* sample;
    bool parses;
  };

  // The two items are present but empty, each sent as a tag and a zero length. They pass because
  // NewsDataItem has nothing required; the announcement sample after it fails with a title set but
  // no id.
  zuzavu::StockNews newsWithEmptyItems;
  newsWithEmptyItems.set_obj("SH600000");
  newsWithEmptyItems.add_data();
  newsWithEmptyItems.add_data();

  zuzavu::StockAnnouncemt announcementWithoutId;
  announcementWithoutId.set_obj("SH600000");
  announcementWithoutId.add_data()->set_title("t");

  zuzavu::InnerAnnouncemtDataItem innerWithoutId;
  innerWithoutId.set_version(1);
  innerWithoutId.mutable_data()->set_title("t");

  // Version and id are set but act is not. The next sample adds act and still leaves the title
  // out, so the pair shows which of the two absent fields makes the difference.
  zuzavu::NewsInfoValue noticeWithoutAct;
  noticeWithoutAct.set_ver("1");
  noticeWithoutAct.set_newsid(7);

  zuzavu::NewsInfoValue noticeWithoutTitle;
  noticeWithoutTitle.set_ver("1");
  noticeWithoutTitle.set_act(2);
  noticeWithoutTitle.set_newsid(7);

  // The count is set to 0 on purpose. Under proto2 an explicit 0 is written and counts as present,
  // whereas leaving the call out would make the required TotalCount missing and fail the parse.
  zuzavu::XinWenXinXiOutput listWithoutItems;
  listWithoutItems.set_obj("SZ000001");
  listWithoutItems.set_totalcount(0);

  // The first forecast is complete down to its yearly entry. In the second, the yearly entry has a
  // figure but no yuCeNianDu, so the one gap sits in the last element at the innermost level and
  // the check has to descend through both lists to find it.
  zuzavu::GeGuYeJiYuCeOutPut forecastMissingYear;
  forecastMissingYear.set_obj("SZ000001");
  auto* first = forecastMissingYear.add_data();
  first->set_yanjiujigou("a");
  first->set_baogaoriqi("2016-01-01");
  first->add_data()->set_yuceniandu("2016");
  auto* second = forecastMissingYear.add_data();
  second->set_yanjiujigou("b");
  second->set_baogaoriqi("2016-01-02");
  second->add_data()->set_meigushouyi(5);

  zuzavu::GeGuTouZiYanBao reportOnlyDate;
  reportOnlyDate.set_baogaoriqi("2016-01-01");

  // The first entry has both name and begin date, the second only a name. One good element does
  // not make up for the other, so the whole reply is expected to fail.
  zuzavu::StockBrokerInfo brokersMissingBeginDate;
  brokersMissingBeginDate.set_stockcode("430002");
  auto* b1 = brokersMissingBeginDate.add_data();
  b1->set_brokername("x");
  b1->set_begindate("2016-01-01");
  brokersMissingBeginDate.add_data()->set_brokername("y");

  zuzavu::IssueStatInfo statsMissingCode;
  statsMissingCode.add_data()->set_stockname("n");

  // Left untouched, so it serialises to zero bytes. Empty input is a valid message as long as the
  // type requires nothing.
  zuzavu::OverallInfo emptyOverview;

  const Case cases[] = {
      {"news items have no required field", &newsWithEmptyItems, true},
      {"an announcement requires its id", &announcementWithoutId, false},
      {"a singular item is checked too", &innerWithoutId, false},
      {"a notice requires act", &noticeWithoutAct, false},
      {"the notice title is optional", &noticeWithoutTitle, true},
      {"an empty list is complete", &listWithoutItems, true},
      {"a yearly forecast two levels down requires its year", &forecastMissingYear, false},
      {"a report needs only its date", &reportOnlyDate, true},
      {"every market maker requires a begin date", &brokersMissingBeginDate, false},
      {"statistics without own required fields still check their items", &statsMissingCode, false},
      {"the overview has no required field", &emptyOverview, true},
  };
  for (const Case& c : cases) {
    // New() creates an empty message of the sample's concrete type, so the loop needs no knowledge
    // of the types. The caller owns the result, hence the unique_ptr.
    std::unique_ptr<google::protobuf::Message> parsed(c.sample->New());
    // The partial variant writes a sample without checking its required fields. That lets the
    // incomplete ones reach the parser, whose verdict is the thing under test.
    EXPECT_EQ(parsed->ParseFromString(c.sample->SerializePartialAsString()), c.parses) << c.why;
  }
}

// Ten news, five news-information, four forecast and eleven third-board reply types; the
// versioned wrappers, the class-mask item and the list items travel in no field of their own.
TEST(NewsSchemaCarriageTest, EveryReplyHasItsEnvelopeFieldAndId) {
  // Lists the reply types by the number they travel under, with the schema file that must define
  // them. Numbers are not contiguous and do not follow the order of the files, so a new reply
  // needs its own entry and cannot be derived from its neighbours.
  expectCarriedInMsg({
      {.number = 24, .type = "NewsInfoValue", .file = "zudNewsInfo.proto"},
      {.number = 65, .type = "XinWenXinXiOutput", .file = "zudNewsInfo.proto"},
      {.number = 66, .type = "XinWenXinXiZhongXinOutput", .file = "zudNewsInfo.proto"},
      {.number = 68, .type = "YiZhiXinYeJiYuCeOutPut", .file = "CldForecastsShuJu.proto"},
      {.number = 69, .type = "YiZhiXinTouZiPinJiOutPut", .file = "CldForecastsShuJu.proto"},
      {.number = 70, .type = "GeGuYeJiYuCeOutPut", .file = "CldForecastsShuJu.proto"},
      {.number = 71, .type = "GeGuTouZiYanBaoOutPut", .file = "CldForecastsShuJu.proto"},
      {.number = 80, .type = "GongGaoXinXiOutput", .file = "zudNewsInfo.proto"},
      {.number = 81, .type = "GongGaoXinXiZhongXinOutput", .file = "zudNewsInfo.proto"},
      {.number = 121, .type = "OverallInfo", .file = "CldSanBanData.proto"},
      {.number = 122, .type = "TodayListStocks", .file = "CldSanBanData.proto"},
      {.number = 123, .type = "TodayBrokerStocks", .file = "CldSanBanData.proto"},
      {.number = 124, .type = "TodayConvertStocks", .file = "CldSanBanData.proto"},
      {.number = 125, .type = "TodayIssueStocks", .file = "CldSanBanData.proto"},
      {.number = 126, .type = "BrokerDetaileInfo", .file = "CldSanBanData.proto"},
      {.number = 127, .type = "StockBrokerInfo", .file = "CldSanBanData.proto"},
      {.number = 128, .type = "IssueDetaileInfo", .file = "CldSanBanData.proto"},
      {.number = 129, .type = "IssueStatInfo", .file = "CldSanBanData.proto"},
      {.number = 137, .type = "BrokerList", .file = "CldSanBanData.proto"},
      {.number = 138, .type = "FinanceQuickReport", .file = "CldSanBanData.proto"},
      {.number = 147, .type = "NewsDataItem", .file = "CldNewsShuJu.proto"},
      {.number = 148, .type = "StockNews", .file = "CldNewsShuJu.proto"},
      {.number = 149, .type = "AnnouncemtDataItem", .file = "CldNewsShuJu.proto"},
      {.number = 150, .type = "StockAnnouncemt", .file = "CldNewsShuJu.proto"},
      {.number = 154, .type = "SelfNews", .file = "CldNewsShuJu.proto"},
      {.number = 155, .type = "SelfAnnouncemt", .file = "CldNewsShuJu.proto"},
      {.number = 262, .type = "ReportDataItem", .file = "CldNewsShuJu.proto"},
      {.number = 263, .type = "StockReport", .file = "CldNewsShuJu.proto"},
      {.number = 264, .type = "SelfReport", .file = "CldNewsShuJu.proto"},
      {.number = 317, .type = "MobileNews", .file = "CldNewsShuJu.proto"},
  });
  // The opposite check: for "BrokerData" neither a field RepDataBrokerData nor an id IDBrokerData
  // may exist. Lookup is by exact spelling and a mistyped name would also be found absent, so
  // entries must match the message names of the schema.
  for (const char* name :
       {"NewsClassData", "InnerNewsDataItem", "InnerAnnouncemtDataItem", "InnerReportDataItem",
        "XinWenXinXiEx", "GeGuYeJiYuCeData", "BrokerData"}) {
    EXPECT_EQ(zuzavu::MSG::descriptor()->FindFieldByName(std::string("RepData") + name), nullptr)
        << name;
    EXPECT_EQ(zuzavu::EnumID_descriptor()->FindValueByName(std::string("ID") + name), nullptr)
        << name;
  }
}

// Repeats the rule about required fields through the real envelope and the reply parser, since one
// bad item has to bring down the envelope and not just its own list.
TEST(NewsSchemaCarriageTest, OneIncompleteItemFailsTheWholeEnvelope) {
  zuzavu::MSG reply;
  reply.set_id(zuzavu::IDStockAnnouncemt);
  auto* list = reply.add_repdatastockannouncemt();
  list->set_obj("SH600000");
  list->add_data()->set_announcemid(1);
  std::string wire = reply.SerializeAsString();
  zuzavu::MSG parsed;
  ASSERT_TRUE(zud::parseReplyMessage(&parsed, wire.data(), static_cast<int>(wire.size())));

  // The pointer still refers to the list inside reply, so this adds a second item next to the
  // complete one. The envelope now differs from the one that parsed only by an item without
  // AnnouncemId.
  list->add_data()->set_title("without id");
  // Needs the partial form because the envelope is incomplete from here on; the first half of the
  // test could use the checked one.
  wire = reply.SerializePartialAsString();
  EXPECT_FALSE(zud::parseReplyMessage(&parsed, wire.data(), static_cast<int>(wire.size())));

  // The same items as news, which require nothing, parse.
  zuzavu::MSG news;
  news.set_id(zuzavu::IDStockNews);
  auto* newsList = news.add_repdatastocknews();
  newsList->set_obj("SH600000");
  newsList->add_data()->set_title("without id");
  wire = news.SerializeAsString();
  EXPECT_TRUE(zud::parseReplyMessage(&parsed, wire.data(), static_cast<int>(wire.size())));
  EXPECT_EQ(parsed.repdatastocknews(0).data_size(), 1);
}

}  // namespace
