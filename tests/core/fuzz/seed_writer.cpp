// Writes the seed corpora of the reply targets with the wire schema's own classes: for each
// schema file that defines reply messages, one reply holding each of them with every field
// set; also a table answer and an error reply. The reply frame target gets the frames as the
// gateway sends them (snappy-compressed, first byte 1), the parse target the envelopes.
// Run by hand when the schema changes: core_fuzz_seeds tests/core/fuzz/corpus
#include "MSG.pb.h"
#include "yoxpbtable.pb.h"
#include "yoxua.pb.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <snappy.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;

// Optional nested messages stop here; the schema has recursive types.
constexpr int kMaxDepth = 3;

void fill(Message *message, int depth);

// Sets a singular field or adds to a repeated one.
template <typename T>
void put(Message *message, const FieldDescriptor *field, T value,
         void (Reflection::*set)(Message *, const FieldDescriptor *, T) const,
         void (Reflection::*add)(Message *, const FieldDescriptor *, T) const)
{
    const Reflection *r = message->GetReflection();
    (r->*(field->is_repeated() ? add : set))(message, field, std::move(value));
}

void setValue(Message *message, const FieldDescriptor *field, int k, int depth)
{
    const int number = field->number() * 10 + k;
    switch (field->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32:
        put<int32_t>(message, field, number, &Reflection::SetInt32, &Reflection::AddInt32);
        break;
    case FieldDescriptor::CPPTYPE_INT64:
        put<int64_t>(message, field, 20240305093000LL + number, &Reflection::SetInt64,
                     &Reflection::AddInt64);
        break;
    case FieldDescriptor::CPPTYPE_UINT32:
        put<uint32_t>(message, field, number, &Reflection::SetUInt32, &Reflection::AddUInt32);
        break;
    case FieldDescriptor::CPPTYPE_UINT64:
        put<uint64_t>(message, field, 1000000u + number, &Reflection::SetUInt64,
                      &Reflection::AddUInt64);
        break;
    case FieldDescriptor::CPPTYPE_DOUBLE:
        put<double>(message, field, number + 0.25, &Reflection::SetDouble, &Reflection::AddDouble);
        break;
    case FieldDescriptor::CPPTYPE_FLOAT:
        put<float>(message, field, number + 0.5f, &Reflection::SetFloat, &Reflection::AddFloat);
        break;
    case FieldDescriptor::CPPTYPE_BOOL:
        put<bool>(message, field, k == 0, &Reflection::SetBool, &Reflection::AddBool);
        break;
    case FieldDescriptor::CPPTYPE_ENUM: {
        const auto *type = field->enum_type();
        put(message, field, type->value(k % type->value_count()), &Reflection::SetEnum,
            &Reflection::AddEnum);
        break;
    }
    case FieldDescriptor::CPPTYPE_STRING:
        // Codes where the name says so, Chinese text elsewhere.
        put<std::string>(message, field,
                         field->name().find("Obj") != std::string::npos
                             ? "SH60000" + std::to_string(k)
                             : "\xE7\xA4\xBA\xE4\xBE\x8B" + std::to_string(number),
                         &Reflection::SetString, &Reflection::AddString);
        break;
    case FieldDescriptor::CPPTYPE_MESSAGE: {
        const Reflection *r = message->GetReflection();
        Message *child = field->is_repeated() ? r->AddMessage(message, field)
                                              : r->MutableMessage(message, field);
        fill(child, depth + 1);
        break;
    }
    }
}

// Sets every field (two values of a repeated one), nested messages down to kMaxDepth, where
// only required ones go on so that the message stays complete.
void fill(Message *message, int depth)
{
    const Descriptor *type = message->GetDescriptor();
    for (int i = 0; i < type->field_count(); ++i) {
        const FieldDescriptor *field = type->field(i);
        if (field->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE && depth >= kMaxDepth
            && !field->is_required())
            continue;
        for (int k = 0; k < (field->is_repeated() ? 2 : 1); ++k)
            setValue(message, field, k, depth);
    }
}

// A table answer: a code, a price and a nested table per row.
zuzavu::MSG tableAnswer()
{
    zuzavu::MSG msg;
    msg.set_id(3);
    zuzavu::Table *outer = msg.mutable_tbl();
    zuzavu::Table *table = outer->add_data()->add_tvalues();
    outer->mutable_data(0)->set_index(0);
    const struct {
        const char *name;
        zuzavu::InfoType type;
    } columns[] = {{"Obj", zuzavu::Type_String}, {"ZuiXinJia", zuzavu::Type_Int},
                   {"Rows", zuzavu::Type_Table}};
    for (int c = 0; c < 3; ++c) {
        zuzavu::CInfo *info = table->add_info();
        info->set_name(columns[c].name);
        info->set_type(columns[c].type);
        table->add_data()->set_index(c);
    }
    for (int row = 0; row < 2; ++row) {
        table->mutable_data(0)->add_svalues("SH60000" + std::to_string(row));
        table->mutable_data(1)->add_ivalues(1234 + row);
        zuzavu::Table *nested = table->mutable_data(2)->add_tvalues();
        nested->add_info()->set_name("ShiJian");
        nested->mutable_info(0)->set_type(zuzavu::Type_Int);
        nested->add_data()->set_index(0);
        nested->mutable_data(0)->add_ivalues(930 + row);
    }
    return msg;
}

std::string envelope(const std::string &qid, int err, const std::string &data)
{
    zuzavu::UAResponse ua;
    ua.set_qid(qid);
    ua.set_err(err);
    ua.set_counter(1);
    ua.set_data(data);
    return ua.SerializeAsString();
}

bool writeFile(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (out.good())
        return true;
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
}

// One seed per target: the frame as sent (compressed) and the envelope as parsed.
bool writeReply(const std::string &corpus, const std::string &name, const std::string &ua)
{
    std::string compressed;
    snappy::Compress(ua.data(), ua.size(), &compressed);
    return writeFile(corpus + "/reply_fuzzer/" + name, "\x01" + compressed)
           && writeFile(corpus + "/replyparse_fuzzer/" + name, ua);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::string corpus = argv[1];

    // The reply messages of the schema, by the schema file that defines them.
    std::map<std::string, std::vector<const FieldDescriptor *>> families;
    const Descriptor *type = zuzavu::MSG::descriptor();
    for (int i = 0; i < type->field_count(); ++i) {
        const FieldDescriptor *field = type->field(i);
        if (field->is_repeated() && field->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE)
            families[field->message_type()->file()->name()].push_back(field);
    }
    bool ok = true;
    int qid = 1;
    for (const auto &family : families) {
        zuzavu::MSG msg;
        msg.set_id(family.second.front()->number());
        msg.set_obj("SH600000");
        msg.set_objcount(1);
        for (const FieldDescriptor *field : family.second)
            fill(msg.GetReflection()->AddMessage(&msg, field), 1);
        std::string name = family.first.substr(0, family.first.rfind('.'));
        ok = writeReply(corpus, name, envelope(std::to_string(qid++), 0, msg.SerializeAsString()))
             && ok;
    }
    ok = writeReply(corpus, "table", envelope("table", 0, tableAnswer().SerializeAsString())) && ok;
    ok = writeReply(corpus, "error", envelope("error", 1, "no such service")) && ok;
    // The frame target also reads uncompressed frames (first byte even).
    const std::string plain = envelope("plain", 0, tableAnswer().SerializeAsString());
    ok = writeFile(corpus + "/reply_fuzzer/plain", std::string(1, '\0') + plain) && ok;
    return ok ? 0 : 1;
}
