// The plain reply reader: a list answer read straight from the reply's bytes must give exactly
// what the reply parse and the reflection walk give, and must leave every form it does not
// take in full to the parse.
#include "pb2json/pb2json.h"
#include "pb2json/replyparse.h"
#include "wirebytes.h"

#include "MSG.pb.h"
#include "zuzavu.jianpanbao.pb.h"
#include "zuzavu.stkdata.pb.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using wirebytes::varint;

std::string compact(const QJsonArray& array) {
  return QJsonDocument(array).toJson(QJsonDocument::Compact).toStdString();
}

std::string tag(int number, int wireType) {
  return varint(static_cast<unsigned long long>(number) << 3 | static_cast<unsigned>(wireType));
}

std::string bytesField(int number, const std::string& payload) {
  return tag(number, 2) + varint(payload.size()) + payload;
}

std::string varintField(int number, uint64_t value) { return tag(number, 0) + varint(value); }

// A packed decimal: mantissa with scale index in byte 2.
int64_t packed(int64_t mantissa, int scale) {
  return (mantissa & 0xFFFF) | (static_cast<int64_t>(scale) << 16) | ((mantissa >> 16) << 24);
}

// One quote row as the wire carries it: the code and the last price.
std::string row(const std::string& code = "SH600000", uint64_t price = 1234) {
  return bytesField(1, code) + varintField(4, price);
}

// A quote list reply of the given element bytes.
std::string quoteReply(const std::vector<std::string>& rows) {
  std::string reply = varintField(1, 27);
  for (const std::string& r : rows) reply += bytesField(27, r);
  return reply;
}

// What the worker gives for bytes it parses: Id, ObjCount and the answer's compact JSON.
struct Parsed {
  bool ok = false;
  int id = 0;
  int objCount = 0;
  std::string json;
};

Parsed parse(const std::string& bytes) {
  Parsed result;
  zuzavu::MSG msg;
  result.ok = zud::parseReplyMessage(&msg, bytes.data(), static_cast<int>(bytes.size()));
  if (!result.ok) return result;
  result.id = msg.id();
  result.objCount = msg.objcount();
  const QJsonValue answer = zud::msgToJson(msg);
  result.json = answer.isArray() ? compact(answer.toArray()) : "(no list)";
  return result;
}

// Expects the plain reader to take bytes and give what the parse gives.
void expectReadAsParsed(const std::string& why, const std::string& bytes) {
  const Parsed parsed = parse(bytes);
  ASSERT_TRUE(parsed.ok) << why << ": the case itself must parse";
  zud::PlainReply plain;
  ASSERT_TRUE(zud::readPlainReply(bytes.data(), static_cast<int>(bytes.size()), &plain)) << why;
  EXPECT_EQ(plain.id, parsed.id) << why;
  EXPECT_EQ(plain.objCount, parsed.objCount) << why;
  EXPECT_EQ(compact(plain.answer), parsed.json) << why;
}

TEST(PlainReplyTest, RealRowsReadAsTheParseReadsThem) {
  zuzavu::MSG msg;
  msg.set_id(27);
  msg.set_objcount(300);
  msg.set_obj("list");
  const auto* d = zuzavu::StkData::descriptor();
  for (int i = 0; i < 300; ++i) {
    zuzavu::StkData* q = msg.add_repdatastkdata();
    q->set_obj("SH" + std::to_string(600000 + i));
    if (i % 3 == 0) q->set_zhongwenjiancheng(std::string("\xe6\xb5\xa6\xe5\x8f\x91\0x", 8));
    if (i % 4 == 0) q->set_hangye("\xe9\x93\xb6\xe8\xa1\x8c");
    if (i % 50 == 7) {
      q->mutable_lingzhanggu()->set_obj("SZ000001");
      q->mutable_lingzhanggu()->set_zuixinjia(packed(1001, 0));
    }
    // Every number of the record on some rows, a few on others; values with and without a
    // decimal, negative ones (sign nibble 1), no value (index 2) and a negative raw value.
    const int numbers = i % 10 == 0 ? d->field_count() : 45;
    for (int f = 0; f < numbers; ++f) {
      const auto* fd = d->field(f);
      if (fd->cpp_type() != google::protobuf::FieldDescriptor::CPPTYPE_INT64) continue;
      int64_t value = packed(123456 + 37 * i + f, f % 11);
      if ((i + f) % 97 == 0) value = -1;
      if ((i + f) % 89 == 0) value = packed(5 + f, 1) | (int64_t(1) << 20);
      q->GetReflection()->SetInt64(q, fd, value);
    }
  }
  expectReadAsParsed("300 quote rows", msg.SerializeAsString());

  zuzavu::MSG empty;
  empty.set_id(27);
  expectReadAsParsed("a list without rows", empty.SerializeAsString());
}

TEST(PlainReplyTest, WireFormsItTakesAsTheParseDoes) {
  const struct {
    const char* why;
    std::string bytes;
  } cases[] = {
      {"unknown fields of every wire type at both levels",
       varintField(1, 27) + varintField(9999, 5) + tag(9998, 1) + std::string(8, '\x01') +
           bytesField(27,
                      row() + tag(9997, 5) + std::string(4, '\x02') + bytesField(9996, "skipped")) +
           bytesField(9995, "outer")},
      {"a number given twice: the last one counts",
       quoteReply({row() + varintField(4, packed(99, 0))})},
      {"a text given twice: the last one counts", quoteReply({row() + bytesField(1, "SZ000002")})},
      {"Id after the rows and given twice",
       varintField(1, 20) + bytesField(27, row()) + varintField(1, 27)},
      {"ObjCount beyond 32 bits keeps its low bits",
       quoteReply({row()}) + varintField(5, (uint64_t(1) << 32) + 5)},
      {"a negative raw value in ten bytes reads as no value", quoteReply({row("SH1", ~0ull)})},
      {"the reply's own Obj", quoteReply({row()}) + bytesField(2, "SH600000")},
      {"a nested record given once",
       quoteReply({row() + bytesField(901, bytesField(1, "SZ000001") + varintField(3, 1234))})},
  };
  for (const auto& c : cases) expectReadAsParsed(c.why, c.bytes);

  // Each row gives another field: more shapes than the reader prepares objects for.
  std::vector<std::string> rows;
  for (int i = 0; i < 40; ++i)
    rows.push_back(row("SH" + std::to_string(600000 + i), 0) + varintField(5 + i, 100 + i));
  expectReadAsParsed("rows of forty shapes", quoteReply(rows));
}

TEST(PlainReplyTest, LeavesEveryOtherFormToTheParse) {
  zuzavu::JianPanBaoShuChu keyboard;
  keyboard.set_guanjianzi("pf");
  keyboard.add_jieguo()->set_leixing(zuzavu::TYPE_OBJ);
  const std::string nested = bytesField(1, "SZ000001");
  const std::string good = quoteReply({row()});
  const struct {
    const char* why;
    std::string bytes;
  } cases[] = {
      {"cut one byte short", good.substr(0, good.size() - 1)},
      {"a row without its required code", quoteReply({varintField(4, 1234)})},
      {"a nested record without its required code",
       quoteReply({row() + bytesField(901, varintField(3, 1234))})},
      {"no Id", bytesField(27, row())},
      {"a group inside a row", quoteReply({row() + tag(999, 3) + tag(999, 4)})},
      {"a group among the reply's fields", good + tag(999, 3) + tag(999, 4)},
      {"a nested record given twice, which the parse merges",
       quoteReply({row() + bytesField(901, nested) + bytesField(901, nested)})},
      {"a number in another wire type", quoteReply({row() + tag(4, 1) + std::string(8, '\0')})},
      {"a tag in more bytes than it needs",
       quoteReply({row() + std::string("\xa0\x00", 2) + varint(1234)})},
      {"field number 0", quoteReply({row() + varintField(0, 1)})},
      {"wire type 6", quoteReply({row() + tag(5, 6)})},
      {"a length beyond the end", varintField(1, 27) + tag(27, 2) + varint(100) + row()},
      {"a varint of eleven bytes",
       quoteReply({row() + tag(4, 0) + std::string(10, '\xff') + '\x01'})},
      {"a result table", varintField(1, 3) + bytesField(3, "")},
      {"rows of two lists", quoteReply({row()}) + bytesField(20, bytesField(1, "SH600000"))},
      {"an Id that names no list", varintField(1, 2) + bytesField(27, row())},
      {"an Id that names nothing", varintField(1, 9999)},
      {"a list inside a row", varintField(1, 29) + bytesField(29, keyboard.SerializeAsString())},
  };
  for (const auto& c : cases) {
    zud::PlainReply plain;
    EXPECT_FALSE(zud::readPlainReply(c.bytes.data(), static_cast<int>(c.bytes.size()), &plain))
        << c.why;
  }
  zud::PlainReply plain;
  EXPECT_FALSE(zud::readPlainReply(nullptr, 0, &plain)) << "no bytes at all";
  EXPECT_FALSE(zud::readPlainReply(good.data(), -1, &plain)) << "a negative size";
}

}  // namespace
