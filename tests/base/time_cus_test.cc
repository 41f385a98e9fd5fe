/*
 * Checks conversions between 32-bit UTC seconds, local wall-clock fields, decimal dates such as
 * 20150304 and texts. The expected values come from Utc, which does not depend on the zone, and
 * from Local, which shifts Utc by the zone's offset. Each ZoneTest case runs once east and once
 * west of UTC, with TZ set before it and put back after it. The TimeConvertUtc cases set no zone.
 */
#include "foundation/time_cus.h"

#include <stdlib.h>
#include <time.h>

#include <string>

#include "gtest/gtest.h"

namespace zud_base {
namespace {

// UTC seconds of a date and time.
int32_t Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  struct tm f = {};
  // struct tm counts years from 1900 and months from 0, so 2015-03 is stored as 115 and 2.
  f.tm_year = y - 1900;
  f.tm_mon = mo - 1;
  f.tm_mday = d;
  f.tm_hour = h;
  f.tm_min = mi;
  f.tm_sec = s;
  // timegm reads the fields as UTC whatever TZ says; mktime would make the expected values depend
  // on the zone under test.
  return static_cast<int32_t>(timegm(&f));
}

std::string Str(const CString& s) { return s.str(); }

// Runs a case under a fixed zone given as a POSIX TZ text (no daylight saving), and puts the
// process's zone back afterwards.
class ZoneTest : public ::testing::TestWithParam<std::pair<const char*, int>> {
 protected:
  void SetUp() override {
    const char* old = getenv("TZ");
    had_tz_ = old != nullptr;
    // The text is copied before setenv, which may overwrite or move what getenv returned.
    if (had_tz_) old_tz_ = old;
    setenv("TZ", GetParam().first, 1);
    // The C library keeps the zone it parsed last; tzset makes it read the new TZ.
    tzset();
  }
  void TearDown() override {
    if (had_tz_) {
      setenv("TZ", old_tz_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  // Seconds east of UTC.
  int east() const { return GetParam().second; }
  // The instant of a local wall-clock time.
  int32_t Local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) const {
    // Local time is UTC plus the offset, so the offset is taken off: 05:00 at UTC+8 is 21:00 UTC
    // of the day before, and at UTC-5 it is 10:00 UTC.
    return Utc(y, mo, d, h, mi, s) - east();
  }

  // Tells a TZ that was unset from one that was set but empty, since the two are put back
  // differently.
  bool had_tz_ = false;
  std::string old_tz_;
};

// POSIX counts hours west of UTC as positive, so "CST-8" lies eight hours east and "EST5" five
// hours west; the second member holds the offset with the usual sign.
INSTANTIATE_TEST_SUITE_P(EastAndWest, ZoneTest,
                         ::testing::Values(std::make_pair("CST-8", 8 * 3600), std::make_pair("EST5", -5 * 3600)),
                         [](const ::testing::TestParamInfo<ZoneTest::ParamType>& info) {
                           return std::string(info.param.second > 0 ? "UtcPlus8" : "UtcMinus5");
                         });

TEST_P(ZoneTest, CTimeCusLocalFields) {
  const CTimeCus t(Local(2017, 3, 4, 5, 6, 7));
  EXPECT_EQ(t.GetYear(), 2017);
  EXPECT_EQ(t.GetMonth(), 3);
  EXPECT_EQ(t.GetDay(), 4);
  EXPECT_EQ(t.GetHour(), 5);
  EXPECT_EQ(t.GetMinute(), 6);
  EXPECT_EQ(t.GetSecond(), 7);
  // Days of the week count from 1 for Sunday here, while GetWeekDay further down gives 3 for a
  // Wednesday.
  EXPECT_EQ(t.GetDayOfWeek(), 7);  // a Saturday
  EXPECT_EQ(Str(t.Format("%Y-%m-%d %H:%M:%S")), "2017-03-04 05:06:07");
  struct tm f;
  EXPECT_EQ(t.GetGmtTm(&f), &f);
  EXPECT_EQ(f.tm_hour, east() > 0 ? 21 : 10);  // 05:00 at UTC+8 or UTC-5
  EXPECT_EQ(t.GetLocalTm(nullptr), nullptr);
  EXPECT_EQ(Str(t.Format(nullptr)), "");
  EXPECT_EQ(Str(t.Format("%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y")), "");  // 128 > 127
}

TEST_P(ZoneTest, CTimeCusBuildsFromLocalFields) {
  EXPECT_EQ(CTimeCus(2017, 1, 1, 0, 0, 0).GetTime(), Local(2017, 1, 1));
  // The packed date holds years since 1980, month and day: 37 x 512 + 1 x 32 + 1 = 0x4A21 is
  // 2017-01-01.
  EXPECT_EQ(CTimeCus(uint16_t{0x4A21}, uint16_t{0}, -1).GetTime(), Local(2017, 1, 1));
  // 2017-01-01 12:34:56: hour 12, minute 34, second 56 = 2 x 28.
  EXPECT_EQ(CTimeCus(uint16_t{0x4A21}, uint16_t{(12 << 11) | (34 << 5) | 28}, 0).GetTime(),
            Local(2017, 1, 1, 12, 34, 56));
  // The third field is the day of the week, 6 for Saturday, and the fourth is the day. The 999
  // milliseconds are dropped, not rounded up to the next second.
  SYSTEMTIME st = {2020, 2, 6, 29, 23, 59, 58, 999};
  EXPECT_EQ(CTimeCus(st, -1).GetTime(), Local(2020, 2, 29, 23, 59, 58));
  st.wYear = 1899;
  EXPECT_EQ(CTimeCus(st, -1).GetTime(), 0);
  EXPECT_TRUE(CTimeCus(5) < CTimeCus(6));
  EXPECT_TRUE(CTimeCus(5) == CTimeCus(5));
}

TEST_P(ZoneTest, LocalDays) {
  // 22:30 at UTC-5 is already 03:30 UTC on 5 March, so a conversion that used the UTC day would
  // fail in the western zone.
  const int32_t t = Local(2015, 3, 4, 22, 30);
  EXPECT_EQ(TimeConvert::TodayLocalTime(t), Utc(2015, 3, 4));  // local wall-clock seconds
  EXPECT_EQ(TimeConvert::LocalToYMD(t), 20150304);
  EXPECT_EQ(TimeConvert::YMDToLocal(20150304), Local(2015, 3, 4));
  // Dates outside the supported years give 0, on both the early and the late side.
  EXPECT_EQ(TimeConvert::YMDToLocal(19691231), 0);
  EXPECT_EQ(TimeConvert::YMDToLocal(21000101), 0);
  // Calendar days are counted, not elapsed time: 20 minutes across midnight make 1, while 23 hours
  // 40 minutes within one day make 0.
  EXPECT_EQ(TimeConvert::DayDifferenceLocalTime(Local(2015, 3, 5, 0, 10), Local(2015, 3, 4, 23, 50)), 1);
  EXPECT_EQ(TimeConvert::DayDifferenceLocalTime(Local(2015, 3, 4, 23, 50), Local(2015, 3, 4, 0, 10)), 0);
  EXPECT_EQ(Str(TimeConvert::TimeToYYYYMMDD(t)), "20150304");
  EXPECT_EQ(Str(TimeConvert::FormatTime(t, "%H:%M")), "22:30");
  EXPECT_EQ(Str(TimeConvert::FormatGmt(Utc(2015, 3, 4, 22, 30), "%H:%M")), "22:30");
}

TEST_P(ZoneTest, DecimalDatesToLocalMoments) {
  // The C library normalises 31 February; the month and day are clamped first.
  EXPECT_EQ(TimeConvert::YYYYMMDDToTime(20150231), Local(2015, 3, 3));
  // Month 13 becomes 12 and day 0 becomes 1.
  EXPECT_EQ(TimeConvert::YYYYMMDDToTime(20151300), Local(2015, 12, 1));
  EXPECT_EQ(TimeConvert::YYYYMMDDToTime(19000101), 0);
  EXPECT_EQ(TimeConvert::YYYYMMDDHHMMSSToTime(20150304102030ull), Local(2015, 3, 4, 10, 20, 30));
  // Each field is clamped by itself: month 13 to 12, day 99 to 31, hour 99 to 23, minute and
  // second 70 to 59.
  EXPECT_EQ(TimeConvert::YYYYMMDDHHMMSSToTime(20151399997070ull), Local(2015, 12, 31, 23, 59, 59));
  EXPECT_EQ(TimeConvert::YYYYMMDDHHMMSSToTime(19000101000000ull), 0);
  EXPECT_EQ(TimeConvert::YYYYMMDDHHMMSSToTime(21000101000000ull), -1);  // beyond 32 bits
}

TEST(TimeConvertUtc, DaysAndWeeks) {
  const int32_t t = Utc(2015, 3, 4, 10, 20, 30);  // a Wednesday
  EXPECT_EQ(TimeConvert::TodayTime(t), Utc(2015, 3, 4));
  EXPECT_EQ(TimeConvert::NextDay(t), Utc(2015, 3, 5));
  // Only 38 hours 39 minutes 30 seconds lie between the two moments, but their dates are two days
  // apart.
  EXPECT_EQ(TimeConvert::DayDifference(Utc(2015, 3, 6, 1), t), 2);
  EXPECT_EQ(TimeConvert::WeekDay(0), 4);  // 1970-01-01 was a Thursday
  EXPECT_EQ(TimeConvert::GetWeekDay(t), 3);
  EXPECT_EQ(TimeConvert::ThisWeek(0), -259200);  // Monday 1969-12-29
  EXPECT_EQ(TimeConvert::ThisWeek(t), Utc(2015, 3, 2));
  EXPECT_EQ(TimeConvert::NextWeek(t), Utc(2015, 3, 9));
  // A Monday already starts its own week, so the result is seven days later and not the same day.
  EXPECT_EQ(TimeConvert::NextWeek(Utc(2015, 3, 2)), Utc(2015, 3, 9));  // from a Monday
}

TEST(TimeConvertUtc, Periods) {
  const int32_t nov15 = Utc(2015, 11, 15, 8);
  EXPECT_EQ(TimeConvert::ThisMonth(nov15), Utc(2015, 11, 1));
  // The month count carries into the next year: November plus 3 is February 2016.
  EXPECT_EQ(TimeConvert::NextMonth(nov15, 3), Utc(2016, 2, 1));
  EXPECT_EQ(TimeConvert::ThisQuater(nov15), Utc(2015, 10, 1));
  EXPECT_EQ(TimeConvert::NextQuater(Utc(2015, 5, 20), 1), Utc(2015, 7, 1));
  EXPECT_EQ(TimeConvert::NextQuater(nov15, 1), Utc(2016, 1, 1));
  EXPECT_EQ(TimeConvert::ThisHalfYear(nov15), Utc(2015, 7, 1));
  EXPECT_EQ(TimeConvert::NextHalfYear(nov15, 1), Utc(2016, 1, 1));
  EXPECT_EQ(TimeConvert::NextHalfYear(Utc(2015, 3, 1), 1), Utc(2015, 7, 1));
  EXPECT_EQ(TimeConvert::ThisYear(nov15), Utc(2015, 1, 1));
  EXPECT_EQ(TimeConvert::NextYear(nov15, 2), Utc(2017, 1, 1));
}

TEST(TimeConvertUtc, DecimalForms) {
  const int32_t t = Utc(2015, 3, 4, 10, 20, 30);
  EXPECT_EQ(TimeConvert::GmToYMD(t), 20150304);
  // Second 0 gives 0 and not 19700101, so the epoch itself cannot be told from no date.
  EXPECT_EQ(TimeConvert::GmToYMD(0), 0);
  EXPECT_EQ(TimeConvert::GmToHMS(t), 102030);
  EXPECT_EQ(TimeConvert::GmToHMS(-5), 0);
  EXPECT_EQ(TimeConvert::YMDToGm(20150304), Utc(2015, 3, 4));
  EXPECT_EQ(TimeConvert::YMDToGm(0), 0);
  // 10 x 3600 + 20 x 60 + 30 = 37230.
  EXPECT_EQ(TimeConvert::HMSToSecond(102030), 37230);
  // The remainder is 4102030, with the day's digit still in front; digits above the lowest six are
  // ignored.
  EXPECT_EQ(TimeConvert::HHMMSSToTime(20150304102030 % 100000000), 37230);
  EXPECT_EQ(Str(TimeConvert::FormatHHMMSS(93005)), "9:30:05");
  EXPECT_EQ(Str(TimeConvert::FormatHHMMSS(1093005)), "9:30:05");
  EXPECT_EQ(TimeConvert::StringToHHMMSS("9:30:05"), 93005);
  // Missing seconds count as 00.
  EXPECT_EQ(TimeConvert::StringToHHMMSS("14:57"), 145700);
  EXPECT_EQ(TimeConvert::StringToHHMMSS("noon"), 0);
  EXPECT_EQ(TimeConvert::StringToHHMMSS(nullptr), 0);
  EXPECT_EQ(TimeConvert::StringToHHMMSS("99999999:00"), 0);  // beyond 32 bits
  struct tm f = {};
  // The year decides between these two cases: 138 is 2038 and accepted, 139 is 2039 and rejected.
  f.tm_year = 138;
  f.tm_mday = 31;
  EXPECT_TRUE(TimeConvert::IsValidTm(&f));
  f.tm_year = 139;
  EXPECT_FALSE(TimeConvert::IsValidTm(&f));
  EXPECT_FALSE(TimeConvert::IsValidTm(nullptr));
}

TEST(TimeConvertUtc, DateTexts) {
  // Dates take '-' or '/' and years of two or four digits, where 15 reads as 2015 and 99 as 1999.
  // A rejected text gives -1.
  struct Case {
    const char* text;
    int32_t expected;
  } cases[] = {
      {"2015-3-4", Utc(2015, 3, 4)},
      {"15/03/04,10:20", Utc(2015, 3, 4, 10, 20)},
      {"2015-03-04,10:20:30", Utc(2015, 3, 4, 10, 20, 30)},
      {"99-12-31", Utc(1999, 12, 31)},
      {"69-1-1", -1},  // neither 19xx nor 20xx
      {"2015-13-01", -1},
      {"2015-03-04,10:60", -1},
      {"2015-03", -1},             // too few fields
      {"2015-03-04,10:20:", -1},   // two ':' ask for seconds
      {"2039-01-01", -1},
      {"12345678901-01-01", -1},   // a year too long to read
      {"2015/03/04 10:20", -1},    // the time must follow a ','
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TimeConvert::GetTimeFromString(c.text), c.expected) << c.text;
  }
  // 4 March plus 27 days is 31 March, and 3 more give 3 April.
  EXPECT_EQ(Str(TimeConvert::GetOtherTimeString("2015-3-4", 30)), "2015/04/03");
  EXPECT_EQ(Str(TimeConvert::GetOtherTimeString("1970-1-1", 0)), "");
  EXPECT_EQ(Str(TimeConvert::GetOtherTimeString("69-1-1", 5)), "");  // a rejected text has no date
}

TEST(TimeConvertUtc, DurationTexts) {
  // GBK bytes of 天, 小时, 分 and 秒.
  const std::string day = "\xCC\xEC", hour = "\xD0\xA1\xCA\xB1", minute = "\xB7\xD6", second = "\xC3\xEB";
  // 90061 = 86400 + 3600 + 60 + 1, one of each unit.
  EXPECT_EQ(Str(TimeConvert::FormatSecond(90061)), "1" + day + "1" + hour + "1" + minute + "1" + second);
  EXPECT_EQ(Str(TimeConvert::FormatSecond(3600)), "1" + hour);
  EXPECT_EQ(Str(TimeConvert::FormatSecond(0)), "");
  // Units that are zero are left out: 172859 is 2 x 86400 + 59, with no hours or minutes.
  EXPECT_EQ(Str(TimeConvert::FormatSecond(172859)), "2" + day + "59" + second);
}

TEST(TimeConvertUtc, TradeDaysAreMondayToFriday) {
  for (int d = 0; d < 14; ++d) {
    const int32_t t = Utc(2015, 10, 1 + d, 12);  // 2015-10-01 was a Thursday, a holiday
    // 0 stands for Sunday and d = 0 is a Thursday, so d = 2 gives 6 and d = 3 gives 0. The holiday
    // on d = 0 still counts as a trade day, because only the weekday matters.
    const int weekday = (4 + d) % 7;
    EXPECT_EQ(TimeConvert::IsTradeDay(t), weekday >= 1 && weekday <= 5) << d;
  }
}

}  // namespace
}  // namespace zud_base
