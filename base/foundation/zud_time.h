// zud_time_t: the library's time stamp, one 64-bit word packing a UTC instant from
// 1900-01-01 to 2100-01-01 with microsecond resolution: bits 0-43 seconds since 1900-01-01
// 00:00:00 UTC, bits 44-53 milliseconds, bits 54-63 microseconds. The word with all bits set
// is the invalid value; every failed operation produces it, and formatting it gives null.
//
// Zones are signed minutes east of UTC (480 for UTC+8): builders from local fields subtract
// the zone, formatters add it; the word is always UTC.
//
// A plain value: distinct objects may be used from any threads. Formatting without a caller
// buffer returns text in a per-thread buffer, valid until that thread formats again.
#ifndef ZUD_BASE_FOUNDATION_ZUD_TIME_H_
#define ZUD_BASE_FOUNDATION_ZUD_TIME_H_

#include <stdint.h>
#include <time.h>

#include "zud_export.h"

// Broken-down fields of a zud_time_t (12 bytes).
struct TZudTimeNumStruct {
  uint16_t year;         // 1900 or later
  uint8_t month;         // 1-12
  uint8_t day;           // 1-31
  uint8_t hour;          // 0-23
  uint8_t minute;        // 0-59
  uint8_t second;        // 0-59
  uint8_t weekday;       // 0 Sunday ... 6 Saturday; ignored when packing
  uint16_t millisecond;  // 0-999
  uint16_t microsecond;  // 0-999
};

class ZUD_BASE_EXPORT zud_time_t {
 public:
  // The zero word: 1900-01-01 00:00:00.000000, valid.
  zud_time_t();
  // Copies other when valid, otherwise the invalid value.
  zud_time_t(const zud_time_t& other);
  // Unpacks the word and normalises it: out-of-range parts carry upward.
  zud_time_t(uint64_t word);
  // Local date YYYYMMDD and time HHMMSS in the zone.
  zud_time_t(uint32_t date, uint32_t time, int16_t zone);
  // Seconds since 1900; a microsecond count of 1000 or more loses its carry.
  zud_time_t(uint64_t seconds, uint16_t milliseconds, uint16_t microseconds);
  // The 20-digit text YYYYMMDDHHMMSSmmmuuu in the zone; a null text gives the current time.
  zud_time_t(const char* text, int16_t zone);
  // Seconds since 1970 (32 bits); negative gives the invalid value.
  zud_time_t(const int32_t& seconds_since_1970);
  // Reads tm_year, tm_yday, tm_hour, tm_min, tm_sec (an hour less when tm_isdst > 0) in the
  // zone; null gives the invalid value.
  zud_time_t(const struct tm* fields, int16_t zone);
  // Local fields as digit texts (null counts as 0) in the zone.
  zud_time_t(const char* year, const char* month, const char* day, const char* hour,
             const char* minute, const char* second, const char* millisecond,
             const char* microsecond, int16_t zone);
  // Local fields in the zone; a number too wide for its field gives the invalid value.
  zud_time_t(uint32_t year, uint32_t month, uint32_t day, uint32_t hour, uint32_t minute,
             uint32_t second, uint32_t millisecond, uint32_t microsecond, int16_t zone);

  // As the text constructor, but a null text gives the invalid value.
  static zud_time_t StringToTime(const char* text, int16_t zone);
  // Parses text by format (%Y %y %m %d %H %M %S %h %u %NNu; other format characters skip one
  // text character); a null text gives the zero word.
  static zud_time_t StringToTime(const char* text, const char* format, int16_t zone);
  // The current UTC time with millisecond precision.
  static zud_time_t GetTickCount();
  // Validates and packs fields taken as UTC.
  static zud_time_t ZudTimeNumStruct2ZudTime(const TZudTimeNumStruct& fields);
  // The UTC fields of t; all zeros for the invalid value.
  static TZudTimeNumStruct ZudTM(const zud_time_t& t);
  // t written as YYYYMMDDHHMMSSmmmuuu in the zone.
  static char* TimeToString(const zud_time_t& t, char* buffer, int size, int16_t zone);
  // Writes t in the zone by format into buffer (size - 1 characters at most, zero-filled
  // first) or, when buffer is null or size is not positive, into the per-thread buffer (39
  // characters). Returns the text, or null when t is invalid or the format fails.
  static char* FormatTimeToString(const zud_time_t& t, const char* format, char* buffer, int size,
                                  int16_t zone);

  uint64_t Second() const;
  uint16_t MilliSecond() const;
  uint16_t MicroSecond() const;

  // Stores the word unchanged, without normalising or checking.
  void SetValue(uint64_t word);
  uint64_t To64() const;
  // Returns true iff the word is a valid time stamp.
  bool CheckValid() const;
  // Seconds since 1970 modulo 2^32; -1 for the invalid value.
  int32_t ToTime() const;
  // Fills fields from the UTC (or zone-shifted) time; tm_yday carries the sub-second part
  // (milliseconds * 1000 + microseconds). All zeros for the invalid value. Returns fields.
  struct tm* ToGMTime(struct tm& fields) const;
  struct tm* ToLocalTime(struct tm& fields, int16_t zone) const;
  TZudTimeNumStruct ZudTM() const;
  char* FormatTimeToString(const char* format, char* buffer, int size, int16_t zone) const;

  // Setters keep the other parts, carry upward and end invalid outside the range.
  zud_time_t& SetSecond(uint64_t seconds);
  zud_time_t& SetMilliSecond(uint16_t milliseconds);
  zud_time_t& SetMicroSecond(uint32_t microseconds);
  // Adding to the invalid value starts from 0; subtracting keeps it invalid, and a result
  // before 1900 is invalid.
  zud_time_t& AddSecond(uint64_t seconds);
  zud_time_t& AddMilliSecond(uint32_t milliseconds);
  zud_time_t& AddMicroSecond(uint32_t microseconds);
  zud_time_t& SubSecond(uint64_t seconds);
  zud_time_t& SubMilliSecond(uint32_t milliseconds);
  zud_time_t& SubMicroSecond(uint32_t microseconds);
  zud_time_t& AddDay(uint32_t days);
  zud_time_t& SubDay(uint32_t days);
  zud_time_t& AddHour(uint32_t hours);
  zud_time_t& SubHour(uint32_t hours);
  zud_time_t& AddMinute(uint32_t minutes);
  zud_time_t& SubMinute(uint32_t minutes);

  // t + d takes d as a duration in the same layout; an invalid operand is ignored.
  zud_time_t operator+(const zud_time_t& d) const;
  zud_time_t operator+(uint64_t d) const;
  zud_time_t& operator+=(const zud_time_t& d);
  zud_time_t& operator+=(uint64_t d);
  // t - d; when either operand is invalid the result is t.
  zud_time_t operator-(const zud_time_t& d) const;
  zud_time_t operator-(uint64_t d) const;
  zud_time_t& operator-=(const zud_time_t& d);
  zud_time_t& operator-=(uint64_t d);

  // Assigns the normalised word.
  zud_time_t& operator=(uint64_t word);
  // Copies the word unchanged, the invalid value included.
  zud_time_t& operator=(const zud_time_t& other);

  bool operator==(const zud_time_t& o) const;
  bool operator==(uint64_t o) const;
  bool operator!=(const zud_time_t& o) const;
  bool operator!=(uint64_t o) const;
  // Chronological; the invalid value is below every valid value and equal to itself.
  bool operator<(const zud_time_t& o) const;
  bool operator<(uint64_t o) const;
  bool operator>(const zud_time_t& o) const;
  bool operator>(uint64_t o) const;
  bool operator<=(const zud_time_t& o) const;
  bool operator<=(uint64_t o) const;
  bool operator>=(const zud_time_t& o) const;
  bool operator>=(uint64_t o) const;

 private:
  static zud_time_t _GetCurrentTime();
  static zud_time_t Time2ZudTime(int64_t seconds_since_1970);
  static zud_time_t TM2ZudTime(const struct tm* fields, int16_t zone);
  static zud_time_t _StringToZudTime(const char* text, int16_t zone);
  static char* _FormatTimeToString(const zud_time_t& t, const char* format, char* buffer, int size,
                                   int16_t zone);
  static char* _TimeToString(const zud_time_t& t, char* buffer, int size, int16_t zone);

  // Packs the parts, or stores the invalid value when they are out of range.
  void Assign(int64_t seconds, int64_t milliseconds, int64_t microseconds);
  // Moves a value built from local fields to UTC; invalid when it leaves the range.
  zud_time_t& ApplyZone(int16_t zone);
  // Adds (or subtracts) a signed number of microseconds to a valid value.
  zud_time_t& Shift(int64_t microseconds);

  uint64_t m_time;
};

#endif  // ZUD_BASE_FOUNDATION_ZUD_TIME_H_
