#ifndef ZUD_TESTS_REPLYJSON_H
#define ZUD_TESTS_REPLYJSON_H

// Replies written as protobuf text next to the JSON the screens read from them. The text is
// turned into wire bytes, parsed the way the reply decoding parses a reply and converted; the
// result must equal the JSON text. A packed decimal is written as $ and its decimal text
// ($10.50, $-5.5, $20261214): the number of decimals picks the scale index (none: whole units,
// one: tenths, two: hundredths, three to nine: that power of ten), so a case shows the number a
// screen gets while the bytes carry the gateway's packed form. Raw numbers stay raw.

#include "MSG.pb.h"
#include "pb2json/pb2json.h"
#include "pb2json/replyparse.h"
#include "wirebytes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

namespace replyjson {

struct Case {
  const char* name;  // test name: letters and digits
  const char* type;  // "MSG" for a whole reply; another type is converted on its own
  const char* text;  // protobuf text of the message
  const char* json;  // the JSON the conversion must give
};

inline void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

inline std::string caseName(const testing::TestParamInfo<Case>& info) { return info.param.name; }

// The raw value that carries mantissa / 10^decimals (negated when negative).
inline int64_t packDecimal(bool negative, uint64_t mantissa, int decimals) {
  static const unsigned kScaleOfDecimals[10] = {10, 1, 0, 3, 4, 5, 6, 7, 8, 9};
  const uint64_t raw = (mantissa & 0xFFFF) | (uint64_t(kScaleOfDecimals[decimals]) << 16) |
                       (negative ? uint64_t(1) << 20 : 0) | ((mantissa >> 16) << 24);
  return static_cast<int64_t>(raw);
}

// The text with every $decimal outside quotes replaced by its packed raw value.
inline std::string expandPacked(const std::string& text) {
  std::string out;
  char quote = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote) {
      out.push_back(c);
      if (c == '\\' && i + 1 < text.size())
        out.push_back(text[++i]);
      else if (c == quote)
        quote = 0;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
      out.push_back(c);
      continue;
    }
    if (c != '$') {
      out.push_back(c);
      continue;
    }
    bool negative = false;
    if (i + 1 < text.size() && text[i + 1] == '-') {
      negative = true;
      ++i;
    }
    uint64_t mantissa = 0;
    int decimals = -1;
    int digits = 0;
    while (i + 1 < text.size() && (std::isdigit(static_cast<unsigned char>(text[i + 1])) ||
                                   (text[i + 1] == '.' && decimals < 0))) {
      ++i;
      if (text[i] == '.') {
        decimals = 0;
        continue;
      }
      mantissa = mantissa * 10 + static_cast<uint64_t>(text[i] - '0');
      ++digits;
      if (decimals >= 0) ++decimals;
    }
    EXPECT_GT(digits, 0) << "a $ without a number in: " << text;
    EXPECT_LE(decimals, 9) << "too many decimals in: " << text;
    out += std::to_string(packDecimal(negative, mantissa, decimals < 0 ? 0 : decimals));
  }
  return out;
}

inline std::string compact(const QJsonValue& value) {
  QJsonDocument doc;
  if (value.isArray())
    doc = QJsonDocument(value.toArray());
  else if (value.isObject())
    doc = QJsonDocument(value.toObject());
  else
    return value.isNull() ? "null" : "(not an array or object)";
  return doc.toJson(QJsonDocument::Compact).toStdString();
}

// Builds the case's message, sends it through the wire bytes and the reply parse, converts it
// and compares the result with the case's JSON.
inline void expectConverts(const Case& c) {
  const std::string text = expandPacked(c.text);
  std::unique_ptr<google::protobuf::Message> built = wirebytes::fromText(c.type, text);
  ASSERT_TRUE(built);
  const std::string bytes = built->SerializePartialAsString();

  QJsonValue actual;
  if (std::string(c.type) == "MSG") {
    zuzavu::MSG msg;
    ASSERT_TRUE(zud::parseReplyMessage(&msg, bytes.data(), static_cast<int>(bytes.size())))
        << "the reply does not parse: " << text;
    actual = zud::msgToJson(msg);
    // The worker reads a plain list from the bytes, and converts anything else while
    // emptying the answer; both must give the same JSON.
    zud::PlainReply plain;
    if (zud::readPlainReply(bytes.data(), static_cast<int>(bytes.size()), &plain)) {
      EXPECT_EQ(plain.id, msg.id());
      EXPECT_EQ(plain.objCount, msg.objcount());
      EXPECT_EQ(compact(plain.answer), compact(actual)) << "read from the bytes";
    }
    const QJsonValue taken = zud::takeMsgToJson(&msg);
    EXPECT_TRUE(taken == actual) << "taking the answer gives: " << compact(taken);
  } else {
    std::unique_ptr<google::protobuf::Message> parsed(built->New());
    ASSERT_TRUE(zud::parseReplyMessage(parsed.get(), bytes.data(), static_cast<int>(bytes.size())))
        << "the message does not parse: " << text;
    actual = zud::messageToJson(*parsed);
  }

  QJsonParseError error{};
  const QJsonDocument expectedDoc = QJsonDocument::fromJson(QByteArray(c.json), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError)
      << error.errorString().toStdString() << " in " << c.json;
  const QJsonValue expected =
      expectedDoc.isArray() ? QJsonValue(expectedDoc.array()) : QJsonValue(expectedDoc.object());
  EXPECT_TRUE(actual == expected) << "converted: " << compact(actual)
                                  << "\nexpected:  " << compact(expected);
}

// A record whose bytes carry more than its text can say: fields the schema does not declare, a
// declared number with another wire type, an enumeration value the schema does not know.
struct ExtraBytesCase {
  const char* name;
  int answerField;    // the RepData field of MSG that carries the record; Id names it
  const char* type;   // the record's message type
  const char* text;   // protobuf text of the record
  const char* extra;  // wire bytes appended to the record, as hex
  const char* json;   // the JSON the conversion must give
};

inline void PrintTo(const ExtraBytesCase& c, std::ostream* os) { *os << c.name; }

inline std::string extraCaseName(const testing::TestParamInfo<ExtraBytesCase>& info) {
  return info.param.name;
}

inline void expectConvertsWithExtraBytes(const ExtraBytesCase& c) {
  std::unique_ptr<google::protobuf::Message> record =
      wirebytes::fromText(c.type, expandPacked(c.text));
  ASSERT_TRUE(record);
  const std::string recordBytes = record->SerializePartialAsString() + wirebytes::fromHex(c.extra);
  const auto answerField = static_cast<unsigned long long>(c.answerField);
  const std::string msgBytes = std::string(1, '\x08') + wirebytes::varint(answerField) +
                               wirebytes::varint(answerField << 3 | 2) +
                               wirebytes::varint(recordBytes.size()) + recordBytes;

  zuzavu::MSG msg;
  ASSERT_TRUE(zud::parseReplyMessage(&msg, msgBytes.data(), static_cast<int>(msgBytes.size())))
      << "the reply does not parse";
  const QJsonValue actual = zud::msgToJson(msg);
  const QJsonDocument expectedDoc = QJsonDocument::fromJson(QByteArray(c.json));
  ASSERT_TRUE(expectedDoc.isArray()) << c.json;
  const QJsonValue expected(expectedDoc.array());
  EXPECT_TRUE(actual == expected) << "converted: " << compact(actual)
                                  << "\nexpected:  " << compact(expected);
}

}  // namespace replyjson

#endif  // ZUD_TESTS_REPLYJSON_H
