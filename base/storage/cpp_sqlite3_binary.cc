// The binary-to-text codec of CppSQLite3Binary: the first byte is an offset e; every byte b is
// written as (b - e) mod 256, where the three values that cannot stand in an SQL text literal
// unescaped (0, 1 and the quote 39) are written as the pairs 1 1, 1 2 and 1 3. The offset is
// chosen to need the fewest pairs.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "storage/cpp_sqlite3.h"

namespace zud_base {
namespace {

constexpr unsigned char kEscape = 1;
constexpr unsigned char kQuote = 39;

// The room for the encoded form of `length` bytes, with its offset byte and terminating zero,
// for the worst case of 3 pairs in every 254 bytes.
int64_t EncodedRoom(int length) { return 3 + (int64_t{257} * length) / 254; }

int Encode(const unsigned char* in, int length, unsigned char* out) {
  if (length == 0) {
    out[0] = 'x';
    out[1] = 0;
    return 1;
  }
  int counts[256] = {};
  for (int i = 0; i < length; ++i) ++counts[in[i]];
  int best = length;
  int offset = 0;
  for (int e = 1; e < 256; ++e) {
    if (e == kQuote) continue;
    int sum = counts[e] + counts[(e + 1) & 0xFF] + counts[(e + kQuote) & 0xFF];
    if (sum < best) {
      best = sum;
      offset = e;
      if (sum == 0) break;
    }
  }
  int j = 0;
  out[j++] = static_cast<unsigned char>(offset);
  for (int i = 0; i < length; ++i) {
    unsigned char c = static_cast<unsigned char>(in[i] - offset);
    if (c == 0 || c == 1 || c == kQuote) {
      out[j++] = kEscape;
      out[j++] = c == 0 ? 1 : c == 1 ? 2 : 3;
    } else {
      out[j++] = c;
    }
  }
  out[j] = 0;
  return j;
}

// Decodes in place or into `out`; returns the raw length, or -1 for an invalid text.
int Decode(const unsigned char* in, unsigned char* out) {
  unsigned char offset = in[0];
  if (offset == 0) return -1;
  int i = 1, j = 0;
  for (unsigned char c; (c = in[i++]) != 0;) {
    if (c == kEscape) {
      c = in[i++];
      if (c == 1) {
        c = 0;
      } else if (c == 2) {
        c = 1;
      } else if (c == 3) {
        c = kQuote;
      } else {
        return -1;
      }
    }
    out[j++] = static_cast<unsigned char>(c + offset);
  }
  return j;
}

[[noreturn]] void ThrowNoMemory() {
  throw CppSQLite3Exception(CPPSQLITE_ERROR, "Cannot allocate memory", false);
}

}  // namespace

CppSQLite3Binary::CppSQLite3Binary()
    : buffer_(nullptr), binary_length_(0), buffer_length_(0), encoded_length_(0), encoded_(false) {}

CppSQLite3Binary::~CppSQLite3Binary() { clear(); }

void CppSQLite3Binary::clear() {
  std::free(buffer_);
  buffer_ = nullptr;
  binary_length_ = buffer_length_ = encoded_length_ = 0;
  encoded_ = false;
}

unsigned char* CppSQLite3Binary::allocBuffer(int length) {
  clear();
  int64_t room = EncodedRoom(length);
  if (length < 0 || room > INT32_MAX) ThrowNoMemory();
  buffer_ = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(room)));
  if (!buffer_) ThrowNoMemory();
  binary_length_ = length;
  buffer_length_ = static_cast<int>(room);
  return buffer_;
}

void CppSQLite3Binary::setBinary(const unsigned char* buffer, int length) {
  unsigned char* room = allocBuffer(length);
  if (length > 0) std::memcpy(room, buffer, static_cast<size_t>(length));
}

void CppSQLite3Binary::setEncoded(const unsigned char* text) {
  clear();
  size_t length = text ? std::strlen(reinterpret_cast<const char*>(text)) : 0;
  if (length >= INT32_MAX) ThrowNoMemory();
  buffer_ = static_cast<unsigned char*>(std::malloc(length + 1));
  if (!buffer_) ThrowNoMemory();
  if (length) std::memcpy(buffer_, text, length);
  buffer_[length] = 0;
  encoded_length_ = static_cast<int>(length);
  buffer_length_ = encoded_length_ + 1;
  encoded_ = true;
}

const unsigned char* CppSQLite3Binary::getEncoded() {
  if (!encoded_) {
    if (!buffer_) allocBuffer(0);
    unsigned char* raw =
        static_cast<unsigned char*>(std::malloc(binary_length_ ? binary_length_ : 1));
    if (!raw) ThrowNoMemory();
    if (binary_length_) std::memcpy(raw, buffer_, static_cast<size_t>(binary_length_));
    encoded_length_ = Encode(raw, binary_length_, buffer_);
    std::free(raw);
    encoded_ = true;
  }
  return buffer_;
}

const unsigned char* CppSQLite3Binary::getBinary() {
  if (encoded_) {
    int length = Decode(buffer_, buffer_);
    if (length < 0) throw CppSQLite3Exception(CPPSQLITE_ERROR, "Cannot decode binary", false);
    binary_length_ = length;
    encoded_ = false;
  }
  return buffer_;
}

int CppSQLite3Binary::getBinaryLength() {
  getBinary();
  return binary_length_;
}

}  // namespace zud_base
