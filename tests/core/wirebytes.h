#ifndef ZUD_TESTS_WIREBYTES_H
#define ZUD_TESTS_WIREBYTES_H

// Small helpers for tests that feed wire bytes to the reply parse: bytes written as hex text,
// messages made by schema name, and messages written as protobuf text with required fields
// left out on purpose.

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>

namespace wirebytes {

// "0A 01 37" -> the three bytes; spaces are ignored.
inline std::string fromHex(const std::string& hex) {
  std::string bytes;
  std::string digits;
  for (char c : hex) {
    if (std::isxdigit(static_cast<unsigned char>(c))) digits.push_back(c);
  }
  EXPECT_EQ(digits.size() % 2, 0u) << hex;
  for (size_t i = 0; i + 1 < digits.size(); i += 2)
    bytes.push_back(static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  return bytes;
}

inline std::string varint(unsigned long long value) {
  std::string bytes;
  while (value >= 0x80) {
    bytes.push_back(static_cast<char>((value & 0x7F) | 0x80));
    value >>= 7;
  }
  bytes.push_back(static_cast<char>(value));
  return bytes;
}

// A length-delimited field whose tag fits in one byte.
inline std::string lengthDelimited(unsigned char tag, const std::string& payload) {
  return std::string(1, static_cast<char>(tag)) + varint(payload.size()) + payload;
}

// A new, empty message of the schema type typeName ("UAResponse", "CData", ...).
inline std::unique_ptr<google::protobuf::Message> newMessage(const std::string& typeName) {
  const google::protobuf::Descriptor* type =
      google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName("zuzavu." +
                                                                                typeName);
  EXPECT_NE(type, nullptr) << typeName;
  if (!type) return nullptr;
  return std::unique_ptr<google::protobuf::Message>(
      google::protobuf::MessageFactory::generated_factory()->GetPrototype(type)->New());
}

// A message of typeName from protobuf text, which may leave required fields out.
inline std::unique_ptr<google::protobuf::Message> fromText(const std::string& typeName,
                                                           const std::string& text) {
  std::unique_ptr<google::protobuf::Message> message = newMessage(typeName);
  if (!message) return nullptr;
  google::protobuf::TextFormat::Parser parser;
  parser.AllowPartialMessage(true);
  EXPECT_TRUE(parser.ParseFromString(text, message.get())) << text;
  return message;
}

// The wire bytes of a message of typeName written as protobuf text, complete or not.
inline std::string serializedText(const std::string& typeName, const std::string& text) {
  std::unique_ptr<google::protobuf::Message> message = fromText(typeName, text);
  return message ? message->SerializePartialAsString() : std::string();
}

}  // namespace wirebytes

#endif  // ZUD_TESTS_WIREBYTES_H
