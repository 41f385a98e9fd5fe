/*
 * Compares CRC-32, MD5, Base64 and AES-CBC results with published vectors and, for CRC-32, with
 * zlib as a second implementation. The Base64 and AES vector tests also run the reverse operation,
 * so the input must come back unchanged. Hex and ToHex turn the vectors into bytes and the results
 * into text that a failed comparison can print. The AES tests depend on environment variables that
 * are set while this file's constants are initialized, before a test body runs. Tests that need
 * files write them into a ScratchFolder of their own.
 */
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/crc32.h"
#include "foundation/crpty.h"
#include "gtest/gtest.h"
#include "log_test_util.h"

namespace zud_base {

// Forwards to the table_ and Reflect members of CRC32 for the tests below. It stands in zud_base
// and not in the unnamed namespace, so it has external linkage and a declaration in another file
// can refer to the same class.
class Crc32Test {
 public:
  static const unsigned long* Table(CRC32* crc) { return crc->table_; }
  static unsigned long Reflect(CRC32* crc, unsigned long value, char bits) {
    return crc->Reflect(value, bits);
  }
};

namespace {

using testing_log::ReadFile;
using testing_log::ScratchFolder;
using testing_log::WriteFile;

// The AES key and IV are settings; this suite sets the FIPS-197 / SP 800-38A key before the
// first cipher call and a fixed default IV.
const bool kSettings = [] {
  // The last argument 1 replaces a value already present in the environment, so the expected
  // ciphertexts do not depend on the shell that starts the tests.
  setenv("ZUD_BASE_AES_KEY", "2b3f4c92420bce57e3989dce43c2c7c5", 1);
  setenv("ZUD_BASE_AES_IV", "000102030405060708090a0b0c0d0e0f", 1);
  return true;
}();

// Takes two digits at a time, high digit first: "3243" gives the bytes 0x32 and 0x43. The loop
// tests both characters of a pair before it uses them, so a single digit left at the end is
// dropped and the terminator is never passed.
std::vector<unsigned char> Hex(const char* hex) {
  std::vector<unsigned char> bytes;
  for (size_t i = 0; hex[i] && hex[i + 1]; i += 2) {
    bytes.push_back(static_cast<unsigned char>(std::strtoul(std::string(hex + i, 2).c_str(), nullptr, 16)));
  }
  return bytes;
}

// Gives two lower-case digits per byte, high half first, so 0x3C becomes "3c". The expected
// strings must be lower case too, because they are compared as text.
std::string ToHex(const unsigned char* bytes, size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (size_t i = 0; i < n; ++i) {
    hex += digits[bytes[i] >> 4];
    hex += digits[bytes[i] & 15];
  }
  return hex;
}

TEST(CRC32, CheckValueTableAndZlibAgree) {
  CRC32* crc = CRC32::GetInstance();
  ASSERT_EQ(crc, CRC32::GetInstance());
  // 0xCBF43926 is the usual check value of CRC-32 for the nine digits; it confirms polynomial, bit
  // order, initial value and final inversion at once.
  EXPECT_EQ(crc->GetCRC(reinterpret_cast<const unsigned char*>("123456789"), 9), 0xCBF43926ul);
  EXPECT_EQ(crc->GetCRC(nullptr, 0), 0ul);
  const z_crc_t* zlib_table = get_crc_table();
  // The entries of table_ are unsigned long and may be 64 bits wide, while those of zlib have 32.
  // Equality therefore also requires that no bits are set above bit 31.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(Crc32Test::Table(crc)[i], zlib_table[i]) << i;
  // Reflect mirrors the lowest `bits` bits: with 8 bits, bit 0 moves to bit 7, so 0x1 becomes
  // 0x80. With a width of 0 there is nothing to mirror and the result is 0.
  EXPECT_EQ(Crc32Test::Reflect(crc, 0x1, 8), 0x80ul);
  EXPECT_EQ(Crc32Test::Reflect(crc, 0x1, 0), 0ul);
}

TEST(CRC32, FilesAreReadInPiecesAndFailuresGiveZero) {
  ScratchFolder folder;
  CRC32* crc = CRC32::GetInstance();
  std::string big(250000, '\0');
  // Because 7 is odd, the low byte of i * 7 takes all 256 values before the pattern repeats, so
  // the file also holds zero bytes and bytes above 0x7F.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  WriteFile(folder.File("big"), big);
  WriteFile(folder.File("empty"), "");
  uint64_t size = 77;
  EXPECT_EQ(crc->GetFileCRC(folder.File("big").c_str(), &size),
            crc32(0, reinterpret_cast<const Bytef*>(big.data()), big.size()));
  EXPECT_EQ(size, big.size());
  // The size is set to 77 again because a missing and an empty file both return checksum 0. Only
  // the size tells them apart: it stays 77 for the missing file and becomes 0 for the empty one.
  size = 77;
  EXPECT_EQ(crc->GetFileCRC(folder.File("missing").c_str(), &size), 0ul);
  EXPECT_EQ(size, 77u) << "a missing file leaves the size alone";
  EXPECT_EQ(crc->GetFileCRC(folder.File("empty").c_str(), &size), 0ul);
  EXPECT_EQ(size, 0u);
  // The size pointer is optional.
  EXPECT_EQ(crc->GetFileCRC(folder.File("empty").c_str(), nullptr), 0ul);
}

TEST(Md5, Rfc1321TestSuite) {
  struct Case {
    const char* text;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  ScratchFolder folder;
  // Each text goes through the string, the buffer and the file entry point, which must agree. The
  // last two texts need a second 64-byte block: 80 characters exceed one block, and 62 characters
  // leave no room for the 9 bytes of padding and length that MD5 needs at least.
  for (const Case& c : cases) {
    unsigned char digest[16];
    crpty::MD5String(c.text, digest);
    EXPECT_EQ(ToHex(digest, 16), c.digest) << c.text;
    crpty::MD5Data(reinterpret_cast<const unsigned char*>(c.text),
                   static_cast<int>(std::strlen(c.text)), digest);
    EXPECT_EQ(ToHex(digest, 16), c.digest) << c.text;
    WriteFile(folder.File("m"), c.text);
    EXPECT_EQ(crpty::MD5File(folder.File("m").c_str(), digest), 1);
    EXPECT_EQ(ToHex(digest, 16), c.digest) << c.text;
  }
  unsigned char digest[16];
  // The 0xAA filling shows that a failed MD5File really writes sixteen zero bytes, and does not
  // merely leave a buffer that was zero before.
  std::memset(digest, 0xAA, sizeof(digest));
  EXPECT_EQ(crpty::MD5File(folder.File("missing").c_str(), digest), 0);
  EXPECT_EQ(ToHex(digest, 16), std::string(32, '0'));
}

TEST(Base64, Rfc4648VectorsBothWays) {
  struct Case {
    const char* bytes;
    const char* text;
  } cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const Case& c : cases) {
    char out[16] = {};
    int len = static_cast<int>(std::strlen(c.bytes));
    int written = crpty::Base64Encode(reinterpret_cast<const unsigned char*>(c.bytes), len, out,
                                      sizeof(out));
    // The string is built from the returned length, so the test does not rely on a terminator
    // after the encoded text.
    EXPECT_EQ(std::string(out, written), c.text);
    unsigned char back[16] = {};
    int text_len = static_cast<int>(std::strlen(c.text));
    int decoded = crpty::Base64Decode(c.text, text_len, back, sizeof(back));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back), decoded), c.bytes);
  }
}

TEST(Base64, EncodeNeedsRoomForTheWholeText) {
  const unsigned char one[] = {'f'};
  char out[8];
  std::memset(out, '#', sizeof(out));
  // len * 4 / 3 + 2 would allow 3 bytes here, one short of "Zg==".
  EXPECT_EQ(crpty::Base64Encode(one, 1, out, 3), 0);
  // Byte 3 lies just past the stated size of 3 and must keep its filler after the refused call.
  EXPECT_EQ(out[3], '#');
  EXPECT_EQ(crpty::Base64Encode(one, 1, out, 4), 4);
  const unsigned char four[] = {'f', 'o', 'o', 'b'};
  // Four bytes make two groups of three, the second one padded, so the text has 2 * 4 = 8
  // characters. A size of 7 is refused and exactly 8 is enough, which means no room for a
  // terminator is required.
  EXPECT_EQ(crpty::Base64Encode(four, 4, out, 7), 0);
  EXPECT_EQ(crpty::Base64Encode(four, 4, out, 8), 8);
}

TEST(Base64, DecodeRefusesStrangeCharactersAndStopsAtPadding) {
  unsigned char out[32];
  // A result of 0 stands for refused input as well as for no output. In the line break case the
  // four good characters before the break do not count: the result is 0, not 3. "Zm9" carries 18
  // bits, which give two whole bytes with 2 bits left over.
  struct Case {
    const char* text;
    int out_size;
    int result;
    const char* why;
  } cases[] = {
      {"Zm9v\nYmFy", 32, 0, "a line break is outside the alphabet"},
      {"Zm9v YmFy", 32, 0, "so is a blank"},
      {"=Zm9v", 32, 0, "a leading '=' ends at once"},
      {"Zg==Zm9v", 32, 1, "the first '=' ends the text"},
      {"Zm9vYmFy", 7, 0, "8 * 3 / 4 + 2 = 8 bytes are needed"},
      {"Zm9", 32, 2, "without padding, the whole bytes"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(crpty::Base64Decode(c.text, static_cast<int>(std::strlen(c.text)), out, c.out_size),
              c.result)
        << c.why;
  }
  // The length argument decides, not the terminator: with length 0 the valid text is not read.
  EXPECT_EQ(crpty::Base64Decode("Zg==", 0, out, 32), 0);
}

TEST(Aes, Fips197BlockAndCbcChaining) {
  // FIPS-197 appendix B; with a zero IV one CBC block is the plain cipher.
  std::vector<unsigned char> block = Hex("3243f6a8885a308d313198a2e0370734");
  std::vector<unsigned char> zero_iv(16, 0);
  // The buffer is encrypted in place. CBC first XORs the block with the IV, and zeros leave it
  // unchanged, so the result equals the bare block cipher.
  crpty::EncrptyAES(block.data(), 16, zero_iv.data());
  EXPECT_EQ(ToHex(block.data(), 16), "3925841d02dc09fbdc118597196a0b32");
  EXPECT_EQ(zero_iv, std::vector<unsigned char>(16, 0)) << "the caller's IV is not changed";
  crpty::DecrptyAES(block.data(), 16, zero_iv.data());
  EXPECT_EQ(ToHex(block.data(), 16), "3243f6a8885a308d313198a2e0370734");

  // SP 800-38A F.2.1, two blocks, IV given; the default IV of this suite is the same value.
  const char* plain = "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51";
  // The second half depends on the first encrypted block, so it matches only if the chaining value
  // is carried from block to block within a call.
  const char* cipher = "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2";
  std::vector<unsigned char> iv = Hex("000102030405060708090a0b0c0d0e0f");
  std::vector<unsigned char> data = Hex(plain);
  crpty::EncrptyAES(data.data(), 32, iv.data());
  EXPECT_EQ(ToHex(data.data(), 32), cipher);
  std::vector<unsigned char> again = Hex(plain);
  crpty::EncrptyAES(again.data(), 32, nullptr);
  EXPECT_EQ(again, data) << "null IV means the default IV";
  // At this point `again` holds ciphertext, which is encrypted once more and decrypted back to the
  // same ciphertext. If the first call advanced `iv`, the second would start from another value
  // and the first block would come out wrong.
  crpty::EncrptyAES(again.data(), 32, iv.data());
  crpty::DecrptyAES(again.data(), 32, iv.data());
  EXPECT_EQ(again, data) << "the same IV each time: the IV passed in is not advanced";
  crpty::DecrptyAES(data.data(), 32, iv.data());
  EXPECT_EQ(ToHex(data.data(), 32), plain);
}

TEST(Aes, OnlyTheLastWholeBlocksAreProcessed) {
  std::vector<unsigned char> short_buffer(15, 0x5A);
  // Fewer than 16 bytes contain no whole block, so the buffer must stay as it is.
  crpty::EncrptyAES(short_buffer.data(), 15, nullptr);
  EXPECT_EQ(short_buffer, std::vector<unsigned char>(15, 0x5A));

  std::vector<unsigned char> zero_iv(16, 0);
  std::vector<unsigned char> buffer = {1, 2, 3, 4};
  std::vector<unsigned char> block = Hex("3243f6a8885a308d313198a2e0370734");
  buffer.insert(buffer.end(), block.begin(), block.end());
  // Of 20 bytes, 20 % 16 = 4 are left over, and these are the leading ones: bytes 0 to 3 stay in
  // clear and the block starts at offset 4. Encryption and decryption must skip the same end, or
  // the round trip fails.
  crpty::EncrptyAES(buffer.data(), 20, zero_iv.data());
  EXPECT_EQ(ToHex(buffer.data(), 20), "01020304" "3925841d02dc09fbdc118597196a0b32");
  crpty::DecrptyAES(buffer.data(), 20, zero_iv.data());
  EXPECT_EQ(ToHex(buffer.data(), 20), "01020304" "3243f6a8885a308d313198a2e0370734");
}

}  // namespace
}  // namespace zud_base
