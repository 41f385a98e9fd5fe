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

#include "yoxoutput.pb.h"
#include "zuzavu.blockstatistics.pb.h"
#include "zuzavu.gupiaoqiepian.pb.h"
#include "zuzavu.hkdyna.pb.h"
#include "zuzavu.stkdata.pb.h"
#include "zuzavu.zhibiao.pb.h"

namespace {

using google::protobuf::Descriptor;
using google::protobuf::DescriptorPool;
using google::protobuf::EnumDescriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::FileDescriptor;
using google::protobuf::FileDescriptorProto;

// The generated pool is filled by static initializers in the generated code linked into this
// binary. The name must match the path given to protoc exactly. An unknown or unlinked name yields
// null, so callers check the result before they dereference it.
const FileDescriptor* schemaFile(const std::string& name) {
  return DescriptorPool::generated_pool()->FindFileByName(name);
}

// Takes the package-qualified name with dots between nesting levels, such as
// zuzavu.TongJiApp.LingZhangGuShuJu, and returns null when nothing is registered under it. The
// pool owns the descriptor and keeps it for the life of the program, so callers never free it.
const Descriptor* schemaMessage(const std::string& fullName) {
  return DescriptorPool::generated_pool()->FindMessageTypeByName(fullName);
}

// Walks depth first and puts each message ahead of the types nested in it. The recursion is what
// reaches types two levels down, such as ZhiBiaoShuChu.ZBHuiTu.HTShuJu; a single loop over
// nested_type() would stop at ZBHuiTu.
void collectMessages(const Descriptor* d, std::vector<const Descriptor*>* out) {
  out->push_back(d);
  for (int i = 0; i < d->nested_type_count(); ++i) collectMessages(d->nested_type(i), out);
}

// The file must not be null, since it is dereferenced at once. For zuzavu.zhibiao.proto the result
// holds the 4 top-level messages and the 6 nested ones, 10 in all; a file without messages gives
// an empty vector.
std::vector<const Descriptor*> allMessages(const FileDescriptor* file) {
  std::vector<const Descriptor*> out;
  for (int i = 0; i < file->message_type_count(); ++i) collectMessages(file->message_type(i), &out);
  return out;
}

// enum_type_count() on a file covers only its top-level enumerations, and those declared inside a
// message hang on that message's descriptor. Both must be added: JPBLeiXing is a top-level one,
// while the 4 of zuzavu.zhibiao.proto are all nested, so the file's own count there is 0.
int enumCount(const FileDescriptor* file) {
  int n = file->enum_type_count();
  for (const Descriptor* d : allMessages(file)) n += d->enum_type_count();
  return n;
}

// FNV-1a over the serialized descriptor: catches a changed type or a renamed field of the
// same length, which the size alone would not.
uint64_t fnv1a(const std::string& bytes) {
  // The digests in fileFacts match only with this start value and the multiplier below, so
  // changing either one means recording all the digests again. Empty input returns the start
  // value.
  uint64_t h = 1469598103934665603ULL;
  // The bytes are read as unsigned char because a signed char of 0x80 or more would be
  // sign-extended and flip the upper bits of h, which would make the digest depend on the
  // platform.
  for (unsigned char c : bytes) {
    // The XOR comes before the multiplication; swapping the two steps gives another hash. The
    // product wraps modulo 2^64, which is well defined for an unsigned type.
    h ^= c;
    h *= 1099511628211ULL;
  }
  return h;
}

// CopyTo leaves out source locations and comments, so reformatting or re-commenting a schema file
// does not alter the bytes. The file's name, package, imports, declaration order and options are
// all part of them, so a change to any of these does.
std::string serializedDescriptor(const FileDescriptor* file) {
  FileDescriptorProto proto;
  file->CopyTo(&proto);
  return proto.SerializeAsString();
}

// One row of expectations for one schema file. Rows are filled by position and most members are
// plain ints, so the compiler will not notice two swapped counts. Two sums help when editing a
// row: the three label counts must add up to fields, and so must the eight type counts.
struct FileFacts {
  const char* name;
  // Compared as an ordered list, so moving an import line in the schema counts as a change even
  // though the set of imports stays the same.
  std::vector<std::string> imports;
  std::vector<std::string> topLevel;  // declaration order
  int messages;                       // nested ones included
  // Counts nested messages at any depth, so messages equals the size of topLevel plus this number.
  int nested;
  // Top-level and nested enumerations together, as enumCount adds them up.
  int enums;
  // Totals over all messages of the file, nested ones included. For yoxoutput.proto 14 required,
  // 74 optional and 29 repeated fields make up the 117.
  int fields, required, optional, repeated;
  // Only these eight field types are expected in the schema. A field of another type has no column
  // here, and the sum check in the first test would then fail.
  int int64s, int32s, floats, doubles, bools, strings, enumFields, messageFields;
  // Length of what serializedDescriptor returns. The message-free zuzavu.zhibiaojisuan.proto shows
  // how it comes about: 28 bytes for the 26-character name, 8 for the package and 20 for the
  // options with the 16-character Java package, 56 in total.
  size_t descriptorBytes;
  uint64_t descriptorDigest;
};

// The table behind the per-file tests, built once on the first call and then handed out by
// reference. A schema file missing here is skipped by each loop over the table, so a new file
// needs its own row. A digest is a plain number: the one for zuzavu.zhubi.proto has 15 hex digits
// because its leading zero is not written.
const std::vector<FileFacts>& fileFacts() {
  // To read a row, take zuzavu.hkdyna.proto: 2 messages, 1 of them nested, 0 enumerations, 9
  // fields split into 1 required, 5 optional and 3 repeated, and again into 5 int64, 2 string and
  // 2 message fields, then 306 bytes and the digest.
  static const std::vector<FileFacts> facts = {
      {"CldDanShangPinShuXing.proto",
       {},
       {"DanShangPinShuXing", "MarketTradeDate", "FutureInfo", "NewStockInfo", "SecurityInfo"},
       5,
       0,
       0,
       49,
       5,
       43,
       1,
       0,
       8,
       0,
       2,
       0,
       39,
       0,
       0,
       1102,
       0x6b0897c306dc6892ULL},
      {"yoxoutput.proto",
       {"zuzavu.gupiaoqiepian.proto", "zuzavu.gupiaolianxu.proto", "zuzavu.zhubi.proto",
        "zuzavu.hkdyna.proto"},
       {"QuoteDyna",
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
       29,
       1,
       0,
       117,
       14,
       74,
       29,
       44,
       10,
       27,
       0,
       0,
       14,
       0,
       22,
       3335,
       0x55c3dc88c7c444f9ULL},
      {"zuzavu.blockstatistics.proto",
       {},
       {"TongJiApp"},
       5,
       4,
       0,
       24,
       1,
       22,
       1,
       18,
       0,
       0,
       0,
       0,
       2,
       0,
       4,
       835,
       0x6446ba15d850c228ULL},
      {"zuzavu.dxspirit.proto",
       {},
       {"DXSpirit", "DXSpiritStat"},
       2,
       0,
       0,
       31,
       1,
       30,
       0,
       28,
       0,
       0,
       0,
       0,
       3,
       0,
       0,
       673,
       0x35c13e197d900ac3ULL},
      {"zuzavu.gupiaolianxu.proto",
       {},
       {"KXian", "FenShi", "FenShiLishi", "DynaAlib", "DynaAlibObj", "BackUpState",
        "LingxianDuokongZhibiao", "LingxianDuokongZhibiaoStatus", "JiaoYiShiJianDuanJieGou"},
       9,
       0,
       0,
       47,
       7,
       35,
       5,
       40,
       0,
       0,
       0,
       0,
       3,
       0,
       4,
       1268,
       0x12c3f60c95c8052dULL},
      {"zuzavu.gupiaoqiepian.proto",
       {},
       {"FenBiChengJiao", "GeGuDongTai", "MaiMaiPan", "KuoZhanMaiMaiPan", "QuanMaiMaiPan",
        "WeiTuoDuiLie", "Level2TongJi", "DynaMMP", "DynaMaiMaiPrice", "DynaMaiMaiZongLiang",
        "DynaFenshiStatus"},
       13,
       2,
       0,
       208,
       13,
       189,
       6,
       201,
       0,
       0,
       0,
       0,
       1,
       0,
       6,
       5483,
       0x9ead929baa9534ecULL},
      {"zuzavu.historytrends.proto",
       {"zuzavu.topicinvest.proto"},
       {"YueKXianShuJu", "YueZouShiShuJu", "HistoryTrends", "MonthTrends"},
       4,
       0,
       0,
       10,
       4,
       3,
       3,
       5,
       0,
       0,
       0,
       0,
       2,
       0,
       3,
       393,
       0x15be0ad60870cdb2ULL},
      {"zuzavu.hkdyna.proto", {}, {"HKDynaInfo"}, 2, 1, 0, 9, 1, 5, 3, 5, 0, 0, 0, 0, 2, 0, 2, 306,
       0x411df6ab52a9a8c4ULL},
      {"zuzavu.jianpanbao.proto",
       {},
       {"JPBShuJu", "JPBShuChu", "JianPanBaoShuChu"},
       3,
       0,
       1,
       8,
       4,
       2,
       2,
       0,
       0,
       0,
       0,
       0,
       5,
       1,
       2,
       482,
       0xe0a8a81528ab6418ULL},
      {"zuzavu.paixu.proto",
       {},
       {"PaiXu", "PaiMing"},
       2,
       0,
       0,
       7,
       2,
       5,
       0,
       3,
       0,
       0,
       0,
       0,
       4,
       0,
       0,
       168,
       0xd3321f2fa1ecb7b5ULL},
      {"zuzavu.stkdata.proto",
       {"zuzavu.topicinvest.proto"},
       {"StkData"},
       1,
       0,
       0,
       413,
       1,
       412,
       0,
       397,
       0,
       0,
       0,
       0,
       15,
       0,
       1,
       9851,
       0xf7dfb1dc6a7dfa09ULL},
      {"zuzavu.topicinvest.proto",
       {},
       {"LingZhangGuShuJu", "TopicInvestRank", "TopicInvest", "LiShiHangQing", "LiShiZouShi",
        "TopicInvestHistory", "TopicInvestInfo"},
       7,
       0,
       0,
       40,
       8,
       30,
       2,
       31,
       0,
       0,
       0,
       0,
       6,
       0,
       3,
       1094,
       0xba9b59eb54985efbULL},
      {"zuzavu.xuangu.proto",
       {},
       {"ZBXuanGu", "ZBXuanGuShuJu"},
       2,
       0,
       0,
       6,
       1,
       4,
       1,
       4,
       0,
       0,
       0,
       0,
       1,
       0,
       1,
       222,
       0x25be7b8daa9e7f45ULL},
      {"zuzavu.zhibiao.proto",
       {"zuzavu.zhibiaojisuan.proto"},
       {"ZhiBiaoShuChu", "ZhiBiaoShuXingShuChu", "ZhiBiaoHuiTuShuChu", "ZhiBiao"},
       10,
       6,
       4,
       64,
       38,
       15,
       11,
       36,
       0,
       0,
       0,
       2,
       12,
       6,
       8,
       2879,
       0x3ddab40ed3a39ef1ULL},
      {"zuzavu.zhibiaojisuan.proto", {}, {}, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 56,
       0x67aee15ac4c20201ULL},
      {"zuzavu.zhubi.proto", {}, {"ZhubiDangri"}, 1, 0, 0, 5, 2, 3, 0, 5, 0, 0, 0, 0, 0, 0, 0, 152,
       0xafbaf02d5054202ULL},
  };
  return facts;
}

// Compares the structure of each file with its row. These separate counts show what kind of thing
// changed, where the digest test can only tell that something did.
TEST(QuoteSchemaDescriptor, FilesHaveTheirImportsMessagesAndFieldCounts) {
  for (const FileFacts& f : fileFacts()) {
    // Adds the file name to each failure reported in this iteration, since the expectations below
    // print only the numbers.
    SCOPED_TRACE(f.name);
    const FileDescriptor* file = schemaFile(f.name);
    // ASSERT leaves the whole test function, so a missing file also ends the checks for the rows
    // after it. Going on is impossible because everything below dereferences file.
    ASSERT_NE(file, nullptr) << "not registered before main";
    EXPECT_EQ(file->package(), "zuzavu");
    // The required labels counted below exist only in proto2, and proto2 also keeps track of
    // whether an optional scalar was set. Moving a file to proto3 would change both.
    EXPECT_EQ(file->syntax(), FileDescriptor::SYNTAX_PROTO2);

    std::vector<std::string> imports;
    // dependency(i) follows the order of the import statements, so the vector comparison checks
    // count, names and order together.
    for (int i = 0; i < file->dependency_count(); ++i)
      imports.push_back(file->dependency(i)->name());
    EXPECT_EQ(imports, f.imports);
    // A public import would pass its types on to whoever imports this file, widening what those
    // files can see.
    EXPECT_EQ(file->public_dependency_count(), 0);

    std::vector<std::string> topLevel;
    for (int i = 0; i < file->message_type_count(); ++i)
      topLevel.push_back(file->message_type(i)->name());
    EXPECT_EQ(topLevel, f.topLevel);

    // From here on the counts cover nested messages too, unlike message_type_count(), which sees
    // only the top level.
    const std::vector<const Descriptor*> messages = allMessages(file);
    EXPECT_EQ(static_cast<int>(messages.size()), f.messages);
    // The nested count is derived by subtraction: for zuzavu.blockstatistics.proto 5 messages less
    // 1 top-level one leaves 4.
    EXPECT_EQ(static_cast<int>(messages.size()) - file->message_type_count(), f.nested);
    EXPECT_EQ(enumCount(file), f.enums);
    EXPECT_EQ(file->service_count(), 0);
    EXPECT_EQ(file->extension_count(), 0);

    // operator[] creates a missing entry with the value 0, so a label or type that never occurs in
    // the file compares equal to the 0 in its row without special handling.
    std::map<FieldDescriptor::Label, int> labels;
    std::map<FieldDescriptor::Type, int> types;
    int fields = 0;
    for (const Descriptor* d : messages) {
      // Setting one member of a oneof clears the others, so moving existing fields into one would
      // change how they behave although their names and numbers stay.
      EXPECT_EQ(d->oneof_decl_count(), 0) << d->full_name();
      // The file's own extension_count() misses extensions declared inside a message, hence this
      // second check on each message.
      EXPECT_EQ(d->extension_count(), 0) << d->full_name();
      for (int i = 0; i < d->field_count(); ++i) {
        const FieldDescriptor* fd = d->field(i);
        ++fields;
        ++labels[fd->label()];
        ++types[fd->type()];
        // Without an explicit default, a reader of an unset number gets 0. A default written into
        // the schema would change that value without any change in the bytes sent.
        EXPECT_FALSE(fd->has_default_value()) << fd->full_name();
        // This covers packed among others: repeated numbers in proto2 are written unpacked, one
        // tag per element, unless the option asks for packing. The check on the serialized form
        // also catches options this test does not know by name.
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
    // Adds up the expected type counts against the fields actually found. A uint32 field, for
    // instance, would raise fields without matching any of the eight columns, so the sum would
    // fall one short.
    EXPECT_EQ(f.int64s + f.int32s + f.floats + f.doubles + f.bools + f.strings + f.enumFields +
                  f.messageFields,
              fields)
        << "a field type outside the expected set";
  }
}

// Compares the complete option set of each file, so a missing Java package, a different one, or
// any further option all fail.
TEST(QuoteSchemaDescriptor, EveryFileCarriesOnlyTheJavaPackageOption) {
  google::protobuf::FileOptions expected;
  // The expected options are built through the same generated class, so that both sides go through
  // the same serializer. Messages have no operator==, which is why their bytes are compared.
  expected.set_java_package("com.zuzavu.proto");
  for (const FileFacts& f : fileFacts()) {
    const FileDescriptor* file = schemaFile(f.name);
    ASSERT_NE(file, nullptr) << f.name;
    EXPECT_EQ(file->options().SerializeAsString(), expected.SerializeAsString()) << f.name;
  }
}

// The catch-all after the structural tests: it also notices edits they do not look at, such as a
// renumbered field that has no row in FieldFactsHold.
TEST(QuoteSchemaDescriptor, SerializedDescriptorsAreUnchanged) {
  for (const FileFacts& f : fileFacts()) {
    const FileDescriptor* file = schemaFile(f.name);
    ASSERT_NE(file, nullptr) << f.name;
    const std::string bytes = serializedDescriptor(file);
    // The size is checked separately because it gives a hint that the digest cannot: a difference
    // here says that the descriptor grew or shrank, and by how much.
    EXPECT_EQ(bytes.size(), f.descriptorBytes) << f.name;
    // On a mismatch the message prints the actual digest in hex, ready to be copied into the row
    // once the schema change is intended. The size must be updated with it if it changed.
    EXPECT_EQ(fnv1a(bytes), f.descriptorDigest)
        << f.name << std::hex << " digest 0x" << fnv1a(bytes);
  }
}

// The optional count is not stored, as it follows from the others: zuzavu.DanShangPinShuXing has
// 11 fields, 1 required and 0 repeated, which leaves 10 optional.
struct MessageFacts {
  const char* fullName;
  int fields, required, repeated;
};

// Splits the per-file totals down to single messages, so that a field moved from one message to
// another in the same file is noticed although the file's sums stay equal. The table is checked in
// both directions: each row must exist in the pool, and each message of the files must have a row.
TEST(QuoteSchemaDescriptor, MessagesHaveTheirFieldCountsAndLabels) {
  // The rows of one file add up to its entry in fileFacts. For CldDanShangPinShuXing.proto the
  // fields are 11 + 2 + 7 + 20 + 9 = 49, with 5 required and 1 repeated, so a new field means
  // editing both tables.
  static const MessageFacts facts[] = {
      // CldDanShangPinShuXing.proto
      {"zuzavu.DanShangPinShuXing", 11, 1, 0},
      {"zuzavu.MarketTradeDate", 2, 1, 1},
      {"zuzavu.FutureInfo", 7, 1, 0},
      {"zuzavu.NewStockInfo", 20, 1, 0},
      {"zuzavu.SecurityInfo", 9, 1, 0},
      // yoxoutput.proto
      {"zuzavu.QuoteDyna", 8, 0, 0},
      {"zuzavu.QuoteDynaSingle", 2, 1, 0},
      {"zuzavu.QuoteDynaOutput", 1, 0, 1},
      {"zuzavu.QuoteKline", 10, 0, 0},
      {"zuzavu.QuoteKlineSingle", 2, 1, 1},
      {"zuzavu.QuoteKlineOutput", 1, 0, 1},
      {"zuzavu.QuoteTick", 10, 0, 4},
      {"zuzavu.QuoteTickSingle", 3, 1, 1},
      {"zuzavu.QuoteTickOutput", 1, 0, 1},
      {"zuzavu.QuoteMin", 9, 0, 4},
      {"zuzavu.QuoteMinSingle", 10, 1, 3},
      {"zuzavu.QuoteMinSingle.JiaoYiShiJianDuanJieGou", 4, 0, 0},
      {"zuzavu.QuoteMinOutput", 1, 0, 1},
      {"zuzavu.QuoteBOrder", 16, 0, 0},
      {"zuzavu.QuoteBOrderSingle", 2, 1, 1},
      {"zuzavu.QuoteBOrderOutput", 1, 0, 1},
      {"zuzavu.QuoteDivid", 3, 0, 0},
      {"zuzavu.QuoteDividSingle", 2, 1, 1},
      {"zuzavu.QuoteDividOutput", 1, 0, 1},
      {"zuzavu.QuoteDynaMinSingle", 3, 1, 1},
      {"zuzavu.QuoteReportSingle", 3, 1, 1},
      {"zuzavu.QuoteQueueSingle", 2, 1, 1},
      {"zuzavu.QuoteHistoryMinSingle", 3, 1, 1},
      {"zuzavu.QuoteFundFlow", 4, 0, 0},
      {"zuzavu.QuoteFundFlowSingle", 2, 1, 1},
      {"zuzavu.QuoteQueueMinSingle", 3, 1, 1},
      {"zuzavu.QuoteBOrderMin", 5, 0, 0},
      {"zuzavu.QuoteBOrderMinSingle", 3, 1, 1},
      {"zuzavu.QuoteHkQueueSingle", 2, 1, 1},
      // zuzavu.blockstatistics.proto
      {"zuzavu.TongJiApp", 13, 0, 1},
      {"zuzavu.TongJiApp.LingZhangGuShuJu", 4, 1, 0},
      {"zuzavu.TongJiApp.ZhangDiePingShuJu", 3, 0, 0},
      {"zuzavu.TongJiApp.ZhangTingDieTingShuJu", 2, 0, 0},
      {"zuzavu.TongJiApp.ZiJinLiuXiangShuJu", 2, 0, 0},
      // zuzavu.dxspirit.proto
      {"zuzavu.DXSpirit", 4, 1, 0},
      {"zuzavu.DXSpiritStat", 27, 0, 0},
      // zuzavu.gupiaolianxu.proto
      {"zuzavu.KXian", 14, 1, 0},
      {"zuzavu.FenShi", 9, 1, 0},
      {"zuzavu.FenShiLishi", 4, 0, 2},
      {"zuzavu.DynaAlib", 4, 2, 2},
      {"zuzavu.DynaAlibObj", 1, 0, 1},
      {"zuzavu.BackUpState", 5, 1, 0},
      {"zuzavu.LingxianDuokongZhibiao", 3, 1, 0},
      {"zuzavu.LingxianDuokongZhibiaoStatus", 3, 1, 0},
      {"zuzavu.JiaoYiShiJianDuanJieGou", 4, 0, 0},
      // zuzavu.gupiaoqiepian.proto
      {"zuzavu.FenBiChengJiao", 11, 2, 0},
      {"zuzavu.GeGuDongTai", 105, 2, 0},
      {"zuzavu.MaiMaiPan", 24, 2, 0},
      {"zuzavu.KuoZhanMaiMaiPan", 26, 2, 0},
      {"zuzavu.QuanMaiMaiPan", 4, 1, 2},
      {"zuzavu.QuanMaiMaiPan.MaiMaiBiao", 4, 0, 0},
      {"zuzavu.WeiTuoDuiLie", 4, 1, 2},
      {"zuzavu.WeiTuoDuiLie.WeiTuo", 4, 1, 1},
      {"zuzavu.Level2TongJi", 16, 0, 0},
      {"zuzavu.DynaMMP", 1, 0, 1},
      {"zuzavu.DynaMaiMaiPrice", 3, 0, 0},
      {"zuzavu.DynaMaiMaiZongLiang", 3, 1, 0},
      {"zuzavu.DynaFenshiStatus", 3, 1, 0},
      // zuzavu.historytrends.proto
      {"zuzavu.YueKXianShuJu", 2, 1, 0},
      {"zuzavu.YueZouShiShuJu", 4, 1, 1},
      {"zuzavu.HistoryTrends", 2, 1, 1},
      {"zuzavu.MonthTrends", 2, 1, 1},
      // zuzavu.hkdyna.proto
      {"zuzavu.HKDynaInfo", 4, 1, 2},
      {"zuzavu.HKDynaInfo.HKBroker", 5, 0, 1},
      // zuzavu.jianpanbao.proto
      {"zuzavu.JPBShuJu", 4, 2, 0},
      {"zuzavu.JPBShuChu", 2, 1, 1},
      {"zuzavu.JianPanBaoShuChu", 2, 1, 1},
      // zuzavu.paixu.proto
      {"zuzavu.PaiXu", 3, 1, 0},
      {"zuzavu.PaiMing", 4, 1, 0},
      // zuzavu.stkdata.proto
      {"zuzavu.StkData", 413, 1, 0},
      // zuzavu.topicinvest.proto
      {"zuzavu.LingZhangGuShuJu", 4, 1, 0},
      {"zuzavu.TopicInvestRank", 7, 1, 0},
      {"zuzavu.TopicInvest", 18, 1, 0},
      {"zuzavu.LiShiHangQing", 2, 2, 0},
      {"zuzavu.LiShiZouShi", 1, 0, 1},
      {"zuzavu.TopicInvestHistory", 4, 1, 0},
      {"zuzavu.TopicInvestInfo", 4, 2, 1},
      // zuzavu.xuangu.proto
      {"zuzavu.ZBXuanGu", 2, 1, 1},
      {"zuzavu.ZBXuanGuShuJu", 4, 0, 0},
      // zuzavu.zhibiao.proto
      {"zuzavu.ZhiBiaoShuChu", 5, 1, 3},
      {"zuzavu.ZhiBiaoShuChu.ZBShuJu", 2, 1, 1},
      {"zuzavu.ZhiBiaoShuChu.ZBShuXing", 12, 12, 0},
      {"zuzavu.ZhiBiaoShuChu.ZBHuiTu", 10, 8, 2},
      {"zuzavu.ZhiBiaoShuChu.ZBHuiTu.HTShuJu", 3, 3, 0},
      {"zuzavu.ZhiBiaoShuXingShuChu", 1, 0, 1},
      {"zuzavu.ZhiBiaoHuiTuShuChu", 1, 0, 1},
      {"zuzavu.ZhiBiao", 18, 1, 3},
      {"zuzavu.ZhiBiao.ZBShuChu", 7, 7, 0},
      {"zuzavu.ZhiBiao.ZBCanShu", 5, 5, 0},
      // zuzavu.zhubi.proto
      {"zuzavu.ZhubiDangri", 5, 2, 0},
  };
  // Remembers which names the table covers, for the reverse check after the loop.
  std::set<std::string> listed;
  for (const MessageFacts& m : facts) {
    SCOPED_TRACE(m.fullName);
    listed.insert(m.fullName);
    const Descriptor* d = schemaMessage(m.fullName);
    ASSERT_NE(d, nullptr);
    int required = 0, repeated = 0;
    for (int i = 0; i < d->field_count(); ++i) {
      // is_required() and is_repeated() return bool, which adds 0 or 1 to the counter.
      required += d->field(i)->is_required();
      repeated += d->field(i)->is_repeated();
    }
    EXPECT_EQ(d->field_count(), m.fields);
    EXPECT_EQ(required, m.required);
    EXPECT_EQ(repeated, m.repeated);
  }
  // The loop above cannot notice a message that was added to a schema file but not to the table,
  // so this one starts from the descriptors. It relies on each file in fileFacts being registered.
  for (const FileFacts& f : fileFacts())
    for (const Descriptor* d : allMessages(schemaFile(f.name)))
      EXPECT_EQ(listed.count(d->full_name()), 1u) << d->full_name() << " is not in the table";
}

// Expectations for a single field. The message is given by its full dotted name, the field by its
// bare name.
struct FieldFact {
  const char* message;
  const char* name;
  int number;
  FieldDescriptor::Label label;
  FieldDescriptor::Type type;
  const char* typeName;  // message or enum type, else empty
};

// Short aliases that keep each row of the table below on one or two lines.
constexpr auto REQ = FieldDescriptor::LABEL_REQUIRED;
constexpr auto OPT = FieldDescriptor::LABEL_OPTIONAL;
constexpr auto REP = FieldDescriptor::LABEL_REPEATED;
// These are the declared schema types, not the C++ types: int64 and sint64 both become a 64-bit
// integer in C++ but are encoded differently, and only the declared type tells them apart.
constexpr auto I64 = FieldDescriptor::TYPE_INT64;
constexpr auto I32 = FieldDescriptor::TYPE_INT32;
constexpr auto FLT = FieldDescriptor::TYPE_FLOAT;
constexpr auto DBL = FieldDescriptor::TYPE_DOUBLE;
constexpr auto STR = FieldDescriptor::TYPE_STRING;
constexpr auto BOOL = FieldDescriptor::TYPE_BOOL;
constexpr auto MSG = FieldDescriptor::TYPE_MESSAGE;
constexpr auto ENM = FieldDescriptor::TYPE_ENUM;

// Facts that readers of the schema rely on and that an edit could easily get wrong: the
// names the screens read, spellings that look like slips, numbers out of the usual order,
// the two distinct trading-period types and the enumeration-typed fields.
TEST(QuoteSchemaDescriptor, FieldFactsHold) {
  // A selection, not the full list of fields. Several rows work as pairs: TradeUnit has number 6
  // in both FutureInfo and SecurityInfo but is a double in one and an int32 in the other, and Data
  // is optional in QuoteDynaSingle but repeated in QuoteKlineSingle.
  static const FieldFact facts[] = {
      {"zuzavu.DanShangPinShuXing", "obj", 1, REQ, STR, ""},
      {"zuzavu.DanShangPinShuXing", "jiaoYiShiJianLeiXin", 6, OPT, I32, ""},
      {"zuzavu.MarketTradeDate", "TradeDate", 2, REP, STR, ""},
      {"zuzavu.FutureInfo", "TradeUnit", 6, OPT, DBL, ""},
      {"zuzavu.SecurityInfo", "TradeUnit", 6, OPT, I32, ""},
      {"zuzavu.NewStockInfo", "IncreaseTotal", 20, OPT, STR, ""},
      {"zuzavu.QuoteDynaSingle", "Data", 2, OPT, MSG, "zuzavu.GeGuDongTai"},
      {"zuzavu.QuoteKlineSingle", "Data", 2, REP, MSG, "zuzavu.KXian"},
      {"zuzavu.QuoteTickSingle", "QingPan", 3, OPT, I64, ""},
      {"zuzavu.QuoteMinSingle", "JiaoYiShiJianDuan", 6, REP, MSG,
       "zuzavu.QuoteMinSingle.JiaoYiShiJianDuanJieGou"},
      {"zuzavu.QuoteMinSingle", "LiShiFenShi", 10, REP, MSG, "zuzavu.FenShiLishi"},
      {"zuzavu.FenShiLishi", "JiaoYiShiJianDuan", 4, REP, MSG, "zuzavu.JiaoYiShiJianDuanJieGou"},
      {"zuzavu.QuoteHistoryMinSingle", "ZuoShou", 3, OPT, I64, ""},
      {"zuzavu.QuoteReportSingle", "Data", 2, REP, MSG, "zuzavu.ZhubiDangri"},
      {"zuzavu.QuoteQueueMinSingle", "Data", 2, REP, MSG, "zuzavu.WeiTuoDuiLie"},
      {"zuzavu.QuoteHkQueueSingle", "Data", 2, REP, MSG, "zuzavu.HKDynaInfo"},
      {"zuzavu.QuoteKline", "High", 2, OPT, FLT, ""},
      {"zuzavu.QuoteKline", "Open", 3, OPT, FLT, ""},
      {"zuzavu.KXian", "KaiPanJia", 2, OPT, I64, ""},
      {"zuzavu.KXian", "ZuiGaoJia", 3, OPT, I64, ""},
      {"zuzavu.QuoteTick", "Outter", 10, OPT, I32, ""},
      {"zuzavu.QuoteTick", "BuyPrice", 6, REP, FLT, ""},
      {"zuzavu.QuoteDyna", "Time", 1, OPT, I32, ""},
      {"zuzavu.QuoteBOrder", "DaDanJingLiuRuJinE", 16, OPT, I64, ""},
      {"zuzavu.QuoteDividOutput", "Results", 1, REP, MSG, "zuzavu.QuoteDividSingle"},
      {"zuzavu.LingxianDuokongZhibiaoStatus", "IndexStatuc", 2, OPT, I64, ""},
      {"zuzavu.LingxianDuokongZhibiaoStatus", "DataStatus", 3, OPT, MSG,
       "zuzavu.LingxianDuokongZhibiao"},
      {"zuzavu.DynaAlib", "ID", 2, REQ, I64, ""},
      {"zuzavu.TongJiApp", "LingZhangGu", 5, OPT, MSG, "zuzavu.TongJiApp.LingZhangGuShuJu"},
      {"zuzavu.TongJiApp", "ZiJinLiuXiang", 11, REP, MSG, "zuzavu.TongJiApp.ZiJinLiuXiangShuJu"},
      {"zuzavu.DXSpirit", "ShiJian", 1, REQ, I64, ""},
      {"zuzavu.DXSpiritStat", "Obj", 1, OPT, STR, ""},
      {"zuzavu.DXSpiritStat", "YdmcPTotal", 14, OPT, I64, ""},
      {"zuzavu.DXSpiritStat", "McxdTotal", 27, OPT, I64, ""},
      {"zuzavu.FenBiChengJiao", "DanCiChengJiaoDanBiShu", 11, OPT, I64, ""},
      {"zuzavu.GeGuDongTai", "ShiJian", 2, REQ, I64, ""},
      {"zuzavu.GeGuDongTai", "WeiTuoMaiRuLiang1", 33, OPT, I64, ""},
      {"zuzavu.GeGuDongTai", "KuoZhanMaiRuLiang1", 63, OPT, I64, ""},
      {"zuzavu.GeGuDongTai", "PanKouBianHuaMaiChu10", 105, OPT, I64, ""},
      {"zuzavu.QuanMaiMaiPan", "ShiJian", 2, OPT, I64, ""},
      {"zuzavu.QuanMaiMaiPan", "WeiMaiChuPan", 4, REP, MSG, "zuzavu.QuanMaiMaiPan.MaiMaiBiao"},
      {"zuzavu.WeiTuoDuiLie", "Obj", 1, OPT, STR, ""},
      {"zuzavu.WeiTuoDuiLie", "MaiRuDuiLie", 3, REP, MSG, "zuzavu.WeiTuoDuiLie.WeiTuo"},
      {"zuzavu.WeiTuoDuiLie.WeiTuo", "Jia", 1, REQ, I64, ""},
      {"zuzavu.WeiTuoDuiLie.WeiTuo", "Liang", 3, REP, I64, ""},
      {"zuzavu.DynaFenshiStatus", "DataStatus", 3, OPT, MSG, "zuzavu.GeGuDongTai"},
      {"zuzavu.HKDynaInfo.HKBroker", "LeiXing", 2, OPT, STR, ""},
      {"zuzavu.HKDynaInfo.HKBroker", "DuiLieShuJu", 5, REP, I64, ""},
      {"zuzavu.ZhubiDangri", "ZhubiId", 5, OPT, I64, ""},
      {"zuzavu.StkData", "Obj", 1, REQ, STR, ""},
      {"zuzavu.StkData", "ZhongWenJianCheng", 3, OPT, STR, ""},
      {"zuzavu.StkData", "ZuoShou", 8, OPT, I64, ""},
      {"zuzavu.StkData", "LeiXing", 400, OPT, I64, ""},
      {"zuzavu.StkData", "ChengJiaoLiangDanWei", 403, OPT, I64, ""},
      {"zuzavu.StkData", "LiuTongAGu", 638, OPT, I64, ""},
      {"zuzavu.StkData", "LingZhangGu", 901, OPT, MSG, "zuzavu.LingZhangGuShuJu"},
      {"zuzavu.StkData", "RongZiRongQuanBiaoJi", 1010, OPT, I64, ""},
      {"zuzavu.StkData", "HangYe", 1014, OPT, STR, ""},
      {"zuzavu.StkData", "XiaoShuWei", 1102, OPT, I64, ""},
      {"zuzavu.StkData", "DDXDDXBiaoZhunCha10BiZhi", 137, OPT, I64, ""},
      {"zuzavu.StkData", "MACD1dayDIFF", 305, OPT, I64, ""},
      {"zuzavu.StkData", "KDJ1dayK", 296, OPT, I64, ""},
      {"zuzavu.StkData", "WR1dayWR2", 328, OPT, I64, ""},
      {"zuzavu.StkData", "DDZJinRi", 336, OPT, I64, ""},
      {"zuzavu.StkData", "JJShangShiRiQi", 1218, OPT, STR, ""},
      {"zuzavu.StkData", "DangNianZhangFu", 1303, OPT, I64, ""},
      {"zuzavu.MonthTrends", "HangQing", 2, REP, MSG, "zuzavu.LiShiHangQing"},
      {"zuzavu.TopicInvestInfo", "MingCheng", 2, REQ, STR, ""},
      {"zuzavu.LiShiHangQing", "ZhangFu", 2, REQ, I64, ""},
      {"zuzavu.JPBShuChu", "LeiXing", 1, REQ, ENM, "zuzavu.JPBLeiXing"},
      {"zuzavu.PaiMing", "MingCi", 4, OPT, I64, ""},
      {"zuzavu.ZhiBiaoShuChu", "ToTalCount", 5, OPT, I64, ""},
      {"zuzavu.ZhiBiaoShuChu.ZBShuJu", "JieGuo", 2, REP, I64, ""},
      {"zuzavu.ZhiBiaoShuChu.ZBShuXing", "LeiXing", 3, REQ, ENM,
       "zuzavu.ZhiBiaoShuChu.ZBShuXing.SXLeiXing"},
      {"zuzavu.ZhiBiaoShuChu.ZBHuiTu", "LeiXing", 1, REQ, ENM,
       "zuzavu.ZhiBiaoShuChu.ZBHuiTu.HTLeiXing"},
      {"zuzavu.ZhiBiaoShuChu.ZBHuiTu", "ShuChuLeiXing", 6, REQ, ENM,
       "zuzavu.ZhiBiaoShuChu.ZBShuXing.SXLeiXing"},
      {"zuzavu.ZhiBiaoShuChu.ZBHuiTu", "WenBen", 9, REP, STR, ""},
      {"zuzavu.ZhiBiaoShuXingShuChu", "ShuChu", 1, REP, MSG, "zuzavu.ZhiBiaoShuChu.ZBShuXing"},
      {"zuzavu.ZhiBiaoHuiTuShuChu", "ShuChu", 1, REP, MSG, "zuzavu.ZhiBiaoShuChu.ZBHuiTu"},
      {"zuzavu.ZhiBiao", "LeiXing", 8, OPT, ENM, "zuzavu.ZhiBiao.ZBLeiXing"},
      {"zuzavu.ZhiBiao", "WenBenLeiXing", 9, OPT, ENM, "zuzavu.ZhiBiao.ZBWenBenLeiXing"},
      {"zuzavu.ZhiBiao", "ChangYong", 14, OPT, BOOL, ""},
      {"zuzavu.ZhiBiao", "EWaiShuJu", 16, REP, I64, ""},
      {"zuzavu.ZhiBiao.ZBShuChu", "LeiXing", 2, REQ, ENM,
       "zuzavu.ZhiBiaoShuChu.ZBShuXing.SXLeiXing"},
      {"zuzavu.ZBXuanGu", "ShuJu", 2, REP, MSG, "zuzavu.ZBXuanGuShuJu"},
      {"zuzavu.ZBXuanGuShuJu", "ShiJianLeiXing", 3, OPT, I64, ""},
  };
  for (const FieldFact& f : facts) {
    SCOPED_TRACE(std::string(f.message) + "." + f.name);
    const Descriptor* d = schemaMessage(f.message);
    ASSERT_NE(d, nullptr);
    // The lookup is exact and case-sensitive, so it doubles as the check of the spelling: obj in
    // DanShangPinShuXing would not be found as Obj, the form used in StkData.
    const FieldDescriptor* fd = d->FindFieldByName(f.name);
    ASSERT_NE(fd, nullptr);
    EXPECT_EQ(fd->number(), f.number);
    EXPECT_EQ(fd->label(), f.label);
    EXPECT_EQ(fd->type(), f.type);
    std::string typeName;
    // message_type() and enum_type() return null for a field of another kind, so a scalar field
    // takes neither branch, and a message or enumeration field yields its full dotted name.
    // Comparing that name tells apart types that share a short one.
    if (fd->message_type())
      typeName = fd->message_type()->full_name();
    else if (fd->enum_type())
      typeName = fd->enum_type()->full_name();
    EXPECT_EQ(typeName, f.typeName);
  }
}

// The quote record's numbers come in ranges, 551-554 are declared before 511, and only the
// listed numbers carry strings.
TEST(QuoteSchemaDescriptor, StkDataNumbersStringsAndDeclarationOrder) {
  // Goes through the generated class instead of a lookup by name, so no null check is needed.
  const Descriptor* d = zuzavu::StkData::descriptor();
  // The position arithmetic on the declared numbers further down counts on a list of this length.
  ASSERT_EQ(d->field_count(), 413);

  // Both ends are inclusive, and a pair such as {410, 410} stands for one number. The sizes add up
  // to the 413 fields: 70 + 23 + 38 + 5 + 129 and so on, so adding a field means extending a range
  // and raising the count.
  const std::vector<std::pair<int, int>> ranges = {
      {1, 70},    {77, 99},     {101, 138},   {140, 144},   {200, 328},  {330, 336}, {400, 403},
      {410, 410}, {501, 502},   {511, 512},   {551, 554},   {601, 651},  {700, 711}, {801, 801},
      {901, 901}, {1001, 1034}, {1100, 1102}, {1202, 1224}, {1301, 1303}};
  std::set<int> expected;
  for (const auto& r : ranges)
    for (int n = r.first; n <= r.second; ++n) expected.insert(n);
  // The sets lose the order of declaration, which is why declared is kept next to them as a
  // vector.
  std::set<int> numbers;
  std::vector<int> declared;
  std::set<int> strings;
  for (int i = 0; i < d->field_count(); ++i) {
    // field(i) runs in the order of declaration in the schema file, not by number; the order
    // checks below depend on this.
    const FieldDescriptor* fd = d->field(i);
    numbers.insert(fd->number());
    declared.push_back(fd->number());
    if (fd->type() == FieldDescriptor::TYPE_STRING) strings.insert(fd->number());
    // Number 1 is the only required field, and the comparison works both ways: it fails if 1 stops
    // being required and if any other field becomes so.
    EXPECT_EQ(fd->is_required(), fd->number() == 1) << fd->name();
    EXPECT_FALSE(fd->is_repeated()) << fd->name();
  }
  // Equality of the sets reports both a number that vanished and one that was added.
  EXPECT_EQ(numbers, expected);
  // These 15 numbers match the string count in the StkData row of fileFacts; turning one of them
  // into an int64, or the reverse, must be reflected in both places.
  EXPECT_EQ(strings, (std::set<int>{1, 2, 3, 85, 86, 402, 410, 601, 602, 603, 1014, 1202, 1203,
                                    1204, 1218}));

  // Finds where the out-of-order stretch begins. In the expected order 277 fields precede 501, so
  // the nine elements read from there end well before the 413th.
  auto at = std::find(declared.begin(), declared.end(), 501);
  ASSERT_NE(at, declared.end());
  EXPECT_EQ(std::vector<int>(at, at + 9),
            (std::vector<int>{501, 502, 551, 552, 553, 554, 511, 512, 601}));
  // Works on a copy, because the range 551 to 554 has to be cut out before the remaining numbers
  // can be tested for order.
  std::vector<int> rest(declared);
  // Erases the block from 551 up to and including 554; the + 1 is needed because the end of an
  // erased range is exclusive. This counts on the four being adjacent and in that order, as the
  // comparison above expects. What remains there reads 501, 502, 511, 512, 601, which is
  // ascending.
  rest.erase(std::find(rest.begin(), rest.end(), 551),
             std::find(rest.begin(), rest.end(), 554) + 1);
  EXPECT_TRUE(std::is_sorted(rest.begin(), rest.end()))
      << "declaration order is number order elsewhere";
}

// Two messages share the short name JiaoYiShiJianDuanJieGou, one nested in QuoteMinSingle and one
// at the top level. Equal fields make their encoded bytes interchangeable, yet in C++ they are
// unrelated classes and one cannot be assigned to the other.
TEST(QuoteSchemaDescriptor, TheTwoTradingPeriodTypesAreDistinctWithTheSameFields) {
  const Descriptor* nested = zuzavu::QuoteMinSingle_JiaoYiShiJianDuanJieGou::descriptor();
  const Descriptor* top = schemaMessage("zuzavu.JiaoYiShiJianDuanJieGou");
  ASSERT_NE(top, nullptr);
  // The pool holds a single descriptor per type, so comparing the pointers is enough to show that
  // these are two types.
  EXPECT_NE(nested, top);
  EXPECT_EQ(nested->containing_type(), zuzavu::QuoteMinSingle::descriptor());
  EXPECT_EQ(top->file()->name(), "zuzavu.gupiaolianxu.proto");
  // Both counts are asserted first because the loop uses fixed indexes, and field(i) must not be
  // called beyond the last field.
  ASSERT_EQ(nested->field_count(), 4);
  ASSERT_EQ(top->field_count(), 4);
  for (int i = 0; i < 4; ++i) {
    // Compares the fields at the same position, so the two types must also declare them in the
    // same order.
    EXPECT_EQ(nested->field(i)->name(), top->field(i)->name());
    EXPECT_EQ(nested->field(i)->number(), top->field(i)->number());
    EXPECT_EQ(nested->field(i)->type(), FieldDescriptor::TYPE_INT64);
    EXPECT_EQ(top->field(i)->type(), FieldDescriptor::TYPE_INT64);
    // A required field on one side only would break the exchange: a message written without it
    // would be rejected when parsed as the other type.
    EXPECT_FALSE(nested->field(i)->is_required());
  }
}

// Half of this test happens at compile time: if a nested message is renamed or moved, its class
// name changes and this file no longer builds. At run time it confirms that the C++ name with
// underscores and the pool name with dots mean the same type.
TEST(QuoteSchemaDescriptor, NestedMessagesGetUnderscoreJoinedClasses) {
  EXPECT_EQ(zuzavu::TongJiApp_LingZhangGuShuJu::descriptor()->full_name(),
            "zuzavu.TongJiApp.LingZhangGuShuJu");
  EXPECT_EQ(zuzavu::QuanMaiMaiPan_MaiMaiBiao::descriptor()->full_name(),
            "zuzavu.QuanMaiMaiPan.MaiMaiBiao");
  EXPECT_EQ(zuzavu::WeiTuoDuiLie_WeiTuo::descriptor()->full_name(), "zuzavu.WeiTuoDuiLie.WeiTuo");
  EXPECT_EQ(zuzavu::HKDynaInfo_HKBroker::descriptor()->full_name(), "zuzavu.HKDynaInfo.HKBroker");
  // With two levels of nesting each level adds its own underscore and its own dot.
  EXPECT_EQ(zuzavu::ZhiBiaoShuChu_ZBHuiTu_HTShuJu::descriptor()->full_name(),
            "zuzavu.ZhiBiaoShuChu.ZBHuiTu.HTShuJu");
  EXPECT_EQ(zuzavu::ZhiBiao_ZBCanShu::descriptor()->full_name(), "zuzavu.ZhiBiao.ZBCanShu");
  // An enumeration is no class, so its descriptor comes from a free function whose name is the
  // joined type name followed by _descriptor.
  EXPECT_EQ(zuzavu::ZhiBiaoShuChu_ZBShuXing_SXLeiXing_descriptor()->full_name(),
            "zuzavu.ZhiBiaoShuChu.ZBShuXing.SXLeiXing");
}

// Expected content of one enumeration, as pairs of number and name.
struct EnumFacts {
  const char* fullName;
  // The order matters beyond appearance: in proto2 an unset enumeration field without an explicit
  // default reads as the first declared value.
  std::vector<std::pair<int, std::string>> values;  // declaration order
};

// Checks complete lists, so an added value fails just like a removed, renamed or renumbered one.
// The five enumerations are those that fileFacts counts: one in zuzavu.jianpanbao.proto and four
// in zuzavu.zhibiao.proto.
TEST(QuoteSchemaDescriptor, EnumerationsHaveTheirValues) {
  // Gaps in the numbers belong to the contract: SXLeiXing goes from 13 straight to 100, and
  // closing the gap would alter the meaning of data already encoded.
  static const std::vector<EnumFacts> facts = {
      {"zuzavu.JPBLeiXing",
       {{0, "TYPE_OBJ"},
        {1, "TYPE_INDI"},
        {2, "TYPE_TOPIC"},
        {3, "TYPE_LHB"},
        {4, "TYPE_BLKOBJ"},
        {5, "TYPE_TOPICANALY"},
        {6, "TYPE_OBJPHONE"},
        {7, "TYPE_OBJATFUND"},
        {8, "TYPE_OBJATBLOCK"},
        {9, "TYPE_HKBROKER"}}},
      {"zuzavu.ZhiBiaoShuChu.ZBShuXing.SXLeiXing",
       {{0, "TYPE_TEMP_EXPRESION"},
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
      {"zuzavu.ZhiBiaoShuChu.ZBHuiTu.HTLeiXing",
       {{0, "TYPE_NOLINE"},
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
      {"zuzavu.ZhiBiao.ZBLeiXing",
       {{0, "TYPE_EXPLORER"},
        {1, "TYPE_SYSTEST"},
        {2, "TYPE_MAIN_PICT"},
        {3, "TYPE_MAIN_ADD"},
        {4, "TYPE_SUB_PICT"},
        {5, "TYPE_PAINT_IT"},
        {6, "TYPE_TEMP_INDI"},
        {7, "TYPE_TECHNIQUE"},
        {8, "TYPE_UNKNOWN"}}},
      {"zuzavu.ZhiBiao.ZBWenBenLeiXing",
       {{0, "TEXTTYPE_FORMULA"}, {1, "TEXTTYPE_LUA"}, {2, "TEXTTYPE_UNKNOWN"}}},
  };
  for (const EnumFacts& e : facts) {
    SCOPED_TRACE(e.fullName);
    const EnumDescriptor* d = DescriptorPool::generated_pool()->FindEnumTypeByName(e.fullName);
    ASSERT_NE(d, nullptr);
    std::vector<std::pair<int, std::string>> values;
    // Collects the values in declaration order, so one vector comparison covers count, order,
    // numbers and names.
    for (int i = 0; i < d->value_count(); ++i)
      values.emplace_back(d->value(i)->number(), d->value(i)->name());
    EXPECT_EQ(values, e.values);
  }
}

// A file without declarations still has to be registered, because zuzavu.zhibiao.proto names it as
// an import and its descriptor is linked to that of the import.
TEST(QuoteSchemaDescriptor, TheEmptyIndicatorFileDeclaresNothingAndIsImported) {
  const FileDescriptor* empty = schemaFile("zuzavu.zhibiaojisuan.proto");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->message_type_count(), 0);
  EXPECT_EQ(empty->enum_type_count(), 0);
  EXPECT_EQ(empty->dependency_count(), 0);
  const FileDescriptor* zhibiao = schemaFile("zuzavu.zhibiao.proto");
  ASSERT_NE(zhibiao, nullptr);
  // Asserted before dependency(0) is used, as that index is valid only if there is at least one
  // import.
  ASSERT_EQ(zhibiao->dependency_count(), 1);
  // Comparing pointers shows that the import resolves to the very file looked up above, not just
  // to one of the same name.
  EXPECT_EQ(zhibiao->dependency(0), empty);
}

// The inner envelope carries each answer of this schema in a repeated field named after its type,
// and EnumID names the same number.
TEST(QuoteSchemaDescriptor, InnerEnvelopeCarriesTheQuoteAnswers) {
  // Each pair is checked against two places: {20, "QuoteDynaSingle"} expects field 20 of
  // zuzavu.MSG to be called RepDataQuoteDynaSingle and the value IDQuoteDynaSingle of
  // zuzavu.EnumID to be 20. Numbers absent from the list, such as 24, are not looked at.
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
  // Found by name rather than through a generated class, so the envelope's code must be linked in
  // and registered for this lookup to succeed.
  const Descriptor* msg = schemaMessage("zuzavu.MSG");
  ASSERT_NE(msg, nullptr);
  const EnumDescriptor* ids = DescriptorPool::generated_pool()->FindEnumTypeByName("zuzavu.EnumID");
  ASSERT_NE(ids, nullptr);
  for (const auto& a : answers) {
    SCOPED_TRACE(a.second);
    // Searching by number and then comparing the name makes a renumbered field show up as a
    // missing number or as a wrong name.
    const FieldDescriptor* fd = msg->FindFieldByNumber(a.first);
    ASSERT_NE(fd, nullptr);
    EXPECT_EQ(fd->name(), "RepData" + a.second);
    EXPECT_TRUE(fd->is_repeated());
    // message_type() is null for a scalar field, so this has to hold before the full name is read.
    ASSERT_NE(fd->message_type(), nullptr);
    EXPECT_EQ(fd->message_type()->full_name(), "zuzavu." + a.second);
    // The number is stated twice in the schema, as the field number and as the enumeration value;
    // looking up the value by name shows that both still agree.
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
  // Starts below the first index, so that an import at position 0 passes the strict comparison.
  int last = -1;
  // Checks that the actual imports are a subsequence of importOrder. Going from position 0 to 2 is
  // accepted, since a listed file may be absent, but going back or naming an unlisted file fails.
  for (int i = 0; i < file->dependency_count(); ++i) {
    const auto at = std::find(importOrder.begin(), importOrder.end(), file->dependency(i)->name());
    // The position is computed from this iterator, and for an unlisted file it would be the end of
    // the list, which is no real position.
    ASSERT_NE(at, importOrder.end()) << file->dependency(i)->name();
    const int pos = static_cast<int>(at - importOrder.begin());
    EXPECT_GT(pos, last) << file->dependency(i)->name() << " is out of order";
    last = pos;
  }
  // The loop above tolerates absent imports, so this one settles it for the files of this schema:
  // a file is imported directly exactly when importOrder lists it. Files such as
  // zuzavu.gupiaoqiepian.proto are not listed and must come in only through another import, here
  // yoxoutput.proto.
  for (const FileFacts& f : fileFacts()) {
    bool direct = false;
    for (int i = 0; i < file->dependency_count(); ++i)
      direct = direct || file->dependency(i)->name() == f.name;
    // Comparing the two conditions for equality covers both mistakes, a listed file that is no
    // longer imported and an unlisted one that now is.
    EXPECT_EQ(direct,
              std::find(importOrder.begin(), importOrder.end(), f.name) != importOrder.end())
        << f.name;
  }
}

}  // namespace
