#ifndef ZUD_TESTS_SCHEMA_CONTRACT_H
#define ZUD_TESTS_SCHEMA_CONTRACT_H

// Compares the compiled descriptors of the zuzavu schema with tables written out by hand, so
// that an edit of a schema file that changes the wire contract (a name, a number, a label, a
// type, an option, a default, the order of declarations) fails a test. A suite per group of
// schema files writes its tables and calls these checks.

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace schema_contract {

// One schema file. messages: every message in declaration order, a nested one right after its
// enclosing message and named from it ("QuoteMinSingle.JiaoYiShiJianDuanJieGou"). enums: the
// nested enumerations in the order of their messages, then the file's own. imports: in order.
struct File {
  const char* name;
  std::vector<std::string> messages;
  std::vector<std::string> enums;
  std::vector<std::string> imports;
};

// One field. type is a scalar type name as written in a schema file ("int64", "sint64", ...)
// or the name of a message or enumeration without the package ("Table",
// "QuoteMinSingle.JiaoYiShiJianDuanJieGou"). option is "packed" or empty; defaultValue is
// empty when the field declares no default.
struct Field {
  const char* message;
  int number;
  const char* label;
  const char* type;
  const char* name;
  const char* option = "";
  const char* defaultValue = "";
};

struct EnumValue {
  const char* enumName;
  const char* name;
  int number;
};

inline const char* const kPackage = "zuzavu";

inline std::string qualified(const std::string& name) { return std::string(kPackage) + "." + name; }

inline const google::protobuf::DescriptorPool* pool() {
  return google::protobuf::DescriptorPool::generated_pool();
}

inline std::string labelName(google::protobuf::FieldDescriptor::Label label) {
  switch (label) {
    case google::protobuf::FieldDescriptor::LABEL_REQUIRED:
      return "required";
    case google::protobuf::FieldDescriptor::LABEL_OPTIONAL:
      return "optional";
    case google::protobuf::FieldDescriptor::LABEL_REPEATED:
      return "repeated";
  }
  return "?";
}

inline std::string withoutPackage(const std::string& full) {
  const std::string prefix = std::string(kPackage) + ".";
  return full.compare(0, prefix.size(), prefix) == 0 ? full.substr(prefix.size()) : full;
}

inline void collectDeclarations(const google::protobuf::Descriptor* message,
                                std::vector<std::string>* messages,
                                std::vector<std::string>* enums) {
  messages->push_back(withoutPackage(message->full_name()));
  for (int i = 0; i < message->nested_type_count(); ++i)
    collectDeclarations(message->nested_type(i), messages, enums);
  for (int i = 0; i < message->enum_type_count(); ++i)
    enums->push_back(withoutPackage(message->enum_type(i)->full_name()));
}

inline std::string typeName(const google::protobuf::FieldDescriptor* field) {
  if (field->message_type()) return withoutPackage(field->message_type()->full_name());
  if (field->enum_type()) return withoutPackage(field->enum_type()->full_name());
  return google::protobuf::FieldDescriptor::TypeName(field->type());
}

// The file is registered in the generated pool, is a proto2 file of the package with the one
// file option and nothing else, and declares exactly the given messages, enums and imports.
inline void expectFile(const File& expected) {
  SCOPED_TRACE(expected.name);
  const google::protobuf::FileDescriptor* file = pool()->FindFileByName(expected.name);
  ASSERT_NE(file, nullptr) << "not registered";
  EXPECT_EQ(file->package(), kPackage);
  EXPECT_EQ(file->syntax(), google::protobuf::FileDescriptor::SYNTAX_PROTO2);

  google::protobuf::FileOptions options;
  options.set_java_package("com.zuzavu.proto");
  EXPECT_EQ(file->options().SerializeAsString(), options.SerializeAsString());
  EXPECT_EQ(file->service_count(), 0);
  EXPECT_EQ(file->extension_count(), 0);
  EXPECT_EQ(file->public_dependency_count(), 0);
  EXPECT_EQ(file->weak_dependency_count(), 0);

  std::vector<std::string> messages, enums, imports;
  for (int i = 0; i < file->message_type_count(); ++i)
    collectDeclarations(file->message_type(i), &messages, &enums);
  for (int i = 0; i < file->enum_type_count(); ++i) enums.push_back(file->enum_type(i)->name());
  for (int i = 0; i < file->dependency_count(); ++i) imports.push_back(file->dependency(i)->name());
  EXPECT_EQ(messages, expected.messages);
  EXPECT_EQ(enums, expected.enums);
  EXPECT_EQ(imports, expected.imports);
}

// The field matches its row in every part of the wire contract.
inline void expectField(const google::protobuf::FieldDescriptor* field, const Field& row) {
  SCOPED_TRACE(std::string(row.message) + "." + row.name);
  EXPECT_EQ(field->number(), row.number);
  EXPECT_EQ(field->name(), row.name);
  EXPECT_EQ(labelName(field->label()), row.label);
  EXPECT_EQ(typeName(field), row.type);
  EXPECT_EQ(field->containing_oneof(), nullptr);

  google::protobuf::FieldDescriptorProto proto;
  field->CopyTo(&proto);
  EXPECT_EQ(proto.default_value(), row.defaultValue);
  EXPECT_EQ(proto.has_default_value(), *row.defaultValue != '\0');

  google::protobuf::FieldOptions options;
  if (std::string(row.option) == "packed")
    options.set_packed(true);
  else
    EXPECT_STREQ(row.option, "");
  EXPECT_EQ(field->options().SerializeAsString(), options.SerializeAsString());
}

inline std::vector<const Field*> rowsOf(const std::vector<Field>& rows,
                                        const std::string& message) {
  std::vector<const Field*> found;
  for (const Field& row : rows) {
    if (message == row.message) found.push_back(&row);
  }
  return found;
}

// Every message named in the rows declares exactly these fields, in this order, and nothing
// else: no oneofs, no extensions and no message options. Its nested declarations are the
// business of expectFile.
inline void expectMessagesExactly(const std::vector<Field>& rows) {
  std::vector<std::string> names;
  for (const Field& row : rows) {
    if (names.empty() || names.back() != row.message) names.push_back(row.message);
  }
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const google::protobuf::Descriptor* message = pool()->FindMessageTypeByName(qualified(name));
    ASSERT_NE(message, nullptr) << "no such message";
    const std::vector<const Field*> expected = rowsOf(rows, name);
    ASSERT_EQ(message->field_count(), static_cast<int>(expected.size()));
    for (int i = 0; i < message->field_count(); ++i) expectField(message->field(i), *expected[i]);
    EXPECT_EQ(message->oneof_decl_count(), 0);
    EXPECT_EQ(message->extension_count(), 0);
    EXPECT_EQ(message->extension_range_count(), 0);
    EXPECT_EQ(message->options().ByteSizeLong(), 0u);
  }
}

// Each row names a field that the message declares as written; the message may declare more.
inline void expectFieldsPresent(const std::vector<Field>& rows) {
  for (const Field& row : rows) {
    SCOPED_TRACE(std::string(row.message) + "." + row.name);
    const google::protobuf::Descriptor* message =
        pool()->FindMessageTypeByName(qualified(row.message));
    ASSERT_NE(message, nullptr) << "no such message";
    const google::protobuf::FieldDescriptor* field = message->FindFieldByNumber(row.number);
    ASSERT_NE(field, nullptr) << "no field numbered " << row.number;
    expectField(field, row);
  }
}

// The enumeration declares exactly these values, in this order.
inline void expectEnumExactly(const std::string& enumName, const std::vector<EnumValue>& rows) {
  SCOPED_TRACE(enumName);
  const google::protobuf::EnumDescriptor* type = pool()->FindEnumTypeByName(qualified(enumName));
  ASSERT_NE(type, nullptr) << "no such enumeration";
  std::vector<const EnumValue*> expected;
  for (const EnumValue& row : rows) {
    if (enumName == row.enumName) expected.push_back(&row);
  }
  ASSERT_EQ(type->value_count(), static_cast<int>(expected.size()));
  for (int i = 0; i < type->value_count(); ++i) {
    EXPECT_EQ(type->value(i)->name(), expected[i]->name);
    EXPECT_EQ(type->value(i)->number(), expected[i]->number);
    EXPECT_EQ(type->value(i)->options().ByteSizeLong(), 0u);
  }
  EXPECT_EQ(type->options().ByteSizeLong(), 0u);
}

}  // namespace schema_contract

#endif  // ZUD_TESTS_SCHEMA_CONTRACT_H
