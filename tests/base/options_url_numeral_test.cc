/*
 * Checks four helpers through their public calls: parsing of "key=value" options, URL parameter
 * sets, percent encoding with its decoding, and conversion and comparison of numbers. Option and
 * encoding cases sit in tables whose loops run each row and print the row on failure. The URL
 * parameter cases build an object from text or setters, then read it back by key or as the rebuilt
 * query string. The numeral cases check both the returned flag and the output argument, since the
 * two can disagree.
 */
#include <string>
#include <vector>

#include "foundation/command_line_option.h"
#include "foundation/numeral.h"
#include "foundation/url_parameter.h"
#include "gtest/gtest.h"

namespace zud_base {
namespace {

TEST(CommandLineOption, SplitsArgumentsIntoOptions) {
  struct Case {
    std::vector<std::string> args;
    int stored;
    std::vector<std::pair<std::string, std::string>> present;
    std::vector<std::string> absent;
    const char* why;
  } cases[] = {
      {{"prog", "a=1&b=2"}, 2, {{"a", "1"}, {"b", "2"}}, {"prog"}, "two pieces in one argument"},
      {{"a=1=2"}, 1, {{"a", "1=2"}}, {}, "the first '=' splits"},
      {{"a=1", "a=2"}, 2, {{"a", "2"}}, {}, "a later value replaces, both count"},
      {{"=5", "flag", "&&"}, 0, {}, {"flag", ""}, "no key, no '=', empty pieces"},
      {{"A=1"}, 1, {{"A", "1"}}, {"a"}, "keys are case-sensitive"},
      {{"k="}, 1, {{"k", ""}}, {}, "an empty value is a value"},
  };
  for (const Case& c : cases) {
    std::vector<char*> argv;
    // The pointers refer to the strings in c.args, which outlive argv, so no copy is needed. The
    // first argument is parsed like the rest: "prog" yields nothing only because it has no '='.
    for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
    CZudCommandLineOption options;
    EXPECT_EQ(options.ParseCommandLine(static_cast<int>(argv.size()), argv.data()), c.stored)
        << c.why;
    for (const auto& kv : c.present) {
      CString value;
      EXPECT_EQ(options.HasOpiton(kv.first.c_str()), 1) << c.why;
      EXPECT_EQ(options.GetOption(kv.first.c_str(), value), 1) << c.why;
      EXPECT_EQ(value.str(), kv.second) << c.why;
    }
    // The empty key is looked up too, which proves that "=5" is not stored under an empty name.
    for (const std::string& key : c.absent) EXPECT_EQ(options.HasOpiton(key.c_str()), 0) << c.why;
  }
}

TEST(CommandLineOption, MissingKeyLeavesValueAndRuntimeClass) {
  CZudCommandLineOption options;
  EXPECT_EQ(options.AddOption("x", "1"), 1);
  EXPECT_EQ(options.AddOption("x", "2"), 1);
  // Starts non-empty so that a failed lookup that cleared its output would show.
  CString value("caller's");
  EXPECT_EQ(options.GetOption("missing", value), 0);
  EXPECT_STREQ(value, "caller's");
  EXPECT_EQ(options.GetOption("x", value), 1);
  EXPECT_STREQ(value, "2");
  const CRuntimeClass* cls = options.GetRuntimeClass();
  EXPECT_STREQ(cls->m_lpszClassName, "CZudCommandLineOption");
  EXPECT_EQ(cls->m_wSchema, 0xFFFFu);
  EXPECT_EQ(cls, CZudCommandLineOption::GetThisClass());
  EXPECT_TRUE(options.IsKindOf(&CObject::classCObject));
}

TEST(UrlParameter, ParsesFirstOccurrenceAndWritesInKeyOrder) {
  // The first "a" wins here, while CZudCommandLineOption keeps the last. Output is sorted by key,
  // so "a" comes before "b" although it was given later.
  CUrlParameter p("b=2&a=1&a=3");
  std::string value;
  EXPECT_TRUE(p.GetString("a", value));
  EXPECT_EQ(value, "1");
  EXPECT_EQ(p.GetUrlParameter(), "a=1&b=2");

  CUrlParameter q("x&&y=");
  EXPECT_TRUE(q.IsKeyExsit("x"));
  EXPECT_TRUE(q.IsKeyExsit("y"));
  EXPECT_EQ(q.GetUrlParameter(), "x=&y=");
  EXPECT_EQ(CUrlParameter().GetUrlParameter(), "");
  EXPECT_EQ(q.AddUrlParameter("z=1&x=9", false), 1) << "only the new key counts";
}

TEST(UrlParameter, EncodersDecodersAndMerging) {
  CUrlParameter plain;
  plain.SetString("k", "a b");
  EXPECT_EQ(plain.GetUrlParameter(), "k=a%20b");
  // The third constructor argument selects form encoding: a blank is written as '+', where the
  // default object above writes %20.
  CUrlParameter form("", false, true);
  form.SetString("k", "a b");
  EXPECT_EQ(form.GetUrlParameter(), "k=a+b");

  // Keys and values are both decoded: %41 turns the key into "nAme". In the value, %2B becomes a
  // literal '+' while the bare '+' becomes a blank.
  CUrlParameter decoded("n%41me=a%2Bb+c", true);
  std::string value;
  EXPECT_TRUE(decoded.GetString("nAme", value));
  EXPECT_EQ(value, "a+b c");
  CUrlParameter raw("n%41me=1", false);
  EXPECT_TRUE(raw.IsKeyExsit("n%41me"));

  CUrlParameter merged("a=1");
  CUrlParameter other("a=2&b=3");
  EXPECT_EQ(merged.AddUrlParameter(other), 1);
  EXPECT_TRUE(merged.GetString("a", value));
  EXPECT_EQ(value, "1") << "present keys keep their values";

  CUrlParameter custom;
  // The first function runs on key and value separately, so the '=' between them stays outside the
  // brackets.
  custom.SetParseFunc([](const std::string& s) { return "<" + s + ">"; },
                      [](const std::string& s) { return s; });
  custom.SetString("k", "v");
  EXPECT_EQ(custom.GetUrlParameter(), "<k>=<v>");
  custom.DelKey("k");
  EXPECT_FALSE(custom.IsKeyExsit("k"));
}

TEST(UrlParameter, BuffersKeepZeroBytes) {
  CUrlParameter p;
  EXPECT_EQ(p.GetBuffer("missing"), nullptr);
  // The middle byte is zero, so a length taken with strlen would be 1; the explicit size of 3 must
  // survive storage.
  const char bytes[] = {'a', '\0', 'b'};
  p.SetBuffer("bin", bytes, 3);
  auto buffer = p.GetBuffer("bin");
  ASSERT_NE(buffer, nullptr);
  ASSERT_EQ(buffer->size, 3u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer->data), 3), std::string(bytes, 3));
}

TEST(UrlUtil, EncodeAndDecodeKinds) {
  // keep is a set of bits, each letting one group of characters through unescaped. With 0x01 only
  // the digit of "aZ9" passes, giving "%61%5A9"; with 0x07 all three characters pass. Bytes such
  // as 0xB0 and zero are escaped even with all nine bits set.
  struct EncodeCase {
    std::string input;
    int keep;
    std::string expected;
  } encode_cases[] = {
      {"\xB0", 0x1FF, "%B0"},
      {"aZ9", 0x07, "aZ9"},
      {"aZ9", 0x01, "%61%5A9"},
      {"-._~", 0x08, "-._~"},
      {"-._~", 0x07, "%2D%2E%5F%7E"},
      {"!'()*", 0x10, "!'()*"},
      {"[]", 0x20, "[]"},
      {"#/:?@", 0x40, "#/:?@"},
      {"!$&'()*+,;=", 0x80, "!$&'()*+,;="},
      {"*+-./@_", 0x100, "*+-./@_"},
      {std::string("a\0b", 3), 0x1FF, "a%00b"},
  };
  for (const EncodeCase& c : encode_cases) {
    EXPECT_EQ(CUrlUtil::Encode(c.input, static_cast<eUrlParseType>(c.keep)), c.expected)
        << c.input << " keep " << c.keep;
  }
  EXPECT_EQ(CUrlUtil::EncodeForHttpUtility("a b-\xD6"), "a+b%2D%D6");

  struct DecodeCase {
    std::string input;
    std::string expected;
  } decode_cases[] = {
      {"a%2Bb+c%", "a+b c%"}, {"%4a", "J"}, {"%4A", "J"}, {"%G1", "%G1"},
      {"%4", "%4"},           {"%%41", "%A"}, {"100%", "100%"}, {"%00x", std::string("\0x", 2)},
  };
  // A '%' without two hex digits after it is copied as it stands and scanning goes on with the
  // next character: in "%%41" the first '%' stays and %41 becomes 'A'. Both decoders must agree on
  // each row.
  for (const DecodeCase& c : decode_cases) {
    EXPECT_EQ(CUrlUtil::Decode(c.input), c.expected) << c.input;
    EXPECT_EQ(CUrlUtil::DecodeForHttpUtility(c.input), c.expected) << c.input;
  }
}

TEST(Numeral, WholeTextConversions) {
  double d = -1;
  EXPECT_TRUE(numeral::ToDouble("1.5", d));
  EXPECT_EQ(d, 1.5);
  EXPECT_FALSE(numeral::ToDouble("1.5x", d));
  EXPECT_EQ(d, 1.5) << "the value is stored even on failure";
  // Empty text converts to 0 and succeeds, whereas a null pointer is refused below.
  EXPECT_TRUE(numeral::ToDouble("", d));
  EXPECT_EQ(d, 0);
  EXPECT_TRUE(numeral::ToDouble("  2", d)) << "leading blanks are accepted";
  EXPECT_FALSE(numeral::ToDouble("2 ", d)) << "trailing blanks are not";
  EXPECT_FALSE(numeral::ToDouble(nullptr, d));

  int32_t i = 0;
  EXPECT_TRUE(numeral::ToInt("12", i));
  EXPECT_EQ(i, 12);
  // Reading is decimal, so it stops at the 'x' and the rest of the text makes the call fail.
  EXPECT_FALSE(numeral::ToInt("0x12", i));
  EXPECT_TRUE(numeral::ToInt("-7", i));
  EXPECT_EQ(i, -7);
  // Success means only that the whole text was read, not that the number fitted: the value is
  // clamped to the largest int32_t.
  EXPECT_TRUE(numeral::ToInt("99999999999", i));
  EXPECT_EQ(i, INT32_MAX) << "saturates like a 32-bit long";

  uint32_t h = 0;
  EXPECT_TRUE(numeral::ToHex("0x1F", h));
  EXPECT_EQ(h, 31u);
  // The prefix is optional, but only its lower-case form is accepted.
  EXPECT_FALSE(numeral::ToHex("0X1F", h));
  EXPECT_TRUE(numeral::ToHex("ff", h));
  EXPECT_EQ(h, 255u);
}

TEST(Numeral, ComparisonsWithTolerance) {
  // A difference of 0.0000005 counts as equal and one of 0.00001 does not, so the tolerance lies
  // between them.
  EXPECT_TRUE(numeral::FloatEqul(1.0, 1.0000005));
  EXPECT_FALSE(numeral::FloatEqul(1.0, 1.00001));
  EXPECT_EQ(numeral::CompareF(1.0, 1.00001), -1);
  EXPECT_EQ(numeral::CompareF(2.0, 1.0), 1);
  EXPECT_EQ(numeral::CompareF(1.0, 1.0000005), 0);
  EXPECT_EQ(numeral::CompareF(1.0f, 1.00001f), -1);
  EXPECT_EQ(numeral::CompareF(1.0f, 1.0f), 0);

  using K = IntervalTypes;
  EXPECT_TRUE(numeral::CheckRange(1.0, 1.0, 2.0, K::LeftClosedRightOpen));
  EXPECT_FALSE(numeral::CheckRange(2.0, 1.0, 2.0, K::LeftClosedRightOpen));
  EXPECT_TRUE(numeral::CheckRange(2.0, 1.0, 2.0, K::Closed));
  // The value is 0.0000005 below the lower bound and still passes, because a closed end accepts
  // values equal within the tolerance. 0.99 is too far away.
  EXPECT_TRUE(numeral::CheckRange(0.9999995, 1.0, 2.0, K::Closed));
  EXPECT_TRUE(numeral::CheckRange(0.9999995, 1.0, 2.0, K::LeftClosedRightOpen));
  EXPECT_FALSE(numeral::CheckRange(0.99, 1.0, 2.0, K::Closed));
  EXPECT_TRUE(numeral::CheckRange(1.5f, 1.0f, 2.0f, K::LeftClosedRightOpen));
  EXPECT_FALSE(numeral::CheckRange(2.5f, 1.0f, 2.0f, K::Closed));
}

}  // namespace
}  // namespace zud_base
