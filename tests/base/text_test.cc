/*
 * Pins the text helpers: conversions between GBK, UTF-8 and wide strings first, then splitting,
 * character classes, cutting, key hashing, match ranking and sorted insertion. Small cases compare
 * with literal bytes. The exhaustive conversion test instead builds its expected bytes with iconv,
 * one code point at a time, and then compares whole blocks converted by three different functions.
 * Apart from two constant strings the tests share nothing, so they can run in any order.
 */
#include "foundation/text.h"

#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace zud_base {
namespace {

// "中文" in GBK and UTF-8.
const char kGbk[] = "\xD6\xD0\xCE\xC4";
const char kUtf8[] = "\xE4\xB8\xAD\xE6\x96\x87";

TEST(TextConversion, RoundTripsBetweenGbkUtf8AndWide) {
  EXPECT_EQ(text::Gb2312toUtf8(kGbk), kUtf8);
  EXPECT_EQ(text::Utf8toGb2312(kUtf8), kGbk);
  EXPECT_EQ(text::Gb2312toUtf16(std::string(kGbk)), L"\x4E2D\x6587");
  EXPECT_EQ(text::Utf16toGb2312(L"\x4E2D\x6587"), kGbk);
  EXPECT_EQ(text::Utf16toUtf8(std::wstring(L"\x4E2D\x6587")), kUtf8);
  EXPECT_EQ(text::Utf8toUtf16(std::string(kUtf8)), L"\x4E2D\x6587");
  EXPECT_EQ(text::AnsiToUtf(kGbk), text::Gb2312toUtf16(kGbk));
  EXPECT_EQ(text::UtfToAnsi(L"abc"), "abc");
}

// The replacement counts characters, not bytes: the three-byte Hangul and the four-byte emoji each
// shrink to a single '?'.
TEST(TextConversion, CharactersGbkCannotHoldBecomeQuestionMarks) {
  // Hangul and an emoji are not in GBK; the Chinese character between them is.
  EXPECT_EQ(text::Utf8toGb2312("\xED\x95\x9C\xE4\xB8\xAD\xF0\x9F\x98\x80"), "?\xD6\xD0?");
  EXPECT_EQ(text::Utf16toGb2312(L"x\x00E9"), "x\xA8\xA6") << "e-acute is in GBK";
}

// What GBK holds for each code point from 1 to U+10FFFF, from a converter asked one character at
// a time: its bytes when it gives some without an error and they read back as that code point,
// otherwise '?'. `starts` has the offset of each code point's bytes in `bytes`, and one more.
struct GbkTable {
  std::string bytes;
  // Entry cp - 1 is where cp begins and entry cp is where it ends, because the table starts at
  // code point 1. The extra last entry gives U+10FFFF an end as well, making 0x110000 entries.
  std::vector<uint32_t> starts;
};

// Converts each code point to GBK and back again, and keeps the bytes only if the round trip is
// exact. The way back rejects approximations, where a converter answers with a similar character
// instead of an error.
GbkTable MakeGbkReference() {
  iconv_t to_gbk = iconv_open("CP936", "UTF-32LE");
  iconv_t from_gbk = iconv_open("UTF-32LE", "CP936");
  EXPECT_NE(to_gbk, reinterpret_cast<iconv_t>(-1));
  EXPECT_NE(from_gbk, reinterpret_cast<iconv_t>(-1));
  GbkTable table;
  table.starts.reserve(0x110000);
  for (uint32_t cp = 1; cp <= 0x10FFFF; ++cp) {
    table.starts.push_back(static_cast<uint32_t>(table.bytes.size()));
    // UTF-32LE by hand, lowest byte first. The fourth byte is always 0, as 0x10FFFF fits in three.
    unsigned char in[4] = {static_cast<unsigned char>(cp), static_cast<unsigned char>(cp >> 8),
                           static_cast<unsigned char>(cp >> 16), 0};
    char gbk[8];
    char* in_ptr = reinterpret_cast<char*>(in);
    size_t in_left = sizeof(in);
    char* out_ptr = gbk;
    size_t out_left = sizeof(gbk);
    // A call with null buffers returns the converter to its initial state, so that a character
    // that failed cannot influence the next one.
    iconv(to_gbk, nullptr, nullptr, nullptr, nullptr);
    const bool converted =
        iconv(to_gbk, &in_ptr, &in_left, &out_ptr, &out_left) != static_cast<size_t>(-1);
    // This is 0 when the converter swallows a character without an error, which is why success
    // alone is not enough below.
    const size_t length = sizeof(gbk) - out_left;
    unsigned char back[8];
    char* back_in = gbk;
    size_t back_in_left = length;
    char* back_ptr = reinterpret_cast<char*>(back);
    size_t back_left = sizeof(back);
    iconv(from_gbk, nullptr, nullptr, nullptr, nullptr);
    // Demands exactly four bytes back, one code point, before comparing them with the input. The
    // && order matters: back holds nothing meaningful until the second conversion has succeeded.
    const bool read_back = converted && length > 0 &&
                           iconv(from_gbk, &back_in, &back_in_left, &back_ptr, &back_left) !=
                               static_cast<size_t>(-1) &&
                           back_left == sizeof(back) - 4 && std::equal(in, in + 4, back);
    if (read_back)
      table.bytes.append(gbk, length);
    else
      table.bytes.push_back('?');
  }
  table.starts.push_back(static_cast<uint32_t>(table.bytes.size()));
  iconv_close(to_gbk);
  iconv_close(from_gbk);
  return table;
}

// The C library's converter passes over some characters without output and without an error
// (the tag characters U+E0000..U+E007F): each code point must still give its bytes or one '?'.
// Converted a block of 256 code points at a time, so that a difference names its block.
TEST(TextConversion, EveryCodePointGivesItsGbkBytesOrOneQuestionMark) {
  const GbkTable table = MakeGbkReference();
  int differing_blocks = 0;
  // The first block is U+0001..U+00FF, since zero ends a string; (first | 0xFF) + 1 then moves to
  // 0x100, 0x200 and so on. Stopping after eight differing blocks keeps a broad failure readable.
  for (uint32_t first = 1; first <= 0x10FFFF && differing_blocks < 8; first = (first | 0xFF) + 1) {
    const uint32_t last = first | 0xFF;
    std::wstring wide;
    // Code points above 0xFFFF fit in one element only where wchar_t has 32 bits, as on Linux.
    for (uint32_t cp = first; cp <= last; ++cp) wide.push_back(static_cast<wchar_t>(cp));
    // Surrogates, which UTF-8 cannot hold, become U+FFFD, which GBK lacks.
    const std::string utf8 = text::Utf16toUtf8(wide);
    // starts[last] is the offset of the code point after last, so the difference is the byte
    // length of the whole block. For the first block that is starts[0] up to starts[255].
    const std::string expected =
        table.bytes.substr(table.starts[first - 1], table.starts[last] - table.starts[first - 1]);
    const struct {
      const char* how;
      std::string converted;
    } ways[] = {
        {"Utf16toGb2312", text::Utf16toGb2312(wide)},
        {"UtfToAnsi", text::UtfToAnsi(wide.c_str())},
        {"Utf8toGb2312", text::Utf8toGb2312(utf8)},
    };
    bool differs = false;
    for (const auto& way : ways) {
      if (way.converted == expected) continue;
      differs = true;
      // Not fatal, so that each of the three ways gets its own message for the same block.
      ADD_FAILURE() << way.how << " of U+" << std::hex << std::uppercase << first << "..U+" << last
                    << std::dec << ": " << way.converted.size() << " bytes instead of "
                    << expected.size();
    }
    if (differs) ++differing_blocks;
  }

  // A flag: a black flag, six tag characters and the cancel tag.
  EXPECT_EQ(text::Utf8toGb2312("\xF0\x9F\x8F\xB4\xF3\xA0\x81\xA7\xF3\xA0\x81\xA2\xF3\xA0\x81\xA5"
                               "\xF3\xA0\x81\xAE\xF3\xA0\x81\xA7\xF3\xA0\x81\xBF"
                               "A"),
            "???????A");
}

TEST(TextConversion, StopsAtTheFirstZeroAndAcceptsNull) {
  // The explicit length 5 keeps the inner zero and "cd" in the string object, so it is the
  // conversion that has to stop there.
  EXPECT_EQ(text::Gb2312toUtf8(std::string("ab\0cd", 5)), "ab");
  EXPECT_EQ(text::UtfToAnsi(std::wstring(L"ab\0cd", 5)), "ab");
  EXPECT_EQ(text::Gb2312toUtf8(static_cast<const char*>(nullptr)), "");
  EXPECT_EQ(text::Utf8toUtf16(static_cast<const char*>(nullptr)), L"");
}

// A separator always has a piece on both sides, even an empty one, so "a," gives two. An empty
// input is the exception: it gives no pieces rather than one empty piece.
TEST(TextSplit, KeepsEmptyPiecesAndAppends) {
  struct Case {
    char sep;
    std::string input;
    std::vector<std::string> pieces;
  } cases[] = {
      {',', "a,,b", {"a", "", "b"}},
      {',', "a,", {"a", ""}},
      {',', ",a", {"", "a"}},
      {',', "", {}},
      {',', "abc", {"abc"}},
      {'&', "a=1&b=2", {"a=1", "b=2"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> parts;
    text::ZudStrSplit(c.sep, c.input, parts);
    EXPECT_EQ(parts, c.pieces) << c.input;
  }
  std::vector<std::string> parts = {"kept"};
  text::ZudStrSplit(',', "x", parts);
  EXPECT_EQ(parts, (std::vector<std::string>{"kept", "x"}));
}

TEST(TextClasses, WholeStringAndCharacterTests) {
  // An empty string passes because no character in it fails; a null pointer, tested further down,
  // does not pass.
  EXPECT_TRUE(text::IsDigit(""));
  EXPECT_TRUE(text::IsDigit("0123"));
  EXPECT_FALSE(text::IsDigit("12a"));
  EXPECT_FALSE(text::IsAlpha(kGbk)) << "bytes above 0x7F are never in a class";
  EXPECT_TRUE(text::IsAlNum("a1B2"));
  EXPECT_FALSE(text::IsAlNum(static_cast<const char*>(nullptr)));
  EXPECT_EQ(text::IsDigit(0), 0);
  // Negative values matter because a plain char above 0x7F is negative where char is signed.
  EXPECT_EQ(text::IsDigit(-5), 0);
  EXPECT_NE(text::IsDigit('7'), 0);
  EXPECT_NE(text::IsSpace('\t'), 0);
  EXPECT_TRUE(text::EmptyStr(static_cast<const char*>(nullptr)));
  EXPECT_TRUE(text::EmptyStr(L""));
  EXPECT_FALSE(text::EmptyStr("x"));
}

TEST(TextCutting, NeverSplitsADoubleByteCharacter) {
  // The literal is split before "b" because b is a hex digit and would otherwise be read as part
  // of the \xD0 escape.
  const std::string a_zhong = std::string("a") + "\xD6\xD0" + "b";
  struct Case {
    std::string input;
    int len;
    bool whole;
    std::string expected;
    const char* why;
  } cases[] = {
      {a_zhong, 2, true, "a", "the double-byte character does not fit"},
      {a_zhong, 3, true, "a\xD6\xD0", "it fits exactly"},
      {a_zhong, 2, false, "a\xD6", "without whole the bytes are taken as they are"},
      {"ab", 10, true, "ab", "ends at the zero"},
      {"ab", 0, true, "", "no length"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text::MakeString(c.input.c_str(), c.len, c.whole), c.expected) << c.why;
  }
  EXPECT_EQ(text::MakeString(nullptr, 3, true), "");
}

// The limit is a buffer size that leaves one byte for the closing zero, and the result is the
// longest run of whole characters that fits. With two double-byte characters, size 4 leaves 3
// bytes, so only the first fits and the answer is 2; size 5 leaves 4 and takes both.
TEST(TextCutting, FindStrLenLimit) {
  struct Case {
    const char* input;
    int size;
    int expected;
  } cases[] = {
      {"abcdef", 3, 2}, {"ab", 3, 2},          {"ab", 2, 1},
      {"abc", 0, 0},    {"abc", -1, 0},        {"a\xD6\xD0", 3, 1},
      {"\xD6\xD0" "a", 3, 2}, {"\xD6\xD0\xCE\xC4", 4, 2}, {"\xD6\xD0\xCE\xC4", 5, 4},
      {"\xD6" "a", 2, 1},  // a high byte before an ASCII byte is a single character
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text::FindStrLenLimit(c.input, c.size), c.expected) << c.input << " " << c.size;
  }
}

// Characters are counted, not bytes: kGbk is four bytes long but counts as 2.
TEST(TextDoubleByte, CountsAndDetects) {
  EXPECT_EQ(text::DBCSStrLen(kGbk), 2);
  EXPECT_EQ(text::DBCSStrLen("a\xD6\xD0" "b"), 3);
  EXPECT_EQ(text::DBCSStrLen(nullptr), 0);
  EXPECT_TRUE(text::HasDBCSChar("a\xD6\xD0"));
  EXPECT_FALSE(text::HasDBCSChar("abc"));
  EXPECT_FALSE(text::HasDBCSChar(nullptr));
}

TEST(TextBytes, RawFieldsWordsAndZeros) {
  const char field[5] = {'a', 'b', '\0', 'x', 'y'};
  // A fixed-width field may hold leftovers after its zero; 'x' and 'y' must not reach the result.
  EXPECT_EQ(text::StrFromRawText(field, 5), "ab");
  EXPECT_EQ(text::StrFromRawText("abcde", 3), "abc") << "no zero: all len bytes";
  // The low byte comes first: 0x41 is 'A' and 0x42 is 'B'. A zero word still gives two characters,
  // both '\0', not an empty string.
  EXPECT_EQ(text::WordToString(0x4241), "AB");
  EXPECT_EQ(text::WordToString(0), std::string(2, '\0'));
  char zeros[4] = {0, 0, 0, 0};
  EXPECT_TRUE(text::IsAllZero(zeros, 4));
  EXPECT_TRUE(text::IsAllZero(zeros, 0));
  zeros[3] = 1;
  EXPECT_FALSE(text::IsAllZero(zeros, 4));
}

TEST(TextKeys, StrKeyToID) {
  // With no bytes to mix in, the hash stays 0 and only the base 0x60000000 is left.
  EXPECT_EQ(text::StrKeyToID(""), 0x60000000u);
  // "a" (0x61): v = rotl(0x61, 1) ^ (0x61 * 0x09C7A5C4 + 0x7CA529DE).
  uint32_t a = (0x61u << 1) ^ (0x61u * 0x09C7A5C4u + 0x7CA529DEu);
  // The mask keeps the low 28 bits, so adding the base can reach at most 0x6FFFFFFF and never
  // carries into the top digit. The loop below checks that range.
  EXPECT_EQ(text::StrKeyToID("a"), (a & 0x0FFFFFFFu) + 0x60000000u);
  // A byte above 0x7F counts as negative: -0x2A for 0xD6, rotation by its low four bits.
  uint32_t b = static_cast<uint32_t>(-0x2A);
  // The low four bits of 0xD6 are 6, hence 6 to the left and 32 - 6 = 26 to the right. Here the
  // wrapped bits count, since the sign extension has set the upper ones.
  uint32_t rot = (b << 6) | (b >> 26);
  EXPECT_EQ(text::StrKeyToID("\xD6"), ((rot ^ (b * 0x09C7A5C4u + 0x7CA529DEu)) & 0x0FFFFFFFu) +
                                          0x60000000u);
  for (const char* key : {"600000", "SH600000", "\xD6\xD0\xCE\xC4", "x"}) {
    uint32_t id = text::StrKeyToID(key);
    EXPECT_GE(id, 0x60000000u);
    EXPECT_LE(id, 0x6FFFFFFFu);
  }
  // The same bytes in another order must give another id, which a plain sum of bytes would not.
  EXPECT_NE(text::StrKeyToID("ab"), text::StrKeyToID("ba"));
}

// A smaller distance is a better match, and 0xFFFFFFFF stands for no match, so it sorts behind
// real ones.
TEST(TextDistance, OrdersMatchesByPositionNeighboursAndLength) {
  const uint32_t kNone = 0xFFFFFFFFu;
  // Both texts go on with 'd' after the match, so only their lengths, 4 and 5, can separate them.
  EXPECT_LT(text::StrDistance("abcd", "abc", 0, false), text::StrDistance("abcde", "abc", 0, false));
  EXPECT_EQ(text::StrDistance("xabc", "abc", 0, false), kNone) << "not at the start";
  EXPECT_NE(text::StrDistance("xabc", "abc", 0, true), kNone);
  EXPECT_NE(text::StrDistance("xabc", "*abc", 0, false), kNone) << "'*' means anywhere";
  EXPECT_EQ(text::StrDistance("abc", "", 0, true), kNone);
  EXPECT_EQ(text::StrDistance("abc", "*", 0, true), kNone);
  EXPECT_EQ(text::StrDistance("abc", "zz", 0, true), kNone);
  // A match at the start beats one further in; an exact match beats a longer text.
  EXPECT_LT(text::StrDistance("abcx", "abc", 0, true), text::StrDistance("xabc", "abc", 0, true));
  EXPECT_LT(text::StrDistance("abc", "abc", 0, false), text::StrDistance("abcd", "abc", 0, false));
  // A digit after the match ranks by its value.
  EXPECT_LT(text::StrDistance("abc1", "abc", 0, false), text::StrDistance("abc2", "abc", 0, false));
  // The base is added; the exact values follow the documented arithmetic.
  EXPECT_EQ(text::StrDistance("abc", "abc", 7, false), 3u + 3u + 7u);
  // The character after the match weighs far more than the length: 'd' is 100, so the sum is 4 +
  // 100 * 65536 = 6553604, against 6 for the exact match "abc" with base 0.
  EXPECT_EQ(text::StrDistance("abcd", "abc", 0, false), 4u + (static_cast<uint32_t>('d') << 16));
  EXPECT_EQ(text::StrDistance("12abc", "abc", 0, true),
            (2u << 24) + 5u + 0xFF0000u + 5u + 2u + (2u << 16) + (1u << 8));
  // "*abc" with the match right after its '*': taken as a match at 0, no anywhere penalty.
  EXPECT_EQ(text::StrDistance("*abc", "abc", 0, true), 4u + 4u);
}

TEST(TextSortedInsert, SkipsTheHeadAndHonoursDuplicates) {
  // The list is sorted only from index 1 on; "zz" in front would be out of place otherwise. The
  // last argument, 1, tells the insertion to leave that head alone.
  std::vector<std::string> list = {"zz", "b", "d"};
  text::InsertSortedStringArray(list, "c", false, 1);
  EXPECT_EQ(list, (std::vector<std::string>{"zz", "b", "c", "d"}));
  text::InsertSortedStringArray(list, "d", false, 1);
  EXPECT_EQ(list.size(), 4u) << "already present after the skipped head";
  text::InsertSortedStringArray(list, "zz", false, 1);
  EXPECT_EQ(list.back(), "zz") << "the skipped head is not compared";
  text::InsertSortedStringArray(list, "b", true, 1);
  EXPECT_EQ(list, (std::vector<std::string>{"zz", "b", "b", "c", "d", "zz"}));
  std::vector<std::string> short_list = {"a"};
  // The skip count 5 exceeds the list's single element, so the item is appended, although "0"
  // would sort before "a".
  text::InsertSortedStringArray(short_list, "0", false, 5);
  EXPECT_EQ(short_list, (std::vector<std::string>{"a", "0"}));
}

TEST(TextMisc, FindInStringRandomNamesAndCaseInsensitiveOrder) {
  std::string dotted = "a.b.c";
  std::string plain = "abc";
  // The last dot is found, at index 3, not the first at index 1. For the string without a dot the
  // result is also 3, which there is its length.
  EXPECT_EQ(text::FindInString(dotted, '.'), 3);
  EXPECT_EQ(text::FindInString(plain, '.'), 3);
  EXPECT_EQ(getRandomStr(0), "zud");
  std::string name = getRandomStr(8);
  // Three characters of prefix plus the eight requested. Fatal, because the lines below cut the
  // name at position 3.
  ASSERT_EQ(name.size(), 11u);
  EXPECT_EQ(name.substr(0, 3), "zud");
  for (char c : name.substr(3)) EXPECT_TRUE(isalnum(static_cast<unsigned char>(c)) || c == '_');
  CStringCaseInse less;
  // Neither string is less than the other, so an ordered container using this comparison treats
  // them as the same key.
  EXPECT_FALSE(less("ABC", "abc"));
  EXPECT_FALSE(less("abc", "ABC"));
  EXPECT_TRUE(less("abc", "ABD"));
}

}  // namespace
}  // namespace zud_base
