// The wire contract of the envelopes, the result table, the account messages and MSG, held
// against the compiled descriptors.

#include "schema_contract.h"

#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using schema_contract::EnumValue;
using schema_contract::Field;
using schema_contract::File;

// Compares the protobuf descriptors compiled into the program with tables written out by hand, so
// that a change to a schema has to be repeated here to pass. The tables go to the schema_contract
// helpers, which do the comparing for files, fields and enum values. MSG is treated differently
// because other schema files add fields to it: its table lists only some of its fields, and two
// further tests walk its whole descriptor and apply general rules. Each test reads the descriptors
// afresh and none depends on another having run.
const std::vector<File> kFiles = {
    {"yoxua.proto", {"UAResponse", "ChildResponse", "GroupResponse"}, {}, {}},
    {"yoxpbtable.proto", {"CInfo", "CArray", "CData", "CDataX", "Table"}, {"InfoType"}, {}},
    {"yoxtoken.proto", {"Token"}, {}, {}},
    {"zuzavu.user.prop.proto", {"UserProp", "UserPropsMessage"}, {}, {}},
    {"zuzavu.sysmsg.proto", {"XiTongXiaoXi"}, {}, {}},
    {"zud.block.proto", {"BlockObjOutput", "BlockPropOutput"}, {}, {}},
    {"zuzavu.pc.selfstocksync.proto", {"ZiXuanGuXinXi", "YongHuShuJu", "PcZiXuanGuShuJu"}, {}, {}},
    {"zuzavu.counter.proto",
     {"RepCounterRsp", "CounterRsp", "QueryCapitalRsp", "HoldItem", "QueryHoldRsp", "OrderItem",
      "QueryOrderRsp", "DealItem", "QueryDealRsp", "CounterSettleRsp", "TradeRuleRsp"},
     {},
     {}},
};

// A row gives message, field number, label, type and name, and where needed two further entries.
// The sixth is "packed" on the repeated numeric fields, which matters because proto2 does not pack
// them unless told to. Token.result leaves the sixth empty so that its "0" lands in the seventh.
// Message types are written without their package. Table and CData refer to each other through
// Data and tValues, so tables can nest inside columns to any depth the parser allows.
const std::vector<Field> kFields = {
    {"UAResponse", 1, "required", "string", "Qid"},
    {"UAResponse", 2, "required", "int32", "Err"},
    {"UAResponse", 3, "required", "uint32", "Counter"},
    {"UAResponse", 4, "optional", "bytes", "Data"},
    {"ChildResponse", 1, "required", "int32", "No"},
    {"ChildResponse", 2, "optional", "bytes", "Data"},
    {"GroupResponse", 1, "repeated", "ChildResponse", "ChildRes"},

    {"CInfo", 1, "optional", "string", "Name"},
    {"CInfo", 2, "optional", "int32", "Type"},
    {"CInfo", 3, "optional", "int32", "Ratio"},
    {"CArray", 1, "repeated", "int64", "iValues", "packed"},
    {"CArray", 2, "repeated", "float", "fValues", "packed"},
    {"CArray", 3, "repeated", "double", "dValues", "packed"},
    {"CArray", 4, "repeated", "string", "sValues"},
    {"CData", 1, "required", "int32", "Index"},
    {"CData", 2, "repeated", "int64", "iValues", "packed"},
    {"CData", 3, "repeated", "float", "fValues", "packed"},
    {"CData", 4, "repeated", "double", "dValues", "packed"},
    {"CData", 5, "repeated", "string", "sValues"},
    {"CData", 6, "repeated", "bytes", "bValues"},
    {"CData", 7, "repeated", "Table", "tValues"},
    {"CData", 8, "repeated", "CArray", "aValues"},
    {"CData", 9, "repeated", "sint64", "xValues", "packed"},
    {"CDataX", 1, "required", "int32", "Index"},
    {"CDataX", 2, "optional", "int64", "iValue"},
    {"CDataX", 3, "optional", "float", "fValue"},
    {"CDataX", 4, "optional", "double", "dValue"},
    {"CDataX", 5, "optional", "string", "sValue"},
    {"CDataX", 6, "optional", "bytes", "bValues"},
    {"CDataX", 7, "optional", "Table", "tValue"},
    {"CDataX", 8, "optional", "CArray", "aValues"},
    {"Table", 1, "optional", "int32", "Tiid"},
    {"Table", 2, "repeated", "CInfo", "Info"},
    {"Table", 3, "repeated", "CData", "Data"},
    {"Table", 4, "repeated", "CDataX", "DataX"},
    {"Table", 5, "optional", "string", "Name"},
    {"Table", 6, "optional", "string", "Memo"},

    {"Token", 1, "required", "int32", "result", "", "0"},
    {"Token", 2, "optional", "string", "token"},
    {"Token", 3, "optional", "int64", "version"},
    {"Token", 4, "optional", "int64", "create_time"},
    {"Token", 5, "optional", "int64", "refresh_time"},
    {"Token", 6, "optional", "int64", "duration"},
    {"Token", 7, "optional", "string", "appid"},
    {"Token", 8, "optional", "string", "device"},
    {"Token", 9, "optional", "string", "uid"},

    {"UserProp", 1, "required", "string", "Id"},
    {"UserProp", 2, "required", "string", "Lable"},
    {"UserProp", 3, "required", "string", "Value"},
    {"UserPropsMessage", 1, "required", "string", "Name"},
    {"UserPropsMessage", 2, "repeated", "UserProp", "Lables"},

    {"XiTongXiaoXi", 1, "optional", "string", "LeiXing"},
    {"XiTongXiaoXi", 2, "optional", "string", "ShuJu"},

    {"BlockObjOutput", 1, "repeated", "string", "obj"},
    {"BlockPropOutput", 1, "repeated", "string", "name"},

    {"ZiXuanGuXinXi", 1, "required", "string", "Obj"},
    {"YongHuShuJu", 1, "required", "string", "YongHuMingCheng"},
    {"YongHuShuJu", 2, "optional", "string", "YongHuMiMa"},
    {"PcZiXuanGuShuJu", 1, "required", "int64", "CaoZuoJieGuo"},
    {"PcZiXuanGuShuJu", 2, "optional", "uint64", "BanBen"},
    {"PcZiXuanGuShuJu", 3, "optional", "YongHuShuJu", "YongHuXinXi"},
    {"PcZiXuanGuShuJu", 4, "repeated", "ZiXuanGuXinXi", "ZiXuanGuLieBiao"},

    {"RepCounterRsp", 1, "required", "uint32", "RspNo"},
    {"RepCounterRsp", 2, "optional", "string", "RspDesc"},
    {"RepCounterRsp", 3, "optional", "uint32", "Status"},
    {"RepCounterRsp", 4, "optional", "string", "StatusDesc"},
    {"CounterRsp", 1, "required", "int64", "RspNo"},
    {"CounterRsp", 2, "optional", "string", "RspDesc"},
    {"QueryCapitalRsp", 1, "required", "int64", "RspNo"},
    {"QueryCapitalRsp", 2, "optional", "string", "RspDesc"},
    {"QueryCapitalRsp", 3, "optional", "int64", "AvailCapital"},
    {"QueryCapitalRsp", 4, "optional", "int64", "FreezeCapital"},
    {"QueryCapitalRsp", 5, "optional", "int64", "Margin"},
    {"QueryCapitalRsp", 6, "optional", "int64", "TotalValue"},
    {"QueryCapitalRsp", 7, "optional", "int64", "TotalCapital"},
    {"HoldItem", 1, "required", "string", "HoldNo"},
    {"HoldItem", 2, "optional", "string", "ProductCode"},
    {"HoldItem", 3, "optional", "string", "ProductName"},
    {"HoldItem", 4, "optional", "string", "BuyOrSell"},
    {"HoldItem", 5, "optional", "int64", "Margin"},
    {"HoldItem", 6, "optional", "int64", "PosAmount"},
    {"HoldItem", 7, "optional", "int64", "AvailAmount"},
    {"HoldItem", 8, "optional", "int64", "AvgPosPrice"},
    {"HoldItem", 9, "optional", "int64", "NewPrice"},
    {"HoldItem", 10, "optional", "int64", "Value"},
    {"HoldItem", 11, "optional", "int64", "Profit"},
    {"QueryHoldRsp", 1, "required", "int64", "RspNo"},
    {"QueryHoldRsp", 2, "optional", "string", "RspDesc"},
    {"QueryHoldRsp", 3, "optional", "int64", "AvailCapital"},
    {"QueryHoldRsp", 4, "optional", "int64", "FreezeCapital"},
    {"QueryHoldRsp", 5, "optional", "int64", "TotalMargin"},
    {"QueryHoldRsp", 6, "optional", "int64", "TotalValue"},
    {"QueryHoldRsp", 7, "optional", "int64", "TotalCapital"},
    {"QueryHoldRsp", 8, "optional", "int64", "TotalProfit"},
    {"QueryHoldRsp", 9, "repeated", "HoldItem", "HoldList"},
    {"QueryHoldRsp", 10, "optional", "string", "CapitalId"},
    {"OrderItem", 1, "required", "string", "OrderNo"},
    {"OrderItem", 2, "optional", "string", "OrderTime"},
    {"OrderItem", 3, "optional", "string", "ProductCode"},
    {"OrderItem", 4, "optional", "string", "ProductName"},
    {"OrderItem", 5, "optional", "string", "BuyOrSell"},
    {"OrderItem", 6, "optional", "string", "OpenOrClose"},
    {"OrderItem", 7, "optional", "string", "OrderType"},
    {"OrderItem", 8, "optional", "int64", "OrderAmount"},
    {"OrderItem", 9, "optional", "int64", "OrderPrice"},
    {"OrderItem", 10, "optional", "string", "Status"},
    {"QueryOrderRsp", 1, "required", "int64", "RspNo"},
    {"QueryOrderRsp", 2, "optional", "string", "RspDesc"},
    {"QueryOrderRsp", 3, "repeated", "OrderItem", "OrderList"},
    {"QueryOrderRsp", 4, "optional", "string", "CapitalId"},
    {"DealItem", 1, "required", "string", "DealNo"},
    {"DealItem", 2, "optional", "string", "DealTime"},
    {"DealItem", 3, "optional", "string", "ProductCode"},
    {"DealItem", 4, "optional", "string", "ProductName"},
    {"DealItem", 5, "optional", "string", "BuyOrSell"},
    {"DealItem", 6, "optional", "string", "OpenOrClose"},
    {"DealItem", 7, "optional", "int64", "DealAmount"},
    {"DealItem", 8, "optional", "int64", "DealPrice"},
    {"DealItem", 9, "optional", "int64", "Fee"},
    {"QueryDealRsp", 1, "required", "int64", "RspNo"},
    {"QueryDealRsp", 2, "optional", "string", "RspDesc"},
    {"QueryDealRsp", 3, "repeated", "DealItem", "DealList"},
    {"QueryDealRsp", 4, "optional", "string", "CapitalId"},
    {"CounterSettleRsp", 1, "required", "int64", "RspNo"},
    {"CounterSettleRsp", 2, "optional", "string", "RspDesc"},
    {"CounterSettleRsp", 3, "optional", "string", "SettleTime"},
    {"CounterSettleRsp", 4, "optional", "int64", "Status"},
    {"TradeRuleRsp", 1, "required", "int64", "RspNo"},
    {"TradeRuleRsp", 2, "optional", "string", "RspDesc"},
    {"TradeRuleRsp", 3, "optional", "string", "UpdateTime"},
    {"TradeRuleRsp", 4, "optional", "int64", "TradeRate"},
    {"TradeRuleRsp", 5, "optional", "int64", "MinTradeFee"},
    {"TradeRuleRsp", 6, "optional", "int64", "MaxPosAmount"},
    {"TradeRuleRsp", 7, "optional", "int64", "MaxOrderAmount"},
    {"TradeRuleRsp", 8, "optional", "string", "SettleTime"},
    {"TradeRuleRsp", 9, "optional", "int64", "StopTrade"},
    {"TradeRuleRsp", 10, "optional", "int64", "TradeRule"},
    {"TradeRuleRsp", 11, "optional", "int64", "MarginRate"},
    {"TradeRuleRsp", 12, "optional", "int64", "ForceCloseRate"},
};

// Declared in this order, which is not numeric order.
const std::vector<EnumValue> kEnumValues = {
    {"InfoType", "Type_Unknow", 0},        {"InfoType", "Type_Int", 105},
    {"InfoType", "Type_SInt", 120},        {"InfoType", "Type_Float", 102},
    {"InfoType", "Type_Double", 100},      {"InfoType", "Type_String", 115},
    {"InfoType", "Type_Binary", 98},       {"InfoType", "Type_Table", 116},
    {"InfoType", "Type_Array", 128},       {"InfoType", "Type_ArrayInt", 233},
    {"InfoType", "Type_ArraySInt", 248},   {"InfoType", "Type_ArrayFloat", 230},
    {"InfoType", "Type_ArrayDouble", 228}, {"InfoType", "Type_ArrayString", 243},
};

// The fixed fields of MSG and the answer fields of the messages above; the answer fields of
// the other schema files join MSG beside them.
const std::vector<Field> kMsgFields = {
    {"MSG", 1, "required", "int32", "Id"},
    {"MSG", 2, "optional", "string", "Obj"},
    {"MSG", 3, "optional", "Table", "Tbl"},
    {"MSG", 5, "optional", "int32", "ObjCount"},
    {"MSG", 33, "repeated", "BlockObjOutput", "RepDataBlockObjOutput"},
    {"MSG", 34, "repeated", "BlockPropOutput", "RepDataBlockPropOutput"},
    {"MSG", 44, "repeated", "Token", "RepDataToken"},
    {"MSG", 52, "repeated", "UserPropsMessage", "RepDataUserPropsMessage"},
    {"MSG", 156, "repeated", "RepCounterRsp", "RepDataRepCounterRsp"},
    {"MSG", 157, "repeated", "CounterRsp", "RepDataCounterRsp"},
    {"MSG", 158, "repeated", "QueryCapitalRsp", "RepDataQueryCapitalRsp"},
    {"MSG", 159, "repeated", "QueryHoldRsp", "RepDataQueryHoldRsp"},
    {"MSG", 160, "repeated", "QueryOrderRsp", "RepDataQueryOrderRsp"},
    {"MSG", 161, "repeated", "QueryDealRsp", "RepDataQueryDealRsp"},
    {"MSG", 162, "repeated", "CounterSettleRsp", "RepDataCounterSettleRsp"},
    {"MSG", 163, "repeated", "TradeRuleRsp", "RepDataTradeRuleRsp"},
    {"MSG", 303, "repeated", "PcZiXuanGuShuJu", "RepDataPcZiXuanGuShuJu"},
    {"MSG", 304, "repeated", "XiTongXiaoXi", "RepDataXiTongXiaoXi"},
};

// Every import that MSG.proto may have, in the order it must list them.
const std::vector<std::string> kMsgImportOrder = {
    "yoxpbtable.proto",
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
    "zuzavu.xuangu.proto",
};

// The imports that must be present: the files of kFiles except yoxua.proto. Names in
// kMsgImportOrder but not here may be absent. The order of this list has no effect, since each
// name is searched for on its own.
const std::vector<std::string> kMsgImportsOfTheseFiles = {
    "yoxpbtable.proto",    "zuzavu.user.prop.proto", "zud.block.proto",
    "yoxtoken.proto",      "zuzavu.counter.proto",   "zuzavu.pc.selfstocksync.proto",
    "zuzavu.sysmsg.proto",
};

// The pool looks messages up by full name, package included, and returns null when there is no
// such message. Tests that dereference the result therefore assert on it first.
const google::protobuf::Descriptor* msgDescriptor() {
  return schema_contract::pool()->FindMessageTypeByName("zuzavu.MSG");
}

// Runs one check per row, so a new schema file of this group needs its own row in kFiles.
TEST(AccountSchemaContract, FilesAreRegisteredWithTheirDeclarations) {
  for (const File& file : kFiles) schema_contract::expectFile(file);
}

// Takes the whole table in one call rather than row by row, since whether a message has extra
// fields can only be judged from all its rows together. MSG has no rows in kFields, because this
// table could not list the fields that come from other schema files.
TEST(AccountSchemaContract, MessagesDeclareExactlyTheirFields) {
  schema_contract::expectMessagesExactly(kFields);
}

// The array values follow from the scalar ones: each is Type_Array (128) plus the scalar's value.
// Type_ArrayInt is 128 + 105 = 233 and Type_ArrayString is 128 + 115 = 243. A new array type
// should keep to that sum if code is to go from one to the other by adding or removing 128.
TEST(AccountSchemaContract, InfoTypeValuesKeepTheirOrderAndSpelling) {
  schema_contract::expectEnumExactly("InfoType", kEnumValues);
}

// Uses the check for presence, not the exact one, so further answer fields in MSG do not fail
// here. The rules they must follow are tested separately below.
TEST(AccountSchemaContract, MsgCarriesTheFixedFieldsAndTheseAnswerFields) {
  schema_contract::expectFieldsPresent(kMsgFields);
}

// Checks what surrounds the fields of MSG: the declarations in its file, the package, the syntax,
// the file options and the imports. The imports are tested twice, once for order and once for
// presence, because neither check implies the other.
TEST(AccountSchemaContract, MsgFileHeader) {
  const google::protobuf::FileDescriptor* file =
      schema_contract::pool()->FindFileByName("MSG.proto");
  // The lookup gives null for an unregistered file, and the rest of the test dereferences the
  // pointer.
  ASSERT_NE(file, nullptr);
  // Both counts are asserted, not just expected, because message_type(0) and enum_type(0) below
  // are valid only when those entries exist. The exact 1 also keeps helper messages and further
  // enums out of this file.
  ASSERT_EQ(file->message_type_count(), 1);
  ASSERT_EQ(file->enum_type_count(), 1);
  // Comparing pointers is enough, as a pool holds one descriptor per message. It also fails if the
  // lookup by name found nothing.
  EXPECT_EQ(file->message_type(0), msgDescriptor());
  EXPECT_EQ(file->enum_type(0)->name(), "EnumID");
  EXPECT_EQ(file->package(), "zuzavu");
  // The contract depends on proto2, since required fields such as MSG.Id do not exist in proto3.
  EXPECT_EQ(file->syntax(), google::protobuf::FileDescriptor::SYNTAX_PROTO2);
  // Comparing the serialized options covers those not named here as well: java_package must have
  // this value, and setting another option, such as optimize_for, would add bytes and break the
  // equality.
  google::protobuf::FileOptions options;
  options.set_java_package("com.zuzavu.proto");
  EXPECT_EQ(file->options().SerializeAsString(), options.SerializeAsString());

  // Imports appear in their fixed order; yoxua.proto is never one of them.
  size_t next = 0;
  // Collects the names as they are met, for the presence check after the loop.
  std::vector<std::string> imports;
  for (int i = 0; i < file->dependency_count(); ++i) {
    const std::string name = file->dependency(i)->name();
    imports.push_back(name);
    // The search starts behind the previous match, so an import that comes too early or appears
    // twice is not found. With yoxpbtable.proto at index 0, next becomes 1; if zud.block.proto
    // follows at index 4, next becomes 5, and a later zuzavu.stkdata.proto at index 2 is out of
    // reach. Skipped names are fine.
    const auto at = std::find(kMsgImportOrder.begin() + next, kMsgImportOrder.end(), name);
    // Has to end the test here: with no match, at is the end of the list, and the next search
    // would start beyond it.
    ASSERT_NE(at, kMsgImportOrder.end())
        << name << " is no import of MSG.proto or comes out of order";
    next = static_cast<size_t>(at - kMsgImportOrder.begin()) + 1;
  }
  // The loop above accepts gaps, so it would pass even without these imports. EXPECT lets one run
  // report all missing names.
  for (const std::string& name : kMsgImportsOfTheseFiles)
    EXPECT_NE(std::find(imports.begin(), imports.end(), name), imports.end()) << name;
}

// Rules that hold for every answer field, whichever schema file its type comes from.
TEST(AccountSchemaContract, EveryAnswerFieldOfMsgFollowsTheNamingAndNumberingRules) {
  // Works on the descriptor alone and needs no table, so a field added to MSG by another schema
  // file is covered without a change here.
  const google::protobuf::Descriptor* msg = msgDescriptor();
  ASSERT_NE(msg, nullptr);
  // MSG stays a flat list of fields: no oneof groups, no nested types and no range reserved for
  // extensions.
  EXPECT_EQ(msg->oneof_decl_count(), 0);
  EXPECT_EQ(msg->nested_type_count(), 0);
  EXPECT_EQ(msg->extension_range_count(), 0);
  // Options take up no bytes when none is set, so a size of zero rules out all of them without
  // naming any.
  EXPECT_EQ(msg->options().ByteSizeLong(), 0u);
  const std::string prefix = "RepData";
  // Starts below the smallest legal field number, which is 1, so the first field passes the
  // comparison.
  int previous = 0;
  for (int i = 0; i < msg->field_count(); ++i) {
    const google::protobuf::FieldDescriptor* field = msg->field(i);
    SCOPED_TRACE(field->name());
    // field(i) follows the order of declaration, not of numbers, so this really tests how the
    // schema is written. It also shows a new field's place: one numbered 100 belongs between 52
    // and 156.
    EXPECT_GT(field->number(), previous) << "fields are declared in ascending order";
    previous = field->number();
    // A field's label and default value are not options, so they do not count here, while an
    // explicit packed or deprecated setting would.
    EXPECT_EQ(field->options().ByteSizeLong(), 0u);
    // The fixed fields Id, Obj, Tbl and ObjCount have numbers up to 5 and are exempt from the
    // rules below; Id, for instance, is a required int32 and carries no prefix.
    if (field->number() <= 5) continue;
    // Together with the skip above, this leaves 6 to 19 unusable: a field with such a number
    // reaches this check and fails it. The accepted range is 20 to 319, both included.
    EXPECT_GE(field->number(), 20);
    EXPECT_LE(field->number(), 319);
    EXPECT_EQ(field->label(), google::protobuf::FieldDescriptor::LABEL_REPEATED);
    // Must stop the test for other types, because message_type() is null for them and is
    // dereferenced next.
    ASSERT_EQ(field->type(), google::protobuf::FieldDescriptor::TYPE_MESSAGE);
    // The type's short name is used, without its package, so a field of type Token has to be
    // called RepDataToken.
    EXPECT_EQ(field->name(), prefix + field->message_type()->name());
    // A null containing type means that the answer type is declared at the top level of its file
    // and not inside another message.
    EXPECT_EQ(field->message_type()->containing_type(), nullptr);
  }
}

// Ties EnumID to MSG entry by entry, so adding, renaming or renumbering a field of MSG requires
// the same change at the same position in the enum.
TEST(AccountSchemaContract, EnumIdNamesEveryFieldOfMsgInFieldOrder) {
  const google::protobuf::Descriptor* msg = msgDescriptor();
  ASSERT_NE(msg, nullptr);
  // The enum is declared at file level beside MSG, so its full name has the package in front but
  // not the message.
  const google::protobuf::EnumDescriptor* ids =
      schema_contract::pool()->FindEnumTypeByName("zuzavu.EnumID");
  ASSERT_NE(ids, nullptr);
  // With equal counts, value(i) is valid for each field index, and the enum cannot have entries
  // left over that the loop would miss.
  ASSERT_EQ(ids->value_count(), msg->field_count());
  const std::string prefix = "RepData";
  for (int i = 0; i < msg->field_count(); ++i) {
    // A copy, because the prefix is cut off below and the descriptor's own name must stay as it
    // is.
    std::string name = msg->field(i)->name();
    // Strips the prefix only where it stands at the front. RepDataToken becomes Token and is
    // expected as IDToken with number 44, while Tbl has no prefix and is expected as IDTbl with
    // number 3.
    if (name.compare(0, prefix.size(), prefix) == 0) name.erase(0, prefix.size());
    EXPECT_EQ(ids->value(i)->name(), "ID" + name);
    EXPECT_EQ(ids->value(i)->number(), msg->field(i)->number());
  }
  // The loop only shows that enum and message agree, and would still pass if both were renumbered
  // together. These literals pin some of the numbers themselves.
  EXPECT_EQ(ids->FindValueByName("IDId")->number(), 1);
  EXPECT_EQ(ids->FindValueByName("IDTbl")->number(), 3);
  EXPECT_EQ(ids->FindValueByName("IDObjCount")->number(), 5);
  EXPECT_EQ(ids->FindValueByName("IDXiTongXiaoXi")->number(), 304);
}

}  // namespace
