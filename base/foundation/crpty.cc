/*
 * Implements AES-128-CBC and MD5 through OpenSSL's EVP interface, and Base64 by hand. Encryption
 * and decryption differ only in a flag to RunAes, which takes the key, and the vector when the
 * caller gives none, from Settings(). MD5Data digests memory in one call, while MD5File feeds a
 * digest context piece by piece. The AES methods return nothing, so a caller is not told when a
 * buffer was left alone.
 */
#include "foundation/crpty.h"

#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "compat/path_policy.h"

namespace zud_base {
namespace {

struct AesSettings {
  unsigned char key[16];
  unsigned char iv[16];
};

// Decodes into `parsed` first, so a bad digit near the end leaves `value`, and with it the
// default, whole. strtoul stops at the first character it cannot take: for "4G" `end` is pair + 1
// and the setting is refused.
bool ReadHexSetting(const char* name, unsigned char* value) {
  const char* text = std::getenv(name);
  if (!text || std::strlen(text) != 32) return false;
  unsigned char parsed[16];
  for (int i = 0; i < 16; ++i) {
    unsigned int byte;
    char pair[3] = {text[2 * i], text[2 * i + 1], '\0'};
    char* end = nullptr;
    byte = static_cast<unsigned int>(std::strtoul(pair, &end, 16));
    if (end != pair + 2) return false;
    parsed[i] = static_cast<unsigned char>(byte);
  }
  std::memcpy(value, parsed, 16);
  return true;
}

// A function-local static is initialised once even when several threads arrive together, so no
// lock is needed. The defaults go in first, and each variable replaces only its own field.
const AesSettings& Settings() {
  static const AesSettings settings = [] {
    AesSettings s;
    std::memcpy(s.key, "zud_base-aes-key", 16);
    std::memcpy(s.iv, "zud_base-aes-iv!", 16);
    ReadHexSetting("ZUD_BASE_AES_KEY", s.key);
    ReadHexSetting("ZUD_BASE_AES_IV", s.iv);
    return s;
  }();
  return settings;
}

void RunAes(unsigned char* data, int len, const unsigned char* iv, bool encrypt) {
  if (!data || len < 16) return;
  // The odd bytes at the front stay as they are: for len 35 the region starts at offset 3 and
  // covers 32 bytes. Both directions compute the same region.
  unsigned char* region = data + len % 16;
  int region_len = len / 16 * 16;
  const AesSettings& settings = Settings();
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  if (!ctx) return;
  int written = 0;
  // Padding has to be off: with it on, decryption would hold back the last block until a final
  // call.
  if (EVP_CipherInit_ex(ctx, EVP_aes_128_cbc(), nullptr, settings.key, iv ? iv : settings.iv,
                        encrypt ? 1 : 0) == 1 &&
      EVP_CIPHER_CTX_set_padding(ctx, 0) == 1) {
    // CBC without padding over whole blocks: the output has the input's length, in place.
    EVP_CipherUpdate(ctx, region, &written, region, region_len);
  }
  EVP_CIPHER_CTX_free(ctx);
}

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int DecodeValue(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

void crpty::EncrptyAES(unsigned char* data, int len, unsigned char* iv) {
  RunAes(data, len, iv, true);
}

void crpty::DecrptyAES(unsigned char* data, int len, unsigned char* iv) {
  RunAes(data, len, iv, false);
}

void crpty::MD5Data(const unsigned char* data, int len, unsigned char* digest) {
  if (!digest) return;
  static const unsigned char kNothing = 0;
  EVP_Digest(data && len > 0 ? data : &kNothing, len > 0 ? static_cast<size_t>(len) : 0, digest,
             nullptr, EVP_md5(), nullptr);
}

void crpty::MD5String(const char* text, unsigned char* digest) {
  const char* bytes = text ? text : "";
  MD5Data(reinterpret_cast<const unsigned char*>(bytes), static_cast<int>(std::strlen(bytes)),
          digest);
}

int crpty::MD5File(const char* path, unsigned char* digest) {
  if (!digest) return 0;
  std::memset(digest, 0, 16);
  if (!path) return 0;
  FILE* file = std::fopen(ToNativePath(path).c_str(), "rb");
  if (!file) return 0;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  if (!ctx || EVP_DigestInit_ex(ctx, EVP_md5(), nullptr) != 1) {
    // EVP_MD_CTX_free accepts null, so this branch serves both failures.
    EVP_MD_CTX_free(ctx);
    std::fclose(file);
    return 0;
  }
  unsigned char piece[1024];
  size_t n;
  while ((n = std::fread(piece, 1, sizeof(piece), file)) > 0) EVP_DigestUpdate(ctx, piece, n);
  std::fclose(file);
  EVP_DigestFinal_ex(ctx, digest, nullptr);
  EVP_MD_CTX_free(ctx);
  return 1;
}

int crpty::Base64Encode(const unsigned char* data, int len, char* out, int outSize) {
  if (!data || !out || len <= 0) return 0;
  // The encoded size itself, not len * 4 / 3 + 2, which is one short when len % 3 == 1.
  long long needed = (static_cast<long long>(len) + 2) / 3 * 4;
  if (outSize < needed) return 0;
  int written = 0;
  int i = 0;
  for (; i + 2 < len; i += 3) {
    // Three bytes become four 6-bit indexes: "Man" is 0x4D616E, which gives 19, 22, 5, 46 and so
    // "TWFu".
    unsigned v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
    out[written++] = kAlphabet[(v >> 18) & 63];
    out[written++] = kAlphabet[(v >> 12) & 63];
    out[written++] = kAlphabet[(v >> 6) & 63];
    out[written++] = kAlphabet[v & 63];
  }
  // One byte left over gives two characters and "==", two bytes give three and "=".
  if (i < len) {
    unsigned v = data[i] << 16;
    if (i + 1 < len) v |= data[i + 1] << 8;
    out[written++] = kAlphabet[(v >> 18) & 63];
    out[written++] = kAlphabet[(v >> 12) & 63];
    out[written++] = i + 1 < len ? kAlphabet[(v >> 6) & 63] : '=';
    out[written++] = '=';
  }
  return written;
}

int crpty::Base64Decode(const char* text, int len, unsigned char* out, int outSize) {
  if (!text || !out || len <= 0) return 0;
  // The demand ignores padding: "TQ==" needs room for 5 bytes although it decodes to one.
  if (outSize < static_cast<long long>(len) * 3 / 4 + 2) return 0;
  int written = 0;
  unsigned bits = 0;
  int count = 0;
  for (int i = 0; i < len; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '=') return written;
    int value = DecodeValue(c);
    if (value < 0) return 0;
    // Only the low `count` bits are still pending; older ones shift out of the top. For "TQ==", 19
    // and 16 make 1232 with count 12; shifting right by 4 gives 77, 'M', and '=' then drops the 4
    // spare bits.
    bits = (bits << 6) | static_cast<unsigned>(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out[written++] = static_cast<unsigned char>((bits >> count) & 0xFF);
    }
  }
  return written;
}

}  // namespace zud_base
