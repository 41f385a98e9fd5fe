// Calendar helpers on seconds since 1970-01-01 UTC. CTimeCus is a small value holding such a
// count, with local-time field getters and strftime formatting; TimeConvert is a set of
// static helpers for calendar periods (day, week, month, quarter, half year, year), decimal
// dates (YYYYMMDD, HHMMSS), date texts, duration texts and the trading-day test.
//
// Local time follows the C library's time-zone settings (TZ, read through tzset). Texts are
// GBK. Safe on any thread as far as the C library's time functions are; changing TZ while
// other threads convert is not.
#ifndef ZUD_BASE_FOUNDATION_TIME_CUS_H_
#define ZUD_BASE_FOUNDATION_TIME_CUS_H_

#include <stdint.h>
#include <time.h>

#include "compat/cstring.h"
#include "compat/system_time.h"
#include "zud_export.h"

namespace zud_base {

class ZUD_BASE_EXPORT CTimeCus {
 public:
  CTimeCus();
  CTimeCus(int64_t seconds);
  // Local fields (month 1-12) converted by mktime; dst goes to tm_isdst (-1: the C library
  // decides).
  CTimeCus(int year, int month, int day, int hour, int minute, int second, int dst = -1);
  // A DOS date and time (years from 1980, seconds in steps of two) taken as local time.
  CTimeCus(uint16_t dos_date, uint16_t dos_time, int dst);
  // Local fields of a SYSTEMTIME (milliseconds ignored); years before 1900 give 0.
  CTimeCus(const SYSTEMTIME& fields, int dst);

  CTimeCus& operator=(int64_t seconds);

  bool operator==(const CTimeCus& o) const { return m_time == o.m_time; }
  bool operator!=(const CTimeCus& o) const { return m_time != o.m_time; }
  bool operator<(const CTimeCus& o) const { return m_time < o.m_time; }
  bool operator>(const CTimeCus& o) const { return m_time > o.m_time; }
  bool operator<=(const CTimeCus& o) const { return m_time <= o.m_time; }
  bool operator>=(const CTimeCus& o) const { return m_time >= o.m_time; }

  int64_t GetTime() const;
  // Fills *fields from the UTC or local breakdown; null when fields is null or the
  // breakdown fails.
  struct tm* GetGmtTm(struct tm* fields) const;
  struct tm* GetLocalTm(struct tm* fields) const;
  // Local fields; 0 (date) or -1 (time of day) when the breakdown fails.
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  // 1 Sunday ... 7 Saturday; 0 when the breakdown fails.
  int GetDayOfWeek() const;
  // strftime of the local (or UTC) fields, at most 127 characters; "" when format is null,
  // the breakdown fails or the text does not fit.
  CString Format(const char* format) const;
  CString FormatGmt(const char* format) const;

 private:
  int64_t m_time;
};

// Times are 32-bit seconds since 1970; a result that does not fit 32 bits is -1. A UTC
// midnight is a multiple of 86400; divisions truncate toward zero.
class ZUD_BASE_EXPORT TimeConvert {
 public:
  // UTC midnight of t's day.
  static int32_t TodayTime(int32_t t);
  // Local midnight of t's day, as local wall-clock seconds.
  static int32_t TodayLocalTime(int32_t t);
  // Whole UTC days from b's day to a's day.
  static int32_t DayDifference(int32_t a, int32_t b);
  // Whole local days from b's day to a's day.
  static int32_t DayDifferenceLocalTime(int32_t a, int32_t b);
  static int32_t NextDay(int32_t t);
  // 0 Sunday ... 6 Saturday (UTC).
  static int32_t WeekDay(int32_t t);
  static int32_t GetWeekDay(int32_t t);
  // UTC midnight of the next Monday, and of this week's Monday.
  static int32_t NextWeek(int32_t t);
  static int32_t ThisWeek(int32_t t);
  // First second (UTC) of t's period, or of the period n periods later; -1 on failure.
  static int32_t ThisMonth(int32_t t);
  static int32_t ThisQuater(int32_t t);
  static int32_t ThisHalfYear(int32_t t);
  static int32_t ThisYear(int32_t t);
  static int32_t NextMonth(int32_t t, int n);
  static int32_t NextQuater(int32_t t, int n);
  static int32_t NextHalfYear(int32_t t, int n);
  static int32_t NextYear(int32_t t, int n);
  // t's UTC or local date as YYYYMMDD; 0 for t <= 0.
  static int32_t GmToYMD(int32_t t);
  static int32_t LocalToYMD(int32_t t);
  // Local midnight of a date 19700001..20999999; 0 outside.
  static int32_t YMDToLocal(int32_t ymd);
  // UTC midnight of a date; 0 for ymd <= 0.
  static int32_t YMDToGm(int32_t ymd);
  // t's UTC time of day as HHMMSS; 0 for t <= 0.
  static int32_t GmToHMS(int32_t t);
  // Seconds of a time of day HHMMSS.
  static int32_t HMSToSecond(int32_t hms);
  static int32_t HHMMSSToTime(int32_t hms);
  // "H:MM:SS" of a time of day HHMMSS.
  static CString FormatHHMMSS(int32_t hms);
  // "H:M:S" or "H:M" read as HHMMSS; 0 otherwise.
  static int32_t StringToHHMMSS(const char* text);
  // Returns true iff tm_year is 0-138, tm_mon 0-11 and tm_mday 1-31.
  static bool IsValidTm(const struct tm* fields);
  // "Y-M-D", "Y-M-D,H:M" or "Y-M-D,H:M:S" (or with '/') taken as UTC; two-digit years 70-99
  // are 19xx, up to 38 are 20xx; -1 when rejected.
  static int32_t GetTimeFromString(const char* text);
  // The UTC date ("%Y/%m/%d") n days after the parsed text; "" when the text is rejected or
  // the moment is not after 1970-01-01 00:00:00.
  static CString GetOtherTimeString(const char* text, int n);
  static CString FormatTime(int32_t t, const char* format);
  static CString FormatGmt(int32_t t, const char* format);
  // t's local date as "YYYYMMDD".
  static CString TimeToYYYYMMDD(int32_t t);
  // Local midnight of a date, day and month clamped into range; 0 before 19000102.
  static int32_t YYYYMMDDToTime(int32_t ymd);
  // Local moment of YYYYMMDDHHMMSS, fields clamped into range; 0 up to 19000101000000.
  static int32_t YYYYMMDDHHMMSSToTime(uint64_t value);
  // A duration as days, hours, minutes and seconds ("1天1小时1分1秒" in GBK); "" for 0.
  static CString FormatSecond(int32_t seconds);
  // Returns true iff t's UTC weekday is Monday to Friday; there is no holiday calendar.
  static bool IsTradeDay(int32_t t);

 private:
  TimeConvert() = default;
  ~TimeConvert() = default;
  // Seconds since 1970 of broken-down fields taken as UTC.
  static long mk_gmtime(struct tm* fields);
};

}  // namespace zud_base

#endif  // ZUD_BASE_FOUNDATION_TIME_CUS_H_
