// Internals of the JSON conversion, shared by the message walk and the table conversion.
// A Walker lives for one conversion only; it is not shared between threads.
#ifndef ZUD_PB2JSON_PB2JSON_P_H
#define ZUD_PB2JSON_PB2JSON_P_H

#include "pb2json.h"

#include <google/protobuf/descriptor.h>

#include <QString>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace zud {
namespace pb2json_internal {

struct FieldSlot {
    const google::protobuf::FieldDescriptor *field = nullptr;
    QString key;
    google::protobuf::FieldDescriptor::CppType type = google::protobuf::FieldDescriptor::CPPTYPE_INT32;
    bool repeated = false;
};

// A prepared object with a fixed set of keys and null values. Copying it and overwriting the
// values in place costs one copy per object, where inserting key by key costs several
// allocations per key.
class ObjectTemplate
{
public:
    // Prepares the keys; a key given twice keeps its later position.
    explicit ObjectTemplate(const std::vector<QString> &keys);

    // Position in the keys given to the constructor of the value at position i of the object.
    const std::vector<int> &order() const { return order_; }

    // Returns a fresh object with the template's keys; its iterator writes the values.
    QJsonObject instance() const { return prototype_; }

private:
    QJsonObject prototype_;
    std::vector<int> order_;
};

// The objects made for one presence pattern of a message type's singular fields.
struct PresencePattern {
    std::vector<uint64_t> present;  // bit per field of MessageLayout::fields
    ObjectTemplate shape;
    std::vector<int> fields;        // field index (into MessageLayout::fields) per object position
};

// The fields of one message type and the object shapes met so far.
struct MessageLayout {
    std::vector<FieldSlot> fields;
    std::vector<std::unique_ptr<PresencePattern>> patterns;
};

inline QJsonValue packedValue(int64_t raw)
{
    const double v = decodePackedDecimal(raw);
    return v == v ? QJsonValue(v) : QJsonValue(QJsonValue::Null);
}

// Converts messages, remembering the key layout of each message type it meets so that the
// elements of a long list share it.
class Walker
{
public:
    QJsonObject object(const google::protobuf::Message &m);
    QJsonArray repeated(const google::protobuf::Message &m, const google::protobuf::Reflection *r,
                        const google::protobuf::FieldDescriptor *fd);

private:
    MessageLayout &layout(const google::protobuf::Descriptor *descriptor);
    QJsonValue singular(const google::protobuf::Message &m, const google::protobuf::Reflection *r,
                        const FieldSlot &slot);

    const PresencePattern &pattern(MessageLayout &layout, const std::vector<uint64_t> &present);

    std::unordered_map<const google::protobuf::Descriptor *, MessageLayout> layouts_;
    std::vector<uint64_t> present_;
    std::string scratch_;
};

}  // namespace pb2json_internal
}  // namespace zud

#endif  // ZUD_PB2JSON_PB2JSON_P_H
