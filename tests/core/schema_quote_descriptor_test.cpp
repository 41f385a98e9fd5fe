// The wire contract of the quote and market-data schema, read back from the descriptors that
// the generated code registers. The JSON keys the screens read are these names, and the gateway
// writes these numbers and types: any edit to the schema files that changes one must fail here.

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "schema_contract.h"
#include "yoxoutput.pb.h"
#include "zuzavu.blockstatistics.pb.h"
#include "zuzavu.gupiaoqiepian.pb.h"
#include "zuzavu.hkdyna.pb.h"
#include "zuzavu.stkdata.pb.h"
#include "zuzavu.zhibiao.pb.h"

namespace {

using schema_contract::FieldFact;

using google::protobuf::Descriptor;
using google::protobuf::DescriptorPool;
using google::protobuf::EnumDescriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::FileDescriptor;

const FileDescriptor* schemaFile(const std::string& name) {
  return DescriptorPool::generated_pool()->FindFileByName(name);
}

const Descriptor* schemaMessage(const std::string& fullName) {
  return DescriptorPool::generated_pool()->FindMessageTypeByName(fullName);
}

void collectMessages(const Descriptor* d, std::vector<const Descriptor*>* out) {
  out->push_back(d);
  for (int i = 0; i < d->nested_type_count(); ++i) collectMessages(d->nested_type(i), out);
}

std::vector<const Descriptor*> allMessages(const FileDescriptor* file) {
  std::vector<const Descriptor*> out;
  for (int i = 0; i < file->message_type_count(); ++i) collectMessages(file->message_type(i), &out);
  return out;
}

int enumCount(const FileDescriptor* file) {
  int n = file->enum_type_count();
  for (const Descriptor* d : allMessages(file)) n += d->enum_type_count();
  return n;
}

struct FileFacts {
  const char* name;
  std::vector<std::string> imports;
  std::vector<std::string> topLevel;  // declaration order
  int messages;                       // nested ones included
  int nested;
  int enums;
  int fields;
  int required, optional, repeated;
  int int64s, int32s, floats, doubles, bools, strings, enumFields, messageFields;
};

const std::vector<FileFacts>& fileFacts() {
  static const std::vector<FileFacts> facts = {
      {.name = "CldDanShangPinShuXing.proto",
       .imports = {},
       .topLevel = {"DanShangPinShuXing", "MarketTradeDate", "FutureInfo", "NewStockInfo",
                    "SecurityInfo"},
       .messages = 5,
       .nested = 0,
       .enums = 0,
       .fields = 49,
       .required = 5,
       .optional = 43,
       .repeated = 1,
       .int64s = 0,
       .int32s = 8,
       .floats = 0,
       .doubles = 2,
       .bools = 0,
       .strings = 39,
       .enumFields = 0,
       .messageFields = 0},
      {.name = "yoxoutput.proto",
       .imports = {"zuzavu.gupiaoqiepian.proto", "zuzavu.gupiaolianxu.proto", "zuzavu.zhubi.proto",
                   "zuzavu.hkdyna.proto"},
       .topLevel = {"QuoteDyna",
                    "QuoteDynaSingle",
                    "QuoteDynaOutput",
                    "QuoteKline",
                    "QuoteKlineSingle",
                    "QuoteKlineOutput",
                    "QuoteTick",
                    "QuoteTickSingle",
                    "QuoteTickOutput",
                    "QuoteMin",
                    "QuoteMinSingle",
                    "QuoteMinOutput",
                    "QuoteBOrder",
                    "QuoteBOrderSingle",
                    "QuoteBOrderOutput",
                    "QuoteDivid",
                    "QuoteDividSingle",
                    "QuoteDividOutput",
                    "QuoteDynaMinSingle",
                    "QuoteReportSingle",
                    "QuoteQueueSingle",
                    "QuoteHistoryMinSingle",
                    "QuoteFundFlow",
                    "QuoteFundFlowSingle",
                    "QuoteQueueMinSingle",
                    "QuoteBOrderMin",
                    "QuoteBOrderMinSingle",
                    "QuoteHkQueueSingle"},
       .messages = 29,
       .nested = 1,
       .enums = 0,
       .fields = 117,
       .required = 14,
       .optional = 74,
       .repeated = 29,
       .int64s = 44,
       .int32s = 10,
       .floats = 27,
       .doubles = 0,
       .bools = 0,
       .strings = 14,
       .enumFields = 0,
       .messageFields = 22},
      {.name = "zuzavu.blockstatistics.proto",
       .imports = {},
       .topLevel = {"TongJiApp"},
       .messages = 5,
       .nested = 4,
       .enums = 0,
       .fields = 24,
       .required = 1,
       .optional = 22,
       .repeated = 1,
       .int64s = 18,
       .int32s = 0,
       .floats = 0,
       .doubles = 0,
       .bools = 0,
       .strings = 2,
       .enumFields = 0,
       .messageFields = 4},
      {.name = "zuzavu.dxspirit.proto",
       .imports = {},
       .topLevel = {"DXSpirit", "DXSpiritStat"},
       .messages = 2,
       .nested = 0,
       .enums = 0,
       .fields = 31,
       .required = 1,
       .optional = 30,
       .repeated = 0,
       .int64s = 28,
       .int32s = 0,
       .floats = 0,
       .doubles = 0,
       .bools = 0,
       .strings = 3,
       .enumFields = 0,
       .messageFields = 0},
      {.name = "zuzavu.gupiaolianxu.proto",
       .imports = {},
       .topLevel = {"KXian", "FenShi", "FenShiLishi", "DynaAlib", "DynaAlibObj", "BackUpState",
                    "LingxianDuokongZhibiao", "LingxianDuokongZhibiaoStatus",
                    "JiaoYiShiJianDuanJieGou"},
       .messages = 9,
       .nested = 0,
       .enums = 0,
       .fields = 47,
       .required = 7,
       .optional = 35,
       .repeated = 5,
       .int64s = 40,
       .int32s = 0,
       .floats = 0,
       .doubles = 0,
       .bools = 0,
       .strings = 3,
       .enumFields = 0,
       .messageFields = 4},
      {.name = "zuzavu.gupiaoqiepian.proto",
       .imports = {},
       .topLevel = {"FenBiChengJiao", "GeGuDongTai", "MaiMaiPan", "KuoZhanMaiMaiPan",
                    "QuanMaiMaiPan", "WeiTuoDuiLie", "Level2TongJi", "DynaMMP", "DynaMaiMaiPrice",
                    "DynaMaiMaiZongLiang", "DynaFenshiStatus"},
       .messages = 13,
       .nested = 2,
       .enums = 0,
       .fields = 208,
       .required = 13,
       .optional = 189,
       .repeated = 6,
       .int64s = 201,
       .int32s = 0,
       .floats = 0,
       .doubles = 0,
       .bools = 0,
       .strings = 1,
       .enumFields = 0,
       .messageFields = 6},
      {.name = "zuzavu.historytrends.proto",
       .imports = {"zuzavu.topicinvest.proto"},
       .topLevel = {"YueKXianShuJu", "YueZouShiShuJu", "HistoryTrends", "MonthTrends"},
       .messages = 4,
       .nested = 0,
       .enums = 0,
       .fields = 10,
       .required = 4,
       .optional = 3,
       .repeated = 3,
       .int64s = 5,
       .int32s = 0,
       .floats = 0,
       .doubles = 0,
       .bools = 0,
       .strings = 2,
       .enumFields = 0,
       .messageFields = 3},
      {.name = "zuzavu.hkdyna.proto",
       .imports = {},
       .topLevel = {"HKDynaInfo"},
       .messages = 2,
       .nested = 1,
       .enums = 0,
       .fields = 9,
       .required = 1,
       .optional = 5,
       .repeated = 3,
       .int64s = 5,
       .int32s = 0,
       .floats = 0,
       .doubles = 0,
       .bools = 0,
       .strings = 2,
       .enumFields = 0,
       .messageFields = 2},
      {.name = "zuzavu.jianpanbao.proto",
       .imports = {},
       .topLevel = {"JPBShuJu", "JPBShuChu", "JianPanBaoShuChu"},
       .messages = 3,
       .nested = 0,
       .enums = 1,
       .fields = 8,
       .required = 4,
       .optional = 2,
       .repeated = 2,
       .int64s = 0,
       .int32s = 0,
       .floats = 0,
       .doubles = 0,
       .bools = 0,
       .strings = 5,
       .enumFields = 1,
       .messageFields = 2},
      {.name = "zuzavu.paixu.proto",
       .imports = {},
       .topLevel = {"PaiXu", "PaiMing"},
       .messages = 2,
       .nested = 0,
       .enums = 0,
       .fields = 7,
       .required = 2,
       .optional = 5,
       .repeated = 0,
       .int64s = 3,
       .int32s = 0,
       .floats = 0,
       .doubles = 0,
       .bools = 0,
       .strings = 4,
       .enumFields = 0,
       .messageFields = 0},
      {.name = "zuzavu.stkdata.proto",
       .imports = {"zuzavu.topicinvest.proto"},
       .topLevel = {"StkData"},
       .messages = 1,
       .nested = 0,
       .enums = 0,
       .fields = 413,
       .required = 1,
       .optional = 412,
       .repeated = 0,
       .int64s = 397,
       .int32s = 0,
       .floats = 0,
       .doubles = 0,
       .bools = 0,
       .strings = 15,
       .enumFields = 0,
       .messageFields = 1},
      {.name = "zuzavu.topicinvest.proto",
       .imports = {},
       .topLevel = {"LingZhangGuShuJu", "TopicInvestRank", "TopicInvest", "LiShiHangQing",
                    "LiShiZouShi", "TopicInvestHistory", "TopicInvestInfo"},
       .messages = 7,
       .nested = 0,
       .enums = 0,
       .fields = 40,
       .required = 8,
       .optional = 30,
       .repeated = 2,
       .int64s = 31,
       .int32s = 0,
       .floats = 0,
       .doubles = 0,
       .bools = 0,
       .strings = 6,
       .enumFields = 0,
       .messageFields = 3},
      {.name = "zuzavu.xuangu.proto",
       .imports = {},
       .topLevel = {"ZBXuanGu", "ZBXuanGuShuJu"},
       .messages = 2,
       .nested = 0,
       .enums = 0,
       .fields = 6,
       .required = 1,
       .optional = 4,
       .repeated = 1,
       .int64s = 4,
       .int32s = 0,
       .floats = 0,
       .doubles = 0,
       .bools = 0,
       .strings = 1,
       .enumFields = 0,
       .messageFields = 1},
      {.name = "zuzavu.zhibiao.proto",
       .imports = {"zuzavu.zhibiaojisuan.proto"},
       .topLevel = {"ZhiBiaoShuChu", "ZhiBiaoShuXingShuChu", "ZhiBiaoHuiTuShuChu", "ZhiBiao"},
       .messages = 10,
       .nested = 6,
       .enums = 4,
       .fields = 64,
       .required = 38,
       .optional = 15,
       .repeated = 11,
       .int64s = 36,
       .int32s = 0,
       .floats = 0,
       .doubles = 0,
       .bools = 2,
       .strings = 12,
       .enumFields = 6,
       .messageFields = 8},
      {.name = "zuzavu.zhibiaojisuan.proto",
       .imports = {},
       .topLevel = {},
       .messages = 0,
       .nested = 0,
       .enums = 0,
       .fields = 0,
       .required = 0,
       .optional = 0,
       .repeated = 0,
       .int64s = 0,
       .int32s = 0,
       .floats = 0,
       .doubles = 0,
       .bools = 0,
       .strings = 0,
       .enumFields = 0,
       .messageFields = 0},
      {.name = "zuzavu.zhubi.proto",
       .imports = {},
       .topLevel = {"ZhubiDangri"},
       .messages = 1,
       .nested = 0,
       .enums = 0,
       .fields = 5,
       .required = 2,
       .optional = 3,
       .repeated = 0,
       .int64s = 5,
       .int32s = 0,
       .floats = 0,
       .doubles = 0,
       .bools = 0,
       .strings = 0,
       .enumFields = 0,
       .messageFields = 0},
  };
  return facts;
}

TEST(QuoteSchemaDescriptor, FilesHaveTheirImportsMessagesAndFieldCounts) {
  for (const FileFacts& f : fileFacts()) {
    SCOPED_TRACE(f.name);
    const FileDescriptor* file = schemaFile(f.name);
    ASSERT_NE(file, nullptr) << "not registered before main";
    EXPECT_EQ(file->package(), "zuzavu");
    EXPECT_EQ(file->syntax(), FileDescriptor::SYNTAX_PROTO2);

    std::vector<std::string> imports;
    for (int i = 0; i < file->dependency_count(); ++i)
      imports.push_back(file->dependency(i)->name());
    EXPECT_EQ(imports, f.imports);
    EXPECT_EQ(file->public_dependency_count(), 0);

    std::vector<std::string> topLevel;
    for (int i = 0; i < file->message_type_count(); ++i)
      topLevel.push_back(file->message_type(i)->name());
    EXPECT_EQ(topLevel, f.topLevel);

    const std::vector<const Descriptor*> messages = allMessages(file);
    EXPECT_EQ(static_cast<int>(messages.size()), f.messages);
    EXPECT_EQ(static_cast<int>(messages.size()) - file->message_type_count(), f.nested);
    EXPECT_EQ(enumCount(file), f.enums);
    EXPECT_EQ(file->service_count(), 0);
    EXPECT_EQ(file->extension_count(), 0);

    std::map<FieldDescriptor::Label, int> labels;
    std::map<FieldDescriptor::Type, int> types;
    int fields = 0;
    for (const Descriptor* d : messages) {
      EXPECT_EQ(d->oneof_decl_count(), 0) << d->full_name();
      EXPECT_EQ(d->extension_count(), 0) << d->full_name();
      for (int i = 0; i < d->field_count(); ++i) {
        const FieldDescriptor* fd = d->field(i);
        ++fields;
        ++labels[fd->label()];
        ++types[fd->type()];
        EXPECT_FALSE(fd->has_default_value()) << fd->full_name();
        EXPECT_EQ(fd->options().SerializeAsString(), "") << fd->full_name() << " carries an option";
      }
    }
    EXPECT_EQ(fields, f.fields);
    EXPECT_EQ(labels[FieldDescriptor::LABEL_REQUIRED], f.required);
    EXPECT_EQ(labels[FieldDescriptor::LABEL_OPTIONAL], f.optional);
    EXPECT_EQ(labels[FieldDescriptor::LABEL_REPEATED], f.repeated);
    EXPECT_EQ(types[FieldDescriptor::TYPE_INT64], f.int64s);
    EXPECT_EQ(types[FieldDescriptor::TYPE_INT32], f.int32s);
    EXPECT_EQ(types[FieldDescriptor::TYPE_FLOAT], f.floats);
    EXPECT_EQ(types[FieldDescriptor::TYPE_DOUBLE], f.doubles);
    EXPECT_EQ(types[FieldDescriptor::TYPE_BOOL], f.bools);
    EXPECT_EQ(types[FieldDescriptor::TYPE_STRING], f.strings);
    EXPECT_EQ(types[FieldDescriptor::TYPE_ENUM], f.enumFields);
    EXPECT_EQ(types[FieldDescriptor::TYPE_MESSAGE], f.messageFields);
    EXPECT_EQ(f.int64s + f.int32s + f.floats + f.doubles + f.bools + f.strings + f.enumFields +
                  f.messageFields,
              fields)
        << "a field type outside the expected set";
  }
}

TEST(QuoteSchemaDescriptor, EveryFileCarriesOnlyTheJavaPackageOption) {
  google::protobuf::FileOptions expected;
  expected.set_java_package("com.zuzavu.proto");
  for (const FileFacts& f : fileFacts()) {
    const FileDescriptor* file = schemaFile(f.name);
    ASSERT_NE(file, nullptr) << f.name;
    EXPECT_EQ(file->options().SerializeAsString(), expected.SerializeAsString()) << f.name;
  }
}

struct MessageFacts {
  const char* fullName;
  int fields;
  int required, repeated;
};

TEST(QuoteSchemaDescriptor, MessagesHaveTheirFieldCountsAndLabels) {
  static const MessageFacts facts[] = {
      // CldDanShangPinShuXing.proto
      {.fullName = "zuzavu.DanShangPinShuXing", .fields = 11, .required = 1, .repeated = 0},
      {.fullName = "zuzavu.MarketTradeDate", .fields = 2, .required = 1, .repeated = 1},
      {.fullName = "zuzavu.FutureInfo", .fields = 7, .required = 1, .repeated = 0},
      {.fullName = "zuzavu.NewStockInfo", .fields = 20, .required = 1, .repeated = 0},
      {.fullName = "zuzavu.SecurityInfo", .fields = 9, .required = 1, .repeated = 0},
      // yoxoutput.proto
      {.fullName = "zuzavu.QuoteDyna", .fields = 8, .required = 0, .repeated = 0},
      {.fullName = "zuzavu.QuoteDynaSingle", .fields = 2, .required = 1, .repeated = 0},
      {.fullName = "zuzavu.QuoteDynaOutput", .fields = 1, .required = 0, .repeated = 1},
      {.fullName = "zuzavu.QuoteKline", .fields = 10, .required = 0, .repeated = 0},
      {.fullName = "zuzavu.QuoteKlineSingle", .fields = 2, .required = 1, .repeated = 1},
      {.fullName = "zuzavu.QuoteKlineOutput", .fields = 1, .required = 0, .repeated = 1},
      {.fullName = "zuzavu.QuoteTick", .fields = 10, .required = 0, .repeated = 4},
      {.fullName = "zuzavu.QuoteTickSingle", .fields = 3, .required = 1, .repeated = 1},
      {.fullName = "zuzavu.QuoteTickOutput", .fields = 1, .required = 0, .repeated = 1},
      {.fullName = "zuzavu.QuoteMin", .fields = 9, .required = 0, .repeated = 4},
      {.fullName = "zuzavu.QuoteMinSingle", .fields = 10, .required = 1, .repeated = 3},
      {.fullName = "zuzavu.QuoteMinSingle.JiaoYiShiJianDuanJieGou",
       .fields = 4,
       .required = 0,
       .repeated = 0},
      {.fullName = "zuzavu.QuoteMinOutput", .fields = 1, .required = 0, .repeated = 1},
      {.fullName = "zuzavu.QuoteBOrder", .fields = 16, .required = 0, .repeated = 0},
      {.fullName = "zuzavu.QuoteBOrderSingle", .fields = 2, .required = 1, .repeated = 1},
      {.fullName = "zuzavu.QuoteBOrderOutput", .fields = 1, .required = 0, .repeated = 1},
      {.fullName = "zuzavu.QuoteDivid", .fields = 3, .required = 0, .repeated = 0},
      {.fullName = "zuzavu.QuoteDividSingle", .fields = 2, .required = 1, .repeated = 1},
      {.fullName = "zuzavu.QuoteDividOutput", .fields = 1, .required = 0, .repeated = 1},
      {.fullName = "zuzavu.QuoteDynaMinSingle", .fields = 3, .required = 1, .repeated = 1},
      {.fullName = "zuzavu.QuoteReportSingle", .fields = 3, .required = 1, .repeated = 1},
      {.fullName = "zuzavu.QuoteQueueSingle", .fields = 2, .required = 1, .repeated = 1},
      {.fullName = "zuzavu.QuoteHistoryMinSingle", .fields = 3, .required = 1, .repeated = 1},
      {.fullName = "zuzavu.QuoteFundFlow", .fields = 4, .required = 0, .repeated = 0},
      {.fullName = "zuzavu.QuoteFundFlowSingle", .fields = 2, .required = 1, .repeated = 1},
      {.fullName = "zuzavu.QuoteQueueMinSingle", .fields = 3, .required = 1, .repeated = 1},
      {.fullName = "zuzavu.QuoteBOrderMin", .fields = 5, .required = 0, .repeated = 0},
      {.fullName = "zuzavu.QuoteBOrderMinSingle", .fields = 3, .required = 1, .repeated = 1},
      {.fullName = "zuzavu.QuoteHkQueueSingle", .fields = 2, .required = 1, .repeated = 1},
      // zuzavu.blockstatistics.proto
      {.fullName = "zuzavu.TongJiApp", .fields = 13, .required = 0, .repeated = 1},
      {.fullName = "zuzavu.TongJiApp.LingZhangGuShuJu", .fields = 4, .required = 1, .repeated = 0},
      {.fullName = "zuzavu.TongJiApp.ZhangDiePingShuJu", .fields = 3, .required = 0, .repeated = 0},
      {.fullName = "zuzavu.TongJiApp.ZhangTingDieTingShuJu",
       .fields = 2,
       .required = 0,
       .repeated = 0},
      {.fullName = "zuzavu.TongJiApp.ZiJinLiuXiangShuJu",
       .fields = 2,
       .required = 0,
       .repeated = 0},
      // zuzavu.dxspirit.proto
      {.fullName = "zuzavu.DXSpirit", .fields = 4, .required = 1, .repeated = 0},
      {.fullName = "zuzavu.DXSpiritStat", .fields = 27, .required = 0, .repeated = 0},
      // zuzavu.gupiaolianxu.proto
      {.fullName = "zuzavu.KXian", .fields = 14, .required = 1, .repeated = 0},
      {.fullName = "zuzavu.FenShi", .fields = 9, .required = 1, .repeated = 0},
      {.fullName = "zuzavu.FenShiLishi", .fields = 4, .required = 0, .repeated = 2},
      {.fullName = "zuzavu.DynaAlib", .fields = 4, .required = 2, .repeated = 2},
      {.fullName = "zuzavu.DynaAlibObj", .fields = 1, .required = 0, .repeated = 1},
      {.fullName = "zuzavu.BackUpState", .fields = 5, .required = 1, .repeated = 0},
      {.fullName = "zuzavu.LingxianDuokongZhibiao", .fields = 3, .required = 1, .repeated = 0},
      {.fullName = "zuzavu.LingxianDuokongZhibiaoStatus",
       .fields = 3,
       .required = 1,
       .repeated = 0},
      {.fullName = "zuzavu.JiaoYiShiJianDuanJieGou", .fields = 4, .required = 0, .repeated = 0},
      // zuzavu.gupiaoqiepian.proto
      {.fullName = "zuzavu.FenBiChengJiao", .fields = 11, .required = 2, .repeated = 0},
      {.fullName = "zuzavu.GeGuDongTai", .fields = 105, .required = 2, .repeated = 0},
      {.fullName = "zuzavu.MaiMaiPan", .fields = 24, .required = 2, .repeated = 0},
      {.fullName = "zuzavu.KuoZhanMaiMaiPan", .fields = 26, .required = 2, .repeated = 0},
      {.fullName = "zuzavu.QuanMaiMaiPan", .fields = 4, .required = 1, .repeated = 2},
      {.fullName = "zuzavu.QuanMaiMaiPan.MaiMaiBiao", .fields = 4, .required = 0, .repeated = 0},
      {.fullName = "zuzavu.WeiTuoDuiLie", .fields = 4, .required = 1, .repeated = 2},
      {.fullName = "zuzavu.WeiTuoDuiLie.WeiTuo", .fields = 4, .required = 1, .repeated = 1},
      {.fullName = "zuzavu.Level2TongJi", .fields = 16, .required = 0, .repeated = 0},
      {.fullName = "zuzavu.DynaMMP", .fields = 1, .required = 0, .repeated = 1},
      {.fullName = "zuzavu.DynaMaiMaiPrice", .fields = 3, .required = 0, .repeated = 0},
      {.fullName = "zuzavu.DynaMaiMaiZongLiang", .fields = 3, .required = 1, .repeated = 0},
      {.fullName = "zuzavu.DynaFenshiStatus", .fields = 3, .required = 1, .repeated = 0},
      // zuzavu.historytrends.proto
      {.fullName = "zuzavu.YueKXianShuJu", .fields = 2, .required = 1, .repeated = 0},
      {.fullName = "zuzavu.YueZouShiShuJu", .fields = 4, .required = 1, .repeated = 1},
      {.fullName = "zuzavu.HistoryTrends", .fields = 2, .required = 1, .repeated = 1},
      {.fullName = "zuzavu.MonthTrends", .fields = 2, .required = 1, .repeated = 1},
      // zuzavu.hkdyna.proto
      {.fullName = "zuzavu.HKDynaInfo", .fields = 4, .required = 1, .repeated = 2},
      {.fullName = "zuzavu.HKDynaInfo.HKBroker", .fields = 5, .required = 0, .repeated = 1},
      // zuzavu.jianpanbao.proto
      {.fullName = "zuzavu.JPBShuJu", .fields = 4, .required = 2, .repeated = 0},
      {.fullName = "zuzavu.JPBShuChu", .fields = 2, .required = 1, .repeated = 1},
      {.fullName = "zuzavu.JianPanBaoShuChu", .fields = 2, .required = 1, .repeated = 1},
      // zuzavu.paixu.proto
      {.fullName = "zuzavu.PaiXu", .fields = 3, .required = 1, .repeated = 0},
      {.fullName = "zuzavu.PaiMing", .fields = 4, .required = 1, .repeated = 0},
      // zuzavu.stkdata.proto
      {.fullName = "zuzavu.StkData", .fields = 413, .required = 1, .repeated = 0},
      // zuzavu.topicinvest.proto
      {.fullName = "zuzavu.LingZhangGuShuJu", .fields = 4, .required = 1, .repeated = 0},
      {.fullName = "zuzavu.TopicInvestRank", .fields = 7, .required = 1, .repeated = 0},
      {.fullName = "zuzavu.TopicInvest", .fields = 18, .required = 1, .repeated = 0},
      {.fullName = "zuzavu.LiShiHangQing", .fields = 2, .required = 2, .repeated = 0},
      {.fullName = "zuzavu.LiShiZouShi", .fields = 1, .required = 0, .repeated = 1},
      {.fullName = "zuzavu.TopicInvestHistory", .fields = 4, .required = 1, .repeated = 0},
      {.fullName = "zuzavu.TopicInvestInfo", .fields = 4, .required = 2, .repeated = 1},
      // zuzavu.xuangu.proto
      {.fullName = "zuzavu.ZBXuanGu", .fields = 2, .required = 1, .repeated = 1},
      {.fullName = "zuzavu.ZBXuanGuShuJu", .fields = 4, .required = 0, .repeated = 0},
      // zuzavu.zhibiao.proto
      {.fullName = "zuzavu.ZhiBiaoShuChu", .fields = 5, .required = 1, .repeated = 3},
      {.fullName = "zuzavu.ZhiBiaoShuChu.ZBShuJu", .fields = 2, .required = 1, .repeated = 1},
      {.fullName = "zuzavu.ZhiBiaoShuChu.ZBShuXing", .fields = 12, .required = 12, .repeated = 0},
      {.fullName = "zuzavu.ZhiBiaoShuChu.ZBHuiTu", .fields = 10, .required = 8, .repeated = 2},
      {.fullName = "zuzavu.ZhiBiaoShuChu.ZBHuiTu.HTShuJu",
       .fields = 3,
       .required = 3,
       .repeated = 0},
      {.fullName = "zuzavu.ZhiBiaoShuXingShuChu", .fields = 1, .required = 0, .repeated = 1},
      {.fullName = "zuzavu.ZhiBiaoHuiTuShuChu", .fields = 1, .required = 0, .repeated = 1},
      {.fullName = "zuzavu.ZhiBiao", .fields = 18, .required = 1, .repeated = 3},
      {.fullName = "zuzavu.ZhiBiao.ZBShuChu", .fields = 7, .required = 7, .repeated = 0},
      {.fullName = "zuzavu.ZhiBiao.ZBCanShu", .fields = 5, .required = 5, .repeated = 0},
      // zuzavu.zhubi.proto
      {.fullName = "zuzavu.ZhubiDangri", .fields = 5, .required = 2, .repeated = 0},
  };
  std::set<std::string> listed;
  for (const MessageFacts& m : facts) {
    SCOPED_TRACE(m.fullName);
    listed.insert(m.fullName);
    const Descriptor* d = schemaMessage(m.fullName);
    ASSERT_NE(d, nullptr);
    int required = 0, repeated = 0;
    for (int i = 0; i < d->field_count(); ++i) {
      required += d->field(i)->is_required();
      repeated += d->field(i)->is_repeated();
    }
    EXPECT_EQ(d->field_count(), m.fields);
    EXPECT_EQ(required, m.required);
    EXPECT_EQ(repeated, m.repeated);
  }
  for (const FileFacts& f : fileFacts())
    for (const Descriptor* d : allMessages(schemaFile(f.name)))
      EXPECT_EQ(listed.count(d->full_name()), 1u) << d->full_name() << " is not in the table";
}

// Facts that readers of the schema rely on and that an edit could easily get wrong: the
// names the screens read, spellings that look like slips, numbers out of the usual order,
// the two distinct trading-period types and the enumeration-typed fields.
TEST(QuoteSchemaDescriptor, FieldFactsHold) {
  static const FieldFact facts[] = {
      {.message = "DanShangPinShuXing", .field = "obj", .number = 1, .kind = "required string"},
      {.message = "DanShangPinShuXing",
       .field = "jiaoYiShiJianLeiXin",
       .number = 6,
       .kind = "optional int32"},
      {.message = "MarketTradeDate", .field = "TradeDate", .number = 2, .kind = "repeated string"},
      {.message = "FutureInfo", .field = "TradeUnit", .number = 6, .kind = "optional double"},
      {.message = "SecurityInfo", .field = "TradeUnit", .number = 6, .kind = "optional int32"},
      {.message = "NewStockInfo",
       .field = "IncreaseTotal",
       .number = 20,
       .kind = "optional string"},
      {.message = "QuoteDynaSingle",
       .field = "Data",
       .number = 2,
       .kind = "optional message",
       .type = "GeGuDongTai"},
      {.message = "QuoteKlineSingle",
       .field = "Data",
       .number = 2,
       .kind = "repeated message",
       .type = "KXian"},
      {.message = "QuoteTickSingle", .field = "QingPan", .number = 3, .kind = "optional int64"},
      {.message = "QuoteMinSingle",
       .field = "JiaoYiShiJianDuan",
       .number = 6,
       .kind = "repeated message",
       .type = "QuoteMinSingle.JiaoYiShiJianDuanJieGou"},
      {.message = "QuoteMinSingle",
       .field = "LiShiFenShi",
       .number = 10,
       .kind = "repeated message",
       .type = "FenShiLishi"},
      {.message = "FenShiLishi",
       .field = "JiaoYiShiJianDuan",
       .number = 4,
       .kind = "repeated message",
       .type = "JiaoYiShiJianDuanJieGou"},
      {.message = "QuoteHistoryMinSingle",
       .field = "ZuoShou",
       .number = 3,
       .kind = "optional int64"},
      {.message = "QuoteReportSingle",
       .field = "Data",
       .number = 2,
       .kind = "repeated message",
       .type = "ZhubiDangri"},
      {.message = "QuoteQueueMinSingle",
       .field = "Data",
       .number = 2,
       .kind = "repeated message",
       .type = "WeiTuoDuiLie"},
      {.message = "QuoteHkQueueSingle",
       .field = "Data",
       .number = 2,
       .kind = "repeated message",
       .type = "HKDynaInfo"},
      {.message = "QuoteKline", .field = "High", .number = 2, .kind = "optional float"},
      {.message = "QuoteKline", .field = "Open", .number = 3, .kind = "optional float"},
      {.message = "KXian", .field = "KaiPanJia", .number = 2, .kind = "optional int64"},
      {.message = "KXian", .field = "ZuiGaoJia", .number = 3, .kind = "optional int64"},
      {.message = "QuoteTick", .field = "Outter", .number = 10, .kind = "optional int32"},
      {.message = "QuoteTick", .field = "BuyPrice", .number = 6, .kind = "repeated float"},
      {.message = "QuoteDyna", .field = "Time", .number = 1, .kind = "optional int32"},
      {.message = "QuoteBOrder",
       .field = "DaDanJingLiuRuJinE",
       .number = 16,
       .kind = "optional int64"},
      {.message = "QuoteDividOutput",
       .field = "Results",
       .number = 1,
       .kind = "repeated message",
       .type = "QuoteDividSingle"},
      {.message = "LingxianDuokongZhibiaoStatus",
       .field = "IndexStatuc",
       .number = 2,
       .kind = "optional int64"},
      {.message = "LingxianDuokongZhibiaoStatus",
       .field = "DataStatus",
       .number = 3,
       .kind = "optional message",
       .type = "LingxianDuokongZhibiao"},
      {.message = "DynaAlib", .field = "ID", .number = 2, .kind = "required int64"},
      {.message = "TongJiApp",
       .field = "LingZhangGu",
       .number = 5,
       .kind = "optional message",
       .type = "TongJiApp.LingZhangGuShuJu"},
      {.message = "TongJiApp",
       .field = "ZiJinLiuXiang",
       .number = 11,
       .kind = "repeated message",
       .type = "TongJiApp.ZiJinLiuXiangShuJu"},
      {.message = "DXSpirit", .field = "ShiJian", .number = 1, .kind = "required int64"},
      {.message = "DXSpiritStat", .field = "Obj", .number = 1, .kind = "optional string"},
      {.message = "DXSpiritStat", .field = "YdmcPTotal", .number = 14, .kind = "optional int64"},
      {.message = "DXSpiritStat", .field = "McxdTotal", .number = 27, .kind = "optional int64"},
      {.message = "FenBiChengJiao",
       .field = "DanCiChengJiaoDanBiShu",
       .number = 11,
       .kind = "optional int64"},
      {.message = "GeGuDongTai", .field = "ShiJian", .number = 2, .kind = "required int64"},
      {.message = "GeGuDongTai",
       .field = "WeiTuoMaiRuLiang1",
       .number = 33,
       .kind = "optional int64"},
      {.message = "GeGuDongTai",
       .field = "KuoZhanMaiRuLiang1",
       .number = 63,
       .kind = "optional int64"},
      {.message = "GeGuDongTai",
       .field = "PanKouBianHuaMaiChu10",
       .number = 105,
       .kind = "optional int64"},
      {.message = "QuanMaiMaiPan", .field = "ShiJian", .number = 2, .kind = "optional int64"},
      {.message = "QuanMaiMaiPan",
       .field = "WeiMaiChuPan",
       .number = 4,
       .kind = "repeated message",
       .type = "QuanMaiMaiPan.MaiMaiBiao"},
      {.message = "WeiTuoDuiLie", .field = "Obj", .number = 1, .kind = "optional string"},
      {.message = "WeiTuoDuiLie",
       .field = "MaiRuDuiLie",
       .number = 3,
       .kind = "repeated message",
       .type = "WeiTuoDuiLie.WeiTuo"},
      {.message = "WeiTuoDuiLie.WeiTuo", .field = "Jia", .number = 1, .kind = "required int64"},
      {.message = "WeiTuoDuiLie.WeiTuo", .field = "Liang", .number = 3, .kind = "repeated int64"},
      {.message = "DynaFenshiStatus",
       .field = "DataStatus",
       .number = 3,
       .kind = "optional message",
       .type = "GeGuDongTai"},
      {.message = "HKDynaInfo.HKBroker",
       .field = "LeiXing",
       .number = 2,
       .kind = "optional string"},
      {.message = "HKDynaInfo.HKBroker",
       .field = "DuiLieShuJu",
       .number = 5,
       .kind = "repeated int64"},
      {.message = "ZhubiDangri", .field = "ZhubiId", .number = 5, .kind = "optional int64"},
      {.message = "StkData", .field = "Obj", .number = 1, .kind = "required string"},
      {.message = "StkData", .field = "ZhongWenJianCheng", .number = 3, .kind = "optional string"},
      {.message = "StkData", .field = "ZuoShou", .number = 8, .kind = "optional int64"},
      {.message = "StkData", .field = "LeiXing", .number = 400, .kind = "optional int64"},
      {.message = "StkData",
       .field = "ChengJiaoLiangDanWei",
       .number = 403,
       .kind = "optional int64"},
      {.message = "StkData", .field = "LiuTongAGu", .number = 638, .kind = "optional int64"},
      {.message = "StkData",
       .field = "LingZhangGu",
       .number = 901,
       .kind = "optional message",
       .type = "LingZhangGuShuJu"},
      {.message = "StkData",
       .field = "RongZiRongQuanBiaoJi",
       .number = 1010,
       .kind = "optional int64"},
      {.message = "StkData", .field = "HangYe", .number = 1014, .kind = "optional string"},
      {.message = "StkData", .field = "XiaoShuWei", .number = 1102, .kind = "optional int64"},
      {.message = "StkData",
       .field = "DDXDDXBiaoZhunCha10BiZhi",
       .number = 137,
       .kind = "optional int64"},
      {.message = "StkData", .field = "MACD1dayDIFF", .number = 305, .kind = "optional int64"},
      {.message = "StkData", .field = "KDJ1dayK", .number = 296, .kind = "optional int64"},
      {.message = "StkData", .field = "WR1dayWR2", .number = 328, .kind = "optional int64"},
      {.message = "StkData", .field = "DDZJinRi", .number = 336, .kind = "optional int64"},
      {.message = "StkData", .field = "JJShangShiRiQi", .number = 1218, .kind = "optional string"},
      {.message = "StkData", .field = "DangNianZhangFu", .number = 1303, .kind = "optional int64"},
      {.message = "MonthTrends",
       .field = "HangQing",
       .number = 2,
       .kind = "repeated message",
       .type = "LiShiHangQing"},
      {.message = "TopicInvestInfo", .field = "MingCheng", .number = 2, .kind = "required string"},
      {.message = "LiShiHangQing", .field = "ZhangFu", .number = 2, .kind = "required int64"},
      {.message = "JPBShuChu",
       .field = "LeiXing",
       .number = 1,
       .kind = "required enum",
       .type = "JPBLeiXing"},
      {.message = "PaiMing", .field = "MingCi", .number = 4, .kind = "optional int64"},
      {.message = "ZhiBiaoShuChu", .field = "ToTalCount", .number = 5, .kind = "optional int64"},
      {.message = "ZhiBiaoShuChu.ZBShuJu",
       .field = "JieGuo",
       .number = 2,
       .kind = "repeated int64"},
      {.message = "ZhiBiaoShuChu.ZBShuXing",
       .field = "LeiXing",
       .number = 3,
       .kind = "required enum",
       .type = "ZhiBiaoShuChu.ZBShuXing.SXLeiXing"},
      {.message = "ZhiBiaoShuChu.ZBHuiTu",
       .field = "LeiXing",
       .number = 1,
       .kind = "required enum",
       .type = "ZhiBiaoShuChu.ZBHuiTu.HTLeiXing"},
      {.message = "ZhiBiaoShuChu.ZBHuiTu",
       .field = "ShuChuLeiXing",
       .number = 6,
       .kind = "required enum",
       .type = "ZhiBiaoShuChu.ZBShuXing.SXLeiXing"},
      {.message = "ZhiBiaoShuChu.ZBHuiTu",
       .field = "WenBen",
       .number = 9,
       .kind = "repeated string"},
      {.message = "ZhiBiaoShuXingShuChu",
       .field = "ShuChu",
       .number = 1,
       .kind = "repeated message",
       .type = "ZhiBiaoShuChu.ZBShuXing"},
      {.message = "ZhiBiaoHuiTuShuChu",
       .field = "ShuChu",
       .number = 1,
       .kind = "repeated message",
       .type = "ZhiBiaoShuChu.ZBHuiTu"},
      {.message = "ZhiBiao",
       .field = "LeiXing",
       .number = 8,
       .kind = "optional enum",
       .type = "ZhiBiao.ZBLeiXing"},
      {.message = "ZhiBiao",
       .field = "WenBenLeiXing",
       .number = 9,
       .kind = "optional enum",
       .type = "ZhiBiao.ZBWenBenLeiXing"},
      {.message = "ZhiBiao", .field = "ChangYong", .number = 14, .kind = "optional bool"},
      {.message = "ZhiBiao", .field = "EWaiShuJu", .number = 16, .kind = "repeated int64"},
      {.message = "ZhiBiao.ZBShuChu",
       .field = "LeiXing",
       .number = 2,
       .kind = "required enum",
       .type = "ZhiBiaoShuChu.ZBShuXing.SXLeiXing"},
      {.message = "ZBXuanGu",
       .field = "ShuJu",
       .number = 2,
       .kind = "repeated message",
       .type = "ZBXuanGuShuJu"},
      {.message = "ZBXuanGuShuJu",
       .field = "ShiJianLeiXing",
       .number = 3,
       .kind = "optional int64"},
  };
  schema_contract::expectFieldFacts(facts);
}

// The quote record's numbers come in ranges, 551-554 are declared before 511, and only the
// listed numbers carry strings.
TEST(QuoteSchemaDescriptor, StkDataNumbersStringsAndDeclarationOrder) {
  const Descriptor* d = zuzavu::StkData::descriptor();
  ASSERT_EQ(d->field_count(), 413);

  const std::vector<std::pair<int, int>> ranges = {
      {1, 70},    {77, 99},     {101, 138},   {140, 144},   {200, 328},  {330, 336}, {400, 403},
      {410, 410}, {501, 502},   {511, 512},   {551, 554},   {601, 651},  {700, 711}, {801, 801},
      {901, 901}, {1001, 1034}, {1100, 1102}, {1202, 1224}, {1301, 1303}};
  std::set<int> expected;
  for (const auto& r : ranges)
    for (int n = r.first; n <= r.second; ++n) expected.insert(n);
  std::set<int> numbers;
  std::vector<int> declared;
  std::set<int> strings;
  for (int i = 0; i < d->field_count(); ++i) {
    const FieldDescriptor* fd = d->field(i);
    numbers.insert(fd->number());
    declared.push_back(fd->number());
    if (fd->type() == FieldDescriptor::TYPE_STRING) strings.insert(fd->number());
    EXPECT_EQ(fd->is_required(), fd->number() == 1) << fd->name();
    EXPECT_FALSE(fd->is_repeated()) << fd->name();
  }
  EXPECT_EQ(numbers, expected);
  EXPECT_EQ(strings, (std::set<int>{1, 2, 3, 85, 86, 402, 410, 601, 602, 603, 1014, 1202, 1203,
                                    1204, 1218}));

  auto at = std::find(declared.begin(), declared.end(), 501);
  ASSERT_NE(at, declared.end());
  EXPECT_EQ(std::vector<int>(at, at + 9),
            (std::vector<int>{501, 502, 551, 552, 553, 554, 511, 512, 601}));
  std::vector<int> rest(declared);
  rest.erase(std::find(rest.begin(), rest.end(), 551),
             std::find(rest.begin(), rest.end(), 554) + 1);
  EXPECT_TRUE(std::is_sorted(rest.begin(), rest.end()))
      << "declaration order is number order elsewhere";
}

TEST(QuoteSchemaDescriptor, TheTwoTradingPeriodTypesAreDistinctWithTheSameFields) {
  const Descriptor* nested = zuzavu::QuoteMinSingle_JiaoYiShiJianDuanJieGou::descriptor();
  const Descriptor* top = schemaMessage("zuzavu.JiaoYiShiJianDuanJieGou");
  ASSERT_NE(top, nullptr);
  EXPECT_NE(nested, top);
  EXPECT_EQ(nested->containing_type(), zuzavu::QuoteMinSingle::descriptor());
  EXPECT_EQ(top->file()->name(), "zuzavu.gupiaolianxu.proto");
  ASSERT_EQ(nested->field_count(), 4);
  ASSERT_EQ(top->field_count(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(nested->field(i)->name(), top->field(i)->name());
    EXPECT_EQ(nested->field(i)->number(), top->field(i)->number());
    EXPECT_EQ(nested->field(i)->type(), FieldDescriptor::TYPE_INT64);
    EXPECT_EQ(top->field(i)->type(), FieldDescriptor::TYPE_INT64);
    EXPECT_FALSE(nested->field(i)->is_required());
  }
}

TEST(QuoteSchemaDescriptor, NestedMessagesGetUnderscoreJoinedClasses) {
  EXPECT_EQ(zuzavu::TongJiApp_LingZhangGuShuJu::descriptor()->full_name(),
            "zuzavu.TongJiApp.LingZhangGuShuJu");
  EXPECT_EQ(zuzavu::QuanMaiMaiPan_MaiMaiBiao::descriptor()->full_name(),
            "zuzavu.QuanMaiMaiPan.MaiMaiBiao");
  EXPECT_EQ(zuzavu::WeiTuoDuiLie_WeiTuo::descriptor()->full_name(), "zuzavu.WeiTuoDuiLie.WeiTuo");
  EXPECT_EQ(zuzavu::HKDynaInfo_HKBroker::descriptor()->full_name(), "zuzavu.HKDynaInfo.HKBroker");
  EXPECT_EQ(zuzavu::ZhiBiaoShuChu_ZBHuiTu_HTShuJu::descriptor()->full_name(),
            "zuzavu.ZhiBiaoShuChu.ZBHuiTu.HTShuJu");
  EXPECT_EQ(zuzavu::ZhiBiao_ZBCanShu::descriptor()->full_name(), "zuzavu.ZhiBiao.ZBCanShu");
  EXPECT_EQ(zuzavu::ZhiBiaoShuChu_ZBShuXing_SXLeiXing_descriptor()->full_name(),
            "zuzavu.ZhiBiaoShuChu.ZBShuXing.SXLeiXing");
}

struct EnumFacts {
  const char* fullName;
  std::vector<std::pair<int, std::string>> values;  // declaration order
};

TEST(QuoteSchemaDescriptor, EnumerationsHaveTheirValues) {
  static const std::vector<EnumFacts> facts = {
      {.fullName = "zuzavu.JPBLeiXing",
       .values = {{0, "TYPE_OBJ"},
                  {1, "TYPE_INDI"},
                  {2, "TYPE_TOPIC"},
                  {3, "TYPE_LHB"},
                  {4, "TYPE_BLKOBJ"},
                  {5, "TYPE_TOPICANALY"},
                  {6, "TYPE_OBJPHONE"},
                  {7, "TYPE_OBJATFUND"},
                  {8, "TYPE_OBJATBLOCK"},
                  {9, "TYPE_HKBROKER"}}},
      {.fullName = "zuzavu.ZhiBiaoShuChu.ZBShuXing.SXLeiXing",
       .values = {{0, "TYPE_TEMP_EXPRESION"},
                  {1, "TYPE_CURV_LINE"},
                  {2, "TYPE_STICK_LINE"},
                  {3, "TYPE_COLORSTICK_LINE"},
                  {4, "TYPE_VOLSTICK_LINE"},
                  {5, "TYPE_LINESTICK_LINE"},
                  {6, "TYPE_CROSS_DOT"},
                  {7, "TYPE_CIRCLE_DOT"},
                  {8, "TYPE_POINT_DOT"},
                  {9, "TYPE_STICK3D_LINE"},
                  {10, "TYPE_COLOR3D_LINE"},
                  {11, "TYPE_DOT_DOT"},
                  {12, "TYPE_DASH_DOT"},
                  {13, "TYPE_PERCENT_BAR"},
                  {100, "TYPE_ENTER_LONG"},
                  {101, "TYPE_EXIT_LONG"},
                  {102, "TYPE_ENTER_SHORT"},
                  {103, "TYPE_EXIT_SHORT"}}},
      {.fullName = "zuzavu.ZhiBiaoShuChu.ZBHuiTu.HTLeiXing",
       .values = {{0, "TYPE_NOLINE"},
                  {1, "TYPE_POLYLINE"},
                  {2, "TYPE_LINE"},
                  {3, "TYPE_STICKLINE"},
                  {4, "TYPE_TEXT"},
                  {5, "TYPE_ICON"},
                  {6, "TYPE_TIP_TEXT"},
                  {7, "TYPE_BACK_GRD"},
                  {8, "TYPE_BACK_GRDLAST"},
                  {9, "TYPE_DRAWBMP"},
                  {10, "TYPE_VERTLINE"},
                  {11, "TYPE_TEXTABS"},
                  {12, "TYPE_TEXTREL"},
                  {13, "TYPE_RECTABS"},
                  {14, "TYPE_RECTREL"},
                  {15, "TYPE_FLAGTEXT"},
                  {16, "TYPE_MOVETEXT"},
                  {17, "TYPE_HORILINE"}}},
      {.fullName = "zuzavu.ZhiBiao.ZBLeiXing",
       .values = {{0, "TYPE_EXPLORER"},
                  {1, "TYPE_SYSTEST"},
                  {2, "TYPE_MAIN_PICT"},
                  {3, "TYPE_MAIN_ADD"},
                  {4, "TYPE_SUB_PICT"},
                  {5, "TYPE_PAINT_IT"},
                  {6, "TYPE_TEMP_INDI"},
                  {7, "TYPE_TECHNIQUE"},
                  {8, "TYPE_UNKNOWN"}}},
      {.fullName = "zuzavu.ZhiBiao.ZBWenBenLeiXing",
       .values = {{0, "TEXTTYPE_FORMULA"}, {1, "TEXTTYPE_LUA"}, {2, "TEXTTYPE_UNKNOWN"}}},
  };
  for (const EnumFacts& e : facts) {
    SCOPED_TRACE(e.fullName);
    const EnumDescriptor* d = DescriptorPool::generated_pool()->FindEnumTypeByName(e.fullName);
    ASSERT_NE(d, nullptr);
    std::vector<std::pair<int, std::string>> values;
    for (int i = 0; i < d->value_count(); ++i)
      values.emplace_back(d->value(i)->number(), d->value(i)->name());
    EXPECT_EQ(values, e.values);
  }
}

TEST(QuoteSchemaDescriptor, TheEmptyIndicatorFileDeclaresNothingAndIsImported) {
  const FileDescriptor* empty = schemaFile("zuzavu.zhibiaojisuan.proto");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->message_type_count(), 0);
  EXPECT_EQ(empty->enum_type_count(), 0);
  EXPECT_EQ(empty->dependency_count(), 0);
  const FileDescriptor* zhibiao = schemaFile("zuzavu.zhibiao.proto");
  ASSERT_NE(zhibiao, nullptr);
  ASSERT_EQ(zhibiao->dependency_count(), 1);
  EXPECT_EQ(zhibiao->dependency(0), empty);
}

// The inner envelope carries each answer of this schema in a repeated field named after its type,
// and EnumID names the same number.
TEST(QuoteSchemaDescriptor, InnerEnvelopeCarriesTheQuoteAnswers) {
  static const std::vector<std::pair<int, std::string>> answers = {
      {20, "QuoteDynaSingle"},
      {21, "QuoteKlineSingle"},
      {22, "QuoteTickSingle"},
      {23, "QuoteMinSingle"},
      {25, "ZhiBiaoShuChu"},
      {26, "ZhiBiao"},
      {27, "StkData"},
      {28, "PaiXu"},
      {29, "JianPanBaoShuChu"},
      {73, "TongJiApp"},
      {76, "QuoteBOrderSingle"},
      {77, "DXSpirit"},
      {113, "DXSpiritStat"},
      {115, "PaiMing"},
      {170, "QuoteDividSingle"},
      {188, "NewStockInfo"},
      {215, "HistoryTrends"},
      {218, "QuoteDynaMinSingle"},
      {219, "QuoteReportSingle"},
      {220, "QuoteQueueSingle"},
      {221, "QuoteHistoryMinSingle"},
      {265, "QuoteFundFlowSingle"},
      {266, "MonthTrends"},
      {269, "QuoteQueueMinSingle"},
      {302, "QuoteBOrderMinSingle"},
      {312, "QuoteHkQueueSingle"},
      {313, "ZBXuanGu"},
      {318, "SecurityInfo"},
      {319, "MarketTradeDate"},
  };
  const Descriptor* msg = schemaMessage("zuzavu.MSG");
  ASSERT_NE(msg, nullptr);
  const EnumDescriptor* ids = DescriptorPool::generated_pool()->FindEnumTypeByName("zuzavu.EnumID");
  ASSERT_NE(ids, nullptr);
  for (const auto& a : answers) {
    SCOPED_TRACE(a.second);
    const FieldDescriptor* fd = msg->FindFieldByNumber(a.first);
    ASSERT_NE(fd, nullptr);
    EXPECT_EQ(fd->name(), "RepData" + a.second);
    EXPECT_TRUE(fd->is_repeated());
    ASSERT_NE(fd->message_type(), nullptr);
    EXPECT_EQ(fd->message_type()->full_name(), "zuzavu." + a.second);
    const google::protobuf::EnumValueDescriptor* id = ids->FindValueByName("ID" + a.second);
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->number(), a.first);
  }

  // The imports keep the order in which the envelope registers them.
  static const std::vector<std::string> importOrder = {"yoxpbtable.proto",
                                                       "zuzavu.user.prop.proto",
                                                       "zuzavu.stkdata.proto",
                                                       "zuzavu.zhibiao.proto",
                                                       "zud.block.proto",
                                                       "yoxoutput.proto",
                                                       "zuzavu.jianpanbao.proto",
                                                       "yoxtoken.proto",
                                                       "zuzavu.paixu.proto",
                                                       "zudNewsInfo.proto",
                                                       "CldForecastsShuJu.proto",
                                                       "zuzavu.blockstatistics.proto",
                                                       "zuzavu.dxspirit.proto",
                                                       "CldF10ShuJu.proto",
                                                       "CldSanBanData.proto",
                                                       "CldNewsShuJu.proto",
                                                       "zuzavu.counter.proto",
                                                       "CldDanShangPinShuXing.proto",
                                                       "zuzavu.historytrends.proto",
                                                       "zuzavu.pc.selfstocksync.proto",
                                                       "zuzavu.sysmsg.proto",
                                                       "zuzavu.xuangu.proto"};
  const FileDescriptor* file = msg->file();
  int last = -1;
  for (int i = 0; i < file->dependency_count(); ++i) {
    const auto at = std::find(importOrder.begin(), importOrder.end(), file->dependency(i)->name());
    ASSERT_NE(at, importOrder.end()) << file->dependency(i)->name();
    const int pos = static_cast<int>(at - importOrder.begin());
    EXPECT_GT(pos, last) << file->dependency(i)->name() << " is out of order";
    last = pos;
  }
  for (const FileFacts& f : fileFacts()) {
    bool direct = false;
    for (int i = 0; i < file->dependency_count(); ++i)
      direct = direct || file->dependency(i)->name() == f.name;
    EXPECT_EQ(direct,
              std::find(importOrder.begin(), importOrder.end(), f.name) != importOrder.end())
        << f.name;
  }
}

}  // namespace
