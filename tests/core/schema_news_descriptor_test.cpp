// Wire contract of the news, news-information, forecast and third-board schema files: what the
// generated descriptor pool holds must stay what the gateway speaks.
#include "schema_descriptor_facts.h"

#include "CldForecastsShuJu.pb.h"
#include "CldNewsShuJu.pb.h"
#include "CldSanBanData.pb.h"
#include "MSG.pb.h"
#include "replyparse.h"
#include "zudNewsInfo.pb.h"

#include <gtest/gtest.h>

#include <memory>

using namespace schema_facts;

namespace {

struct FileContract {
  const char* file;
  size_t descriptorBytes;
  std::vector<std::string> messages;  // in file order
  Tally fields;
};

const std::vector<FileContract>& fileContracts() {
  static const std::vector<FileContract> contracts = {
      {"CldNewsShuJu.proto",
       1584,
       {"NewsDataItem", "StockNews", "SelfNews", "NewsClassData", "AnnouncemtDataItem",
        "StockAnnouncemt", "SelfAnnouncemt", "InnerNewsDataItem", "InnerAnnouncemtDataItem",
        "ReportDataItem", "StockReport", "SelfReport", "InnerReportDataItem", "MobileNews"},
       {{"optional int64", 9},
        {"required int64", 6},
        {"optional string", 40},
        {"required string", 8},
        {"optional message", 4},
        {"repeated message", 3}}},
      {"zudNewsInfo.proto",
       821,
       {"NewsInfoValue", "XinWenXinXiEx", "XinWenXinXiOutput", "XinWenXinXiZhongXin",
        "XinWenXinXiZhongXinOutput", "GongGaoXinXi", "GongGaoXinXiOutput", "GongGaoXinXiZhongXin",
        "GongGaoXinXiZhongXinOutput"},
       {{"required string", 3},
        {"optional string", 17},
        {"required int64", 4},
        {"required uint32", 1},
        {"required uint64", 1},
        {"repeated message", 4}}},
      {"CldForecastsShuJu.proto",
       877,
       {"YiZhiXinYeJiYuCe", "YiZhiXinYeJiYuCeOutPut", "YiZhiXinTouZiPinJi",
        "YiZhiXinTouZiPinJiOutPut", "GeGuYeJiYuCe", "GeGuYeJiYuCeData", "GeGuYeJiYuCeOutPut",
        "GeGuTouZiYanBao", "GeGuTouZiYanBaoOutPut"},
       {{"required string", 12},
        {"optional string", 7},
        {"optional int64", 3},
        {"repeated message", 5}}},
      {"CldSanBanData.proto",
       2200,
       {"OverallInfo",       "TodayListStock",    "TodayListStocks",    "TodayBrokerStock",
        "TodayBrokerStocks", "TodayConvertStock", "TodayConvertStocks", "TodayIssueStock",
        "TodayIssueStocks",  "BrokerStock",       "BrokerDetaileInfo",  "BrokerInfo",
        "StockBrokerInfo",   "IssueDetaileInfo",  "IssueStock",         "IssueStatInfo",
        "BrokerData",        "BrokerList",        "QuickReportData",    "FinanceQuickReport"},
       {{"required string", 13},
        {"optional string", 23},
        {"required int64", 5},
        {"optional int64", 31},
        {"repeated message", 9}}},
  };
  return contracts;
}

class NewsSchemaFileTest : public ::testing::TestWithParam<FileContract> {};

TEST_P(NewsSchemaFileTest, HeaderMatchesTheWireContract) {
  const FileContract& c = GetParam();
  const auto* file = findFile(c.file);
  ASSERT_NE(file, nullptr) << c.file << " is not registered";
  EXPECT_EQ(file->package(), "zuzavu");
  EXPECT_EQ(file->options().java_package(), "com.zuzavu.proto");
  EXPECT_EQ(file->syntax(), google::protobuf::FileDescriptor::SYNTAX_PROTO2);
  EXPECT_EQ(file->dependency_count(), 0);
  EXPECT_EQ(file->enum_type_count(), 0);
  EXPECT_EQ(file->service_count(), 0);
  EXPECT_EQ(file->extension_count(), 0);
  EXPECT_EQ(serializedDescriptorSize(file), c.descriptorBytes);
}

TEST_P(NewsSchemaFileTest, MessagesStandInFileOrder) {
  const FileContract& c = GetParam();
  const auto* file = findFile(c.file);
  ASSERT_NE(file, nullptr);
  std::vector<std::string> names;
  for (const auto* m : messagesOf(file)) names.push_back(m->name());
  EXPECT_EQ(names, c.messages);
}

TEST_P(NewsSchemaFileTest, FieldsByLabelAndType) {
  const FileContract& c = GetParam();
  const auto* file = findFile(c.file);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(tallyMessages(messagesOf(file)), c.fields);
  for (const auto* m : messagesOf(file)) {
    EXPECT_EQ(m->nested_type_count(), 0) << m->name();
    EXPECT_EQ(m->oneof_decl_count(), 0) << m->name();
    for (int i = 0; i < m->field_count(); ++i) {
      EXPECT_FALSE(m->field(i)->has_default_value()) << m->name() << "." << m->field(i)->name();
      EXPECT_FALSE(m->field(i)->is_packed()) << m->name() << "." << m->field(i)->name();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Files, NewsSchemaFileTest, ::testing::ValuesIn(fileContracts()),
                         [](const auto& info) {
                           std::string n = info.param.file;
                           return n.substr(0, n.find('.'));
                         });

// Fields whose name, number or type differs from a like-named neighbour: the places where a
// hand edit would most easily slip.
const FieldFact kFieldFacts[] = {
    {"NewsDataItem", "NewsId", 1, "optional int64", ""},
    {"SelfNews", "NewsId", 2, "optional int64", ""},
    {"SelfNews", "Obj", 1, "required string", ""},
    {"NewsClassData", "Data", 3, "optional message", "NewsDataItem"},
    {"NewsClassData", "Version", 1, "required int64", ""},
    {"AnnouncemtDataItem", "Date", 1, "optional string", ""},
    {"AnnouncemtDataItem", "AnnouncemId", 2, "required int64", ""},
    {"AnnouncemtDataItem", "type", 5, "optional string", ""},
    {"SelfAnnouncemt", "AnnouncemId", 3, "required int64", ""},
    {"InnerAnnouncemtDataItem", "Data", 2, "optional message", "AnnouncemtDataItem"},
    {"InnerReportDataItem", "Data", 2, "optional message", "ReportDataItem"},
    {"ReportDataItem", "HightPrice", 10, "optional int64", ""},
    {"ReportDataItem", "LowPrice", 11, "optional int64", ""},
    {"SelfReport", "LowPrice", 12, "optional int64", ""},
    {"StockReport", "Data", 2, "repeated message", "ReportDataItem"},
    {"MobileNews", "id", 2, "required string", ""},
    {"MobileNews", "stockcode", 3, "required string", ""},
    {"MobileNews", "url", 10, "optional string", ""},
    {"NewsInfoValue", "act", 2, "required uint32", ""},
    {"NewsInfoValue", "newsID", 3, "required uint64", ""},
    {"NewsInfoValue", "newsTitle", 4, "optional string", ""},
    {"XinWenXinXiEx", "source", 1, "optional string", ""},
    {"XinWenXinXiZhongXin", "source", 4, "optional string", ""},
    {"XinWenXinXiOutput", "Data", 3, "repeated message", "XinWenXinXiEx"},
    {"XinWenXinXiOutput", "TotalCount", 2, "required int64", ""},
    {"XinWenXinXiZhongXinOutput", "data", 2, "repeated message", "XinWenXinXiZhongXin"},
    {"GongGaoXinXiZhongXinOutput", "TotalCount", 1, "required int64", ""},
    {"YiZhiXinYeJiYuCe", "yuCeNianDu", 2, "required string", ""},
    {"YiZhiXinYeJiYuCe", "jingLiRun", 3, "optional int64", ""},
    {"GeGuYeJiYuCe", "yuCeNianDu", 1, "required string", ""},
    {"GeGuYeJiYuCeData", "data", 3, "repeated message", "GeGuYeJiYuCe"},
    {"GeGuYeJiYuCeOutPut", "data", 2, "repeated message", "GeGuYeJiYuCeData"},
    {"GeGuTouZiYanBao", "muBiaoJiaGe", 8, "optional string", ""},
    {"GeGuTouZiYanBaoOutPut", "Data", 2, "repeated message", "GeGuTouZiYanBao"},
    {"TodayIssueStock", "IssuePrice", 4, "optional string", ""},
    {"IssueDetaileInfo", "IssuePrice", 5, "optional string", ""},
    {"IssueDetaileInfo", "LastClose", 6, "optional int64", ""},
    {"BrokerStock", "Price", 3, "optional int64", ""},
    {"BrokerDetaileInfo", "FirstStockNum", 2, "optional int64", ""},
    {"BrokerDetaileInfo", "LastStockNum", 3, "optional int64", ""},
    {"BrokerDetaileInfo", "Data", 8, "repeated message", "BrokerStock"},
    {"BrokerData", "LastStockNum", 2, "optional int64", ""},
    {"BrokerData", "FirstStockNum", 3, "optional int64", ""},
    {"BrokerInfo", "BeginDate", 2, "required string", ""},
    {"IssueStatInfo", "Data", 4, "repeated message", "IssueStock"},
    {"FinanceQuickReport", "Data", 2, "repeated message", "QuickReportData"},
};

TEST(NewsSchemaFieldTest, FieldsKeepTheirNamesNumbersAndTypes) { expectFieldFacts(kFieldFacts); }

TEST(NewsSchemaFieldTest, FinanceQuickReportHasNoFieldOne) {
  const auto* m = zuzavu::FinanceQuickReport::descriptor();
  EXPECT_EQ(m->field_count(), 1);
  EXPECT_EQ(m->FindFieldByNumber(1), nullptr);

  zuzavu::FinanceQuickReport report;
  report.add_data()->set_stockcode("430001");
  const std::string wire = report.SerializeAsString();
  ASSERT_FALSE(wire.empty());
  EXPECT_EQ(static_cast<unsigned char>(wire[0]), 0x12);

  // A field numbered 1 is kept as unknown data and does not disturb the parse.
  zuzavu::FinanceQuickReport parsed;
  ASSERT_TRUE(parsed.ParseFromString(std::string("\x0a\x01x", 3) + wire));
  EXPECT_EQ(parsed.data_size(), 1);
  EXPECT_FALSE(parsed.GetReflection()->GetUnknownFields(parsed).empty());
}

// A parse checks the required fields at every depth; one incomplete element fails the whole
// message, while optional-only items never do.
TEST(NewsSchemaParseTest, RequiredFieldsDecideWhetherAReplyParses) {
  struct Case {
    const char* why;
    const google::protobuf::Message* sample;
    bool parses;
  };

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

  zuzavu::NewsInfoValue noticeWithoutAct;
  noticeWithoutAct.set_ver("1");
  noticeWithoutAct.set_newsid(7);

  zuzavu::NewsInfoValue noticeWithoutTitle;
  noticeWithoutTitle.set_ver("1");
  noticeWithoutTitle.set_act(2);
  noticeWithoutTitle.set_newsid(7);

  zuzavu::XinWenXinXiOutput listWithoutItems;
  listWithoutItems.set_obj("SZ000001");
  listWithoutItems.set_totalcount(0);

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

  zuzavu::StockBrokerInfo brokersMissingBeginDate;
  brokersMissingBeginDate.set_stockcode("430002");
  auto* b1 = brokersMissingBeginDate.add_data();
  b1->set_brokername("x");
  b1->set_begindate("2016-01-01");
  brokersMissingBeginDate.add_data()->set_brokername("y");

  zuzavu::IssueStatInfo statsMissingCode;
  statsMissingCode.add_data()->set_stockname("n");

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
    std::unique_ptr<google::protobuf::Message> parsed(c.sample->New());
    EXPECT_EQ(parsed->ParseFromString(c.sample->SerializePartialAsString()), c.parses) << c.why;
  }
}

// Ten news, five news-information, four forecast and eleven third-board reply types; the
// versioned wrappers, the class-mask item and the list items travel in no field of their own.
TEST(NewsSchemaCarriageTest, EveryReplyHasItsEnvelopeFieldAndId) {
  expectCarriedInMsg({
      {24, "NewsInfoValue", "zudNewsInfo.proto"},
      {65, "XinWenXinXiOutput", "zudNewsInfo.proto"},
      {66, "XinWenXinXiZhongXinOutput", "zudNewsInfo.proto"},
      {68, "YiZhiXinYeJiYuCeOutPut", "CldForecastsShuJu.proto"},
      {69, "YiZhiXinTouZiPinJiOutPut", "CldForecastsShuJu.proto"},
      {70, "GeGuYeJiYuCeOutPut", "CldForecastsShuJu.proto"},
      {71, "GeGuTouZiYanBaoOutPut", "CldForecastsShuJu.proto"},
      {80, "GongGaoXinXiOutput", "zudNewsInfo.proto"},
      {81, "GongGaoXinXiZhongXinOutput", "zudNewsInfo.proto"},
      {121, "OverallInfo", "CldSanBanData.proto"},
      {122, "TodayListStocks", "CldSanBanData.proto"},
      {123, "TodayBrokerStocks", "CldSanBanData.proto"},
      {124, "TodayConvertStocks", "CldSanBanData.proto"},
      {125, "TodayIssueStocks", "CldSanBanData.proto"},
      {126, "BrokerDetaileInfo", "CldSanBanData.proto"},
      {127, "StockBrokerInfo", "CldSanBanData.proto"},
      {128, "IssueDetaileInfo", "CldSanBanData.proto"},
      {129, "IssueStatInfo", "CldSanBanData.proto"},
      {137, "BrokerList", "CldSanBanData.proto"},
      {138, "FinanceQuickReport", "CldSanBanData.proto"},
      {147, "NewsDataItem", "CldNewsShuJu.proto"},
      {148, "StockNews", "CldNewsShuJu.proto"},
      {149, "AnnouncemtDataItem", "CldNewsShuJu.proto"},
      {150, "StockAnnouncemt", "CldNewsShuJu.proto"},
      {154, "SelfNews", "CldNewsShuJu.proto"},
      {155, "SelfAnnouncemt", "CldNewsShuJu.proto"},
      {262, "ReportDataItem", "CldNewsShuJu.proto"},
      {263, "StockReport", "CldNewsShuJu.proto"},
      {264, "SelfReport", "CldNewsShuJu.proto"},
      {317, "MobileNews", "CldNewsShuJu.proto"},
  });
  for (const char* name :
       {"NewsClassData", "InnerNewsDataItem", "InnerAnnouncemtDataItem", "InnerReportDataItem",
        "XinWenXinXiEx", "GeGuYeJiYuCeData", "BrokerData"}) {
    EXPECT_EQ(zuzavu::MSG::descriptor()->FindFieldByName(std::string("RepData") + name), nullptr)
        << name;
    EXPECT_EQ(zuzavu::EnumID_descriptor()->FindValueByName(std::string("ID") + name), nullptr)
        << name;
  }
}

TEST(NewsSchemaCarriageTest, OneIncompleteItemFailsTheWholeEnvelope) {
  zuzavu::MSG reply;
  reply.set_id(zuzavu::IDStockAnnouncemt);
  auto* list = reply.add_repdatastockannouncemt();
  list->set_obj("SH600000");
  list->add_data()->set_announcemid(1);
  std::string wire = reply.SerializeAsString();
  zuzavu::MSG parsed;
  ASSERT_TRUE(zud::parseReplyMessage(&parsed, wire.data(), static_cast<int>(wire.size())));

  list->add_data()->set_title("without id");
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
