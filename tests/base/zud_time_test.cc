/*
 * Checks zud_time_t, a UTC instant packed into one 64-bit word: seconds since 1900 in the low 44
 * bits, then 10 bits of milliseconds and 10 of microseconds. The first tests compare field values
 * with literal words; later ones use Fields and Word to state what they expect, so a failure in
 * the packing tests should be looked at first. The rest covers building from numbers, text and
 * struct tm, formatting, parsing, arithmetic and comparison. Throughout, one special word stands
 * for an invalid time, and results outside 1900 to 2100 turn into it.
 */
#include "foundation/zud_time.h"

#include <string.h>

#include <string>
#include <thread>

#include "gtest/gtest.h"

namespace {

// With all bits set the millisecond part would be 1023, beyond 999, so no valid time can share
// this word.
constexpr uint64_t kInvalid = ~uint64_t{0};
// The 200 years hold 73049 days, 49 of them leap days since 1900 has none, and 73049 * 86400 gives
// this number. The bound itself is still valid.
constexpr uint64_t kLastSecond = 6311433600;  // 2100-01-01 00:00:00 UTC

// The fields are local to zone, which counts minutes east of UTC, so 480 means eight hours are
// taken off.
zud_time_t Fields(uint32_t y, uint32_t mo, uint32_t d, uint32_t h = 0, uint32_t mi = 0, uint32_t s = 0,
                  uint32_t ms = 0, uint32_t us = 0, int16_t zone = 0) {
  return zud_time_t(y, mo, d, h, mi, s, ms, us, zone);
}

// Packs the parts without checking or carrying, which lets tests build words such as 1023 ms on
// purpose. Beyond 1023, milliseconds would run into the microsecond bits.
uint64_t Word(uint64_t seconds, uint64_t ms, uint64_t us) { return seconds | (ms << 44) | (us << 54); }

// size is only what the formatter is told; the buffer itself is larger, so tests can claim a small
// one. A null result becomes "<null>" to keep the tables plain strings.
std::string Format(const zud_time_t& t, const char* format, int16_t zone = 0, int size = 64) {
  char buf[128];
  const char* r = zud_time_t::FormatTimeToString(t, format, buf, size, zone);
  return r == nullptr ? "<null>" : r;
}

TEST(ZudTimePacking, FieldsToWord) {
  struct Case {
    // Wider than the stored fields on purpose: month 257 cut to 8 bits would pass as 1, so the
    // range has to be checked before narrowing.
    uint32_t y, mo, d, h, mi, s, ms, us;
    int16_t zone;
    uint64_t word;
    const char* why;
  } cases[] = {
      {1900, 1, 1, 0, 0, 0, 0, 0, 0, 0, "the zero word is valid"},
      {1970, 1, 1, 0, 0, 0, 0, 0, 0, 2208988800, "the time_t origin"},
      {2100, 1, 1, 0, 0, 0, 0, 0, 0, kLastSecond, "the last valid instant"},
      {2100, 1, 1, 0, 0, 0, 0, 1, 0, kInvalid, "one microsecond after the end"},
      {2100, 1, 1, 0, 0, 1, 0, 0, 0, kInvalid, "one second after the end"},
      {1900, 2, 29, 0, 0, 0, 0, 0, 0, kInvalid, "1900 is no leap year"},
      {2000, 2, 29, 0, 0, 0, 0, 0, 0, Word(3160771200, 0, 0), "2000 is one"},
      {2019, 4, 31, 0, 0, 0, 0, 0, 0, kInvalid, "April has 30 days"},
      {2020, 1, 1, 0, 0, 0, 0, 0, 480, 3786825600 - 8 * 3600, "UTC+8: 2019-12-31 16:00 UTC"},
      {2020, 1, 1, 0, 0, 0, 0, 0, -300, 3786825600 + 5 * 3600, "UTC-5: 05:00 UTC"},
      {1900, 1, 1, 0, 0, 0, 0, 0, 480, kInvalid, "east of UTC moves before 1900"},
      {2100, 1, 1, 0, 0, 0, 0, 0, -60, kInvalid, "west of UTC moves past 2100"},
      {2020, 5, 6, 7, 8, 9, 123, 456, 0, Word(3797737689, 123, 456), "sub-second parts"},
      {2020, 13, 1, 0, 0, 0, 0, 0, 0, kInvalid, "month 13"},
      {2020, 257, 1, 0, 0, 0, 0, 0, 0, kInvalid, "too wide for the month field, not month 1"},
      {2020, 1, 1, 24, 0, 0, 0, 0, 0, kInvalid, "hour 24"},
      {2020, 1, 1, 0, 0, 0, 1000, 0, 0, kInvalid, "millisecond 1000"},
      {1899, 12, 31, 23, 59, 59, 0, 0, 0, kInvalid, "before 1900"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Fields(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms, c.us, c.zone).To64(), c.word) << c.why;
  }
}

TEST(ZudTimePacking, WordToFields) {
  TZudTimeNumStruct f = Fields(2020, 5, 6, 7, 8, 9, 123, 456).ZudTM();
  EXPECT_EQ(f.year, 2020);
  EXPECT_EQ(f.month, 5);
  EXPECT_EQ(f.day, 6);
  EXPECT_EQ(f.hour, 7);
  EXPECT_EQ(f.minute, 8);
  EXPECT_EQ(f.second, 9);
  EXPECT_EQ(f.weekday, 3);  // a Wednesday
  EXPECT_EQ(f.millisecond, 123);
  EXPECT_EQ(f.microsecond, 456);
  // Days of the week count from Sunday as 0, as in struct tm, so the first day of the range gives
  // 1.
  EXPECT_EQ(zud_time_t().ZudTM().weekday, 1);  // 1900-01-01 was a Monday
  // An invalid time gives year 0, which no valid time can produce.
  TZudTimeNumStruct zero = zud_time_t(kInvalid).ZudTM();
  EXPECT_EQ(zero.year, 0);
  EXPECT_EQ(sizeof(TZudTimeNumStruct), 12u);
  // Every day of the range comes back as the fields it was built from.
  for (uint64_t s = 0; s <= kLastSecond; s += 86400 * 7 + 3661) {
    zud_time_t t(s, uint16_t{0}, uint16_t{0});
    TZudTimeNumStruct g = t.ZudTM();
    ASSERT_EQ(zud_time_t::ZudTimeNumStruct2ZudTime(g).To64(), t.To64()) << s;
  }
}

TEST(ZudTimeBuilding, Constructors) {
  EXPECT_EQ(zud_time_t().To64(), 0u);
  int32_t origin = 0;
  zud_time_t unix0(origin);
  // 1900 to 1970 is 25567 days, 17 of them leap days; times 86400 that is the offset between the
  // two origins.
  EXPECT_EQ(unix0.Second(), 2208988800u);
  EXPECT_EQ(unix0.ToTime(), 0);
  // Times before 1970 exist in the range but cannot be given as a time_t value: a negative one is
  // taken as invalid. That matches ToTime, which returns -1 for an invalid time.
  int32_t negative = -1;
  EXPECT_EQ(zud_time_t(negative).To64(), kInvalid);
  EXPECT_EQ(zud_time_t(kInvalid).ToTime(), -1);

  // A word is normalised: 1023 ms carries one second.
  EXPECT_EQ(zud_time_t(Word(10, 1023, 5)).To64(), Word(11, 23, 5));
  // The carry runs through both parts: 1000 microseconds make 999 ms into 1000, which in turn adds
  // a second.
  EXPECT_EQ(zud_time_t(Word(10, 999, 1000)).To64(), Word(11, 0, 0));
  // The seconds constructor sets microseconds first: their carry is overwritten.
  EXPECT_EQ(zud_time_t(uint64_t{10}, uint16_t{5}, uint16_t{2500}).To64(), Word(10, 5, 500));
  EXPECT_EQ(zud_time_t(kLastSecond + 1, uint16_t{0}, uint16_t{0}).To64(), kInvalid);

  // Date and time are decimal digits read as numbers, so 70809 is 07:08:09 with its leading zero
  // gone.
  EXPECT_EQ(zud_time_t(uint32_t{20200506}, uint32_t{70809}, int16_t{0}).To64(), Fields(2020, 5, 6, 7, 8, 9).To64());
  EXPECT_EQ(zud_time_t(uint32_t{20200506}, uint32_t{70809}, int16_t{480}).To64(),
            Fields(2020, 5, 5, 23, 8, 9).To64());

  // A null part, here the microseconds, counts as 0.
  EXPECT_EQ(zud_time_t("2020", "05", "06", "07", "08", "09", "123", nullptr, 0).To64(),
            Fields(2020, 5, 6, 7, 8, 9, 123).To64());
  EXPECT_EQ(zud_time_t("2020", "5a", "06", nullptr, nullptr, nullptr, nullptr, nullptr, 0).To64(), kInvalid);

  // The braces matter: with parentheses this line would declare a function instead of an object.
  zud_time_t copy_of_bad{zud_time_t(kInvalid)};
  EXPECT_EQ(copy_of_bad.To64(), kInvalid);
  zud_time_t unchecked;
  // SetValue skips the carrying that the word constructor does, so 1000 ms stays in place. Copying
  // such an object does not carry either; it yields the invalid word, as the last check shows.
  unchecked.SetValue(Word(5, 1000, 0));  // stored as is
  EXPECT_EQ(unchecked.To64(), Word(5, 1000, 0));
  EXPECT_FALSE(unchecked.CheckValid());
  EXPECT_EQ(zud_time_t(unchecked).To64(), kInvalid);
}

TEST(ZudTimeBuilding, TwentyDigitText) {
  // The text needs exactly 20 digits: 4 for the year, 2 each for month, day, hour, minute and
  // second, then 3 for milliseconds and 3 for microseconds.
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {
      {"20200101000000000000", true}, {"2020010100000000000", false}, {"202001010000000000000", false},
      {"2020010100000000000a", false}, {"20200230000000000000", false}, {"18991231235959999999", false},
      {"21000101000000000000", true}, {"21000101000000000001", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zud_time_t::StringToTime(c.text, 0).CheckValid(), c.valid) << c.text;
    EXPECT_EQ(zud_time_t(c.text, 0).CheckValid(), c.valid) << c.text;
  }
  EXPECT_EQ(zud_time_t::StringToTime("20200506070809123456", 480).To64(),
            Fields(2020, 5, 5, 23, 8, 9, 123, 456).To64());
  EXPECT_EQ(zud_time_t::StringToTime(nullptr, 0).To64(), kInvalid);
  // A null text means now.
  zud_time_t now(static_cast<const char*>(nullptr), 480);
  EXPECT_NEAR(static_cast<double>(now.ToTime()), static_cast<double>(time(nullptr)), 2.0);
  zud_time_t tick = zud_time_t::GetTickCount();
  EXPECT_EQ(tick.MicroSecond(), 0);
  EXPECT_NEAR(static_cast<double>(tick.ToTime()), static_cast<double>(time(nullptr)), 2.0);
}

TEST(ZudTimeBuilding, StructTm) {
  struct tm fields;
  zud_time_t t = Fields(2020, 5, 6, 7, 8, 9, 123, 456);
  t.ToGMTime(fields);
  EXPECT_EQ(fields.tm_year, 120);
  EXPECT_EQ(fields.tm_mon, 4);
  EXPECT_EQ(fields.tm_mday, 6);
  EXPECT_EQ(fields.tm_hour, 7);
  EXPECT_EQ(fields.tm_wday, 3);
  // The value is 123 * 1000 + 456. Code that expects a real day of the year from this structure
  // would go wrong.
  EXPECT_EQ(fields.tm_yday, 123456);  // the sub-second part, not the day of the year
  EXPECT_EQ(t.ToLocalTime(fields, 480), &fields);
  EXPECT_EQ(fields.tm_hour, 15);
  // Reading the structure back takes tm_yday as the day of the year: another instant.
  t.ToGMTime(fields);
  EXPECT_NE(zud_time_t(&fields, 0).To64(), t.To64());
  zud_time_t(kInvalid).ToGMTime(fields);
  EXPECT_EQ(fields.tm_year, 0);
  EXPECT_EQ(fields.tm_mday, 0);

  struct tm in = {};
  in.tm_year = 120;
  // Counted from 0: January to April have 31 + 29 + 31 + 30 = 121 days in 2020, and five more
  // reach 6 May. The month is set to December below to show that it has no effect.
  in.tm_yday = 126;  // 2020-05-06; month and day fields are not read
  in.tm_mon = 11;
  in.tm_hour = 7;
  in.tm_min = 8;
  in.tm_sec = 9;
  EXPECT_EQ(zud_time_t(&in, 0).To64(), Fields(2020, 5, 6, 7, 8, 9).To64());
  // The daylight saving flag takes an hour off, so 07:08:09 becomes 06:08:09 UTC.
  in.tm_isdst = 1;
  EXPECT_EQ(zud_time_t(&in, 0).To64(), Fields(2020, 5, 6, 6, 8, 9).To64());
  in.tm_isdst = 0;
  EXPECT_EQ(zud_time_t(&in, -300).To64(), Fields(2020, 5, 6, 12, 8, 9).To64());
  EXPECT_EQ(zud_time_t(static_cast<const struct tm*>(nullptr), 0).To64(), kInvalid);
}

TEST(ZudTimeFormat, Table) {
  const zud_time_t t = Fields(2020, 5, 6, 7, 8, 9, 123, 456);
  const zud_time_t pm = Fields(2020, 5, 6, 13, 5, 0);
  const zud_time_t am = Fields(2020, 5, 6, 0, 30, 0);
  const zud_time_t noon = Fields(2020, 5, 6, 12, 0, 0);
  // Size includes the terminating NUL. A width on %u keeps the leading digits of the six and does
  // not round: %05u of 123456 is 12345. Widths run from 1 to 6. %h is the hour modulo 12, so noon
  // is 00 with PM, and its suffix is added once at the end of the text.
  struct Case {
    const zud_time_t* t;
    const char* format;
    int16_t zone;
    int size;
    const char* text;
  } cases[] = {
      {&t, "%Y-%m-%d %H:%M:%S.%03u", 0, 64, "2020-05-06 07:08:09.123"},
      {&t, "%Y-%m-%d %H:%M:%S.%03u", 480, 64, "2020-05-06 15:08:09.123"},
      {&t, "%Y-%m-%d %H:%M:%S", -480, 64, "2020-05-05 23:08:09"},
      {&t, "%y/%m/%d", 0, 64, "20/05/06"},
      {&t, "%u", 0, 64, "123456"},
      {&t, "%06u|%01u|%05u", 0, 64, "123456|1|12345"},
      {&pm, "%h:%M", 0, 64, "01:05PM"},
      {&am, "%h:%M", 0, 64, "00:30AM"},
      {&noon, "%h", 0, 64, "00PM"},
      {&pm, "%h:%M %h", 0, 64, "01:05 01PM"},  // the suffix comes once, at the end
      {&t, "%%", 0, 64, "<null>"},
      {&t, "%Q", 0, 64, "<null>"},
      {&t, "Tue %H", 0, 64, "<null>"},  // a field letter outside a field
      {&t, "%07u", 0, 64, "<null>"},
      {&t, "%00u", 0, 64, "<null>"},
      {&t, "%0", 0, 64, "<null>"},
      {&t, "%Y-%m-%d %H:%M:%S.%u", 0, 27, "2020-05-06 07:08:09.123456"},  // 26 characters fit 27
      {&t, "%Y-%m-%d %H:%M:%S.%u", 0, 26, "<null>"},
      {&t, "%Y-%m-%d %H:%M:%S.%01u", 0, 20, "<null>"},  // 21 characters into room for 19
      {&t, "%Y-%m-%d %H:%M:%S.%01u", 0, 22, "2020-05-06 07:08:09.1"},
      {&pm, "%H%h", 0, 5, "<null>"},               // %h needs 4 with its suffix
      {&pm, "%h", 0, 5, "01PM"},
      {&t, "%Y", 0, 4, "<null>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Format(*c.t, c.format, c.zone, c.size), c.text) << c.format << " size " << c.size;
  }
}

TEST(ZudTimeFormat, BuffersAndFailures) {
  const zud_time_t t = Fields(2020, 5, 6, 7, 8, 9, 123, 456);
  char buf[32];
  // Filling with a visible character means that the terminator found afterwards must have been
  // written by the call.
  memset(buf, 'x', sizeof(buf));
  EXPECT_EQ(zud_time_t::TimeToString(t, buf, sizeof(buf), 0), buf);
  EXPECT_STREQ(buf, "20200506070809123456");
  // The default text reads back to the same instant.
  EXPECT_EQ(zud_time_t::StringToTime(buf, 0).To64(), t.To64());

  // A failed format keeps what was written before the fault.
  memset(buf, 'x', sizeof(buf));
  // A null result does not mean an untouched buffer: the year and dash are there, with a
  // terminator. For an invalid time, below, the buffer holds an empty string.
  EXPECT_EQ(t.FormatTimeToString("%Y-%Q", buf, sizeof(buf), 0), nullptr);
  EXPECT_STREQ(buf, "2020-");

  memset(buf, 'x', sizeof(buf));
  EXPECT_EQ(zud_time_t::FormatTimeToString(zud_time_t(kInvalid), "%Y", buf, sizeof(buf), 0), nullptr);
  EXPECT_EQ(buf[0], '\0');

  // 1900-01-01 00:00 shown west of UTC would be before 1900.
  EXPECT_EQ(Format(zud_time_t(), "%Y", -60), "<null>");
  // East of UTC the same instant shows as 01:00 on the first day, which is inside the range.
  EXPECT_EQ(Format(zud_time_t(), "%Y", 60), "1900");

  // Without a buffer the text lives in a per-thread buffer of 39 characters.
  const char* own = zud_time_t::TimeToString(t, nullptr, 0, 0);
  ASSERT_NE(own, nullptr);
  EXPECT_STREQ(own, "20200506070809123456");
  std::string other;
  // The text is copied into a string inside the thread, because the thread's own buffer is gone
  // once it has ended.
  std::thread([&] { other = zud_time_t::TimeToString(zud_time_t(), nullptr, 0, 0); }).join();
  EXPECT_EQ(other, "19000101000000000000");
  EXPECT_STREQ(own, "20200506070809123456");  // untouched by the other thread
  EXPECT_EQ(t.FormatTimeToString("%u%u%u%u%u%u%u", nullptr, 0, 0), nullptr);  // 42 > 39
  EXPECT_NE(t.FormatTimeToString("%u%u%u%u%u%u", nullptr, 0, 0), nullptr);
}

TEST(ZudTimeParse, Table) {
  // Sub-second digits are read as a fraction: "5" means 500 ms, and "12" under %03u means 120 ms.
  // A plain character in the format skips one character of text whatever it is. Parsing stops when
  // the text ends, so later fields are neither required nor checked, but a date is needed. %h
  // accepts 0 to 11, the same hours the formatter writes.
  struct Case {
    const char* text;
    const char* format;
    int16_t zone;
    uint64_t word;
    const char* why;
  } cases[] = {
      {"20201231", "%Y%m%d", 0, Fields(2020, 12, 31).To64(), "date only"},
      {"1230", "%H%M", 0, kInvalid, "no date"},
      {"2020/12/31", "%Y-%m-%d", 0, Fields(2020, 12, 31).To64(), "separators are skipped"},
      {"2020-12-31 23:59:58.5", "%Y-%m-%d %H:%M:%S.%u", 0, Fields(2020, 12, 31, 23, 59, 58, 500).To64(),
       "a short %u is scaled"},
      {"2020-12-31 23:59:58.123456", "%Y-%m-%d %H:%M:%S.%u", 0,
       Fields(2020, 12, 31, 23, 59, 58, 123, 456).To64(), "six sub-second digits"},
      {"20201231 12", "%Y%m%d %03u", 0, Fields(2020, 12, 31, 0, 0, 0, 120).To64(), "%03u of two digits"},
      {"20201231 123", "%Y%m%d %03u", 0, Fields(2020, 12, 31, 0, 0, 0, 123).To64(), "%03u gives milliseconds"},
      {"201231", "%y%m%d", 0, Fields(2020, 12, 31).To64(), "two-digit year is 20xx"},
      {"2020-12-31 01:05PM", "%Y-%m-%d %h:%M", 0, Fields(2020, 12, 31, 13, 5).To64(), "PM adds 12"},
      {"2020-12-31 11:05AM", "%Y-%m-%d %h:%M", 0, Fields(2020, 12, 31, 11, 5).To64(), "AM"},
      {"2020-12-31 12:05PM", "%Y-%m-%d %h:%M", 0, kInvalid, "12 is no 12-hour hour"},
      {"2020-12-31 01:05pm", "%Y-%m-%d %h:%M", 0, kInvalid, "suffix case as written"},
      {"2020-12-31 01:05", "%Y-%m-%d %h:%M", 0, kInvalid, "no suffix"},
      {"20201231", "%Y%m%d", 480, Fields(2020, 12, 30, 16).To64(), "east of UTC"},
      {"20201231", "%Y%m%d", -300, Fields(2020, 12, 31, 5).To64(), "west of UTC"},
      {"20201231", "%Y%%m%d", 0, kInvalid, "a second % inside a field"},
      {"2020123", "%Y%m%d", 0, kInvalid, "day needs two characters"},
      {"2020a231", "%Y%m%d", 0, kInvalid, "letters in a field"},
      {"2020121231", "%Y%m%m%d", 0, kInvalid, "a field given twice"},
      {"20201231", "%Y%m%d%Q", 0, Fields(2020, 12, 31).To64(), "text ends before the bad field"},
      {"20201231x", "%Y%m%d%Q", 0, kInvalid, "an unknown field"},
      {"20201231", "%Y%m%d%H", 0, Fields(2020, 12, 31).To64(), "missing fields count 0"},
      {"21000101", "%Y%m%d", 0, Fields(2100, 1, 1).To64(), "the last day"},
      {"21000101", "%Y%m%d", -60, kInvalid, "moved past 2100"},
      {"20200230", "%Y%m%d", 0, kInvalid, "no such date"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zud_time_t::StringToTime(c.text, c.format, c.zone).To64(), c.word) << c.why;
  }
  // Null text gives the zero word, a valid time in 1900, so CheckValid does not catch it. A null
  // format gives the invalid word.
  EXPECT_EQ(zud_time_t::StringToTime(nullptr, "%Y", 0).To64(), 0u);
  EXPECT_EQ(zud_time_t::StringToTime("2020", nullptr, 0).To64(), kInvalid);
}

TEST(ZudTimeArithmetic, SettersAndAdders) {
  zud_time_t t;
  // Each setter keeps its own remainder and adds the rest to the next larger part: 2500 ms becomes
  // 2 s and 500 ms.
  t.SetMilliSecond(2500);
  EXPECT_EQ(t.To64(), Word(2, 500, 0));
  t.SetMicroSecond(1500);
  EXPECT_EQ(t.To64(), Word(2, 501, 500));
  // The carry is 100000 ms, which in 16 bits would be 34464. Added to 501 ms it gives 100 s more
  // and leaves 501.
  t.SetMicroSecond(100000000);  // 100 s: the carry is not cut to 16 bits
  EXPECT_EQ(t.To64(), Word(102, 501, 0));
  t.SetSecond(kLastSecond);
  EXPECT_EQ(t.To64(), kInvalid);  // sub-second parts kept past the end

  zud_time_t bad(kInvalid);
  // Adding to an invalid time starts from zero, so the result is valid again. Subtracting from one
  // leaves it invalid.
  bad.AddSecond(10);
  EXPECT_EQ(bad.To64(), Word(10, 0, 0));
  bad.SubSecond(11);
  EXPECT_EQ(bad.To64(), kInvalid);
  bad.SubSecond(1);
  EXPECT_EQ(bad.To64(), kInvalid);

  zud_time_t d = Fields(2020, 2, 28, 23, 59, 59, 999, 999);
  d.AddMicroSecond(1);
  EXPECT_EQ(d.To64(), Fields(2020, 2, 29).To64());
  d.AddDay(1).AddHour(2).AddMinute(3).AddMilliSecond(4);
  EXPECT_EQ(d.To64(), Fields(2020, 3, 1, 2, 3, 0, 4).To64());
  // Back at 29 February 00:00:00.004, taking off 5 ms borrows through second, minute, hour and
  // day.
  d.SubMinute(3).SubHour(2).SubDay(1).SubMilliSecond(5);
  EXPECT_EQ(d.To64(), Fields(2020, 2, 28, 23, 59, 59, 999).To64());
  // One microsecond less borrows from the milliseconds, leaving 998 ms and 999 microseconds.
  d.SubMicroSecond(1);
  EXPECT_EQ(d.MicroSecond(), 999);
  // Large day counts are not cut to 32 bits.
  zud_time_t far;
  // 50000 days are 4320000000 seconds, just above what 32 bits hold. With 30000 more the total
  // passes the 73049 days of the range.
  far.AddDay(50000);
  EXPECT_EQ(far.Second(), uint64_t{50000} * 86400);
  far.AddDay(30000);
  EXPECT_EQ(far.To64(), kInvalid);

  zud_time_t end = Fields(2100, 1, 1);
  end.AddMicroSecond(1);
  EXPECT_EQ(end.To64(), kInvalid);
  zud_time_t start;
  start.SubMicroSecond(1);
  EXPECT_EQ(start.To64(), kInvalid);
}

TEST(ZudTimeArithmetic, Operators) {
  zud_time_t t = Fields(2020, 1, 1, 0, 0, 0, 500);
  // Differences use the same type: this is 999 ms, stored as an instant just after the start of
  // 1900.
  zud_time_t d(Word(0, 999, 0));
  EXPECT_EQ((t + d).To64(), Fields(2020, 1, 1, 0, 0, 1, 499).To64());
  EXPECT_EQ((t - d).To64(), Fields(2019, 12, 31, 23, 59, 59, 501).To64());
  const zud_time_t bad(kInvalid);
  // An invalid operand counts as zero in a sum, and two of them stay invalid. In a difference this
  // holds for the right side only.
  EXPECT_EQ((t + bad).To64(), t.To64());
  EXPECT_EQ((bad + d).To64(), d.To64());
  EXPECT_EQ((bad + bad).To64(), kInvalid);
  EXPECT_EQ((t - bad).To64(), t.To64());
  EXPECT_EQ((bad - d).To64(), kInvalid);
  EXPECT_EQ((d - t).To64(), kInvalid);  // before 1900
  // Seconds since 1900 are added, so 199 years and 100 years go far beyond the 200 that fit.
  EXPECT_EQ((Fields(2099, 1, 1) + Fields(2000, 1, 1)).To64(), kInvalid);
  EXPECT_EQ((t + Word(1, 1000, 0)).To64(), Fields(2020, 1, 1, 0, 0, 2, 500).To64());  // word normalised
  zud_time_t u = t;
  u += d;
  u -= Word(0, 999, 0);
  EXPECT_EQ(u.To64(), t.To64());
  // Assigning a plain word carries just as the constructor does: 1001 ms becomes 1 s and 1 ms.
  u = Word(0, 1001, 0);
  EXPECT_EQ(u.To64(), Word(1, 1, 0));
  u = bad;
  EXPECT_EQ(u.To64(), kInvalid);
}

TEST(ZudTimeArithmetic, Comparisons) {
  const zud_time_t bad(kInvalid);
  const zud_time_t zero;
  // Invalid sorts before every valid time, although its word is the largest number of all.
  EXPECT_TRUE(bad < zero);
  EXPECT_TRUE(bad == bad);
  EXPECT_FALSE(bad < bad);
  EXPECT_TRUE(bad <= bad);
  EXPECT_TRUE(zero > bad);
  // Microseconds sit in the highest bits, so as plain numbers the word of a is larger than that of
  // b. The order must go by seconds, then milliseconds, then microseconds.
  zud_time_t a(Word(5, 1, 999)), b(Word(5, 2, 0));
  EXPECT_TRUE(a < b);
  EXPECT_TRUE(b >= a);
  EXPECT_TRUE(a != b);
  EXPECT_TRUE(a == Word(5, 1, 999));
  EXPECT_TRUE(b == Word(4, 1002, 0));  // the word is normalised first
  EXPECT_TRUE(a < Word(4, 1002, 0));
}

}  // namespace
