// crpty: AES-128-CBC in place over whole 16-byte blocks, MD5 digests and Base64 in caller
// buffers. The AES key and the default initialisation vector are settings: the environment
// variables ZUD_BASE_AES_KEY and ZUD_BASE_AES_IV, each 32 hexadecimal digits, read once at
// first use; without them the documented, non-secret defaults "zud_base-aes-key" and
// "zud_base-aes-iv!" (ASCII) apply. Parties that exchange data must use the same values.
// Thread-safe: no shared state besides the settings, which are read once.
#ifndef ZUD_BASE_FOUNDATION_CRPTY_H_
#define ZUD_BASE_FOUNDATION_CRPTY_H_

#include "zud_export.h"

namespace zud_base {

class ZUD_BASE_EXPORT crpty {
 public:
  // Encrypts in place the last whole multiple of 16 bytes of the buffer (it starts at offset
  // len % 16); buffers shorter than 16 bytes are left alone. `iv` (16 bytes, not changed) or
  // the default IV starts the chaining.
  static void EncrptyAES(unsigned char* data, int len, unsigned char* iv);
  // Decrypts the same region in place.
  static void DecrptyAES(unsigned char* data, int len, unsigned char* iv);

  // Stores the 16-byte MD5 digest of `len` bytes.
  static void MD5Data(const unsigned char* data, int len, unsigned char* digest);
  // Stores the MD5 digest of the text up to its terminating zero.
  static void MD5String(const char* text, unsigned char* digest);
  // Stores the MD5 digest of the file's content and returns 1; 0 with an all-zero digest when
  // the file cannot be opened.
  static int MD5File(const char* path, unsigned char* digest);

  // Writes the Base64 text (no terminating zero) and returns its length; 0 when `outSize` is
  // smaller than the text.
  static int Base64Encode(const unsigned char* data, int len, char* out, int outSize);
  // Writes the decoded bytes and returns their number; the first '=' ends the text. 0 when
  // `len` is not positive, `outSize` is below len * 3 / 4 + 2, or a character outside the
  // alphabet occurs (bytes already written stay).
  static int Base64Decode(const char* text, int len, unsigned char* out, int outSize);
};

}  // namespace zud_base

#endif  // ZUD_BASE_FOUNDATION_CRPTY_H_
