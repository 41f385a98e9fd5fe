// Bytes of the schema's wire format written straight into a buffer, for the replies whose
// message objects cost more than their content: the MSG envelope (a message of a hundred
// fields around one small answer) and /stkdata rows (400 fields, a few of them set). Fields
// must be written in the order of their numbers, as the generated classes write them, so
// the bytes are the same. Plain values; not thread-safe.
#ifndef GATEWAY_SERVICES_WIREWRITER_H
#define GATEWAY_SERVICES_WIREWRITER_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace services {

class WireWriter {
 public:
  const char* data() const { return mBytes.data(); }
  size_t size() const { return mSize; }
  void clear() { mSize = 0; }

  void varint(uint64_t v) {
    char* out = room(10);
    while (v >= 0x80) {
      *out++ = char(v | 0x80);
      v >>= 7;
    }
    *out++ = char(v);
    mSize = size_t(out - mBytes.data());
  }
  // int32 and int64 fields: negative values travel as ten-byte varints of their 64 bits.
  void intField(int field, int64_t v) {
    varint(uint64_t(field) << 3);
    varint(uint64_t(v));
  }
  // Strings, bytes and nested messages.
  void bytesField(int field, const char* data, size_t n) {
    varint((uint64_t(field) << 3) | 2);
    varint(n);
    std::memcpy(room(n), data, n);
    mSize += n;
  }
  void bytesField(int field, const std::string& data) {
    bytesField(field, data.data(), data.size());
  }
  void bytesField(int field, const WireWriter& message) {
    bytesField(field, message.data(), message.size());
  }
  // A nested message's header, when its length is known before its bytes.
  void messageHeader(int field, size_t n) {
    varint((uint64_t(field) << 3) | 2);
    varint(n);
  }

 private:
  // Space for n more bytes after the written ones.
  char* room(size_t n) {
    if (mSize + n > mBytes.size()) mBytes.resize(std::max(2 * mBytes.size(), mSize + n + 64));
    return &mBytes[mSize];
  }

  std::string mBytes;  // the first mSize bytes are written
  size_t mSize = 0;
};

}  // namespace services

#endif  // GATEWAY_SERVICES_WIREWRITER_H
