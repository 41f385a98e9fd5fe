// Internals of the JSON conversion, shared by the message walk and the table conversion.
// A Walker lives for one conversion only; it is not shared between threads.
#ifndef ZUD_PB2JSON_PB2JSON_P_H
#define ZUD_PB2JSON_PB2JSON_P_H

#include "pb2json.h"

#include <google/protobuf/descriptor.h>

#include <QString>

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

// The fields of one message type in the order their keys sort in a QJsonObject.
struct MessageLayout {
    std::vector<FieldSlot> fields;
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
    const MessageLayout &layout(const google::protobuf::Descriptor *descriptor);
    QJsonValue singular(const google::protobuf::Message &m, const google::protobuf::Reflection *r,
                        const FieldSlot &slot);

    std::unordered_map<const google::protobuf::Descriptor *, MessageLayout> layouts_;
    std::string scratch_;
};

}  // namespace pb2json_internal
}  // namespace zud

#endif  // ZUD_PB2JSON_PB2JSON_P_H
