/*
 * Turns protobuf messages into Qt JSON values by walking them through reflection. Each conversion
 * makes a Walker of its own, whose caches are filled on demand and die with the call, so the
 * elements of one list share work and separate calls share nothing. For a message, the walker
 * takes the layout of its type, works out which fields give a key, copies a prepared object of
 * that shape and fills in the values, coming back to the same steps for nested messages. The
 * layout also holds tables by field number for reading a reply straight from its bytes, the path
 * that readPlainReply starts.
 */
#include "pb2json.h"

#include "pb2json_p.h"

#include "MSG.pb.h"
#include "pb2json/replyparse.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/repeated_field.h>
#include <google/protobuf/stubs/common.h>

#include <algorithm>
#include <cstring>

namespace zud {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;

// The low 16 bits start the mantissa, bits 16-19 give the scale index, bits 20-23 the sign, and
// the bits from 24 up continue the mantissa. So 0x4D2 is 1234 with scale 0, divided by 100: 12.34;
// 0x1004D2 has sign nibble 1 and gives -12.34. With scale 10 the divisor is 1: 0x010A0001 gives
// 65536 + 1 = 65537.
double decodePackedDecimal(int64_t raw, double* divisor) {
  return pb2json_internal::decodePacked(raw, divisor);
}

// The bytes 'A', 'B', 0, 'C' with size 4 are cut to size 2 and give "AB". An empty value skips the
// search, so its pointer is not handed to memchr.
QString textUpToNul(const char* data, int size) {
  const void* nul = size > 0 ? std::memchr(data, '\0', static_cast<size_t>(size)) : nullptr;
  if (nul) size = static_cast<int>(static_cast<const char*>(nul) - data);
  return QString::fromUtf8(data, size);
}

namespace pb2json_internal {

namespace {

// Shapes kept per message type. It also bounds the linear search that pattern() makes for each
// object.
constexpr size_t kMaxPatterns = 16;

// Field numbers above this keep a type from the wire reader rather than make its table that
// large.
constexpr int kMaxTableNumber = 1 << 16;

WireKind wireKindOf(const FieldDescriptor* fd, uint8_t* wireType) {
  constexpr uint8_t kVarint = 0, kFixed64 = 1, kLengthDelimited = 2, kFixed32 = 5;
  // Has to come before the switch: type() gives the element type, so a repeated int32 would
  // otherwise pass for a singular one.
  if (fd->is_repeated()) {
    *wireType = kLengthDelimited;
    return WireKind::Repeated;
  }
  switch (fd->type()) {
    case FieldDescriptor::TYPE_INT32:
      *wireType = kVarint;
      return WireKind::Int32;
    case FieldDescriptor::TYPE_SINT32:
      *wireType = kVarint;
      return WireKind::Sint32;
    case FieldDescriptor::TYPE_SFIXED32:
      *wireType = kFixed32;
      return WireKind::Sfixed32;
    case FieldDescriptor::TYPE_INT64:
      *wireType = kVarint;
      return WireKind::Int64;
    case FieldDescriptor::TYPE_SINT64:
      *wireType = kVarint;
      return WireKind::Sint64;
    case FieldDescriptor::TYPE_SFIXED64:
      *wireType = kFixed64;
      return WireKind::Sfixed64;
    case FieldDescriptor::TYPE_UINT32:
      *wireType = kVarint;
      return WireKind::Uint32;
    case FieldDescriptor::TYPE_FIXED32:
      *wireType = kFixed32;
      return WireKind::Fixed32;
    case FieldDescriptor::TYPE_UINT64:
      *wireType = kVarint;
      return WireKind::Uint64;
    case FieldDescriptor::TYPE_FIXED64:
      *wireType = kFixed64;
      return WireKind::Fixed64;
    case FieldDescriptor::TYPE_FLOAT:
      *wireType = kFixed32;
      return WireKind::Float;
    case FieldDescriptor::TYPE_DOUBLE:
      *wireType = kFixed64;
      return WireKind::Double;
    case FieldDescriptor::TYPE_BOOL:
      *wireType = kVarint;
      return WireKind::Bool;
    case FieldDescriptor::TYPE_ENUM:
      *wireType = kVarint;
      return WireKind::Enum;
    case FieldDescriptor::TYPE_STRING:
    case FieldDescriptor::TYPE_BYTES:
      *wireType = kLengthDelimited;
      return WireKind::Text;
    case FieldDescriptor::TYPE_MESSAGE:
      *wireType = kLengthDelimited;
      return WireKind::Message;
    case FieldDescriptor::TYPE_GROUP:
      break;
  }
  // Groups: a wire type the reader never accepts.
  *wireType = 0xFF;
  return WireKind::Repeated;
}

}  // namespace

// QJsonObject keeps its keys sorted, so positions in the object differ from those in `keys`. The
// keys {"b", "a"} are stored as a, b and give the order {1, 0}; {"a", "b", "a"} gives {2, 1}, the
// second "a" overwriting the entry of the first.
ObjectTemplate::ObjectTemplate(const std::vector<QString>& keys) {
  for (const QString& key : keys) mPrototype.insert(key, QJsonValue());
  // Map each object position back to the last key of that name.
  mOrder.assign(static_cast<size_t>(mPrototype.size()), -1);
  for (int k = 0; k < static_cast<int>(keys.size()); ++k) {
    const auto it = mPrototype.constFind(keys[static_cast<size_t>(k)]);
    mOrder[static_cast<size_t>(it - mPrototype.constBegin())] = k;
  }
}

// The returned reference stays valid while nested messages add further types, because
// unordered_map does not move its elements when it grows. object() relies on this: it holds its
// layout across the recursion.
MessageLayout& Walker::layout(const Descriptor* descriptor) {
  auto it = mLayouts.find(descriptor);
  if (it != mLayouts.end()) return it->second;
  MessageLayout& layout = mLayouts[descriptor];
  const int count = descriptor->field_count();
  layout.fields.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const FieldDescriptor* fd = descriptor->field(i);
    FieldSlot slot;
    slot.field = fd;
    slot.key = QString::fromStdString(fd->name());
    slot.repeated = fd->is_repeated();
    slot.kind = wireKindOf(fd, &slot.wireType);
    layout.fields.push_back(std::move(slot));
  }
  // One bit per field index, rounded up to whole 64-bit words: 65 fields take (65 + 63) / 64 = 2
  // words, and field 70 would be bit 6 of word 1.
  layout.repeatedBits.assign((static_cast<size_t>(count) + 63) / 64, 0);
  layout.requiredBits.assign(layout.repeatedBits.size(), 0);
  int largestNumber = 0;
  for (int i = 0; i < count; ++i) {
    if (descriptor->field(i)->is_repeated())
      layout.repeatedBits[static_cast<size_t>(i) / 64] |= uint64_t(1) << (i % 64);
    if (descriptor->field(i)->is_required())
      layout.requiredBits[static_cast<size_t>(i) / 64] |= uint64_t(1) << (i % 64);
    largestNumber = std::max(largestNumber, descriptor->field(i)->number());
  }
  // Presence on the wire is presence in the message only where every singular field has it
  // and no oneof lets a later field clear an earlier one; extensions are left to protobuf too.
  if (descriptor->file()->syntax() == google::protobuf::FileDescriptor::SYNTAX_PROTO2 &&
      descriptor->oneof_decl_count() == 0 && descriptor->extension_range_count() == 0 &&
      largestNumber <= kMaxTableNumber) {
    // Indexed by field number itself, hence the extra entry; -1 marks numbers the schema does not
    // have. Fields numbered 1 and 5 give {-1, 0, -1, -1, -1, 1}.
    layout.slotOfNumber.assign(static_cast<size_t>(largestNumber) + 1, -1);
    for (int i = 0; i < count; ++i)
      layout.slotOfNumber[static_cast<size_t>(descriptor->field(i)->number())] = i;
    for (const FieldSlot& slot : layout.fields) {
      layout.kinds.push_back(slot.kind);
      // Groups are covered too, since wireKindOf reports them as Repeated. A nested message is
      // stored as 2 | 0x80 = 0x82, which tells it from a text of the same wire type 2.
      const bool never = slot.kind == WireKind::Repeated || slot.kind == WireKind::Enum;
      layout.takenWire.push_back(
          never ? kNeverWire
                : static_cast<uint8_t>(slot.wireType |
                                       (slot.kind == WireKind::Message ? kNestedWire : 0)));
    }
  }
  return layout;
}

// One element of a repeated field (index >= 0) or the value of a singular one (index -1).
QJsonValue Walker::value(const Message& m, const Reflection* r, const FieldDescriptor* fd,
                         int index) {
  const bool one = index < 0;
  switch (fd->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32:
      return QJsonValue(
          static_cast<int>(one ? r->GetInt32(m, fd) : r->GetRepeatedInt32(m, fd, index)));
    case FieldDescriptor::CPPTYPE_INT64:
      // Signed 64-bit fields are packed decimals, whatever their wire encoding; one that carries
      // no value becomes a JSON null, its key staying in the object.
      return packedValue(one ? r->GetInt64(m, fd) : r->GetRepeatedInt64(m, fd, index));
    case FieldDescriptor::CPPTYPE_UINT32:
      // Goes through int32_t, so values from 2^31 up come out negative: 4294967295 gives -1.
      return QJsonValue(static_cast<int>(
          static_cast<int32_t>(one ? r->GetUInt32(m, fd) : r->GetRepeatedUInt32(m, fd, index))));
    case FieldDescriptor::CPPTYPE_UINT64:
      // Unsigned 64-bit fields are plain integers, not packed decimals, so they must not go
      // through packedValue.
      return QJsonValue(
          static_cast<qint64>(one ? r->GetUInt64(m, fd) : r->GetRepeatedUInt64(m, fd, index)));
    case FieldDescriptor::CPPTYPE_FLOAT:
      return QJsonValue(
          static_cast<double>(one ? r->GetFloat(m, fd) : r->GetRepeatedFloat(m, fd, index)));
    case FieldDescriptor::CPPTYPE_DOUBLE:
      return QJsonValue(one ? r->GetDouble(m, fd) : r->GetRepeatedDouble(m, fd, index));
    case FieldDescriptor::CPPTYPE_BOOL:
      return QJsonValue(one ? r->GetBool(m, fd) : r->GetRepeatedBool(m, fd, index));
    case FieldDescriptor::CPPTYPE_ENUM:
      return QJsonValue(one ? r->GetEnumValue(m, fd) : r->GetRepeatedEnumValue(m, fd, index));
    case FieldDescriptor::CPPTYPE_STRING: {
      // The reference may point into the message or into mScratch, which the next string read can
      // overwrite; the text is therefore copied into a QString at once.
      const std::string& s = one ? r->GetStringReference(m, fd, &mScratch)
                                 : r->GetRepeatedStringReference(m, fd, index, &mScratch);
      return QJsonValue(textUpToNul(s.data(), static_cast<int>(s.size())));
    }
    case FieldDescriptor::CPPTYPE_MESSAGE:
      return QJsonValue(object(one ? r->GetMessage(m, fd) : r->GetRepeatedMessage(m, fd, index)));
  }
  return QJsonValue();
}

// The patterns are held by pointer so that a returned one stays put when a nested message of the
// same type adds another while the caller is still filling its object.
const PresencePattern* Walker::pattern(MessageLayout& layout,
                                       const std::vector<uint64_t>& present) {
  for (const auto& p : layout.patterns) {
    if (p->present == present) return p.get();
  }
  // A list whose elements keep changing shape is built key by key instead of growing the
  // cache without bound.
  if (layout.patterns.size() >= kMaxPatterns) return nullptr;
  std::vector<QString> keys;
  std::vector<int> fieldOfKey;
  for (size_t f = 0; f < layout.fields.size(); ++f) {
    if (present[f / 64] & (uint64_t(1) << (f % 64))) {
      keys.push_back(layout.fields[f].key);
      fieldOfKey.push_back(static_cast<int>(f));
    }
  }
  auto p = std::make_unique<PresencePattern>(PresencePattern{present, ObjectTemplate(keys), {}});
  // Joins two mappings, object position to key and key to field. With fields b, x, a and x unset,
  // the keys are {b, a} of fields {0, 2}; the object's order {1, 0} then gives the fields {2, 0}.
  for (int k : p->shape.order()) p->fields.push_back(fieldOfKey[static_cast<size_t>(k)]);
  layout.patterns.push_back(std::move(p));
  return layout.patterns.back().get();
}

QJsonObject Walker::object(const Message& m) {
  const Reflection* r = m.GetReflection();
  MessageLayout& l = layout(m.GetDescriptor());
  const size_t count = l.fields.size();
  if (count == 0) return QJsonObject();
  // Which fields give a key decides the object's shape; elements of one list mostly share it.
  // mPresent is free again once the pattern is found, before any nested message is walked.
  std::vector<uint64_t>& present = mPresent;
  // Starts from the repeated fields because ListFields leaves out empty ones, which must still
  // give an empty array.
  present.assign(l.repeatedBits.begin(), l.repeatedBits.end());
  mListed.clear();
  r->ListFields(m, &mListed);
  // Extensions are skipped because their index() does not count within this message's own fields
  // and would set the bit of an unrelated one.
  for (const FieldDescriptor* fd : mListed) {
    if (fd->is_extension()) continue;
    const int f = fd->index();
    present[static_cast<size_t>(f) / 64] |= uint64_t(1) << (f % 64);
  }
  const PresencePattern* p = pattern(l, present);
  // Too many shapes: asks the message again with HasField rather than reading `present`, which the
  // nested calls in this loop overwrite.
  if (!p) {
    QJsonObject result;
    for (size_t f = 0; f < count; ++f) {
      const FieldSlot& slot = l.fields[f];
      if (slot.repeated)
        result.insert(slot.key, repeated(m, r, slot.field));
      else if (r->HasField(m, slot.field))
        result.insert(slot.key, value(m, r, slot.field, -1));
    }
    return result;
  }
  // The copy shares its data with the prototype until the non-const begin() detaches it, so the
  // prototype keeps its nulls. Overwriting values adds no key, which keeps the positions in
  // p->fields right.
  QJsonObject result = p->shape.instance();
  QJsonObject::iterator it = result.begin();
  const int size = static_cast<int>(p->fields.size());
  for (int i = 0; i < size; ++i) {
    const FieldSlot& slot = l.fields[static_cast<size_t>(p->fields[static_cast<size_t>(i)])];
    (it + i).value() =
        slot.repeated ? QJsonValue(repeated(m, r, slot.field)) : value(m, r, slot.field, -1);
  }
  return result;
}

QJsonArray Walker::repeated(const Message& m, const Reflection* r, const FieldDescriptor* fd) {
  QJsonArray array;
  const int n = r->FieldSize(m, fd);
  for (int i = 0; i < n; ++i) array.append(value(m, r, fd, i));
  return array;
}

// Elements that are not messages are converted without being removed, so such a field stays
// filled.
QJsonArray Walker::takeRepeated(Message* m, const Reflection* r, const FieldDescriptor* fd) {
  if (fd->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE) return repeated(*m, r, fd);
  constexpr int kBatch = 256;
  google::protobuf::RepeatedPtrField<Message>* elements =
      r->MutableRepeatedPtrField<Message>(m, fd);
  QJsonArray array;
  // Takes batches from the front, which keeps the order: 600 elements go as 256, 256 and 88.
  // Deleting shifts the remaining pointers down, so it is done once per batch and not per element.
  while (!elements->empty()) {
    const int n = std::min(kBatch, elements->size());
    for (int i = 0; i < n; ++i) array.append(QJsonValue(object(elements->Get(i))));
    elements->DeleteSubrange(0, n);
  }
  return array;
}

}  // namespace pb2json_internal

QJsonObject messageToJson(const Message& message) {
  pb2json_internal::Walker walker;
  return walker.object(message);
}

QJsonArray repeatedFieldToJson(const Message& message, const Reflection* reflection,
                               const FieldDescriptor* field) {
  pb2json_internal::Walker walker;
  return walker.repeated(message, reflection, field);
}

// The message's id doubles as the number of its answer field. A known answer without elements
// gives an empty array, as distinct from the null for an unknown id. The is_repeated test must
// stay, since reflection does not allow FieldSize on a singular field.
QJsonValue msgToJson(const zuzavu::MSG& msg) {
  GOOGLE_PROTOBUF_VERIFY_VERSION;
  const FieldDescriptor* field = msg.GetDescriptor()->FindFieldByNumber(msg.id());
  if (!field || !field->is_repeated()) return QJsonValue();
  return repeatedFieldToJson(msg, msg.GetReflection(), field);
}

// msg must not be null. Its id is left as it was, so a second call on a list of messages gives an
// empty array.
QJsonValue takeMsgToJson(zuzavu::MSG* msg) {
  GOOGLE_PROTOBUF_VERIFY_VERSION;
  const FieldDescriptor* field = msg->GetDescriptor()->FindFieldByNumber(msg->id());
  if (!field || !field->is_repeated()) return QJsonValue();
  pb2json_internal::Walker walker;
  return walker.takeRepeated(msg, msg->GetReflection(), field);
}

bool readPlainReply(const char* wire, int size, PlainReply* reply) {
  GOOGLE_PROTOBUF_VERIFY_VERSION;
  // Refused before anything is read, leaving reply untouched; a size of 0 is passed on to the
  // walker.
  if (!wire || size < 0 || size > kMaxReplyBytes) return false;
  pb2json_internal::Walker walker;
  return walker.plainReply(zuzavu::MSG::descriptor(), zuzavu::MSG::kIdFieldNumber,
                           zuzavu::MSG::kObjCountFieldNumber, wire, size, reply);
}

}  // namespace zud
