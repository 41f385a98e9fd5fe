// The wire reader: a list answer read straight from its reply's bytes, without the parse into
// schema messages and the reflection walk over them. It takes only the plain form in which a
// list arrives, and checks that form as completely as the reply parse would: every value whole
// and in its field's wire type, every required field given, nothing nested too deep. Anything
// else (groups, repeated or enum fields inside an element, a nested message given twice, a
// field in another wire type, an overlong tag) makes it give up, and the reply goes through
// the parse.
#include "pb2json_p.h"

#include <google/protobuf/descriptor.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace zud {
namespace pb2json_internal {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;

namespace {

constexpr int kVarint = 0, kFixed64 = 1, kLengthDelimited = 2, kFixed32 = 5;

// Well below the reply parse's nesting bound, so whatever the reader takes, the parse takes.
constexpr int kMaxWireDepth = 32;

// Returns the position after the varint at p, or null when [p, end) holds no varint of at
// most 10 bytes whose last byte fits the 64 bits.
inline const char* readVarint(const char* p, const char* end, uint64_t* value) {
  if (p < end && static_cast<uint8_t>(*p) < 0x80) {
    *value = static_cast<uint8_t>(*p);
    return p + 1;
  }
  uint64_t result = 0;
  for (int shift = 0; shift < 64 && p < end; shift += 7) {
    const auto byte = static_cast<uint8_t>(*p++);
    if (shift == 63 && byte > 1) return nullptr;
    result |= static_cast<uint64_t>(byte & 0x7F) << shift;
    if (!(byte & 0x80)) {
      *value = result;
      return p;
    }
  }
  return nullptr;
}

// A tag or a length: a varint in its shortest form, at most limit.
inline const char* readShortVarint(const char* p, const char* end, uint64_t limit,
                                   uint64_t* value) {
  const char* const start = p;
  p = readVarint(p, end, value);
  if (!p || *value > limit || (p - start > 1 && p[-1] == 0)) return nullptr;
  return p;
}

// Reads the value or the bytes of a field of wire type wireType at p into v; returns the
// position after it, or null when it is not whole or its wire type is a group's or none.
inline const char* readField(int wireType, const char* p, const char* end, WireValue* v) {
  switch (wireType) {
    case kVarint:
      return readVarint(p, end, &v->bits);
    case kFixed64:
      if (end - p < 8) return nullptr;
      std::memcpy(&v->bits, p, 8);
      return p + 8;
    case kFixed32: {
      if (end - p < 4) return nullptr;
      uint32_t bits;
      std::memcpy(&bits, p, 4);
      v->bits = bits;
      return p + 4;
    }
    case kLengthDelimited: {
      uint64_t size = 0;
      p = readShortVarint(p, end, INT32_MAX, &size);
      if (!p || size > static_cast<uint64_t>(end - p)) return nullptr;
      v->data = p;
      v->size = static_cast<int>(size);
      return p + size;
    }
    default:
      return nullptr;
  }
}

// Returns the position after the tag at p, or null when there is none or it names field 0.
inline const char* readTag(const char* p, const char* end, int* number, int* wireType) {
  uint64_t tag = 0;
  // Field numbers below 2048 take one or two bytes.
  const auto first = static_cast<uint8_t>(p < end ? *p : 0);
  const auto second = static_cast<uint8_t>(end - p > 1 ? p[1] : 0);
  if (p < end && first < 0x80) {
    tag = first;
    ++p;
  } else if (end - p > 1 && second - 1u < 0x7Fu) {
    tag = (first & 0x7Fu) | static_cast<uint64_t>(second) << 7;
    p += 2;
  } else {
    p = readShortVarint(p, end, UINT32_MAX, &tag);
  }
  if (!p || (tag >> 3) == 0) return nullptr;
  *number = static_cast<int>(tag >> 3);
  *wireType = static_cast<int>(tag & 7);
  return p;
}

inline int32_t zigzag32(uint32_t n) { return static_cast<int32_t>((n >> 1) ^ (~(n & 1) + 1)); }

inline int64_t zigzag64(uint64_t n) { return static_cast<int64_t>((n >> 1) ^ (~(n & 1) + 1)); }

}  // namespace

QJsonValue Walker::wireValue(WireKind kind, const WireValue& v) {
  const auto low = static_cast<uint32_t>(v.bits);
  switch (kind) {
    case WireKind::Int32:
    case WireKind::Sfixed32:
      return QJsonValue(static_cast<int>(static_cast<int32_t>(low)));
    case WireKind::Sint32:
      return QJsonValue(static_cast<int>(zigzag32(low)));
    case WireKind::Uint32:
    case WireKind::Fixed32:
      return QJsonValue(static_cast<int>(static_cast<int32_t>(low)));
    case WireKind::Uint64:
    case WireKind::Fixed64:
      return QJsonValue(static_cast<qint64>(v.bits));
    case WireKind::Float: {
      float f;
      std::memcpy(&f, &low, 4);
      return QJsonValue(static_cast<double>(f));
    }
    case WireKind::Double: {
      double d;
      std::memcpy(&d, &v.bits, 8);
      return QJsonValue(d);
    }
    case WireKind::Bool:
      return QJsonValue(v.bits != 0);
    case WireKind::Text:
      return QJsonValue(textUpToNul(v.data, v.size));
    case WireKind::Int64:
    case WireKind::Sfixed64:
    case WireKind::Sint64:
    case WireKind::Enum:
    case WireKind::Message:
    case WireKind::Repeated:
      break;
  }
  return QJsonValue();
}

bool Walker::wireObject(const Descriptor* d, const char* p, const char* end, int depth,
                        QJsonObject* out) {
  MessageLayout& l = layout(d);
  if (l.slotOfNumber.empty() || depth >= kMaxWireDepth) return false;
  while (static_cast<int>(mWireScratch.size()) <= depth)
    mWireScratch.push_back(std::make_unique<WireScratch>());
  WireScratch& s = *mWireScratch[static_cast<size_t>(depth)];
  s.values.resize(l.fields.size());
  s.present.assign(l.repeatedBits.begin(), l.repeatedBits.end());

  const auto tableSize = static_cast<int>(l.slotOfNumber.size());
  while (p < end) {
    int number = 0;
    int wireType = 0;
    p = readTag(p, end, &number, &wireType);
    if (!p) return false;
    const int index = number < tableSize ? l.slotOfNumber[static_cast<size_t>(number)] : -1;
    if (index < 0) {
      WireValue unknown;
      p = readField(wireType, p, end, &unknown);
      if (!p) return false;
      continue;
    }
    uint64_t& word = s.present[static_cast<size_t>(index) / 64];
    const uint64_t bit = uint64_t(1) << (index % 64);
    // Protobuf merges a nested message given twice, and keeps an enum value its type lacks
    // among the unknown fields; lists inside lists are rare enough to leave to it as well.
    const uint8_t taken = l.takenWire[static_cast<size_t>(index)];
    if (taken != wireType && (taken != (kNestedWire | wireType) || (word & bit))) return false;
    p = readField(wireType, p, end, &s.values[static_cast<size_t>(index)]);
    if (!p) return false;
    word |= bit;
  }
  for (size_t w = 0; w < s.present.size(); ++w) {
    if ((s.present[w] & l.requiredBits[w]) != l.requiredBits[w]) return false;
  }

  // The given fields in the order of a prepared shape; a list of too many shapes gets its
  // objects key by key.
  const PresencePattern* pattern = this->pattern(l, s.present);
  if (!pattern) {
    s.given.clear();
    for (size_t f = 0; f < l.fields.size(); ++f) {
      if (s.present[f / 64] & (uint64_t(1) << (f % 64))) s.given.push_back(static_cast<int>(f));
    }
  }
  const std::vector<int>& fields = pattern ? pattern->fields : s.given;
  // The packed decimals first, in a loop of their own where the divisions overlap.
  const size_t count = fields.size();
  s.numbers.resize(count);
  for (size_t k = 0; k < count; ++k) {
    const auto index = static_cast<size_t>(fields[k]);
    const WireKind kind = l.kinds[index];
    const uint64_t bits = s.values[index].bits;
    if (kind == WireKind::Int64 || kind == WireKind::Sfixed64)
      s.numbers[k] = decodePacked(static_cast<int64_t>(bits));
    else if (kind == WireKind::Sint64)
      s.numbers[k] = decodePacked(zigzag64(bits));
  }
  bool nestedRead = true;
  const auto valueAt = [&](size_t k) {
    const auto index = static_cast<size_t>(fields[k]);
    const WireKind kind = l.kinds[index];
    if (kind == WireKind::Int64 || kind == WireKind::Sfixed64 || kind == WireKind::Sint64) {
      const double v = s.numbers[k];
      return v == v ? QJsonValue(v) : QJsonValue(QJsonValue::Null);
    }
    if (kind == WireKind::Repeated) return QJsonValue(QJsonArray());
    if (kind == WireKind::Message) {
      const WireValue& v = s.values[index];
      QJsonObject nested;
      nestedRead = nestedRead && wireObject(l.fields[index].field->message_type(), v.data,
                                            v.data + v.size, depth + 1, &nested);
      return QJsonValue(nested);
    }
    return wireValue(kind, s.values[index]);
  };
  QJsonObject result;
  if (pattern) {
    result = pattern->shape.instance();
    QJsonObject::iterator it = result.begin();
    for (size_t k = 0; k < count; ++k, ++it) it.value() = valueAt(k);
  } else {
    for (size_t k = 0; k < count; ++k)
      result.insert(l.fields[static_cast<size_t>(fields[k])].key, valueAt(k));
  }
  if (!nestedRead) return false;
  *out = std::move(result);
  return true;
}

bool Walker::plainReply(const Descriptor* msg, int idNumber, int countNumber, const char* wire,
                        int size, PlainReply* reply) {
  MessageLayout& l = layout(msg);
  if (l.slotOfNumber.empty()) return false;
  std::vector<uint64_t> present(l.requiredBits.size(), 0);
  uint64_t id = 0;
  uint64_t count = 0;
  int elementsOf = 0;  // the number of the field whose elements were met
  mElements.clear();
  const char* p = wire;
  const char* const end = wire + size;
  const auto tableSize = static_cast<int>(l.slotOfNumber.size());
  while (p < end) {
    int number = 0;
    int wireType = 0;
    p = readTag(p, end, &number, &wireType);
    if (!p) return false;
    const int index = number < tableSize ? l.slotOfNumber[static_cast<size_t>(number)] : -1;
    WireValue v;
    if (index < 0) {
      p = readField(wireType, p, end, &v);
      if (!p) return false;
      continue;
    }
    const FieldSlot& slot = l.fields[static_cast<size_t>(index)];
    if (slot.wireType != wireType || slot.kind == WireKind::Message || slot.kind == WireKind::Enum)
      return false;
    p = readField(wireType, p, end, &v);
    if (!p) return false;
    if (slot.kind == WireKind::Repeated) {
      // Elements of one list only.
      if (slot.field->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE ||
          (elementsOf != 0 && elementsOf != number))
        return false;
      elementsOf = number;
      mElements.emplace_back(v.data, v.size);
      continue;
    }
    present[static_cast<size_t>(index) / 64] |= uint64_t(1) << (index % 64);
    if (number == idNumber) id = v.bits;
    if (number == countNumber) count = v.bits;
  }
  for (size_t w = 0; w < present.size(); ++w) {
    if ((present[w] & l.requiredBits[w]) != l.requiredBits[w]) return false;
  }

  // Id names the list, and any elements met are its own.
  const FieldDescriptor* answer = msg->FindFieldByNumber(static_cast<int32_t>(id));
  if (!answer || !answer->is_repeated() || answer->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE ||
      (elementsOf != 0 && elementsOf != answer->number()))
    return false;
  QJsonArray array;
  for (const std::pair<const char*, int>& bytes : mElements) {
    QJsonObject element;
    if (!wireObject(answer->message_type(), bytes.first, bytes.first + bytes.second, 1, &element))
      return false;
    array.append(element);
  }
  reply->id = static_cast<int32_t>(id);
  reply->objCount = static_cast<int32_t>(count);
  reply->answer = std::move(array);
  return true;
}

}  // namespace pb2json_internal
}  // namespace zud
