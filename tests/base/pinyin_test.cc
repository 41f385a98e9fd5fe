/*
 * Checks conversion of GBK text to pinyin initials, matching and ranking on those initials,
 * GB/Big5 conversion and the guess between the two encodings. The PinYinData fixture writes a
 * small set of data files into a scratch folder and loads them into a fresh PinYin, so expected
 * results follow from the tables built here. The remaining tests run without data files, to show
 * what works without them and what refuses.
 */
#include <iconv.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/pinyin.h"
#include "foundation/text.h"
#include "gtest/gtest.h"
#include "log_test_util.h"

namespace zud_base {

// Fresh instances, so each case chooses which data files exist.
class PinYinTest {
 public:
  // The lambda captures nothing, so it converts to the plain function pointer named in the return
  // type; new and delete both stay inside this class.
  static std::unique_ptr<PinYin, void (*)(PinYin*)> Make() {
    return {new PinYin, [](PinYin* p) { delete p; }};
  }
};

namespace {

using testing_log::ScratchFolder;
using testing_log::WriteFile;

// GBK bytes of the characters used below.
const std::string kYin = "\xD2\xF8";    // 银, one reading: Y
const std::string kXing = "\xD0\xD0";   // 行, readings X and H
const std::string kChang = "\xB3\xA4";  // 长, readings C and Z
const std::string kZhong = "\xD6\xD8";  // 重, readings given in lower case
const std::string kLe = "\xC0\xD6";     // 乐

// Converts one two-byte character between encodings; "??" when the target lacks it.
std::string ConvertPair(iconv_t cd, unsigned char a, unsigned char b) {
  char in[2] = {static_cast<char>(a), static_cast<char>(b)};
  char out[8];
  char* in_ptr = in;
  char* out_ptr = out;
  size_t in_left = 2, out_left = sizeof(out);
  // Returns the descriptor to its initial state, so that nothing from an earlier, possibly failed,
  // conversion affects this one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // Results of any length other than two bytes are rejected too, because each table entry has room
  // for exactly two.
  if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<size_t>(-1) ||
      sizeof(out) - out_left != 2) {
    return "??";
  }
  return std::string(out, 2);
}

// The four data files, the GB/Big5 tables generated with iconv.
void WriteDataFiles(const std::string& folder) {
  // The lines cover a comment, a CRLF ending, lower-case readings, a reading with a digit and a
  // repeated character. The repeat's "Q" must not appear among the initials expected below.
  WriteFile(folder + "/MultiPy.cfg",
            "# readings of characters with several\n" + kXing + "XH\n" + kChang + "CZ\r\n" +
                kZhong + "zc\n" + kLe + "L2\n" + kXing + "Q\n");
  // One byte per character in rows of 94, so index 94 is the same column under the next lead byte.
  std::string level2(94 * 32, '\0');
  level2[0] = 'c';   // D8 A1
  level2[94] = 'M';  // D9 A1
  WriteFile(folder + "/binary1.bin", level2);

  iconv_t gb_to_big = iconv_open("BIG5", "GB2312");
  std::string gbbig(81 * 94 * 2, '?');
  for (int a = 0xA1; a <= 0xF7; ++a) {
    if (a >= 0xAA && a <= 0xAF) continue;
    for (int b = 0xA1; b <= 0xFE; ++b) {
      // Lead bytes 0xAA to 0xAF have no rows, so those from 0xB0 on move down by six: 0xA9 is row
      // 8 and 0xB0 is row 9. That makes 81 rows. For D6 D0 the index is 47 * 94 + 47 = 4465, at
      // byte 8930.
      size_t index = (a <= 0xAF ? a - 0xA1 : a - 0xA7) * 94 + (b - 0xA1);
      gbbig.replace(index * 2, 2, ConvertPair(gb_to_big, a, b));
    }
  }
  iconv_close(gb_to_big);
  WriteFile(folder + "/GBBIG.TAB", gbbig);

  iconv_t big_to_gb = iconv_open("GB2312", "BIG5");
  std::string biggb((0xF9 - 0xA1 + 1) * 191 * 2, '?');
  for (int a = 0xA1; a <= 0xF9; ++a) {
    for (int b = 0x40; b <= 0xFE; ++b) {
      // Each lead byte has 191 columns, for 0x40 to 0xFE, including values that are no Big5 trail
      // byte, so the column is a plain subtraction. A4 A4 is 3 * 191 + 100 = 673, at byte 1346.
      biggb.replace(((a - 0xA1) * 191 + (b - 0x40)) * 2, 2, ConvertPair(big_to_gb, a, b));
    }
  }
  iconv_close(big_to_gb);
  WriteFile(folder + "/BIGGB.TAB", biggb);
}

class PinYinData : public ::testing::Test {
 protected:
  void SetUp() override {
    // The files must exist before Init. Init also returns true for a missing folder, so the
    // assertion below would not reveal a wrong order.
    WriteDataFiles(folder_.path());
    ASSERT_TRUE(pinyin_->Init(folder_.path().c_str()));
  }
  std::vector<std::string> Initials(const std::string& text) {
    // The old element must be gone afterwards, which shows that GetPinyin replaces the contents
    // instead of appending.
    std::vector<std::string> initials = {"left over"};
    int count = pinyin_->GetPinyin(text.c_str(), initials);
    EXPECT_EQ(count, static_cast<int>(initials.size()));
    return initials;
  }

  // Declared before pinyin_, so the folder is destroyed after the object that was loaded from it.
  ScratchFolder folder_;
  std::unique_ptr<PinYin, void (*)(PinYin*)> pinyin_ = PinYinTest::Make();
};

using Strings = std::vector<std::string>;

TEST_F(PinYinData, InitialsOfSingleReadingCharacters) {
  struct Case {
    std::string text;
    Strings initials;
    const char* why;
  } cases[] = {
      {"\xB0\xA1", {"A"}, "the first first-level character"},
      {"\xB0\xC5", {"B"}, "sequence number 36 starts B"},
      {"\xF7\xFE\xB0\xA1", {"A"}, "second level outside binary1.bin: no letter"},
      {"\xD8\xA1\xD9\xA1", {"CM"}, "second level from binary1.bin, upper case"},
      {"\xA3\xC1\xA3\xE2", {"AB"}, "full-width letters"},
      {"\xA3\xB0", {}, "a full-width digit gives no letter"},
      {"\xA1\xA1", {"["}, "symbol rows give the character after Z"},
      {"\xF8\xA1", {}, "lead bytes from 0xF8 give nothing"},
      {"ab-1_c!9", {"AB-1C9"}, "ASCII letters and digits kept, '-' kept, symbols dropped"},
      {kYin + "a\xB0", {"YA"}, "a lead byte at the end has no letter"},
      {"", {}, "nothing"},
  };
  for (const Case& c : cases) EXPECT_EQ(Initials(c.text), c.initials) << c.why;
}

// For a character with several readings, the existing strings take the last reading and copies
// with the others follow. After "H", "X", the readings "CZ" give "HZ", "XZ" and then "HC", "XC".
// The number of strings is the product of the reading counts.
TEST_F(PinYinData, CharactersWithSeveralReadingsMultiplyTheStrings) {
  struct Case {
    std::string text;
    Strings initials;
    const char* why;
  } cases[] = {
      {kYin + kXing, {"YH", "YX"}, "the last reading extends the existing string"},
      {kXing + kChang, {"HZ", "XZ", "HC", "XC"}, "two characters of two readings: four"},
      {kXing + "a", {"HA", "XA"}, "later letters go to every string"},
      {kZhong, {"C", "Z"}, "readings stored in upper case"},
      {kLe, {"L"}, "a line with a digit does not count"},
  };
  for (const Case& c : cases) EXPECT_EQ(Initials(c.text), c.initials) << c.why;
}

TEST_F(PinYinData, MatchingRankingAndSummary) {
  std::string yinhang = kYin + kXing;
  // The last argument asks for a match from the start of a string: "X" occurs inside "YX" but
  // begins neither "YH" nor "YX".
  EXPECT_TRUE(pinyin_->MatchPinyin(yinhang.c_str(), "YX", true));
  EXPECT_TRUE(pinyin_->MatchPinyin(yinhang.c_str(), "X", false));
  EXPECT_FALSE(pinyin_->MatchPinyin(yinhang.c_str(), "X", true));
  EXPECT_TRUE(pinyin_->MatchPinyin(yinhang.c_str(), "", true));
  EXPECT_FALSE(pinyin_->MatchPinyin("!!", "", true)) << "no string to match";

  // The distance of a text is the smallest over its strings; this starting value is also the
  // result for a text without strings.
  unsigned long best = 0xFFFFFFFFul;
  for (const char* s : {"YH", "YX"}) {
    unsigned long d = text::StrDistance(s, "X", 10, true);
    if (d < best) best = d;
  }
  EXPECT_EQ(pinyin_->PinyinDistance(yinhang.c_str(), "X", 10, true), best);
  EXPECT_EQ(pinyin_->PinyinDistance("!!", "X", 10, true), 0xFFFFFFFFul);

  // Bits 0 to 25 stand for letters regardless of case and bits 26 to 35 for digits, so '1' sets
  // bit 26 + 1 = 27.
  EXPECT_EQ(pinyin_->GetStrSumary("a1", false), (1ull << 0) | (1ull << 27));
  EXPECT_EQ(pinyin_->GetStrSumary("Zz9", false), (1ull << 25) | (1ull << 35));
  // With true, the letters of all readings are combined; with false, the Chinese bytes set no bit.
  EXPECT_EQ(pinyin_->GetStrSumary(yinhang.c_str(), true),
            (1ull << ('Y' - 'A')) | (1ull << ('H' - 'A')) | (1ull << ('X' - 'A')));
  EXPECT_EQ(pinyin_->GetStrSumary(yinhang.c_str(), false), 0ull);
}

TEST_F(PinYinData, GbAndBig5ConvertBothWays) {
  const std::string gb = "a\xD6\xD0\xCE\xC4z";  // a中文z
  const std::string big5 = "a\xA4\xA4\xA4\xE5z";
  std::string text = gb;
  EXPECT_TRUE(pinyin_->GBtoBig(text));
  EXPECT_EQ(text, big5);
  EXPECT_TRUE(pinyin_->BigtoGB(text));
  EXPECT_EQ(text, gb);
  std::string empty;
  EXPECT_TRUE(pinyin_->BigtoGB(empty));
  // A lone lead byte has no pair to look up; it stays as it is and the call still succeeds.
  std::string trailing = "\xA4";
  EXPECT_TRUE(pinyin_->BigtoGB(trailing));
  EXPECT_EQ(trailing, "\xA4");
}

TEST(PinYin, WithoutDataFilesNothingConverts) {
  auto pinyin = PinYinTest::Make();
  std::string text = "\xA4\xA4";
  EXPECT_FALSE(pinyin->BigtoGB(text));
  EXPECT_FALSE(pinyin->GBtoBig(text));
  EXPECT_EQ(text, "\xA4\xA4");
  std::vector<std::string> initials;
  // First-level characters need no file, so B0 A1 still gives "A", while D8 A1 depends on
  // binary1.bin and adds nothing.
  EXPECT_EQ(pinyin->GetPinyin("\xD8\xA1\xB0\xA1", initials), 1);
  EXPECT_EQ(initials, Strings{"A"});
  EXPECT_TRUE(pinyin->Init("/nonexistent-folder"));
  EXPECT_FALSE(pinyin->BigtoGB(text));
  EXPECT_EQ(PinYin::GetInstance(), PinYin::GetInstance());
}

TEST(PinYin, EncodingGuess) {
  // The trail byte 0x40 is below 0xA1, so this pair cannot be GB2312. The guess is 1 only if ten
  // times the Big5-like count is less than the GB-like count: 10 < 5 fails, 10 < 11 holds.
  std::string big5_pair = "\xA4\x40";
  std::string gb_pair = "\xD6\xD0";
  std::string five = big5_pair, eleven = big5_pair;
  for (int i = 0; i < 5; ++i) five += gb_pair;
  for (int i = 0; i < 11; ++i) eleven += gb_pair;
  struct Case {
    std::string text;
    int guess;
    const char* why;
  } cases[] = {
      {"", 0, "empty"},
      {"plain ascii", 0, "no byte of 0xA1 or above"},
      {gb_pair, 1, "GB-like pairs only"},
      {five, 2, "ten times one Big5-like pair is not less than five"},
      {eleven, 1, "but it is less than eleven"},
      {"\xD6", 2, "a lead byte at the end reads as Big5-like"},
  };
  for (const Case& c : cases) EXPECT_EQ(PinYin::GBorBig5(c.text.c_str()), c.guess) << c.why;
}

}  // namespace
}  // namespace zud_base
