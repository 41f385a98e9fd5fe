// Helpers for the wire-contract tests of the schema files: they read the generated descriptor
// pool, so a test compares what the program actually registers, not the .proto text.
#pragma once

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>

#include <map>
#include <string>
#include <vector>

namespace schema_facts {

// "optional int64", "repeated message", ... -> number of fields of the file with that pair.
using Tally = std::map<std::string, int>;

inline std::string labelName(const google::protobuf::FieldDescriptor *f)
{
    switch (f->label()) {
    case google::protobuf::FieldDescriptor::LABEL_REQUIRED: return "required";
    case google::protobuf::FieldDescriptor::LABEL_REPEATED: return "repeated";
    default: return "optional";
    }
}

inline std::string typeName(const google::protobuf::FieldDescriptor *f)
{
    return f->type() == google::protobuf::FieldDescriptor::TYPE_MESSAGE ? "message" : f->type_name();
}

inline std::string kindOf(const google::protobuf::FieldDescriptor *f)
{
    return labelName(f) + " " + typeName(f);
}

inline Tally tallyMessages(const std::vector<const google::protobuf::Descriptor *> &messages)
{
    Tally t;
    for (const auto *m : messages)
        for (int i = 0; i < m->field_count(); ++i)
            ++t[kindOf(m->field(i))];
    return t;
}

inline std::vector<const google::protobuf::Descriptor *> messagesOf(const google::protobuf::FileDescriptor *file,
                                                                   int first = 0, int count = -1)
{
    std::vector<const google::protobuf::Descriptor *> out;
    const int end = count < 0 ? file->message_type_count() : first + count;
    for (int i = first; i < end && i < file->message_type_count(); ++i)
        out.push_back(file->message_type(i));
    return out;
}

// The length of the encoded file description that the registration hands to the runtime.
inline size_t serializedDescriptorSize(const google::protobuf::FileDescriptor *file)
{
    google::protobuf::FileDescriptorProto proto;
    file->CopyTo(&proto);
    return proto.ByteSizeLong();
}

inline const google::protobuf::FileDescriptor *findFile(const std::string &name)
{
    return google::protobuf::DescriptorPool::generated_pool()->FindFileByName(name);
}

// One field as the wire contract names it: where it lives, its number, label and type.
struct FieldFact {
    const char *message;
    const char *field;
    int number;
    const char *kind;          // "required string", "repeated message", ...
    const char *messageType;   // element type of a message field, "" otherwise
};

} // namespace schema_facts
