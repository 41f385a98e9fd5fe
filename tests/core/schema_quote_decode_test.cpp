// How replies of the quote and market-data schema decode: a reply is whole or it is nothing, so
// one missing required field anywhere fails it; repeated numbers read packed or unpacked; fields
// the schema does not declare are kept aside. Bytes are written by hand here, as the gateway
// would send them, and parsed the way the reply decoding parses them.

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/unknown_field_set.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CldDanShangPinShuXing.pb.h"
#include "MSG.pb.h"
#include "pb2json/replyparse.h"

namespace {

using google::protobuf::Descriptor;
using google::protobuf::DescriptorPool;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::MessageFactory;
using google::protobuf::Reflection;

// Protobuf wire bytes, one field at a time.
class Wire {
 public:
  // Negative values are converted to unsigned 64 bits first, as protobuf does for int64, so -1
  // takes ten bytes. The methods return a reference for chaining; a chain begun on a temporary
  // Wire() must be copied or used up within the same statement.
  Wire& varint(int field, int64_t value) {
    tag(field, 0);
    raw(static_cast<uint64_t>(value));
    return *this;
  }
  // The length counts bytes and not characters, which matters for the Chinese names in the cases
  // below: each of their characters takes several bytes in UTF-8.
  Wire& str(int field, const std::string& value) {
    tag(field, 2);
    raw(value.size());
    bytes_ += value;
    return *this;
  }
  // A nested message looks on the wire just like a string: tag, length, content. An empty Wire
  // therefore gives a field that is present with length 0, which is how the cases send an item
  // that exists but has nothing set.
  Wire& msg(int field, const Wire& value) { return str(field, value.bytes_); }
  // Wire type 5 is a fixed four-byte value without a length. The bytes are copied in the order the
  // host keeps them, which is the order protobuf expects on a little-endian machine.
  Wire& flt(int field, float value) {
    tag(field, 5);
    char b[4];
    std::memcpy(b, &value, 4);
    bytes_.append(b, 4);
    return *this;
  }
  // One tag and one length for the whole list, then the bare values. The list {300, -5, 0, 2^40}
  // gives 2 + 10 + 1 + 6 = 19 bytes of content.
  Wire& packedVarints(int field, const std::vector<int64_t>& values) {
    Wire body;
    for (int64_t v : values) body.raw(static_cast<uint64_t>(v));
    return str(field, body.bytes_);
  }
  // Each value takes exactly four bytes, so three floats make a block of 12 and the reader gets
  // the element count from the length.
  Wire& packedFloats(int field, const std::vector<float>& values) {
    std::string body;
    for (float v : values) {
      char b[4];
      std::memcpy(b, &v, 4);
      body.append(b, 4);
    }
    return str(field, body);
  }
  const std::string& bytes() const { return bytes_; }

 private:
  // The shift binds tighter than the |, so the number lands above the three bits of the wire type.
  // Field 22 with type 2 gives 178, which is over 127 and so goes out as the two bytes b2 01.
  void tag(int field, int wireType) { raw(static_cast<uint64_t>(field) << 3 | wireType); }
  // Writes seven bits per byte, lowest group first, with the top bit set while more follow: 300
  // becomes ac 02. The cast to char drops the bits above the eighth, so no mask is needed, and 0
  // skips the loop and still yields one byte.
  void raw(uint64_t v) {
    while (v >= 0x80) {
      bytes_.push_back(static_cast<char>(v | 0x80));
      v >>= 7;
    }
    bytes_.push_back(static_cast<char>(v));
  }
  std::string bytes_;
};

// An inner envelope whose Id names the field that carries the answer.
Wire reply(int id) { return Wire().varint(1, id); }

// Leaves out either of the two required fields on request. Field 3 is written in each variant, so
// a tick that lacks one of them is still not an empty message.
Wire tick(bool withId, bool withTime) {
  Wire w;
  if (withId) w.varint(1, 7);
  if (withTime) w.varint(2, 1765690200);
  return w.varint(3, 1234);
}

// Creates a message from its full name, including nested ones such as
// "zuzavu.WeiTuoDuiLie.WeiTuo", so the tables can name types as text. The factory keeps the
// prototype and New() makes a separate object for the caller. An unknown name gives null, which
// the caller has to check.
std::unique_ptr<Message> newMessage(const std::string& fullName) {
  const Descriptor* d = DescriptorPool::generated_pool()->FindMessageTypeByName(fullName);
  if (!d) return nullptr;
  return std::unique_ptr<Message>(MessageFactory::generated_factory()->GetPrototype(d)->New());
}

// Goes through the reply parser and not through protobuf directly, so the tests see the same
// acceptance rules as a real reply.
bool parse(Message* m, const std::string& bytes) {
  return zud::parseReplyMessage(m, bytes.data(), static_cast<int>(bytes.size()));
}

// One hand-written input with its expected verdict. The flag serves two checks, whether the reply
// parser accepts the bytes and whether the message counts as initialised after a lenient parse.
struct DecodeCase {
  const char* why;
  const char* type;
  std::string bytes;
  bool complete;
};

TEST(QuoteSchemaDecode, RequiredFieldsDecideWhetherTheWholeReplyReads) {
  // A minute with a price but without its time, and below it the same minute with both. The cases
  // put the faulty one at different depths while all else around it stays valid.
  const Wire fenShiNoTime = Wire().varint(2, 100);
  const Wire fenShi = Wire().varint(1, 1765690200).varint(2, 100);
  Wire hundredAlerts = reply(77);
  for (int i = 0; i < 100; ++i) {
    Wire alert;
    // Entry 57 alone goes without its time; the other 99 are complete and the fields written after
    // this are the same for all. That shows a single gap in the middle of a long list is enough.
    if (i != 57) alert.varint(1, 1765690200 + i);
    alert.str(2, "SH600000").str(3, "HJFS");
    hundredAlerts.msg(77, alert);
  }
  Wire fullShuXing = Wire().str(1, "MA5");
  // Fills fields 2 to 12 in one go, all with 1 except the style in field 3. With nothing left out,
  // the verdict depends on the style value alone.
  for (int n = 2; n <= 12; ++n) fullShuXing.varint(n, n == 3 ? 100 : 1);
  Wire shuXingBadStyle = Wire().str(1, "MA5");
  // Identical to the property above apart from 14 in place of 100. In proto2 an enum value the
  // schema does not declare goes to the unknown fields, so the required style counts as missing
  // and the parse fails.
  for (int n = 2; n <= 12; ++n) shuXingBadStyle.varint(n, n == 3 ? 14 : 1);
  const Wire oneGroup = Wire().varint(1, 8).msg(2, Wire().str(1, "B$993001").str(2, "银行"));

  // In the envelope rows the same number appears twice, as the Id and as the field holding the
  // answer, so reply(22) goes with msg(22, ...). Rows naming another type are parsed without an
  // envelope. Many rows come in pairs that differ by one field, which ties the verdict to that
  // field; a new row should keep to this.
  const std::vector<DecodeCase> cases = {
      // tick list and tick-by-tick list
      {"two complete ticks", "zuzavu.MSG",
       reply(22)
           .msg(22, Wire().str(1, "SH600000").msg(2, tick(true, true)).msg(2, tick(true, true)))
           .bytes(),
       true},
      {"a tick without Id fails the whole answer", "zuzavu.MSG",
       reply(22)
           .msg(22, Wire().str(1, "SH600000").msg(2, tick(true, true)).msg(2, tick(false, true)))
           .bytes(),
       false},
      {"a tick without ShiJian fails the whole answer", "zuzavu.MSG",
       reply(22).msg(22, Wire().str(1, "SH600000").msg(2, tick(true, false))).bytes(), false},
      {"a tick answer without ticks is complete", "zuzavu.MSG",
       reply(22).msg(22, Wire().str(1, "SH600000")).bytes(), true},
      {"a trade of the day without Id fails, though no screen shows Id", "zuzavu.MSG",
       reply(219)
           .msg(219, Wire().str(1, "SH600000").msg(2, Wire().varint(2, 1765690200).varint(5, 3)))
           .bytes(),
       false},
      // minutes and candles
      {"a minute line without Obj", "zuzavu.MSG", reply(23).msg(23, Wire().msg(2, fenShi)).bytes(),
       false},
      {"one minute without ShiJian in Data", "zuzavu.MSG",
       reply(23).msg(23, Wire().str(1, "SH000001").msg(2, fenShi).msg(2, fenShiNoTime)).bytes(),
       false},
      {"one minute without ShiJian in an earlier day", "zuzavu.MSG",
       reply(23)
           .msg(23,
                Wire().str(1, "SH000001").msg(10, Wire().msg(1, fenShiNoTime).varint(2, 20261211)))
           .bytes(),
       false},
      {"empty trading periods, today's and a past day's, require nothing", "zuzavu.MSG",
       reply(23)
           .msg(23, Wire()
                        .str(1, "SH000001")
                        .msg(6, Wire())
                        .msg(10, Wire().msg(1, fenShi).msg(4, Wire())))
           .bytes(),
       true},
      {"a candle without ShiJian", "zuzavu.MSG",
       reply(21).msg(21, Wire().str(1, "SH600000").msg(2, Wire().varint(2, 5))).bytes(), false},
      {"a past day's minute line without ShiJian in a minute", "zuzavu.MSG",
       reply(221).msg(221, Wire().str(1, "SH600000").msg(2, Wire().msg(1, fenShiNoTime))).bytes(),
       false},
      // quote record and block statistics
      {"a record with only Obj", "zuzavu.MSG", reply(27).msg(27, Wire().str(1, "SH600000")).bytes(),
       true},
      {"a record without Obj", "zuzavu.MSG", reply(27).msg(27, Wire().varint(4, 100)).bytes(),
       false},
      {"a leading stock with only Obj", "zuzavu.MSG",
       reply(27).msg(27, Wire().str(1, "B$993001").msg(901, Wire().str(1, "SH600000"))).bytes(),
       true},
      {"a leading stock without Obj", "zuzavu.MSG",
       reply(27).msg(27, Wire().str(1, "B$993001").msg(901, Wire().str(2, "浦发银行"))).bytes(),
       false},
      {"an empty leading stock in block statistics", "zuzavu.MSG",
       reply(73).msg(73, Wire().msg(5, Wire())).bytes(), false},
      {"empty rise and fall counts in block statistics", "zuzavu.MSG",
       reply(73).msg(73, Wire().msg(4, Wire())).bytes(), true},
      // short-line alerts
      {"100 alerts of which one lacks ShiJian", "zuzavu.MSG", hundredAlerts.bytes(), false},
      {"alert counts with only Obj", "zuzavu.MSG",
       reply(113).msg(113, Wire().str(1, "SH600000")).bytes(), true},
      // order queues and Hong Kong broker queues
      {"a queue level without Jia", "zuzavu.MSG",
       reply(220)
           .msg(220,
                Wire().str(1, "SH600000").msg(2, Wire().varint(2, 1).msg(3, Wire().varint(2, 4))))
           .bytes(),
       false},
      {"a queue without Obj", "zuzavu.MSG",
       reply(220)
           .msg(220,
                Wire().str(1, "SH600000").msg(2, Wire().varint(2, 1).msg(4, Wire().varint(1, 5))))
           .bytes(),
       true},
      {"a queue without ShiJian", "zuzavu.MSG",
       reply(269).msg(269, Wire().str(1, "SH600000").msg(2, Wire().str(1, "SH600000"))).bytes(),
       false},
      {"broker queues without Obj", "zuzavu.MSG",
       reply(312).msg(312, Wire().str(1, "HK00700").msg(2, Wire().varint(2, 1))).bytes(), false},
      {"an empty broker entry", "zuzavu.MSG",
       reply(312)
           .msg(312, Wire().str(1, "HK00700").msg(2, Wire().str(1, "HK00700").msg(3, Wire())))
           .bytes(),
       true},
      // snapshots
      {"a snapshot without ShiJian", "zuzavu.MSG",
       reply(20).msg(20, Wire().str(1, "SH600000").msg(2, Wire().varint(1, 1))).bytes(), false},
      {"a series of complete snapshots", "zuzavu.MSG",
       reply(218)
           .msg(218,
                Wire().str(1, "SH600000").msg(2, Wire().varint(1, 1).varint(2, 2)).varint(3, 1))
           .bytes(),
       true},
      {"large-order rows require nothing", "zuzavu.MSG",
       reply(76).msg(76, Wire().str(1, "SH600000").msg(2, Wire())).bytes(), true},
      // keyboard search
      {"a group of blocks", "zuzavu.MSG",
       reply(29).msg(29, Wire().str(1, "600000").msg(2, oneGroup)).bytes(), true},
      {"a group with LeiXing 12 fails however valid the others are", "zuzavu.MSG",
       reply(29)
           .msg(29, Wire().str(1, "600000").msg(2, oneGroup).msg(2, Wire().varint(1, 12)))
           .bytes(),
       false},
      {"a hit without MingCheng", "zuzavu.MSG",
       reply(29)
           .msg(29, Wire()
                        .str(1, "600000")
                        .msg(2, Wire().varint(1, 6).msg(2, Wire().str(1, "SH600000"))))
           .bytes(),
       false},
      {"an answer without GuanJianZi", "zuzavu.MSG",
       reply(29).msg(29, Wire().msg(2, oneGroup)).bytes(), false},
      {"an answer with no groups", "zuzavu.MSG", reply(29).msg(29, Wire().str(1, "6000")).bytes(),
       true},
      // indicators and stock picking
      {"a point without ShiJian", "zuzavu.MSG",
       reply(25).msg(25, Wire().str(1, "SH600000").msg(2, Wire().varint(2, 5))).bytes(), false},
      {"a line property with style 100", "zuzavu.MSG",
       reply(25).msg(25, Wire().str(1, "SH600000").msg(3, fullShuXing)).bytes(), true},
      {"a line property with style 14, which SXLeiXing does not declare", "zuzavu.MSG",
       reply(25).msg(25, Wire().str(1, "SH600000").msg(3, shuXingBadStyle)).bytes(), false},
      {"a line property missing its last field", "zuzavu.MSG",
       reply(25)
           .msg(25,
                Wire().str(1, "SH600000").msg(3, Wire().str(1, "MA5").varint(2, 1).varint(3, 1)))
           .bytes(),
       false},
      {"an indicator of kind 9 still reads", "zuzavu.MSG",
       reply(26).msg(26, Wire().str(1, "MACD").varint(8, 9)).bytes(), true},
      {"an indicator without MingCheng", "zuzavu.MSG",
       reply(26).msg(26, Wire().str(2, "x")).bytes(), false},
      {"a pick without DaiMa", "zuzavu.MSG",
       reply(313).msg(313, Wire().msg(2, Wire().varint(3, -1))).bytes(), false},
      {"a pick with an empty signal", "zuzavu.MSG",
       reply(313).msg(313, Wire().str(1, "SH600000").msg(2, Wire())).bytes(), true},
      // history trends, rankings, instrument properties
      {"a month series entry without ZhangFu", "zuzavu.MSG",
       reply(266).msg(266, Wire().str(1, "SH600000").msg(2, Wire().varint(1, 20261201))).bytes(),
       false},
      {"a calendar month without Yue", "zuzavu.MSG",
       reply(215).msg(215, Wire().str(1, "SH600000").msg(2, Wire().varint(3, 50))).bytes(), false},
      {"a year of a month without Nian", "zuzavu.MSG",
       reply(215)
           .msg(215,
                Wire().str(1, "SH600000").msg(2, Wire().varint(1, 1).msg(2, Wire().varint(2, 3))))
           .bytes(),
       false},
      {"history trends with only Obj", "zuzavu.MSG",
       reply(215).msg(215, Wire().str(1, "SH600000")).bytes(), true},
      {"a sorted instrument without Obj", "zuzavu.MSG",
       reply(28).msg(28, Wire().varint(2, 1)).bytes(), false},
      {"a ranked instrument with only Obj", "zuzavu.MSG",
       reply(115).msg(115, Wire().str(1, "SH600000")).bytes(), true},
      {"a new share issue without StockCode", "zuzavu.MSG",
       reply(188).msg(188, Wire().str(2, "新股")).bytes(), false},
      {"a security with only Code", "zuzavu.MSG",
       reply(318).msg(318, Wire().str(1, "SH600000")).bytes(), true},
      {"a calendar without Market", "zuzavu.MSG",
       reply(319).msg(319, Wire().str(2, "20261214")).bytes(), false},
      {"an envelope with only Id 319", "zuzavu.MSG", reply(319).bytes(), true},
      // messages no reply field carries, parsed on their own
      {"a status whose snapshot lacks ShiJian", "zuzavu.DynaFenshiStatus",
       Wire().varint(1, 1).msg(3, Wire().varint(1, 1)).bytes(), false},
      {"a status without snapshot", "zuzavu.DynaFenshiStatus", Wire().varint(1, 1).bytes(), true},
      {"an indicator status whose values lack ShiJian", "zuzavu.LingxianDuokongZhibiaoStatus",
       Wire().varint(1, 20261214).msg(3, Wire().varint(2, 5)).bytes(), false},
      {"a full book without ShiJian", "zuzavu.QuanMaiMaiPan",
       Wire().varint(1, 1).msg(3, Wire()).bytes(), true},
      {"a full book without Id", "zuzavu.QuanMaiMaiPan", Wire().varint(2, 1).bytes(), false},
      {"a five-level book without ShiJian", "zuzavu.MaiMaiPan", Wire().varint(1, 1).bytes(), false},
      {"an extended book with Id and ShiJian", "zuzavu.KuoZhanMaiMaiPan",
       Wire().varint(1, 1).varint(2, 1).bytes(), true},
      {"an empty Level-2 statistics row", "zuzavu.Level2TongJi", std::string(), true},
      {"order totals without ShiJian", "zuzavu.DynaMaiMaiZongLiang", Wire().varint(2, 1).bytes(),
       false},
      {"an index group without ID", "zuzavu.DynaAlib", Wire().varint(1, 1).bytes(), false},
      {"a backup state without Market", "zuzavu.BackUpState", Wire().varint(2, 1).bytes(), false},
      {"a topic without MingCheng", "zuzavu.TopicInvestInfo",
       Wire().varint(1, 3).str(3, "SH600000").bytes(), false},
      {"a topic whose history holds a change without ShiJian", "zuzavu.TopicInvestHistory",
       Wire().varint(1, 3).msg(4, Wire().msg(1, Wire().varint(2, 1))).bytes(), false},
      {"a topic whose leading stock lacks Obj", "zuzavu.TopicInvest",
       Wire().varint(1, 3).msg(10, Wire()).bytes(), false},
      {"an empty history of changes", "zuzavu.LiShiZouShi", std::string(), true},
      {"a list wrapper holding a minute line without Obj", "zuzavu.QuoteMinOutput",
       Wire().msg(1, Wire().str(1, "SH600000")).msg(1, Wire().varint(3, 20261214)).bytes(), false},
      {"an empty float tick", "zuzavu.QuoteTick", std::string(), true},
      {"a contract without Obj", "zuzavu.FutureInfo", Wire().str(2, "IF").bytes(), false},
      {"an instrument property with lower-case obj", "zuzavu.DanShangPinShuXing",
       Wire().str(1, "SH600000").bytes(), true},
  };
  for (const DecodeCase& c : cases) {
    // Puts the description of the row into any failure message from here to the end of the pass,
    // since the line numbers are the same for all rows.
    SCOPED_TRACE(c.why);
    std::unique_ptr<Message> m = newMessage(c.type);
    // A misspelt or unregistered type stops the test here instead of letting the next line
    // dereference null.
    ASSERT_NE(m, nullptr) << c.type;
    EXPECT_EQ(parse(m.get(), c.bytes), c.complete);
    // A failure must come from the missing field, not from bytes the parser cannot read.
    EXPECT_TRUE(m->ParsePartialFromString(c.bytes));
    // The lenient parse above has refilled the message without judging it, so this asks protobuf
    // itself, at all depths, whether a required field is missing. Its answer has to agree with the
    // verdict of the reply parser.
    EXPECT_EQ(m->IsInitialized(), c.complete);
  }
}

// Brings both kinds of list into one type so the test can compare them with a single vector.
// Floats convert to double exactly, and so do integers up to 2^53, which covers the largest test
// value, 2^40.
std::vector<double> repeatedNumbers(const Message& m, const FieldDescriptor* fd) {
  const Reflection* r = m.GetReflection();
  std::vector<double> out;
  for (int i = 0; i < r->FieldSize(m, fd); ++i) {
    // Reflection getters abort on a field of another type, so whatever is not a float here must be
    // an int64. A case with a different number type would need its own branch.
    if (fd->cpp_type() == FieldDescriptor::CPPTYPE_FLOAT)
      out.push_back(r->GetRepeatedFloat(m, fd, i));
    else
      out.push_back(static_cast<double>(r->GetRepeatedInt64(m, fd, i)));
  }
  return out;
}

struct RepeatedNumberCase {
  const char* type;
  Wire head;  // the required fields that come before the list
  // Has to be higher than the field numbers in head. Serialisation writes fields in ascending
  // order, and the byte comparison at the end of the test works only if the hand-written input has
  // that order too.
  int field;
  bool isFloat;
};

// The gateway may send a repeated number packed or one tag per element: both read the same, and
// written again the list is unpacked, as the schema declares no packed option.
TEST(QuoteSchemaDecode, RepeatedNumbersReadPackedAndUnpacked) {
  const std::vector<RepeatedNumberCase> cases = {
      {"zuzavu.QuoteTick", Wire(), 6, true},
      {"zuzavu.QuoteMin", Wire(), 9, true},
      {"zuzavu.WeiTuoDuiLie.WeiTuo", Wire().varint(1, 1050), 3, false},
      {"zuzavu.HKDynaInfo.HKBroker", Wire(), 5, false},
      {"zuzavu.ZhiBiaoShuChu.ZBShuJu", Wire().varint(1, 1765690200), 2, false},
      {"zuzavu.ZhiBiao", Wire().str(1, "MA"), 16, false},
  };
  for (const RepeatedNumberCase& c : cases) {
    SCOPED_TRACE(c.type);
    // Both inputs start from a copy of the same head, so the way the list is written is the only
    // difference between them.
    Wire packed = c.head;
    Wire unpacked = c.head;
    std::vector<double> expected;
    if (c.isFloat) {
      // All three have an exact binary form, so they can be compared for equality. The closing 0
      // makes sure that a zero inside a list is kept as an element and not dropped as a default.
      const std::vector<float> values = {10.5f, 10.25f, 0.0f};
      packed.packedFloats(c.field, values);
      for (float v : values) {
        unpacked.flt(c.field, v);
        expected.push_back(v);
      }
    } else {
      // Chosen for their different lengths: 300 takes two bytes, -5 ten, 0 one and 2^40 six. The
      // last also shows that the value is not cut to 32 bits.
      const std::vector<int64_t> values = {300, -5, 0, int64_t(1) << 40};
      packed.packedVarints(c.field, values);
      for (int64_t v : values) {
        unpacked.varint(c.field, v);
        expected.push_back(static_cast<double>(v));
      }
    }
    std::unique_ptr<Message> a = newMessage(c.type);
    std::unique_ptr<Message> b = newMessage(c.type);
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(parse(a.get(), packed.bytes()));
    ASSERT_TRUE(parse(b.get(), unpacked.bytes()));
    const FieldDescriptor* fd = a->GetDescriptor()->FindFieldByNumber(c.field);
    ASSERT_NE(fd, nullptr);
    EXPECT_FALSE(fd->is_packed());
    EXPECT_EQ(repeatedNumbers(*a, fd), expected);
    EXPECT_EQ(repeatedNumbers(*b, fd), expected);
    // Compares the message that was read packed with the bytes that were written unpacked, so it
    // covers the change of form and not just a round trip.
    EXPECT_EQ(a->SerializeAsString(), unpacked.bytes());
  }
}

// Each input holds exactly one field the parser cannot place, next to enough valid ones for the
// message to be complete.
struct UndeclaredCase {
  const char* why;
  const char* type;
  std::string bytes;
  const char* declaredButAbsent;  // a declared field whose number the bytes misuse, if any
};

TEST(QuoteSchemaDecode, UndeclaredFieldsAreKeptAsideAndDoNotFail) {
  // Three ways for a field to end up unknown: its number is not declared, its wire type does not
  // fit the declaration, or its enum value is not declared. For the last two the number does exist
  // in the schema, so these rows name the field that must stay unset.
  const std::vector<UndeclaredCase> cases = {
      {"field 11 of a minute line", "zuzavu.QuoteMinSingle",
       Wire().str(1, "SH000001").varint(11, 5).bytes(), nullptr},
      {"field 1304 of a quote record", "zuzavu.StkData",
       Wire().str(1, "SH600000").varint(1304, 1).bytes(), nullptr},
      {"field 4 of a quote record sent length-delimited", "zuzavu.StkData",
       Wire().str(1, "SH600000").str(4, "12.5").bytes(), "ZuiXinJia"},
      {"field 106 of a snapshot", "zuzavu.GeGuDongTai",
       Wire().varint(1, 1).varint(2, 2).varint(106, 9).bytes(), nullptr},
      {"kind 9 of an indicator", "zuzavu.ZhiBiao", Wire().str(1, "MACD").varint(8, 9).bytes(),
       "LeiXing"},
      {"field 300 of the inner envelope", "zuzavu.MSG", reply(27).varint(300, 1).bytes(), nullptr},
  };
  for (const UndeclaredCase& c : cases) {
    SCOPED_TRACE(c.why);
    std::unique_ptr<Message> m = newMessage(c.type);
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(parse(m.get(), c.bytes));
    const Reflection* r = m->GetReflection();
    // Exactly one, which shows that the odd field was kept and also that none of the valid fields
    // beside it was set aside.
    EXPECT_EQ(r->GetUnknownFields(*m).field_count(), 1);
    if (c.declaredButAbsent) {
      const FieldDescriptor* fd = m->GetDescriptor()->FindFieldByName(c.declaredButAbsent);
      ASSERT_NE(fd, nullptr);
      // The value must not leak into the declared field: "12.5" sent as a string for ZuiXinJia
      // must leave it absent and not turn it into some number.
      EXPECT_FALSE(r->HasField(*m, fd));
    }
  }
}

// Returns -1 for a name the type does not have, so a misspelt name fails the comparison instead of
// crashing. A declared field that was not sent reads as its default. The field must be an int64,
// as the reflection getter aborts on other types.
int64_t int64Field(const Message& m, const char* name) {
  const FieldDescriptor* fd = m.GetDescriptor()->FindFieldByName(name);
  return fd ? m.GetReflection()->GetInt64(m, fd) : -1;
}

// Today's periods use the type nested in QuoteMinSingle, a past day's the top-level one of the
// candle file; both read the same four values.
TEST(QuoteSchemaDecode, TradingPeriodsOfTodayAndOfAPastDayRead) {
  // The period runs past midnight: its end time 230 is smaller than its start 2100, and only the
  // end date, one day later, makes sense of that. The four values all differ, so fields read in
  // the wrong order would be noticed.
  const Wire today = Wire().varint(1, 2100).varint(2, 230).varint(3, 20261214).varint(4, 20261215);
  const Wire pastDay =
      Wire().varint(1, 930).varint(2, 1130).varint(3, 20261211).varint(4, 20261211);
  // Field 6 holds today's period directly, while the past day in field 10 is a message of its own
  // that keeps its periods in field 4. Both kinds therefore arrive in one and the same answer.
  const Wire minuteLine = Wire()
                              .str(1, "SHFEau")
                              .varint(4, 8)
                              .msg(6, today)
                              .msg(10, Wire().varint(2, 20261211).msg(4, pastDay));
  const Wire bytes = reply(23).msg(23, minuteLine);
  zuzavu::MSG msg;
  ASSERT_TRUE(parse(&msg, bytes.bytes()));
  // The sizes are asserted from the outside in, because each index access below is valid only if
  // the list around it has an element.
  ASSERT_EQ(msg.repdataquoteminsingle_size(), 1);
  const zuzavu::QuoteMinSingle& single = msg.repdataquoteminsingle(0);
  ASSERT_EQ(single.jiaoyishijianduan_size(), 1);
  ASSERT_EQ(single.lishifenshi_size(), 1);
  ASSERT_EQ(single.lishifenshi(0).jiaoyishijianduan_size(), 1);

  // Taken as the base class, since the two are unrelated C++ types; that lets one helper read the
  // fields of both by name.
  const Message& nested = single.jiaoyishijianduan(0);
  const Message& top = single.lishifenshi(0).jiaoyishijianduan(0);
  // The short names are equal, so the full names are what proves that each list uses the type it
  // is meant to use.
  EXPECT_EQ(nested.GetDescriptor()->full_name(), "zuzavu.QuoteMinSingle.JiaoYiShiJianDuanJieGou");
  EXPECT_EQ(top.GetDescriptor()->full_name(), "zuzavu.JiaoYiShiJianDuanJieGou");
  EXPECT_EQ(int64Field(nested, "KaiShiShiJian"), 2100);
  EXPECT_EQ(int64Field(nested, "JieShuShiJian"), 230);
  EXPECT_EQ(int64Field(nested, "JieShuRiQi"), 20261215);
  EXPECT_EQ(int64Field(top, "KaiShiShiJian"), 930);
  EXPECT_EQ(int64Field(top, "KaiShiRiQi"), 20261211);
}

// The two candle types number their prices differently: in QuoteKline field 2 is High and 3 is
// Open, in KXian field 2 is the opening price KaiPanJia and 3 the high ZuiGaoJia. Code that copies
// by number from one to the other would swap them.
TEST(QuoteSchemaDecode, FloatCandleCarriesHighBeforeOpen) {
  std::unique_ptr<Message> kline = newMessage("zuzavu.QuoteKline");
  // Open is sent lower than High, so the two cannot be confused, and both values are exact as
  // floats, which allows a plain equality check.
  ASSERT_TRUE(parse(kline.get(), Wire().flt(2, 12.5f).flt(3, 11.0f).bytes()));
  const Descriptor* d = kline->GetDescriptor();
  EXPECT_EQ(kline->GetReflection()->GetFloat(*kline, d->FindFieldByName("High")), 12.5f);
  EXPECT_EQ(kline->GetReflection()->GetFloat(*kline, d->FindFieldByName("Open")), 11.0f);

  std::unique_ptr<Message> bar = newMessage("zuzavu.KXian");
  ASSERT_TRUE(parse(bar.get(), Wire().varint(1, 1).varint(2, 11).varint(3, 12).bytes()));
  EXPECT_EQ(int64Field(*bar, "KaiPanJia"), 11);
  EXPECT_EQ(int64Field(*bar, "ZuiGaoJia"), 12);
}

// Works in the writing direction, unlike the tests around it: the message is filled through
// reflection and its bytes are compared with a literal.
TEST(QuoteSchemaDecode, ContractTradeUnitIsALittleEndianDouble) {
  zuzavu::FutureInfo info;
  const Reflection* r = info.GetReflection();
  r->SetString(&info, info.GetDescriptor()->FindFieldByName("Obj"), "X");
  r->SetDouble(&info, info.GetDescriptor()->FindFieldByName("TradeUnit"), 0.5);
  // Obj comes first as tag 0x0a, length 1 and 'X'. Tag 0x31 is field 6 with wire type 1, a fixed
  // eight-byte value, and 0.5 is 3fe0000000000000 written from its lowest byte. The length 12 must
  // be given, because the literal contains zero bytes and would otherwise end at the first one.
  const std::string expected("\x0a\x01X\x31\x00\x00\x00\x00\x00\x00\xe0\x3f", 12);
  EXPECT_EQ(info.SerializeAsString(), expected);
}

// A singular field sent twice keeps the last value; a singular message is merged field by field.
TEST(QuoteSchemaDecode, RepeatedSingularFieldsTakeTheLastValueAndMerge) {
  // The halves overlap in field 2 alone. Field 3 is sent only in the first and field 4 only in the
  // second, so the merged result shows both the overwriting and the keeping.
  const Wire first = Wire().varint(1, 1).varint(2, 100).varint(3, 1050);
  // Has no Id and would be incomplete by itself. The required fields are checked after merging, so
  // the Id from the first half is enough.
  const Wire second = Wire().varint(2, 160).varint(4, 1040);
  zuzavu::MSG msg;
  ASSERT_TRUE(parse(
      &msg, reply(20).msg(20, Wire().str(1, "SH600000").msg(2, first).msg(2, second)).bytes()));
  // The envelope field is a list, but the answer was sent once, so one element is expected; the
  // merge takes place inside it, in its singular data field.
  ASSERT_EQ(msg.repdataquotedynasingle_size(), 1);
  const Message& snapshot = msg.repdataquotedynasingle(0).data();
  EXPECT_EQ(int64Field(snapshot, "Id"), 1);
  // The later 160 replaces 100, while Id and ZuiXinJia, which the second half does not mention,
  // keep the values of the first.
  EXPECT_EQ(int64Field(snapshot, "ShiJian"), 160);
  EXPECT_EQ(int64Field(snapshot, "ZuiXinJia"), 1050);
  EXPECT_EQ(int64Field(snapshot, "KaiPanJia"), 1040);
}

}  // namespace
