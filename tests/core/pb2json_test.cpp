// The packed decimal and the reflection walk: what the screens read from every message answer.
#include "pb2json/pb2json.h"

#include "MSG.pb.h"
#include "pb2json_test.pb.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include <cctype>
#include <cmath>
#include <ostream>
#include <string>

namespace {

using zud::decodePackedDecimal;
using zud::messageToJson;

// Builds a raw packed value from its parts: mantissa, scale index and sign nibble.
int64_t pack(int64_t mantissa, int scale, int sign) {
  // The mantissa is split around byte 2: its low 16 bits stay at the bottom, scale takes bits 16
  // to 19, sign takes bits 20 to 23, and the rest of the mantissa starts at bit 24. So pack(55, 1,
  // 1) gives 55 + 65536 + 1048576 = 1114167. Scale and sign must each fit in four bits, or they
  // run into their neighbour.
  return (mantissa & 0xFFFF) | (static_cast<int64_t>(scale) << 16) |
         (static_cast<int64_t>(sign) << 20) | ((mantissa >> 16) << 24);
}

struct PackedCase {
  const char* why;
  int64_t raw;
  double expected;  // NaN: no value
  double divisor;   // 0: nothing stored
};

// gtest finds this function by argument-dependent lookup, so it must stay in the namespace of
// PackedCase; without it a failing case is printed as raw bytes.
void PrintTo(const PackedCase& c, std::ostream* os) { *os << c.why; }

class PackedDecimalTest : public ::testing::TestWithParam<PackedCase> {};

TEST_P(PackedDecimalTest, Decodes) {
  const PackedCase& c = GetParam();
  // -1 is no power of ten, so finding it afterwards shows that the decoder left the argument
  // alone.
  double divisor = -1.0;
  const double v = decodePackedDecimal(c.raw, &divisor);
  // NaN is unequal to itself, so the cases without a value need a branch of their own;
  // EXPECT_DOUBLE_EQ would fail on them.
  if (std::isnan(c.expected)) {
    EXPECT_TRUE(std::isnan(v)) << c.why << " gave " << v;
    EXPECT_EQ(divisor, -1.0) << c.why << ": no divisor is stored without a value";
  } else {
    EXPECT_DOUBLE_EQ(v, c.expected) << c.why;
    // An exact comparison is enough here, as the powers of ten up to 1e9 have exact doubles.
    EXPECT_EQ(divisor, c.divisor) << c.why;
  }
  // The same value must come back with the pointer left out; == cannot confirm a NaN, hence the
  // two branches.
  EXPECT_TRUE(std::isnan(c.expected) ? std::isnan(decodePackedDecimal(c.raw))
                                     : decodePackedDecimal(c.raw) == v)
      << c.why << ": the divisor argument is optional";
}

const double kNaN = std::nan("");

// Test names from the reasons, letters and digits only.
std::string caseName(const char* why) {
  std::string name;
  // Each character that is no letter or digit becomes one underscore, so "1000.00 at index 0"
  // turns into 1000_00_at_index_0. gtest needs distinct names within an instantiation, so two
  // reasons must differ in more than punctuation. The cast is there because isalnum is undefined
  // for negative char values.
  for (const char* c = why; *c; ++c)
    name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
}

// The plain numbers follow the layout of pack(). 31591746837 has 1883 from bit 24 up, index 3 in
// byte 2 and 52501 below it: 1883 * 65536 + 52501 = 123456789, which over 1000 gives 123456.789.
// The last case clears byte 2 of INT64_MAX and puts index 10 there. That leaves a mantissa of 55
// one bits, more than the 53 a double holds, so the expected value is itself rounded.
INSTANTIATE_TEST_SUITE_P(
    Layout, PackedDecimalTest,
    ::testing::Values(
        PackedCase{"below 65536 at index 0 reads as hundredths", 1234, 12.34, 100},
        PackedCase{"mantissa 55, index 1, sign 1", 1114167, -5.5, 10},
        PackedCase{"mantissa spills above byte 2, index 3", 31591746837LL, 123456.789, 1000},
        PackedCase{"index 10 is whole units", 655402, 42, 1},
        PackedCase{"index 1 with mantissa 0", 65536, 0, 10},
        PackedCase{"1000.00 at index 0", 16811680, 1000.0, 100},
        PackedCase{"index 2 carries no value", 131072, kNaN, 0},
        PackedCase{"index 2 with a mantissa still carries no value", pack(77, 2, 0), kNaN, 0},
        PackedCase{"negative raw value", -1, kNaN, 0},
        PackedCase{"negative raw value with a valid index", INT64_MIN | 1234, kNaN, 0},
        PackedCase{"index 11", pack(5, 11, 0), kNaN, 0},
        PackedCase{"index 15", pack(5, 15, 1), kNaN, 0},
        PackedCase{"sign nibble 2 is positive", pack(55, 1, 2), 5.5, 10},
        PackedCase{"sign nibble 15 is positive", pack(55, 1, 15), 5.5, 10},
        PackedCase{"sign nibble 0 is positive", pack(55, 1, 0), 5.5, 10},
        PackedCase{"index 4, negative", pack(123456, 4, 1), -12.3456, 1e4},
        PackedCase{"index 9", pack(1500000000, 9, 0), 1.5, 1e9},
        PackedCase{"largest mantissa", INT64_MAX & ~(0xFFLL << 16) | (10LL << 16),
                   static_cast<double>((INT64_MAX & 0xFFFF) | (INT64_MAX >> 24) << 16), 1}),
    [](const ::testing::TestParamInfo<PackedCase>& info) { return caseName(info.param.why); });

// A null or a missing key gives "<scalar>" as well, so neither can pass for [] or {} in a
// comparison.
std::string compact(const QJsonValue& v) {
  if (v.isObject()) return QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact).toStdString();
  if (v.isArray()) return QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact).toStdString();
  return "<scalar>";
}

TEST(MessageToJsonTest, SingularFieldTypes) {
  zudtest::AllTypes m;
  m.set_ffloat(1.5f);
  m.set_fdouble(-2.25);
  m.set_fbool(true);
  m.set_fcolour(zudtest::GREEN);
  m.set_fint32(-7);
  m.set_fint64(1114167);
  // All 32 bits are set, which reads as -1 when taken as signed. In the same way the fixed32 value
  // below becomes 3000000000 - 4294967296 = -1294967296.
  m.set_fuint32(4294967295u);
  m.set_fuint64(9000000000ULL);
  m.set_fsint32(-3);
  m.set_fsint64(1234);
  m.set_ffixed32(3000000000u);
  m.set_ffixed64(18446744073709551615ULL);
  m.set_fsfixed32(-9);
  m.set_fsfixed64(655402);
  // The explicit length keeps the NUL and the bytes after it in the field; built from the literal
  // alone, the string would end at the NUL and the cut would go untested.
  m.set_fstring(std::string("abc\0def", 7));
  m.set_fbytes(std::string("\xe4\xb8\xad\0x", 5));
  m.mutable_fnested()->set_inner(5);

  const QJsonObject o = messageToJson(m);
  // The keys keep the capitals of the schema's field names, while the generated setters are in
  // lower case.
  EXPECT_EQ(o.value("FFloat").toDouble(), 1.5);
  EXPECT_EQ(o.value("FDouble").toDouble(), -2.25);
  EXPECT_TRUE(o.value("FBool").isBool());
  EXPECT_TRUE(o.value("FBool").toBool());
  EXPECT_EQ(o.value("FColour").toDouble(), 7) << "an enum gives its number";
  EXPECT_EQ(o.value("FInt32").toDouble(), -7);
  EXPECT_DOUBLE_EQ(o.value("FInt64").toDouble(), -5.5) << "int64 is a packed decimal";
  EXPECT_EQ(o.value("FUint32").toDouble(), -1) << "uint32 passes through signed 32-bit";
  EXPECT_EQ(o.value("FUint64").toDouble(), 9000000000.0);
  EXPECT_EQ(o.value("FSint32").toDouble(), -3);
  EXPECT_DOUBLE_EQ(o.value("FSint64").toDouble(), 12.34) << "sint64 is a packed decimal";
  EXPECT_EQ(o.value("FFixed32").toDouble(), -1294967296.0)
      << "fixed32 passes through signed 32-bit";
  EXPECT_EQ(o.value("FFixed64").toDouble(), -1) << "fixed64 passes through signed 64-bit";
  EXPECT_EQ(o.value("FSfixed32").toDouble(), -9);
  EXPECT_EQ(o.value("FSfixed64").toDouble(), 42) << "sfixed64 is a packed decimal";
  EXPECT_EQ(o.value("FString").toString(), QStringLiteral("abc")) << "cut at the first NUL";
  EXPECT_EQ(o.value("FBytes").toString(), QString::fromUtf8("\xe4\xb8\xad"));
  EXPECT_EQ(compact(o.value("FNested")), R"({"Inner":5})");
  EXPECT_FALSE(o.contains("FEmpty")) << "unset message field is absent";
  EXPECT_FALSE(o.contains("FWithDefault")) << "a schema default does not make a field present";
}

TEST(MessageToJsonTest, PresenceAndShapes) {
  zudtest::AllTypes m;
  const QJsonObject empty = messageToJson(m);
  // Every repeated field has its key, with [], and nothing else is present.
  int repeatedKeys = 0;
  for (auto it = empty.begin(); it != empty.end(); ++it) {
    ASSERT_TRUE(it.key().startsWith('R')) << it.key().toStdString();
    EXPECT_EQ(compact(it.value()), "[]") << it.key().toStdString();
    ++repeatedKeys;
  }
  // This is one repeated field for each of the kinds that RepeatedFieldTypes fills; a repeated
  // field added to AllTypes raises the count.
  EXPECT_EQ(repeatedKeys, 17);

  // 131072 is 2 << 16, so index 2 with mantissa 0: the field is set but holds no value.
  m.set_fint64(131072);
  // Asking for the mutable pointer is enough to mark a message field as present, so both give {}
  // although nothing inside them is set.
  m.mutable_fempty();
  m.mutable_fnested();
  const QJsonObject o = messageToJson(m);
  ASSERT_TRUE(o.contains("FInt64"));
  EXPECT_TRUE(o.value("FInt64").isNull()) << "a packed decimal without value is null, key kept";
  EXPECT_EQ(compact(o.value("FEmpty")), "{}");
  EXPECT_EQ(compact(o.value("FNested")), "{}");

  EXPECT_EQ(compact(messageToJson(zudtest::Empty())), "{}");
}

TEST(MessageToJsonTest, RepeatedFieldTypes) {
  zudtest::AllTypes m;
  m.add_rfloat(0.5f);
  m.add_rdouble(1e300);
  m.add_rbool(false);
  m.add_rbool(true);
  m.add_rcolour(zudtest::GREEN);
  m.add_rcolour(zudtest::RED);
  m.add_rint32(-1);
  m.add_rint64(1234);
  // -1 is negative and 131072 has index 2, so both become null, while 65536 is index 1 with
  // mantissa 0 and gives a real 0. The nulls keep their places, so positions in the array still
  // match those in the message.
  m.add_rint64(-1);
  m.add_rint64(131072);
  m.add_rint64(65536);
  m.add_ruint32(4294967295u);
  m.add_ruint64(5);
  m.add_rsint32(-2);
  m.add_rsint64(655402);
  m.add_rfixed32(1);
  m.add_rfixed64(2);
  m.add_rsfixed32(-3);
  m.add_rsfixed64(1114167);
  m.add_rstring(std::string("x\0y", 3));
  m.add_rstring("");
  m.add_rbytes("b");
  m.add_rnested()->set_label("L");
  // An element with nothing set still counts and comes out as {}.
  m.add_rnested();

  const QJsonObject o = messageToJson(m);
  EXPECT_EQ(compact(o.value("RFloat")), "[0.5]");
  EXPECT_EQ(compact(o.value("RBool")), "[false,true]");
  EXPECT_EQ(compact(o.value("RColour")), "[7,0]");
  EXPECT_EQ(compact(o.value("RInt32")), "[-1]");
  EXPECT_EQ(compact(o.value("RInt64")), "[12.34,null,null,0]") << "no value is null inside arrays";
  EXPECT_EQ(compact(o.value("RUint32")), "[-1]");
  EXPECT_EQ(compact(o.value("RUint64")), "[5]");
  EXPECT_EQ(compact(o.value("RSint32")), "[-2]");
  EXPECT_EQ(compact(o.value("RSint64")), "[42]");
  EXPECT_EQ(compact(o.value("RFixed32")), "[1]");
  EXPECT_EQ(compact(o.value("RFixed64")), "[2]");
  EXPECT_EQ(compact(o.value("RSfixed32")), "[-3]");
  EXPECT_EQ(compact(o.value("RSfixed64")), "[-5.5]");
  EXPECT_EQ(compact(o.value("RString")), R"(["x",""])");
  EXPECT_EQ(compact(o.value("RBytes")), R"(["b"])");
  EXPECT_EQ(compact(o.value("RNested")), R"([{"Label":"L"},{}])");
  // Compared as a number, so the check does not depend on how 1e300 is written as text.
  EXPECT_EQ(o.value("RDouble").toArray().at(0).toDouble(), 1e300);
}

TEST(MessageToJsonTest, RepeatedFieldToJsonOfOneField) {
  zudtest::BenchReply reply;
  reply.add_repdataquote()->set_obj("SH600000");
  reply.add_repdataquote()->set_field00(1234);
  // The lookup wants the schema's spelling, not the lower case of the accessors; for a name it
  // does not know it returns null.
  const auto* fd = reply.GetDescriptor()->FindFieldByName("RepDataQuote");
  const QJsonArray a = zud::repeatedFieldToJson(reply, reply.GetReflection(), fd);
  ASSERT_EQ(a.size(), 2);
  EXPECT_EQ(a.at(0).toObject().value("Obj").toString(), QStringLiteral("SH600000"));
  EXPECT_DOUBLE_EQ(a.at(1).toObject().value("Field00").toDouble(), 12.34);
  EXPECT_EQ(
      compact(zud::repeatedFieldToJson(reply, reply.GetReflection(),
                                       reply.GetDescriptor()->FindFieldByName("RepDataWide"))),
      "[]");
}

TEST(MessageToJsonTest, ElementsOfManyShapes) {
  // Each element sets a different field: more shapes than the walk prepares objects for.
  zudtest::BenchReply reply;
  const auto* d = zudtest::BenchQuote::descriptor();
  for (int i = 0; i < 40; ++i) {
    zudtest::BenchQuote* q = reply.add_repdataquote();
    // field() counts in declaration order, not by field number, and position 2 is Field00. The raw
    // value stays below 65536, so its index is 0 and it reads as hundredths: i = 4 stores 500 and
    // gives 5.
    q->GetReflection()->SetInt64(q, d->field(2 + i), 100 * (i + 1));
    if (i % 3 == 0) q->set_obj("SZ" + std::to_string(i));
  }
  // The new row is number 40, so the add must run before mutable_repdataquote(40); since C++17 the
  // object of a call is evaluated before its arguments. The row sets the same number as row 0 but
  // no Obj, so a key carried over from that row would show in the last check.
  reply.add_repdataquote()->GetReflection()->SetInt64(reply.mutable_repdataquote(40), d->field(2),
                                                      100);
  const QJsonArray a = zud::repeatedFieldToJson(
      reply, reply.GetReflection(), reply.GetDescriptor()->FindFieldByName("RepDataQuote"));
  ASSERT_EQ(a.size(), 41);
  for (int i = 0; i < 40; ++i) {
    const QJsonObject o = a.at(i).toObject();
    // The size catches keys left over from another row, which looking up the expected keys alone
    // would miss.
    ASSERT_EQ(o.size(), i % 3 == 0 ? 2 : 1) << i;
    EXPECT_EQ(o.value(QString::fromStdString(d->field(2 + i)->name())).toDouble(), i + 1) << i;
    if (i % 3 == 0) EXPECT_EQ(o.value("Obj").toString(), QStringLiteral("SZ%1").arg(i));
  }
  EXPECT_EQ(compact(a.at(40)), R"({"Field00":1})");
}

TEST(MessageToJsonTest, TakingTheAnswerGivesTheSameArrayAndFreesTheElements) {
  // More elements than one batch of the walk frees at a time, the last batch a partial one.
  zuzavu::MSG msg;
  msg.set_id(27);
  for (int i = 0; i < 600; ++i) {
    zuzavu::StkData* row = msg.add_repdatastkdata();
    row->set_obj("SH" + std::to_string(600000 + i));
    // Rows 0, 7, 14 and so on get no price, so the list mixes rows of one key and of two.
    if (i % 7) row->set_zuixinjia(1000 + i);
  }
  // This has to come first: msgToJson leaves the message as it is, while takeMsgToJson empties the
  // list it reads.
  const QJsonValue expected = zud::msgToJson(msg);
  const QJsonValue taken = zud::takeMsgToJson(&msg);
  ASSERT_EQ(taken.toArray().size(), 600);
  EXPECT_TRUE(taken == expected) << compact(taken.toArray().at(599));
  EXPECT_EQ(msg.repdatastkdata_size(), 0);
  EXPECT_EQ(msg.id(), 27);

  // An Id that names no list gives null, not an empty array.
  zuzavu::MSG unnamed;
  unnamed.set_id(9999);
  EXPECT_TRUE(zud::takeMsgToJson(&unnamed).isNull());
}

TEST(MessageToJsonTest, TextUpToNul) {
  // Reading ends at the first NUL or at the given length, whichever comes first, so "ab" needs no
  // NUL of its own. QString treats null and empty strings as equal, so these checks do not tell
  // the two apart.
  EXPECT_EQ(zud::textUpToNul("", 0), QString());
  EXPECT_EQ(zud::textUpToNul("\0abc", 4), QString());
  EXPECT_EQ(zud::textUpToNul("ab", 2), QStringLiteral("ab"));
}

}  // namespace
