// Conversion of schema messages into the JSON values the screens read.
//
// Every 64-bit signed integer of the schema carries a packed decimal (a mantissa with a scale
// index and a sign nibble in byte 2); decodePackedDecimal turns it into a double. The walk keys
// each field by its schema name, leaves unset singular fields out and always writes repeated
// fields. All functions are reentrant: they keep no state between calls, so several decoding
// workers may run them at once on different messages.
#ifndef ZUD_PB2JSON_PB2JSON_H
#define ZUD_PB2JSON_PB2JSON_H

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <cstdint>

namespace google {
namespace protobuf {
class Descriptor;
class FieldDescriptor;
class Message;
class Reflection;
}  // namespace protobuf
}  // namespace google

namespace zuzavu {
class MSG;
}

namespace zud {

// Returns the decimal a packed 64-bit value carries, or NaN when it carries none (a negative
// raw value, scale index 2 or above 10). When a value results and divisor is not null, stores
// the divisor that was applied.
double decodePackedDecimal(int64_t raw, double* divisor = nullptr);

// Returns the JSON object for one message; its keys are the schema's field names.
QJsonObject messageToJson(const google::protobuf::Message& message);

// Returns the JSON array of the repeated field described by field of message.
QJsonArray repeatedFieldToJson(const google::protobuf::Message& message,
                               const google::protobuf::Reflection* reflection,
                               const google::protobuf::FieldDescriptor* field);

// Returns the array of the answer field that msg.Id() names, or a null value when Id names no
// repeated field.
QJsonValue msgToJson(const zuzavu::MSG& msg);

// The same as msgToJson, emptying the answer field of msg as it goes so that the elements
// already converted are freed; for a reply that is not needed afterwards.
QJsonValue takeMsgToJson(zuzavu::MSG* msg);

// A reply's inner envelope as read from its bytes: the answer Id, ObjCount and the answer's
// JSON array.
struct PlainReply {
  int id = 0;
  int objCount = 0;
  QJsonArray answer;
};

// Returns true, filling reply, when the size bytes at wire hold an MSG in the plain form a list
// answer comes in: no fields but Id, Obj, ObjCount, unknown ones and the elements of the answer
// field that Id names; every value well encoded with its field's wire type, every required
// field given; no repeated, enum, group or twice-given message field inside the elements. Such
// bytes pass parseReplyMessage, and reply then holds what the parse and msgToJson give, at a
// fraction of their cost. Returns false for anything else: those bytes need the parse.
bool readPlainReply(const char* wire, int size, PlainReply* reply);

// Returns the text of a string or bytes field value: its bytes up to the first NUL, as UTF-8.
QString textUpToNul(const char* data, int size);

}  // namespace zud

#endif  // ZUD_PB2JSON_PB2JSON_H
