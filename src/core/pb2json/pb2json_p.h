// Internals of the JSON conversion, shared by the message walk and the table conversion.
// A Walker lives for one conversion only; it is not shared between threads.
#ifndef ZUD_PB2JSON_PB2JSON_P_H
#define ZUD_PB2JSON_PB2JSON_P_H

#include "pb2json.h"

#include <google/protobuf/descriptor.h>

#include <QString>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace zud {
namespace pb2json_internal {

// How the wire reader takes a field's value.
enum class WireKind : uint8_t {
  Int32,
  Sint32,
  Sfixed32,
  Int64,
  Sint64,
  Sfixed64,
  Uint32,
  Fixed32,
  Uint64,
  Fixed64,
  Float,
  Double,
  Bool,
  Enum,
  Text,
  Message,
  Repeated,
};

struct FieldSlot {
  const google::protobuf::FieldDescriptor* field = nullptr;
  QString key;
  bool repeated = false;
  WireKind kind = WireKind::Repeated;
  uint8_t wireType = 0;  // the wire type a value of the field comes with
};

// A prepared object with a fixed set of keys and null values. Copying it and overwriting the
// values in place costs one copy per object, where inserting key by key costs several
// allocations per key.
class ObjectTemplate {
 public:
  // Prepares the keys; a key given twice keeps its later position.
  explicit ObjectTemplate(const std::vector<QString>& keys);

  // Position in the keys given to the constructor of the value at position i of the object.
  const std::vector<int>& order() const { return mOrder; }

  // Returns a fresh object with the template's keys; its iterator writes the values.
  QJsonObject instance() const { return mPrototype; }

 private:
  QJsonObject mPrototype;
  std::vector<int> mOrder;
};

// The objects made for one presence pattern of a message type's singular fields.
struct PresencePattern {
  std::vector<uint64_t> present;  // bit per field of MessageLayout::fields
  ObjectTemplate shape;
  std::vector<int> fields;  // field index (into MessageLayout::fields) per object position
};

// The fields of one message type and the object shapes met so far.
struct MessageLayout {
  std::vector<FieldSlot> fields;
  std::vector<std::unique_ptr<PresencePattern>> patterns;
  std::vector<uint64_t> repeatedBits;  // bit per field of fields: set for repeated fields
  std::vector<uint64_t> requiredBits;  // the same for required fields
  // Index into fields by field number, for the wire reader; empty when it does not take the
  // type (oneofs, a schema without field presence, field numbers too large for a table).
  std::vector<int> slotOfNumber;
  // By field index, packed small for the wire reader's loops: the kind, and the wire type a
  // value is taken in (kNestedWire added for a nested message, kNeverWire for what is left to
  // the parse).
  std::vector<WireKind> kinds;
  std::vector<uint8_t> takenWire;
};

constexpr uint8_t kNestedWire = 0x80;
constexpr uint8_t kNeverWire = 0xFF;

// A singular field's value as the wire gave it last: a number, or the bytes of a text or a
// nested message.
struct WireValue {
  uint64_t bits = 0;
  const char* data = nullptr;
  int size = 0;
};

// The wire reader's record of one message being read; one per nesting depth.
struct WireScratch {
  std::vector<WireValue> values;  // by field index
  std::vector<uint64_t> present;  // bit per field index
  std::vector<double> numbers;    // packed decimals by object position
  std::vector<int> given;         // given field indices, for an object built key by key
};

// Divisors by scale index; index 2 carries no value and is never looked up.
constexpr double kDivisors[11] = {100.0, 10.0, 0.0, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1.0};

// decodePackedDecimal, inlined into the conversion loops.
inline double decodePacked(int64_t raw, double* divisor = nullptr) {
  const unsigned scale = static_cast<unsigned>(raw >> 16) & 0xFu;
  if (raw < 0 || scale == 2 || scale > 10) return std::numeric_limits<double>::quiet_NaN();
  const bool negative = (static_cast<unsigned>(raw >> 20) & 0xFu) == 1u;
  const int64_t mantissa = (raw & 0xFFFF) | ((raw >> 24) << 16);
  const double d = kDivisors[scale];
  if (divisor) *divisor = d;
  const double value = static_cast<double>(mantissa) / d;
  return negative ? -value : value;
}

inline QJsonValue packedValue(int64_t raw) {
  const double v = decodePacked(raw);
  return v == v ? QJsonValue(v) : QJsonValue(QJsonValue::Null);
}

// Converts messages, remembering the key layout of each message type it meets so that the
// elements of a long list share it.
class Walker {
 public:
  QJsonObject object(const google::protobuf::Message& m);
  QJsonArray repeated(const google::protobuf::Message& m, const google::protobuf::Reflection* r,
                      const google::protobuf::FieldDescriptor* fd);
  // The same, emptying the field as it goes: message elements are freed a few hundred at a
  // time once converted, so the message and its JSON are never both whole.
  QJsonArray takeRepeated(google::protobuf::Message* m, const google::protobuf::Reflection* r,
                          const google::protobuf::FieldDescriptor* fd);
  // readPlainReply for a message of type msg (the reply's inner envelope) whose answer Id and
  // ObjCount are the fields numbered idNumber and countNumber.
  bool plainReply(const google::protobuf::Descriptor* msg, int idNumber, int countNumber,
                  const char* wire, int size, PlainReply* reply);

 private:
  MessageLayout& layout(const google::protobuf::Descriptor* descriptor);
  QJsonValue value(const google::protobuf::Message& m, const google::protobuf::Reflection* r,
                   const google::protobuf::FieldDescriptor* fd, int index);

  // Returns the shape for a presence pattern, or null when too many shapes were met already.
  const PresencePattern* pattern(MessageLayout& layout, const std::vector<uint64_t>& present);

  // Reads one message of type d from the bytes [p, end) into out; returns false, with out
  // unspecified, when the bytes do not hold it in the plain form readPlainReply describes.
  bool wireObject(const google::protobuf::Descriptor* d, const char* p, const char* end, int depth,
                  QJsonObject* out);
  static QJsonValue wireValue(WireKind kind, const WireValue& v);

  std::unordered_map<const google::protobuf::Descriptor*, MessageLayout> mLayouts;
  std::vector<std::unique_ptr<WireScratch>> mWireScratch;  // by nesting depth
  std::vector<std::pair<const char*, int>> mElements;      // bytes of the answer's elements
  std::vector<uint64_t> mPresent;
  std::vector<const google::protobuf::FieldDescriptor*> mListed;
  std::string mScratch;
};

}  // namespace pb2json_internal
}  // namespace zud

#endif  // ZUD_PB2JSON_PB2JSON_P_H
