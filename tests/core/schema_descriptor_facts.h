// Helpers for the wire-contract tests of the schema files: they read the generated descriptor
// pool, so a test compares what the program actually registers, not the .proto text.
#pragma once

#include "MSG.pb.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace schema_facts {

// "optional int64", "repeated message", ... -> number of fields of the file with that pair.
using Tally = std::map<std::string, int>;

inline std::string labelName(const google::protobuf::FieldDescriptor* f) {
  switch (f->label()) {
    case google::protobuf::FieldDescriptor::LABEL_REQUIRED:
      return "required";
    case google::protobuf::FieldDescriptor::LABEL_REPEATED:
      return "repeated";
    default:
      return "optional";
  }
}

inline std::string typeName(const google::protobuf::FieldDescriptor* f) {
  return f->type() == google::protobuf::FieldDescriptor::TYPE_MESSAGE ? "message" : f->type_name();
}

inline std::string kindOf(const google::protobuf::FieldDescriptor* f) {
  return labelName(f) + " " + typeName(f);
}

inline Tally tallyMessages(const std::vector<const google::protobuf::Descriptor*>& messages) {
  Tally t;
  for (const auto* m : messages)
    for (int i = 0; i < m->field_count(); ++i) ++t[kindOf(m->field(i))];
  return t;
}

inline std::vector<const google::protobuf::Descriptor*> messagesOf(
    const google::protobuf::FileDescriptor* file, int first = 0, int count = -1) {
  std::vector<const google::protobuf::Descriptor*> out;
  const int end = count < 0 ? file->message_type_count() : first + count;
  for (int i = first; i < end && i < file->message_type_count(); ++i)
    out.push_back(file->message_type(i));
  return out;
}

// The length of the encoded file description that the registration hands to the runtime.
inline size_t serializedDescriptorSize(const google::protobuf::FileDescriptor* file) {
  google::protobuf::FileDescriptorProto proto;
  file->CopyTo(&proto);
  return proto.ByteSizeLong();
}

inline const google::protobuf::FileDescriptor* findFile(const std::string& name) {
  return google::protobuf::DescriptorPool::generated_pool()->FindFileByName(name);
}

// One field as the wire contract names it: where it lives, its number, label and type.
struct FieldFact {
  const char* message;
  const char* field;
  int number;
  const char* kind;         // "required string", "repeated message", ...
  const char* messageType;  // element type of a message field, "" otherwise
};

// Checks each fact against the generated pool; with a file given, each message must be declared
// in that file.
template <size_t N>
void expectFieldFacts(const FieldFact (&facts)[N],
                      const google::protobuf::FileDescriptor* file = nullptr) {
  for (const FieldFact& f : facts) {
    SCOPED_TRACE(std::string(f.message) + "." + f.field);
    const auto* m = google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(
        std::string("zuzavu.") + f.message);
    ASSERT_NE(m, nullptr);
    if (file) ASSERT_EQ(m->file(), file);
    const auto* field = m->FindFieldByName(f.field);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->number(), f.number);
    EXPECT_EQ(kindOf(field), f.kind);
    if (*f.messageType)
      EXPECT_EQ(field->message_type()->full_name(), std::string("zuzavu.") + f.messageType);
  }
}

// A reply type and the number of its field in the inner envelope, which is also its EnumID value.
struct Carriage {
  int number;
  const char* type;
  const char* file;
};

// Checks that every entry travels in a repeated MSG field named RepData + type, with the EnumID
// value ID + type of the same number, and that MSG carries no other type of these files.
inline void expectCarriedInMsg(const std::vector<Carriage>& entries) {
  const auto* msg = zuzavu::MSG::descriptor();
  const auto* ids = zuzavu::EnumID_descriptor();
  std::map<std::string, int> perFile, expectedPerFile;
  for (const Carriage& c : entries) {
    SCOPED_TRACE(c.type);
    ++expectedPerFile[c.file];
    const auto* field = msg->FindFieldByNumber(c.number);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->name(), std::string("RepData") + c.type);
    EXPECT_EQ(field->label(), google::protobuf::FieldDescriptor::LABEL_REPEATED);
    ASSERT_NE(field->message_type(), nullptr);
    EXPECT_EQ(field->message_type()->full_name(), std::string("zuzavu.") + c.type);
    EXPECT_EQ(field->message_type()->file()->name(), c.file);
    const auto* id = ids->FindValueByName(std::string("ID") + c.type);
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->number(), c.number);
  }
  for (int i = 0; i < msg->field_count(); ++i) {
    const auto* type = msg->field(i)->message_type();
    if (type && expectedPerFile.count(type->file()->name())) ++perFile[type->file()->name()];
  }
  EXPECT_EQ(perFile, expectedPerFile);
}

}  // namespace schema_facts
