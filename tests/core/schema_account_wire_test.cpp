// Replies as the gateway sends them, parsed as the client parses them: the result table's
// packed and unpacked columns, the choice of the answer inside MSG, and the required fields
// that make a whole reply unreadable when one is missing at any depth.

#include "pb2json/replyparse.h"
#include "wirebytes.h"

#include "MSG.pb.h"
#include "yoxpbtable.pb.h"

#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using wirebytes::fromHex;

// hex holds one whole encoded message with no length in front of it. The result is compared with
// expected as a message, not as text, so the order of fields inside expected does not matter.
struct WireCase {
  const char* reason;
  const char* type;
  const char* hex;
  const char* expected;  // protobuf text of the parsed message; nullptr when the parse fails
};

// A tag is the field number times 8 plus the wire type: 0x4A is 9*8+2, field 9 as one
// length-delimited block, and 0x48 is the same field as a single varint. In the first row C8 01
// reads as 72+128 = 200, which zigzag decoding turns into 100; 01 becomes -1 and 04 becomes 2.
const WireCase kTableCases[] = {
    {"a delta-coded column, packed", "CData", "08 00 4A 04 C8 01 01 04",
     "Index: 0 xValues: [100, -1, 2]"},
    {"the same column unpacked", "CData", "08 00 48 C8 01 48 01 48 04",
     "Index: 0 xValues: [100, -1, 2]"},
    {"both forms mixed append in the order read", "CData", "08 00 48 C8 01 4A 02 01 04",
     "Index: 0 xValues: [100, -1, 2]"},
    {"integers packed; a negative one takes ten bytes", "CData",
     "08 01 12 0C 01 FF FF FF FF FF FF FF FF FF 01 7F", "Index: 1 iValues: [1, -1, 127]"},
    {"integers unpacked", "CData", "08 01 10 01 10 FF FF FF FF FF FF FF FF FF 01 10 7F",
     "Index: 1 iValues: [1, -1, 127]"},
    {"floats packed", "CData", "08 02 1A 08 00 00 80 3F 00 00 20 C0",
     "Index: 2 fValues: [1, -2.5]"},
    {"floats unpacked", "CData", "08 02 1D 00 00 80 3F 1D 00 00 20 C0",
     "Index: 2 fValues: [1, -2.5]"},
    {"doubles packed", "CData", "08 03 22 08 00 00 00 00 00 00 F0 3F", "Index: 3 dValues: [1]"},
    {"doubles unpacked", "CData", "08 03 21 00 00 00 00 00 00 F0 3F", "Index: 3 dValues: [1]"},
    {"text values", "CData", "08 04 2A 02 53 48 2A 00", R"(Index: 4 sValues: ["SH", ""])"},
    {"a column without Index", "CData", "4A 01 00", nullptr},
    {"array integers packed", "CArray", "0A 02 05 06", "iValues: [5, 6]"},
    {"array integers unpacked", "CArray", "08 05 08 06", "iValues: [5, 6]"},
    {"array floats packed and unpacked", "CArray", "12 04 00 00 80 3F 15 00 00 20 C0",
     "fValues: [1, -2.5]"},
    {"array doubles packed and unpacked", "CArray",
     "1A 08 00 00 00 00 00 00 F0 3F 19 00 00 00 00 00 00 F0 3F", "dValues: [1, 1]"},
    {"a single value without Index", "CDataX", "10 05", nullptr},
    {"a column type outside InfoType", "CInfo", "0A 01 61 10 E7 07", R"(Name: "a" Type: 999)"},
    {"a table with nothing but its name", "Table", "2A 06 46 65 6E 53 68 69", R"(Name: "FenShi")"},
    {"a table one of whose columns lacks Index", "Table", "1A 02 08 00 1A 00", nullptr},
    {"a table whose column 0 holds floats", "Table",
     "12 05 0A 01 61 10 66 1A 08 08 00 1A 04 00 00 80 3F",
     R"(Info { Name: "a" Type: 102 } Data { Index: 0 fValues: 1 })"},
    {"an MSG that lacks Id", "MSG", "1A 00", nullptr},
    {"an MSG of nothing but Id 319", "MSG", "08 BF 02", "Id: 319"},
    {"MSG skips the undeclared field numbers 4 and 300", "MSG", "08 B0 02 20 07 E2 12 01 41",
     "Id: 304"},
};

// Builds an empty message of the named type for each row, parses the bytes into it and, if the row
// expects success, compares it with a message built from the expected text. A row with a null
// expected ends at the parse result.
TEST(AccountSchemaWire, TableAndEnvelopeByteVectors) {
  for (const WireCase& c : kTableCases) {
    SCOPED_TRACE(c.reason);
    const std::string bytes = fromHex(c.hex);
    std::unique_ptr<google::protobuf::Message> parsed = wirebytes::newMessage(c.type);
    ASSERT_NE(parsed, nullptr);
    const bool ok =
        zud::parseReplyMessage(parsed.get(), bytes.data(), static_cast<int>(bytes.size()));
    // The result must agree in both directions, so a parse that succeeds where expected is null is
    // a failure too. ASSERT leaves the test function, so the rows after a mismatch are not run.
    ASSERT_EQ(ok, c.expected != nullptr);
    if (!ok) continue;
    // The differencer counts unknown fields as differences. The last row needs this step: 20 07 is
    // field 4 and the tag E2 12 is 98+18*128 = 2402 = 300*8+2, field 300; both land in the unknown
    // fields while the expected text holds Id alone.
    parsed->DiscardUnknownFields();
    std::unique_ptr<google::protobuf::Message> expected = wirebytes::fromText(c.type, c.expected);
    // Equals also compares presence: a column parsed with Index 0 matches only a text that writes
    // Index: 0, not one that leaves it out.
    EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(*parsed, *expected))
        << parsed->ShortDebugString();
  }
}

// The answer of an MSG as the conversion finds it: Tbl for Id 3, otherwise the repeated field
// numbered Id, or nothing.
const google::protobuf::FieldDescriptor* answerField(const zuzavu::MSG& msg) {
  // Id is used directly as a field number of MSG, so the lookup also finds fields that are no
  // answers: Id 1 finds the Id field itself. It gives null for a number that MSG does not declare,
  // such as 30.
  const google::protobuf::FieldDescriptor* field = msg.GetDescriptor()->FindFieldByNumber(msg.id());
  // Tbl has to be handled before the repeated test below, because it is a single field and would
  // be turned into null there. Its descriptor is returned whether or not the message carries a
  // Tbl.
  if (msg.id() == zuzavu::IDTbl) return field;
  return field && field->is_repeated() ? field : nullptr;
}

// A null answer means that Id selects nothing. That differs from an answer field with zero
// elements, which is still an answer, only an empty one.
struct SelectionCase {
  const char* reason;
  const char* msg;     // protobuf text of the MSG
  const char* answer;  // name of the answer field; nullptr when there is none
  int elements;
};

// The rows keep the choice apart from the content: with Id 304 one system message is the answer
// although two elements of another field are present, and with Id 303 and no elements the field is
// still chosen.
const SelectionCase kSelectionCases[] = {
    {"three answers in the field that Id names",
     "Id: 303 RepDataPcZiXuanGuShuJu { CaoZuoJieGuo: 1 } RepDataPcZiXuanGuShuJu { CaoZuoJieGuo: 2 "
     "} "
     "RepDataPcZiXuanGuShuJu { CaoZuoJieGuo: 3 }",
     "RepDataPcZiXuanGuShuJu", 3},
    {"no element of the named field is an empty answer", "Id: 303", "RepDataPcZiXuanGuShuJu", 0},
    {"elements of another answer field do not count",
     "Id: 304 RepDataXiTongXiaoXi { ShuJu: \"{}\" } RepDataPcZiXuanGuShuJu { CaoZuoJieGuo: 0 } "
     "RepDataPcZiXuanGuShuJu { CaoZuoJieGuo: 0 }",
     "RepDataXiTongXiaoXi", 1},
    {"Id 3 without Tbl answers with the empty table", "Id: 3", "Tbl", 0},
    {"an Id that names no field", "Id: 30 RepDataXiTongXiaoXi { }", nullptr, 0},
    {"Id 1 names a field that is not repeated", "Id: 1", nullptr, 0},
    {"Id 2 names a field that is not repeated", "Id: 2 Obj: \"SH600000\"", nullptr, 0},
    {"Id 5 names a field that is not repeated", "Id: 5 ObjCount: 7", nullptr, 0},
};

// Sends each MSG through its encoded form first, so the choice is made on a parsed message, as it
// would be for a received reply.
TEST(AccountSchemaWire, MsgAnswerIsTheFieldThatIdNames) {
  for (const SelectionCase& c : kSelectionCases) {
    SCOPED_TRACE(c.reason);
    const std::string bytes = wirebytes::serializedText("MSG", c.msg);
    zuzavu::MSG msg;
    ASSERT_TRUE(zud::parseReplyMessage(&msg, bytes.data(), static_cast<int>(bytes.size())));
    const google::protobuf::FieldDescriptor* answer = answerField(msg);
    // Rows without an answer stop here, since the checks below dereference the descriptor.
    if (!c.answer) {
      EXPECT_EQ(answer, nullptr);
      continue;
    }
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->name(), c.answer);
    // FieldSize may be called only on repeated fields; protobuf treats the call on a single field
    // as a usage error. The elements value of the Tbl row is therefore not compared.
    if (answer->is_repeated()) EXPECT_EQ(msg.GetReflection()->FieldSize(msg, answer), c.elements);
  }
}

// Checks the order at two levels, the answers within MSG and the entries within one answer. The
// entries are sz000001 before SH600000, so sorting them or changing their letter case would show.
TEST(AccountSchemaWire, AnswersKeepTheOrderReceived) {
  const std::string bytes = wirebytes::serializedText(
      "MSG",
      "Id: 303 RepDataPcZiXuanGuShuJu { CaoZuoJieGuo: 0 ZiXuanGuLieBiao { Obj: \"sz000001\" } "
      "ZiXuanGuLieBiao { Obj: \"SH600000\" } } RepDataPcZiXuanGuShuJu { CaoZuoJieGuo: 1 }");
  zuzavu::MSG msg;
  ASSERT_TRUE(zud::parseReplyMessage(&msg, bytes.data(), static_cast<int>(bytes.size())));
  // The sizes are asserted before the elements are read, because an index past the end of a
  // repeated field is not a valid access.
  ASSERT_EQ(msg.repdatapczixuangushuju_size(), 2);
  EXPECT_EQ(msg.repdatapczixuangushuju(0).caozuojieguo(), 0);
  EXPECT_EQ(msg.repdatapczixuangushuju(1).caozuojieguo(), 1);
  ASSERT_EQ(msg.repdatapczixuangushuju(0).zixuanguliebiao_size(), 2);
  EXPECT_EQ(msg.repdatapczixuangushuju(0).zixuanguliebiao(0).obj(), "sz000001");
  EXPECT_EQ(msg.repdatapczixuangushuju(0).zixuanguliebiao(1).obj(), "SH600000");
}

// The two bytes are Id 3 and nothing else. A reader may call tbl() without testing has_tbl() first
// and gets a table with no columns.
TEST(AccountSchemaWire, MsgWithoutTblReadsTheEmptyDefaultTable) {
  const std::string bytes = fromHex("08 03");
  zuzavu::MSG msg;
  ASSERT_TRUE(zud::parseReplyMessage(&msg, bytes.data(), static_cast<int>(bytes.size())));
  EXPECT_FALSE(msg.has_tbl());
  // Comparing addresses proves that the accessor hands out the shared default instance; reading an
  // absent Tbl neither creates one nor marks it as present.
  EXPECT_EQ(&msg.tbl(), &zuzavu::Table::default_instance());
  EXPECT_EQ(msg.tbl().data_size(), 0);
}

// missing is compared as a whole string, so a row states which field is absent and also that no
// other required field is. Indexes in the path count from 0: Lables[1] is the second label.
struct RequiredCase {
  const char* reason;
  const char* msg;      // protobuf text of the MSG, possibly incomplete
  const char* missing;  // the required fields it lacks, as protobuf names them; empty when complete
};

// Rows come mostly in pairs, a complete message and one with a single field taken away, so the
// missing field alone explains the failure. The later rows place the gap in an answer that Id does
// not name, or several tables deep inside Tbl.
const RequiredCase kRequiredCases[] = {
    {"a Token with nothing but result", "Id: 44 RepDataToken { result: 0 }", ""},
    {"a Token without result", "Id: 44 RepDataToken { token: \"t\" uid: \"u\" }",
     "RepDataToken[0].result"},
    {"a complete set of user properties",
     "Id: 52 RepDataUserPropsMessage { Name: \"n\" Lables { Id: \"a\" Lable: \"b\" Value: \"c\" } "
     "}",
     ""},
    {"the second user property lacks Value",
     "Id: 52 RepDataUserPropsMessage { Name: \"n\" Lables { Id: \"a\" Lable: \"b\" Value: \"c\" } "
     "Lables { Id: \"d\" Lable: \"e\" } }",
     "RepDataUserPropsMessage[0].Lables[1].Value"},
    {"a user property lacks Id",
     "Id: 52 RepDataUserPropsMessage { Name: \"n\" Lables { Lable: \"b\" Value: \"c\" } }",
     "RepDataUserPropsMessage[0].Lables[0].Id"},
    {"a user property lacks Lable",
     "Id: 52 RepDataUserPropsMessage { Name: \"n\" Lables { Id: \"a\" Value: \"c\" } }",
     "RepDataUserPropsMessage[0].Lables[0].Lable"},
    {"a set of user properties without Name", "Id: 52 RepDataUserPropsMessage { }",
     "RepDataUserPropsMessage[0].Name"},
    {"system messages and block lists have no required field",
     "Id: 304 RepDataXiTongXiaoXi { } RepDataBlockObjOutput { } RepDataBlockPropOutput { }", ""},
    {"a sync answer with YongHuXinXi and a list",
     "Id: 303 RepDataPcZiXuanGuShuJu { CaoZuoJieGuo: 0 BanBen: 9 "
     "YongHuXinXi { YongHuMingCheng: \"u\" } ZiXuanGuLieBiao { Obj: \"SH600000\" } }",
     ""},
    {"a sync answer without CaoZuoJieGuo",
     "Id: 303 RepDataPcZiXuanGuShuJu { ZiXuanGuLieBiao { Obj: \"SH600000\" } }",
     "RepDataPcZiXuanGuShuJu[0].CaoZuoJieGuo"},
    {"a list entry without Obj",
     "Id: 303 RepDataPcZiXuanGuShuJu { CaoZuoJieGuo: 0 ZiXuanGuLieBiao { Obj: \"SH600000\" } "
     "ZiXuanGuLieBiao { } }",
     "RepDataPcZiXuanGuShuJu[0].ZiXuanGuLieBiao[1].Obj"},
    {"a user without YongHuMingCheng",
     "Id: 303 RepDataPcZiXuanGuShuJu { CaoZuoJieGuo: 0 YongHuXinXi { YongHuMiMa: \"p\" } }",
     "RepDataPcZiXuanGuShuJu[0].YongHuXinXi.YongHuMingCheng"},
    {"a counter outcome with RspNo 0 alone", "Id: 156 RepDataRepCounterRsp { RspNo: 0 }", ""},
    {"a counter outcome without RspNo",
     "Id: 156 RepDataRepCounterRsp { RspDesc: \"ok\" Status: 1 }", "RepDataRepCounterRsp[0].RspNo"},
    {"holdings with RspNo and no holding", "Id: 159 RepDataQueryHoldRsp { RspNo: 0 }", ""},
    {"a holding without HoldNo",
     "Id: 159 RepDataQueryHoldRsp { RspNo: 0 HoldList { HoldNo: \"1\" } HoldList { } }",
     "RepDataQueryHoldRsp[0].HoldList[1].HoldNo"},
    {"an order without OrderNo",
     "Id: 160 RepDataQueryOrderRsp { RspNo: 0 OrderList { OrderNo: \"1\" } OrderList { OrderPrice: "
     "5 } }",
     "RepDataQueryOrderRsp[0].OrderList[1].OrderNo"},
    {"a deal without DealNo", "Id: 161 RepDataQueryDealRsp { RspNo: 0 DealList { Fee: 1 } }",
     "RepDataQueryDealRsp[0].DealList[0].DealNo"},
    {"each answer requires RspNo",
     "Id: 157 RepDataCounterRsp { RspNo: 0 } RepDataQueryCapitalRsp { RspNo: 0 } "
     "RepDataCounterSettleRsp { RspNo: 0 "
     "} "
     "RepDataTradeRuleRsp { RspNo: 0 }",
     ""},
    {"a plain outcome without RspNo", "Id: 157 RepDataCounterRsp { }",
     "RepDataCounterRsp[0].RspNo"},
    {"capital without RspNo", "Id: 158 RepDataQueryCapitalRsp { AvailCapital: 1 }",
     "RepDataQueryCapitalRsp[0].RspNo"},
    {"orders without RspNo", "Id: 160 RepDataQueryOrderRsp { }", "RepDataQueryOrderRsp[0].RspNo"},
    {"deals without RspNo", "Id: 161 RepDataQueryDealRsp { }", "RepDataQueryDealRsp[0].RspNo"},
    {"settlement without RspNo", "Id: 162 RepDataCounterSettleRsp { }",
     "RepDataCounterSettleRsp[0].RspNo"},
    {"trading rules without RspNo", "Id: 163 RepDataTradeRuleRsp { }",
     "RepDataTradeRuleRsp[0].RspNo"},
    {"a broken answer fails the reply even when Id names a complete one",
     "Id: 304 RepDataXiTongXiaoXi { ShuJu: \"{}\" } RepDataToken { }", "RepDataToken[0].result"},
    {"a column three levels down inside Tbl with its Index",
     "Id: 3 Tbl { Data { Index: 0 tValues { Data { Index: 0 tValues { Data { Index: 0 sValues: "
     "\"x\" } } } } } }",
     ""},
    {"a column three levels down inside Tbl without Index",
     "Id: 3 Tbl { Data { Index: 0 tValues { Data { Index: 0 tValues { Data { sValues: \"x\" } } } "
     "} } }",
     "Tbl.Data[0].tValues[0].Data[0].tValues[0].Data[0].Index"},
    {"a broken table fails the reply even when Id names another answer",
     "Id: 304 Tbl { Data { Index: 0 tValues { Data { } } } }",
     "Tbl.Data[0].tValues[0].Data[0].Index"},
    {"a single value without Index inside Tbl", "Id: 3 Tbl { DataX { iValue: 1 } }",
     "Tbl.DataX[0].Index"},
    {"an Index-less single value nested in a single value",
     "Id: 3 Tbl { DataX { Index: 0 tValue { DataX { } } } }", "Tbl.DataX[0].tValue.DataX[0].Index"},
};

// Checks each row twice: on the message built from text, where protobuf names the missing field,
// and on its bytes, where only success or failure of the parse is visible.
TEST(AccountSchemaWire, AMissingRequiredFieldAtAnyDepthFailsTheWholeMsg) {
  for (const RequiredCase& c : kRequiredCases) {
    SCOPED_TRACE(c.reason);
    std::unique_ptr<google::protobuf::Message> sent = wirebytes::fromText("MSG", c.msg);
    ASSERT_NE(sent, nullptr);
    // Ties the failure to its cause. Without this check a row with a second, unintended gap would
    // still fail to parse and look correct.
    EXPECT_EQ(sent->InitializationErrorString(), c.missing);
    // The partial form is needed because the ordinary serializer expects all required fields to be
    // set, and many rows break that on purpose.
    const std::string bytes = sent->SerializePartialAsString();
    zuzavu::MSG msg;
    // An empty missing means that the parse must succeed. The target is a new MSG for each row, so
    // nothing read for an earlier row can supply a required field.
    EXPECT_EQ(zud::parseReplyMessage(&msg, bytes.data(), static_cast<int>(bytes.size())),
              *c.missing == '\0');
  }
}

}  // namespace
