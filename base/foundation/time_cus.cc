/*
 * Holds a moment as 64-bit seconds since 1970 and converts 32-bit times to and from calendar
 * fields, packed decimal dates and text. CTimeCus gets its fields from the C library on each call
 * and caches none. The TimeConvert day and week functions use plain division on UTC seconds, while
 * month and longer periods go through UTC fields and back. Functions with Local in their name, and
 * the YYYYMMDD conversions, follow the process's time zone. Many failures come back as -1 or 0
 * depending on the function, so callers must know which one applies.
 */
#include "foundation/time_cus.h"

#include <stdio.h>
#include <string.h>

namespace zud_base {

namespace {

// The 64-bit type widens the arithmetic on 32-bit times, so a step past the 32-bit limits reaches
// Narrow intact instead of overflowing.
constexpr int64_t kDay = 86400;
constexpr int64_t kWeek = 604800;

// Times handed out are 32-bit; what does not fit is a failure, as with a 32-bit mktime.
int32_t Narrow(int64_t t) { return (t < INT32_MIN || t > INT32_MAX) ? -1 : static_cast<int32_t>(t); }

bool LocalFields(int64_t t, struct tm* out) {
  tzset();  // follow TZ changes made after the first conversion
  time_t v = static_cast<time_t>(t);
  return localtime_r(&v, out) != nullptr;
}

bool GmtFields(int64_t t, struct tm* out) {
  time_t v = static_cast<time_t>(t);
  return gmtime_r(&v, out) != nullptr;
}

// The local offset at t in seconds west of UTC (-28800 at UTC+8), daylight saving included.
int64_t LocalOffset(int64_t t) {
  struct tm f;
  // tm_gmtoff counts seconds east of UTC, hence the changed sign. A failed conversion is treated
  // as UTC.
  return LocalFields(t, &f) ? -static_cast<int64_t>(f.tm_gmtoff) : 0;
}

// mktime carries fields beyond their range into the next unit, so 30 February 2024 becomes 1
// March. A negative dst lets the library decide whether daylight saving applies; a failure yields
// -1.
int64_t LocalMakeTime(int year, int month, int day, int hour, int minute, int second, int dst) {
  struct tm f = {};
  f.tm_year = year - 1900;
  f.tm_mon = month - 1;
  f.tm_mday = day;
  f.tm_hour = hour;
  f.tm_min = minute;
  f.tm_sec = second;
  f.tm_isdst = dst;
  return static_cast<int64_t>(mktime(&f));
}

CString FormatFields(bool ok, const struct tm& f, const char* format) {
  if (!ok || format == nullptr) return CString();
  char buf[128];
  // strftime returns 0 both for an empty result and for one that does not fit the buffer, so
  // output longer than 127 characters becomes an empty string, not a cut one.
  size_t n = strftime(buf, sizeof(buf), format, &f);
  return n == 0 ? CString() : CString(buf, static_cast<int>(n));
}

int32_t Clamp(int64_t v, int32_t lo, int32_t hi) {
  return static_cast<int32_t>(v < lo ? lo : (v > hi ? hi : v));
}

}  // namespace

CTimeCus::CTimeCus() : m_time(0) {}
CTimeCus::CTimeCus(int64_t seconds) : m_time(seconds) {}

CTimeCus::CTimeCus(int year, int month, int day, int hour, int minute, int second, int dst)
    : m_time(LocalMakeTime(year, month, day, hour, minute, second, dst)) {}

// The DOS date packs years since 1980 in 7 bits, the month in 4 and the day in 5; the time packs
// hours in 5, minutes in 6 and two-second units in 5. Date 0x5821 gives 44, 1 and 1, which is 1
// January 2024.
CTimeCus::CTimeCus(uint16_t dos_date, uint16_t dos_time, int dst)
    : m_time(LocalMakeTime(1980 + (dos_date >> 9), (dos_date >> 5) & 0xF, dos_date & 0x1F, dos_time >> 11,
                           (dos_time >> 5) & 0x3F, 2 * (dos_time & 0x1F), dst)) {}

CTimeCus::CTimeCus(const SYSTEMTIME& f, int dst)
    : m_time(f.wYear < 1900 ? 0 : LocalMakeTime(f.wYear, f.wMonth, f.wDay, f.wHour, f.wMinute, f.wSecond, dst)) {}

CTimeCus& CTimeCus::operator=(int64_t seconds) {
  m_time = seconds;
  return *this;
}

int64_t CTimeCus::GetTime() const { return m_time; }

// Returns the caller's own buffer, or null when there is no buffer or the conversion fails.
struct tm* CTimeCus::GetGmtTm(struct tm* fields) const {
  return fields != nullptr && GmtFields(m_time, fields) ? fields : nullptr;
}

struct tm* CTimeCus::GetLocalTm(struct tm* fields) const {
  return fields != nullptr && LocalFields(m_time, fields) ? fields : nullptr;
}

// The date getters report failure as 0, while hour, minute and second use -1 because 0 is a valid
// value for them.
int CTimeCus::GetYear() const {
  struct tm f;
  return LocalFields(m_time, &f) ? f.tm_year + 1900 : 0;
}
int CTimeCus::GetMonth() const {
  struct tm f;
  return LocalFields(m_time, &f) ? f.tm_mon + 1 : 0;
}
int CTimeCus::GetDay() const {
  struct tm f;
  return LocalFields(m_time, &f) ? f.tm_mday : 0;
}
int CTimeCus::GetHour() const {
  struct tm f;
  return LocalFields(m_time, &f) ? f.tm_hour : -1;
}
int CTimeCus::GetMinute() const {
  struct tm f;
  return LocalFields(m_time, &f) ? f.tm_min : -1;
}
int CTimeCus::GetSecond() const {
  struct tm f;
  return LocalFields(m_time, &f) ? f.tm_sec : -1;
}
int CTimeCus::GetDayOfWeek() const {
  struct tm f;
  // Sunday is 1 and Saturday 7 here, whereas TimeConvert::WeekDay counts Sunday as 0.
  return LocalFields(m_time, &f) ? f.tm_wday + 1 : 0;
}

CString CTimeCus::Format(const char* format) const {
  struct tm f;
  bool ok = LocalFields(m_time, &f);
  return FormatFields(ok, f, format);
}

CString CTimeCus::FormatGmt(const char* format) const {
  struct tm f;
  bool ok = GmtFields(m_time, &f);
  return FormatFields(ok, f, format);
}

// timegm reads the fields as UTC and also normalises the caller's structure in place.
long TimeConvert::mk_gmtime(struct tm* fields) { return static_cast<long>(timegm(fields)); }

int32_t TimeConvert::TodayTime(int32_t t) { return t - t % kDay; }

// Shifts t to local clock seconds and drops the part of the day. The result stays on that shifted
// scale: at UTC+8, t = 60000 becomes 88800 and the function returns 86400.
int32_t TimeConvert::TodayLocalTime(int32_t t) {
  const int64_t u = t - LocalOffset(t);
  return Narrow(u - u % kDay);
}

// Counts the UTC midnights between the two times, not full 24-hour spans: 86400 and 86399 are one
// day apart.
int32_t TimeConvert::DayDifference(int32_t a, int32_t b) {
  return static_cast<int32_t>(((a - a % kDay) - (b - b % kDay)) / kDay);
}

int32_t TimeConvert::DayDifferenceLocalTime(int32_t a, int32_t b) {
  // Each time takes its own offset, so a daylight saving change between them does not disturb the
  // day count.
  const int64_t la = a - LocalOffset(a), lb = b - LocalOffset(b);
  return static_cast<int32_t>(((la - la % kDay) - (lb - lb % kDay)) / kDay);
}

// The result is later than t even when t is a midnight: 86400 gives 172800.
int32_t TimeConvert::NextDay(int32_t t) { return Narrow((t / kDay + 1) * kDay); }

// Day 0, 1 January 1970, was a Thursday, hence the 4 in a count where Sunday is 0.
int32_t TimeConvert::WeekDay(int32_t t) { return static_cast<int32_t>((t / kDay + 4) % 7); }
int32_t TimeConvert::GetWeekDay(int32_t t) { return WeekDay(t); }

int32_t TimeConvert::NextWeek(int32_t t) {
  const int64_t d = t / kDay;
  // (d + 3) % 7 is the number of days since Monday. Day 0 gives 3, so the next week starts on day
  // 4, Monday 5 January 1970; a Monday gives 0 and moves on a full week.
  return Narrow(kDay * (d - (d + 3) % 7 + 7));
}

int32_t TimeConvert::ThisWeek(int32_t t) {
  const int64_t d = t / kDay;
  // The week is taken off before narrowing, so the current week still has a start when the next
  // Monday lies beyond 32 bits.
  return Narrow(kDay * (d - (d + 3) % 7 + 7) - kWeek);
}

namespace {

enum class Period { kMonth, kQuarter, kHalfYear, kYear };

// First second of the period n periods after t's one, computed on UTC fields.
int64_t PeriodStart(int32_t t, Period period, int n, long (*to_seconds)(struct tm*)) {
  struct tm f;
  if (!GmtFields(t, &f)) return -1;
  // The day must become 1 before the month moves: 31 January plus one month would otherwise be
  // normalised into March.
  f.tm_mday = 1;
  f.tm_hour = 0;
  f.tm_min = 0;
  f.tm_sec = 0;
  f.tm_isdst = 0;
  const int m = f.tm_mon;
  switch (period) {
    case Period::kMonth: f.tm_mon = m + n; break;
    // Integer division drops the months already passed in the quarter. November (10) with n = 1
    // gives 3 * (13 / 3) = 12, which is January of the following year; the half-year case works
    // the same way with 6.
    case Period::kQuarter: f.tm_mon = 3 * ((3 * n + m) / 3); break;
    case Period::kHalfYear: f.tm_mon = 6 * ((6 * n + m) / 6); break;
    case Period::kYear:
      f.tm_mon = 0;
      f.tm_year += n;
      break;
  }
  return to_seconds(&f);  // months beyond 11 move whole years into the year
}

}  // namespace

// The This functions are the Next functions with n = 0, so both share one calculation.
int32_t TimeConvert::ThisMonth(int32_t t) { return Narrow(PeriodStart(t, Period::kMonth, 0, &mk_gmtime)); }
int32_t TimeConvert::ThisQuater(int32_t t) { return Narrow(PeriodStart(t, Period::kQuarter, 0, &mk_gmtime)); }
int32_t TimeConvert::ThisHalfYear(int32_t t) { return Narrow(PeriodStart(t, Period::kHalfYear, 0, &mk_gmtime)); }
int32_t TimeConvert::ThisYear(int32_t t) { return Narrow(PeriodStart(t, Period::kYear, 0, &mk_gmtime)); }
int32_t TimeConvert::NextMonth(int32_t t, int n) { return Narrow(PeriodStart(t, Period::kMonth, n, &mk_gmtime)); }
int32_t TimeConvert::NextQuater(int32_t t, int n) {
  return Narrow(PeriodStart(t, Period::kQuarter, n, &mk_gmtime));
}
int32_t TimeConvert::NextHalfYear(int32_t t, int n) {
  return Narrow(PeriodStart(t, Period::kHalfYear, n, &mk_gmtime));
}
int32_t TimeConvert::NextYear(int32_t t, int n) { return Narrow(PeriodStart(t, Period::kYear, n, &mk_gmtime)); }

int32_t TimeConvert::GmToYMD(int32_t t) {
  struct tm f;
  // Times up to and including 0 count as unset and give 0, so the first second of 1970 has no date
  // here.
  if (t <= 0 || !GmtFields(t, &f)) return 0;
  return (f.tm_year + 1900) * 10000 + (f.tm_mon + 1) * 100 + f.tm_mday;
}

int32_t TimeConvert::LocalToYMD(int32_t t) {
  struct tm f;
  if (t <= 0 || !LocalFields(t, &f)) return 0;
  return (f.tm_year + 1900) * 10000 + (f.tm_mon + 1) * 100 + f.tm_mday;
}

// Input outside the accepted range gives 0, while a valid date whose time exceeds 32 bits, such as
// 20500101, gives -1. Month and day digits are not checked; mktime normalises them.
int32_t TimeConvert::YMDToLocal(int32_t ymd) {
  if (ymd < 19700001 || ymd > 20999999) return 0;
  return Narrow(LocalMakeTime(ymd / 10000, ymd / 100 % 100, ymd % 100, 0, 0, 0, -1));
}

int32_t TimeConvert::YMDToGm(int32_t ymd) {
  if (ymd <= 0) return 0;
  struct tm f = {};
  f.tm_year = ymd / 10000 - 1900;
  f.tm_mon = ymd / 100 % 100 - 1;
  f.tm_mday = ymd % 100;
  return Narrow(mk_gmtime(&f));
}

int32_t TimeConvert::GmToHMS(int32_t t) {
  struct tm f;
  if (t <= 0 || !GmtFields(t, &f)) return 0;
  // Packs the time as decimal digits: 3661 seconds become 10101, meaning 1:01:01.
  return f.tm_hour * 10000 + f.tm_min * 100 + f.tm_sec;
}

// Splits the decimal digit pairs: 13005 is 1 hour, 30 minutes and 5 seconds, or 5405 seconds.
// Pairs above 59 are not refused.
int32_t TimeConvert::HMSToSecond(int32_t hms) { return hms / 10000 * 3600 + hms / 100 % 100 * 60 + hms % 100; }

int32_t TimeConvert::HHMMSSToTime(int32_t hms) { return HMSToSecond(hms % 1000000); }

CString TimeConvert::FormatHHMMSS(int32_t hms) {
  // Keeps the last six digits, so a date packed in front of the time is ignored.
  hms %= 1000000;
  CString text;
  text.Format("%d:%02d:%02d", hms / 10000, hms / 100 % 100, hms % 100);
  return text;
}

int32_t TimeConvert::StringToHHMMSS(const char* text) {
  if (text == nullptr) return 0;
  // Widths keep every number inside an int; a sum beyond 32 bits is no time of day.
  int h = 0, m = 0, s = 0;
  int64_t v = 0;
  // The three-number form must be tried first, because the shorter pattern would also accept
  // "9:30:05" and lose its seconds. "9:30" becomes 93000, and text matching neither form leaves v
  // at 0.
  if (sscanf(text, "%9d:%9d:%9d", &h, &m, &s) == 3) {
    v = int64_t{h} * 10000 + int64_t{m} * 100 + s;
  } else if (sscanf(text, "%9d:%9d", &h, &m) == 2) {
    v = int64_t{h} * 10000 + int64_t{m} * 100;
  }
  return (v < INT32_MIN || v > INT32_MAX) ? 0 : static_cast<int32_t>(v);
}

bool TimeConvert::IsValidTm(const struct tm* f) {
  // tm_year counts from 1900, so 138 is 2038. The day is not compared with the length of the
  // month.
  return f != nullptr && f->tm_year >= 0 && f->tm_year <= 138 && f->tm_mon >= 0 && f->tm_mon <= 11 &&
         f->tm_mday >= 1 && f->tm_mday <= 31;
}

int32_t TimeConvert::GetTimeFromString(const char* text) {
  if (text == nullptr) return -1;
  const bool slash = strchr(text, '/') != nullptr;
  const char* colon = strchr(text, ':');
  // Widths keep every number inside an int; longer digit runs do not match.
  int wanted = 3;
  const char* pattern = slash ? "%9d/%9d/%9d" : "%9d-%9d-%9d";
  // The number of colons selects the form: none means a date alone, one adds hour and minute, two
  // add seconds. A comma separates date and time, as in "2024/1/2,9:30".
  if (colon != nullptr && strchr(colon + 1, ':') != nullptr) {
    wanted = 6;
    pattern = slash ? "%9d/%9d/%9d,%9d:%9d:%9d" : "%9d-%9d-%9d,%9d:%9d:%9d";
  } else if (colon != nullptr) {
    wanted = 5;
    pattern = slash ? "%9d/%9d/%9d,%9d:%9d" : "%9d-%9d-%9d,%9d:%9d";
  }
  int v[6] = {};
  // Shorter patterns ignore the surplus pointers, and the zeros already in v make a missing time
  // midnight.
  if (sscanf(text, pattern, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) < wanted) return -1;
  int year = v[0];
  // Two-digit years 70 to 99 belong to the 1900s and 0 to 38 to the 2000s. Years 39 to 69 stay as
  // they are and fail the range test below.
  if (year >= 70 && year <= 99) {
    year += 1900;
  } else if (year <= 38) {
    year += 2000;
  }
  if (year < 1970 || year > 2038 || v[1] < 1 || v[1] > 12 || v[2] < 1 || v[2] > 31 || v[3] < 0 || v[3] > 23 ||
      v[4] < 0 || v[4] > 59 || v[5] < 0 || v[5] > 59) {
    return -1;
  }
  struct tm f = {};
  f.tm_year = year - 1900;
  f.tm_mon = v[1] - 1;
  f.tm_mday = v[2];
  f.tm_hour = v[3];
  f.tm_min = v[4];
  f.tm_sec = v[5];
  // A moment in 2038 past the 32-bit limit passes the field tests but still returns -1 here.
  return Narrow(mk_gmtime(&f));
}

CString TimeConvert::GetOtherTimeString(const char* text, int n) {
  const int32_t t = GetTimeFromString(text);
  if (t == -1) return CString();  // a rejected text has no date, whatever n is
  // Parsing and formatting both use UTC, so adding whole days cannot shift the date: "2024/2/28"
  // with n = 2 gives "2024/03/01".
  const int64_t moment = static_cast<int64_t>(t) + static_cast<int64_t>(n) * kDay;
  if (moment <= 0) return CString();
  return CTimeCus(moment).FormatGmt("%Y/%m/%d");
}

CString TimeConvert::FormatTime(int32_t t, const char* format) { return CTimeCus(t).Format(format); }
CString TimeConvert::FormatGmt(int32_t t, const char* format) { return CTimeCus(t).FormatGmt(format); }
CString TimeConvert::TimeToYYYYMMDD(int32_t t) { return CTimeCus(t).Format("%Y%m%d"); }

int32_t TimeConvert::YYYYMMDDToTime(int32_t ymd) {
  if (ymd < 19000102) return 0;
  // Unlike YMDToLocal, this clamps month and day first, so 20240000 means 1 January 2024. Day 31
  // in a shorter month still rolls into the next one.
  return Narrow(LocalMakeTime(ymd / 10000, Clamp(ymd / 100 % 100, 1, 12), Clamp(ymd % 100, 1, 31), 0, 0, 0, -1));
}

int32_t TimeConvert::YYYYMMDDHHMMSSToTime(uint64_t v) {
  if (v <= 19000101000000ull) return 0;
  const int64_t year = static_cast<int64_t>(v / 10000000000ull);
  // Tested before the cast to int, which a larger value could overflow.
  if (year > 9999) return -1;
  return Narrow(LocalMakeTime(static_cast<int>(year), Clamp(v / 100000000 % 100, 1, 12),
                              Clamp(v / 1000000 % 100, 1, 31), Clamp(v / 10000 % 100, 0, 23),
                              Clamp(v / 100 % 100, 0, 59), Clamp(v % 100, 0, 59), -1));
}

// Takes off the largest unit first and skips units that are zero: 90061 shows one of each, 86405
// only a day and 5 seconds, and 0 gives an empty text. A negative value goes whole into the
// seconds part.
CString TimeConvert::FormatSecond(int32_t seconds) {
  // GBK bytes of 天, 小时, 分 and 秒.
  static const char kDayText[] = "%d\xCC\xEC";
  static const char kHourText[] = "%d\xD0\xA1\xCA\xB1";
  static const char kMinuteText[] = "%d\xB7\xD6";
  static const char kSecondText[] = "%d\xC3\xEB";
  int32_t s = seconds;
  CString text, part;
  if (s >= kDay) {
    // The cast is needed because kDay makes the quotient 64-bit, while %d reads an int.
    part.Format(kDayText, static_cast<int>(s / kDay));
    text += part;
    s %= kDay;
  }
  if (s != 0 && s >= 3600) {
    part.Format(kHourText, s / 3600);
    text += part;
    s %= 3600;
  }
  if (s != 0 && s >= 60) {
    part.Format(kMinuteText, s / 60);
    text += part;
    s %= 60;
  }
  if (s != 0) {
    part.Format(kSecondText, s);
    text += part;
  }
  return text;
}

// Monday to Friday by the UTC day; holidays are not considered.
bool TimeConvert::IsTradeDay(int32_t t) {
  const int32_t day = WeekDay(t);
  return day >= 1 && day <= 5;
}

}  // namespace zud_base
