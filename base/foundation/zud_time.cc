/*
 * Holds a UTC instant between 1900 and 2100 in one 64-bit word and converts it to and from text,
 * tm structs, Unix seconds and separate fields. Numeric fields and parsed text go through Pack,
 * which checks them and counts the seconds, and ApplyZone then moves local time to UTC; output
 * adds the zone and splits the seconds with Breakdown. Arithmetic runs through Shift on one count
 * of microseconds, and Assign repacks the result. Failure shows as the word kInvalid, or as a null
 * pointer from the formatters. Calls share no state but a per-thread text buffer.
 */
#include "foundation/zud_time.h"

#include <string.h>

namespace {

// All ones puts 1023 in both sub-second fields and a second far past kMaxSecond, so CheckValid
// rejects it and the setters, which read the other fields back, leave it invalid.
constexpr uint64_t kInvalid = ~uint64_t{0};
// The low 44 bits hold the seconds, the next ten the milliseconds and the top ten the
// microseconds: 1 second and 2 milliseconds is 1 | 2 << 44.
constexpr uint64_t kSecondMask = (uint64_t{1} << 44) - 1;
constexpr int kMilliShift = 44;
constexpr int kMicroShift = 54;
constexpr uint64_t kPartMask = 0x3FF;
// 2100-01-01 00:00:00 UTC in seconds since 1900: the last valid instant.
constexpr int64_t kMaxSecond = 6311433600;
// Seconds from 1900-01-01 to 1970-01-01.
constexpr int64_t kUnixOffset = 2208988800;
// The same span as kUnixOffset in days: 25567 * 86400 = 2208988800.
constexpr int64_t kDaysFrom1900To1970 = 25567;
constexpr int kOwnBufferSize = 40;

// Text formatted without a caller buffer: one per thread, so no caller can see another
// thread's text and no lock is needed.
thread_local char g_format_buffer[kOwnBufferSize];

bool IsLeap(unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, as it indexes the table; FieldSeconds tests it before calling.
unsigned MonthLength(unsigned year, unsigned month) {
  static const unsigned char kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kLengths[month - 1];
}

// Days from 1900-01-01 to the given proleptic Gregorian date.
int64_t DaysSince1900(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so that a leap day is the last day of its year; January and
  // February belong to the year before.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era is 400 years or 146097 days, and 719468 is the count for 1970-01-01. That date gives
  // era 4, yoe 369, doy 306 and doe 135080, so 584388 + 135080 - 719468 = 0, and 25567 remains.
  return era * 146097 + static_cast<int64_t>(doe) - 719468 + kDaysFrom1900To1970;
}

// The fields of a non-negative count of seconds since 1900.
TZudTimeNumStruct Breakdown(int64_t seconds) {
  TZudTimeNumStruct f = {};
  int64_t days = seconds / 86400;
  int64_t rest = seconds % 86400;
  f.hour = static_cast<uint8_t>(rest / 3600);
  f.minute = static_cast<uint8_t>(rest % 3600 / 60);
  f.second = static_cast<uint8_t>(rest % 60);
  f.weekday = static_cast<uint8_t>((days + 1) % 7);  // 1900-01-01 was a Monday
  // Undoes DaysSince1900: the day count is moved back to the March-based origin before it is split
  // into eras.
  const int64_t z = days - kDaysFrom1900To1970 + 719468;
  const int64_t era = z / 146097;  // z >= 0 for every date from 1900
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out of the day count before dividing by 365, so that the last day of a
  // leap year does not slip into the next year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Month 0 is March here. Day 306 gives mp 10, which becomes January, and day 306 - 306 + 1 = 1;
  // the year then gains the one that DaysSince1900 took off.
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned day = doy - (153 * mp + 2) / 5 + 1;
  const unsigned month = mp < 10 ? mp + 3 : mp - 9;
  f.year = static_cast<uint16_t>(static_cast<int64_t>(yoe) + era * 400 + (month <= 2));
  f.month = static_cast<uint8_t>(month);
  f.day = static_cast<uint8_t>(day);
  return f;
}

// Packs validated fields; seconds is negative when a field is out of range.
int64_t FieldSeconds(uint64_t year, uint64_t month, uint64_t day, uint64_t hour, uint64_t minute,
                     uint64_t second) {
  // The order matters: year and month are known to be in range before they are narrowed and handed
  // to MonthLength. The limit on the year keeps the products small; the real upper end is tested
  // in Pack.
  if (year < 1900 || year > 65535 || month < 1 || month > 12 || day < 1 ||
      day > MonthLength(static_cast<unsigned>(year), static_cast<unsigned>(month)) || hour > 23 ||
      minute > 59 || second > 59) {
    return -1;
  }
  int64_t days = DaysSince1900(static_cast<int64_t>(year), static_cast<unsigned>(month),
                               static_cast<unsigned>(day));
  return days * 86400 + static_cast<int64_t>(hour * 3600 + minute * 60 + second);
}

// Yields kInvalid for a field out of range or an instant past the last valid one. No field carries
// over here: 60 seconds or 1000 milliseconds are refused.
zud_time_t Pack(uint64_t year, uint64_t month, uint64_t day, uint64_t hour, uint64_t minute,
                uint64_t second, uint64_t milli, uint64_t micro) {
  zud_time_t t;
  int64_t seconds = FieldSeconds(year, month, day, hour, minute, second);
  if (seconds < 0 || seconds > kMaxSecond || milli > 999 || micro > 999) {
    t.SetValue(kInvalid);
    return t;
  }
  // Storing the bare seconds clears both sub-second fields, which the setters read back. On the
  // last valid second, a non-zero part makes the word invalid and the setter after it keeps it so.
  t.SetValue(static_cast<uint64_t>(seconds));
  t.SetMilliSecond(static_cast<uint16_t>(milli));
  t.SetMicroSecond(static_cast<uint32_t>(micro));
  return t;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads n digits at text; false unless all are digits.
bool ReadDigits(const char* text, int n, unsigned* value) {
  unsigned v = 0;
  for (int i = 0; i < n; ++i) {
    // A terminating NUL is no digit, so a text that is too short stops the loop there, and the
    // output is left untouched.
    if (!IsDigit(text[i])) return false;
    v = v * 10 + static_cast<unsigned>(text[i] - '0');
  }
  *value = v;
  return true;
}

// Reads a whole digit text (null counts as 0); saturates so that overlong numbers stay out of
// every field's range.
bool ReadNumberText(const char* text, uint64_t* value) {
  *value = 0;
  if (text == nullptr) return true;
  for (const char* p = text; *p != '\0'; ++p) {
    if (!IsDigit(*p)) return false;
    if (*value < 0xFFFFFFFFull) *value = *value * 10 + static_cast<uint64_t>(*p - '0');
  }
  return true;
}

// strchr also finds the terminating NUL of its set, hence the separate test.
bool IsFieldLetter(char c) { return c != '\0' && strchr("YymdHMShu", c) != nullptr; }

}  // namespace

// Zero is a valid time, 1900-01-01 00:00:00, and also serves as a duration of nothing.
zud_time_t::zud_time_t() : m_time(0) {}

// Turns whatever fails CheckValid into kInvalid, whereas copy assignment keeps the word as it is.
zud_time_t::zud_time_t(const zud_time_t& other) : m_time(other.CheckValid() ? other.m_time : kInvalid) {}

// Takes the word apart and puts it together through the setters, so sub-second fields of 1000 to
// 1023 carry: a millisecond field of 1000 becomes one more second and 0 milliseconds.
zud_time_t::zud_time_t(uint64_t word) : m_time(0) {
  SetSecond(word & kSecondMask);
  SetMilliSecond(static_cast<uint16_t>((word >> kMilliShift) & kPartMask));
  SetMicroSecond(static_cast<uint32_t>((word >> kMicroShift) & kPartMask));
}

// Date and time are decimal digits run together: 20240229 and 123045 split into 2024, 2, 29 and
// 12, 30, 45. With a zone of 480 minutes the stored time is 04:30:45.
zud_time_t::zud_time_t(uint32_t date, uint32_t time, int16_t zone) : m_time(0) {
  *this = Pack(date / 10000, date / 100 % 100, date % 100, time / 10000, time / 100 % 100, time % 100,
               0, 0);
  ApplyZone(zone);
}

zud_time_t::zud_time_t(uint64_t seconds, uint16_t milliseconds, uint16_t microseconds) : m_time(0) {
  if (seconds > static_cast<uint64_t>(kMaxSecond)) {
    m_time = kInvalid;
    return;
  }
  m_time = seconds;
  SetMicroSecond(microseconds);
  SetMilliSecond(milliseconds);
}

// A null text means the current time, with the zone left unused; StringToTime returns an invalid
// time for it instead.
zud_time_t::zud_time_t(const char* text, int16_t zone) : m_time(0) {
  *this = text == nullptr ? _GetCurrentTime() : _StringToZudTime(text, zone);
}

// Negative counts, that is instants before 1970, give an invalid time.
zud_time_t::zud_time_t(const int32_t& seconds_since_1970) : m_time(0) {
  *this = Time2ZudTime(seconds_since_1970);
}

zud_time_t::zud_time_t(const struct tm* fields, int16_t zone) : m_time(0) {
  *this = TM2ZudTime(fields, zone);
}

// The word starts out invalid, so a text with a character that is no digit can simply return. A
// null part counts as 0, which Pack accepts for the time of day but not for year, month or day.
zud_time_t::zud_time_t(const char* year, const char* month, const char* day, const char* hour,
                       const char* minute, const char* second, const char* millisecond,
                       const char* microsecond, int16_t zone)
    : m_time(kInvalid) {
  uint64_t v[8];
  const char* texts[8] = {year, month, day, hour, minute, second, millisecond, microsecond};
  for (int i = 0; i < 8; ++i) {
    if (!ReadNumberText(texts[i], &v[i])) return;
  }
  *this = Pack(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
  ApplyZone(zone);
}

zud_time_t::zud_time_t(uint32_t year, uint32_t month, uint32_t day, uint32_t hour, uint32_t minute,
                       uint32_t second, uint32_t millisecond, uint32_t microsecond, int16_t zone)
    : m_time(0) {
  *this = Pack(year, month, day, hour, minute, second, millisecond, microsecond);
  ApplyZone(zone);
}

zud_time_t zud_time_t::StringToTime(const char* text, int16_t zone) {
  zud_time_t t;
  if (text == nullptr) {
    t.m_time = kInvalid;
    return t;
  }
  return _StringToZudTime(text, zone);
}

// A null text gives the default time, 1900-01-01 00:00:00, and a null format an invalid one. After
// that, t stays invalid until Pack replaces it, so an early return reports failure.
zud_time_t zud_time_t::StringToTime(const char* text, const char* format, int16_t zone) {
  zud_time_t t;
  if (text == nullptr) return t;
  t.m_time = kInvalid;
  if (format == nullptr) return t;

  enum Field { kYear, kMonth, kDay, kHour, kMinute, kSecond, kSub, kFieldCount };
  unsigned value[kFieldCount] = {};
  bool seen[kFieldCount] = {};
  size_t end = strlen(text);
  // pos does not pass end, not even when %h cuts the suffix off, so the unsigned end - pos cannot
  // wrap.
  size_t pos = 0;
  // 0 outside a field, 1 after '%', 2 and 3 after the first and second digit of %NNu.
  int state = 0;
  unsigned width = 0;

  // Takes n characters as a number of n digits into a field not given before.
  auto take = [&](Field f, int n) {
    if (seen[f] || end - pos < static_cast<size_t>(n)) return false;
    if (!ReadDigits(text + pos, n, &value[f])) return false;
    seen[f] = true;
    pos += static_cast<size_t>(n);
    return true;
  };
  // Takes up to n characters as the leading part of the six sub-second digits.
  auto take_sub = [&](unsigned n) {
    if (seen[kSub]) return false;
    // Missing digits count as zeros on the right: "25" at the end of the text under %03u reads as
    // 250000, that is 250 milliseconds.
    size_t k = end - pos < n ? end - pos : n;
    unsigned v = 0;
    for (size_t i = 0; i < k && IsDigit(text[pos + i]); ++i) v = v * 10 + static_cast<unsigned>(text[pos + i] - '0');
    for (size_t i = k; i < 6; ++i) v *= 10;
    value[kSub] = v;
    seen[kSub] = true;
    pos += k;
    return true;
  };

  // The scan also ends when the text runs out. Fields not reached stay 0, which Pack takes for the
  // time of day but refuses for month and day; text left over after the format is ignored.
  for (const char* f = format; *f != '\0' && pos < end; ++f) {
    const char c = *f;
    bool ok = true;
    if (state == 0) {
      if (c == '%') {
        state = 1;
      } else {
        ++pos;  // separators and literals are skipped, not compared
      }
      continue;
    }
    if (state == 1) {
      state = 0;
      switch (c) {
        case 'Y': ok = take(kYear, 4); break;
        case 'y':
          // Two digits mean 2000 to 2099. The 2000 is added even after a failed read, which does
          // no harm as the function then returns.
          ok = take(kYear, 2);
          value[kYear] += 2000;
          break;
        case 'm': ok = take(kMonth, 2); break;
        case 'd': ok = take(kDay, 2); break;
        case 'H': ok = take(kHour, 2); break;
        case 'M': ok = take(kMinute, 2); break;
        case 'S': ok = take(kSecond, 2); break;
        case 'h': {
          // The hour may be given by %H or %h but not by both, since they share one seen flag.
          if (seen[kHour] || end - pos < 2) return t;
          const char* suffix = text + end - 2;
          bool pm = strncmp(suffix, "PM", 2) == 0;
          if (!pm && strncmp(suffix, "AM", 2) != 0) return t;
          // The suffix must be the last two characters of the whole text, wherever %h stands.
          // Cutting it off keeps later fields from reading it.
          end -= 2;
          // The twelve-hour clock runs from 0 to 11, as the formatter writes it: noon is "00" with
          // PM, and "12" is refused.
          ok = take(kHour, 2) && value[kHour] <= 11;
          if (pm) value[kHour] += 12;
          break;
        }
        case 'u': ok = take_sub(6); break;
        default:
          if (!IsDigit(c)) return t;
          width = static_cast<unsigned>(c - '0');
          state = 2;
          break;
      }
    } else if (state == 2) {
      if (!IsDigit(c)) return t;
      width = width * 10 + static_cast<unsigned>(c - '0');
      state = 3;
    } else {
      // The width has exactly two digits: %03u passes '0', then '3' for a width of 3, and then
      // needs the 'u'.
      if (c != 'u' || width < 1 || width > 6) return t;
      ok = take_sub(width);
      state = 0;
    }
    if (!ok) return t;
  }

  t = Pack(value[kYear], value[kMonth], value[kDay], value[kHour], value[kMinute], value[kSecond],
           value[kSub] / 1000, value[kSub] % 1000);
  t.ApplyZone(zone);
  return t;
}

// The current time cut down to whole milliseconds.
zud_time_t zud_time_t::GetTickCount() {
  zud_time_t t = _GetCurrentTime();
  if (t.CheckValid()) t.Assign(static_cast<int64_t>(t.Second()), t.MilliSecond(), 0);
  return t;
}

// The weekday is not read, since it follows from the date.
zud_time_t zud_time_t::ZudTimeNumStruct2ZudTime(const TZudTimeNumStruct& f) {
  return Pack(f.year, f.month, f.day, f.hour, f.minute, f.second, f.millisecond, f.microsecond);
}

TZudTimeNumStruct zud_time_t::ZudTM(const zud_time_t& t) { return t.ZudTM(); }

char* zud_time_t::TimeToString(const zud_time_t& t, char* buffer, int size, int16_t zone) {
  return _TimeToString(t, buffer, size, zone);
}

char* zud_time_t::FormatTimeToString(const zud_time_t& t, const char* format, char* buffer, int size,
                                     int16_t zone) {
  return _FormatTimeToString(t, format, buffer, size, zone);
}

uint64_t zud_time_t::Second() const { return m_time & kSecondMask; }
uint16_t zud_time_t::MilliSecond() const { return static_cast<uint16_t>((m_time >> kMilliShift) & kPartMask); }
uint16_t zud_time_t::MicroSecond() const { return static_cast<uint16_t>((m_time >> kMicroShift) & kPartMask); }

// Stores the word unchecked, so the result may fail CheckValid; the constructor from a word
// carries and checks instead.
void zud_time_t::SetValue(uint64_t word) { m_time = word; }
uint64_t zud_time_t::To64() const { return m_time; }

bool zud_time_t::CheckValid() const {
  const int64_t s = static_cast<int64_t>(Second());
  const unsigned ms = MilliSecond(), us = MicroSecond();
  if (ms > 999 || us > 999 || s > kMaxSecond) return false;
  // The last second is valid only at its very start: 2100-01-01 00:00:00.000001 is already out.
  return s < kMaxSecond || (ms == 0 && us == 0);
}

int32_t zud_time_t::ToTime() const {
  if (m_time == kInvalid) return -1;
  // Drops the sub-second part and keeps the low 32 bits of the difference, so the count is exact
  // from December 1901 to January 2038.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(Second()) - kUnixOffset));
}

struct tm* zud_time_t::ToGMTime(struct tm& fields) const { return ToLocalTime(fields, 0); }

// The zone is in minutes and is added here, the reverse of ApplyZone. An invalid time, or one the
// zone moves before 1900, returns the struct zeroed rather than null.
struct tm* zud_time_t::ToLocalTime(struct tm& fields, int16_t zone) const {
  memset(&fields, 0, sizeof(fields));
  const int64_t local = static_cast<int64_t>(Second()) + zone * 60;
  if (!CheckValid() || local < 0) return &fields;
  TZudTimeNumStruct f = Breakdown(local);
  fields.tm_year = f.year - 1900;
  fields.tm_mon = f.month - 1;
  fields.tm_mday = f.day;
  fields.tm_hour = f.hour;
  fields.tm_min = f.minute;
  fields.tm_sec = f.second;
  fields.tm_wday = f.weekday;
  // The sub-second part travels in tm_yday, as callers of this layout expect.
  fields.tm_yday = MilliSecond() * 1000 + MicroSecond();
  return &fields;
}

// Fields in UTC. An invalid time gives all zeros, which a caller can tell by month 0.
TZudTimeNumStruct zud_time_t::ZudTM() const {
  if (!CheckValid()) return TZudTimeNumStruct{};
  TZudTimeNumStruct f = Breakdown(static_cast<int64_t>(Second()));
  f.millisecond = MilliSecond();
  f.microsecond = MicroSecond();
  return f;
}

char* zud_time_t::FormatTimeToString(const char* format, char* buffer, int size, int16_t zone) const {
  return _FormatTimeToString(*this, format, buffer, size, zone);
}

// Packs parts that are already split: nothing carries, and a part out of range makes the time
// invalid. Signs are tested before the casts, as a negative part would otherwise spill over the
// neighbouring fields.
void zud_time_t::Assign(int64_t seconds, int64_t milliseconds, int64_t microseconds) {
  if (seconds < 0 || seconds > kMaxSecond || milliseconds < 0 || milliseconds > 999 ||
      microseconds < 0 || microseconds > 999) {
    m_time = kInvalid;
    return;
  }
  m_time = static_cast<uint64_t>(seconds) | (static_cast<uint64_t>(milliseconds) << kMilliShift) |
           (static_cast<uint64_t>(microseconds) << kMicroShift);
  // Catches the last valid second with a sub-second part, which the single limits above let
  // through.
  if (!CheckValid()) m_time = kInvalid;
}

zud_time_t& zud_time_t::SetSecond(uint64_t seconds) {
  // Compared unsigned, before the cast could turn a huge count negative.
  if (seconds > static_cast<uint64_t>(kMaxSecond)) {
    m_time = kInvalid;
  } else {
    Assign(static_cast<int64_t>(seconds), MilliSecond(), MicroSecond());
  }
  return *this;
}

// Replaces the milliseconds and adds whole seconds to the time: 2500 adds 2 seconds and leaves
// 500.
zud_time_t& zud_time_t::SetMilliSecond(uint16_t milliseconds) {
  Assign(static_cast<int64_t>(Second()) + milliseconds / 1000, milliseconds % 1000, MicroSecond());
  return *this;
}

// Replaces the microseconds and adds the rest to the time: at 700 milliseconds, 1500250 gives 2200
// milliseconds, thus 2 more seconds, 200 milliseconds and 250 microseconds.
zud_time_t& zud_time_t::SetMicroSecond(uint32_t microseconds) {
  // The carry into the milliseconds is kept at full width, not cut to 16 bits.
  const int64_t ms = MilliSecond() + static_cast<int64_t>(microseconds / 1000);
  Assign(static_cast<int64_t>(Second()) + ms / 1000, ms % 1000, microseconds % 1000);
  return *this;
}

// The time must be valid on entry: kInvalid's seconds times a million would not fit in 64 bits,
// while the valid range needs about 6.3e15. One total makes borrowing work by itself: 10 seconds
// less 1 microsecond is 9999999, split into 9, 999 and 999.
zud_time_t& zud_time_t::Shift(int64_t microseconds) {
  const int64_t total = static_cast<int64_t>(Second()) * 1000000 + MilliSecond() * 1000 + MicroSecond() +
                        microseconds;
  if (total < 0) {
    m_time = kInvalid;
    return *this;
  }
  Assign(total / 1000000, total / 1000 % 1000, total % 1000);
  return *this;
}

// Turns local time into UTC by subtracting the zone, in minutes: 08:00 at 480 becomes 00:00. Local
// times that fall before 1900 in UTC become invalid.
zud_time_t& zud_time_t::ApplyZone(int16_t zone) {
  if (m_time == kInvalid) return *this;
  return Shift(-int64_t{zone} * 60 * 1000000);
}

// Amounts are bounded first so that the products below cannot overflow.
zud_time_t& zud_time_t::AddSecond(uint64_t seconds) {
  // Adding to an invalid time starts from zero, so the result is the bare amount; the subtracting
  // methods leave such a time invalid.
  if (!CheckValid()) m_time = 0;
  if (seconds > static_cast<uint64_t>(kMaxSecond)) {
    m_time = kInvalid;
    return *this;
  }
  return Shift(static_cast<int64_t>(seconds) * 1000000);
}

zud_time_t& zud_time_t::AddMilliSecond(uint32_t milliseconds) {
  if (!CheckValid()) m_time = 0;
  return Shift(static_cast<int64_t>(milliseconds) * 1000);
}

zud_time_t& zud_time_t::AddMicroSecond(uint32_t microseconds) {
  if (!CheckValid()) m_time = 0;
  return Shift(static_cast<int64_t>(microseconds));
}

zud_time_t& zud_time_t::SubSecond(uint64_t seconds) {
  // The limit is tested before the cast and the negation, so the product fits.
  if (!CheckValid() || seconds > static_cast<uint64_t>(kMaxSecond)) {
    m_time = kInvalid;
    return *this;
  }
  return Shift(-static_cast<int64_t>(seconds) * 1000000);
}

zud_time_t& zud_time_t::SubMilliSecond(uint32_t milliseconds) {
  if (!CheckValid()) {
    m_time = kInvalid;
    return *this;
  }
  return Shift(-static_cast<int64_t>(milliseconds) * 1000);
}

zud_time_t& zud_time_t::SubMicroSecond(uint32_t microseconds) {
  if (!CheckValid()) {
    m_time = kInvalid;
    return *this;
  }
  return Shift(-static_cast<int64_t>(microseconds));
}

// The products are taken at 64 bits so that large counts do not wrap around.
zud_time_t& zud_time_t::AddDay(uint32_t days) { return AddSecond(uint64_t{days} * 86400); }
// 73049 days is the whole valid range; a larger count is refused by the limit in SubSecond.
zud_time_t& zud_time_t::SubDay(uint32_t days) { return SubSecond(uint64_t{days} * 86400); }
zud_time_t& zud_time_t::AddHour(uint32_t hours) { return AddSecond(uint64_t{hours} * 3600); }
zud_time_t& zud_time_t::SubHour(uint32_t hours) { return SubSecond(uint64_t{hours} * 3600); }
zud_time_t& zud_time_t::AddMinute(uint32_t minutes) { return AddSecond(uint64_t{minutes} * 60); }
zud_time_t& zud_time_t::SubMinute(uint32_t minutes) { return SubSecond(uint64_t{minutes} * 60); }

// The right operand's time since 1900 serves as a duration. An invalid operand counts as nothing
// and the other is returned; two invalid ones give kInvalid.
zud_time_t zud_time_t::operator+(const zud_time_t& d) const {
  zud_time_t r;
  if (!d.CheckValid()) {
    r.m_time = CheckValid() ? m_time : kInvalid;
  } else if (!CheckValid()) {
    r.m_time = d.m_time;
  } else {
    r.m_time = m_time;
    r.Shift(static_cast<int64_t>(d.Second()) * 1000000 + d.MilliSecond() * 1000 + d.MicroSecond());
  }
  return r;
}

// The difference is again a time since 1900, so one day apart reads as 1900-01-02. An invalid
// right operand takes nothing off, and one later than the left gives kInvalid.
zud_time_t zud_time_t::operator-(const zud_time_t& d) const {
  zud_time_t r;
  r.m_time = CheckValid() ? m_time : kInvalid;
  if (CheckValid() && d.CheckValid()) {
    r.Shift(-(static_cast<int64_t>(d.Second()) * 1000000 + d.MilliSecond() * 1000 + d.MicroSecond()));
  }
  return r;
}

// The integer is a packed word, not a plain count: 90 means 90 seconds, but 1 << 44 means one
// millisecond.
zud_time_t zud_time_t::operator+(uint64_t d) const { return *this + zud_time_t(d); }
zud_time_t zud_time_t::operator-(uint64_t d) const { return *this - zud_time_t(d); }
zud_time_t& zud_time_t::operator+=(const zud_time_t& d) { return *this = *this + d; }
zud_time_t& zud_time_t::operator+=(uint64_t d) { return *this = *this + zud_time_t(d); }
zud_time_t& zud_time_t::operator-=(const zud_time_t& d) { return *this = *this - d; }
zud_time_t& zud_time_t::operator-=(uint64_t d) { return *this = *this - zud_time_t(d); }

zud_time_t& zud_time_t::operator=(uint64_t word) {
  m_time = zud_time_t(word).m_time;
  return *this;
}

zud_time_t& zud_time_t::operator=(const zud_time_t& other) {
  m_time = other.m_time;
  return *this;
}

bool zud_time_t::operator==(const zud_time_t& o) const { return m_time == o.m_time; }
// The integer is carried and checked by the constructor first, so a word with a millisecond field
// of 1000 equals the next full second.
bool zud_time_t::operator==(uint64_t o) const { return m_time == zud_time_t(o).m_time; }
bool zud_time_t::operator!=(const zud_time_t& o) const { return m_time != o.m_time; }
bool zud_time_t::operator!=(uint64_t o) const { return m_time != zud_time_t(o).m_time; }

// An invalid time sorts before each valid one and two invalid ones are level, which keeps the
// order usable for sorting. The fields are compared one by one because the microseconds sit in the
// top bits, so comparing raw words would rank them above the seconds.
bool zud_time_t::operator<(const zud_time_t& o) const {
  const bool a = CheckValid(), b = o.CheckValid();
  if (!a || !b) return !a && b;
  if (Second() != o.Second()) return Second() < o.Second();
  if (MilliSecond() != o.MilliSecond()) return MilliSecond() < o.MilliSecond();
  return MicroSecond() < o.MicroSecond();
}

// The other orderings are derived from operator<, so two invalid times satisfy both <= and >=.
bool zud_time_t::operator>(const zud_time_t& o) const { return o < *this; }
bool zud_time_t::operator<=(const zud_time_t& o) const { return !(o < *this); }
bool zud_time_t::operator>=(const zud_time_t& o) const { return !(*this < o); }
bool zud_time_t::operator<(uint64_t o) const { return *this < zud_time_t(o); }
bool zud_time_t::operator>(uint64_t o) const { return *this > zud_time_t(o); }
bool zud_time_t::operator<=(uint64_t o) const { return *this <= zud_time_t(o); }
bool zud_time_t::operator>=(uint64_t o) const { return *this >= zud_time_t(o); }

zud_time_t zud_time_t::_GetCurrentTime() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  zud_time_t t;
  // Nanoseconds are cut, not rounded: 123456789 gives 123 milliseconds and 456 microseconds.
  t.Assign(static_cast<int64_t>(now.tv_sec) + kUnixOffset, now.tv_nsec / 1000000, now.tv_nsec / 1000 % 1000);
  return t;
}

zud_time_t zud_time_t::Time2ZudTime(int64_t seconds_since_1970) {
  zud_time_t t;
  if (seconds_since_1970 < 0) {
    t.m_time = kInvalid;
  } else {
    t.Assign(seconds_since_1970 + kUnixOffset, 0, 0);
  }
  return t;
}

zud_time_t zud_time_t::TM2ZudTime(const struct tm* fields, int16_t zone) {
  zud_time_t t;
  t.m_time = kInvalid;
  // Years outside the range are rejected before any product can overflow.
  if (fields == nullptr || fields->tm_year < 0 || fields->tm_year > 201) return t;
  // The date comes from tm_year and tm_yday; tm_mon and tm_mday are not read. tm_yday must
  // therefore be the day of the year from 0, unlike the sub-second value ToLocalTime stores there.
  // The other fields are summed unchecked, so hour 25 runs into the next day.
  int64_t seconds = (DaysSince1900(1900 + fields->tm_year, 1, 1) + fields->tm_yday) * 86400 +
                    int64_t{fields->tm_hour} * 3600 + int64_t{fields->tm_min} * 60 + fields->tm_sec;
  // Summer time is an hour ahead, so that hour is taken off before the zone is applied.
  if (fields->tm_isdst > 0) seconds -= 3600;
  t.Assign(seconds, 0, 0);
  return t.ApplyZone(zone);
}

// Needs a non-null text of exactly 20 digits, which the callers' null checks provide for:
// "20240229123045678901" is 2024-02-29 12:30:45.678901.
zud_time_t zud_time_t::_StringToZudTime(const char* text, int16_t zone) {
  zud_time_t t;
  t.m_time = kInvalid;
  if (strlen(text) != 20) return t;
  unsigned year, month, day, hour, minute, second, milli, micro;
  if (!ReadDigits(text, 4, &year) || !ReadDigits(text + 4, 2, &month) || !ReadDigits(text + 6, 2, &day) ||
      !ReadDigits(text + 8, 2, &hour) || !ReadDigits(text + 10, 2, &minute) ||
      !ReadDigits(text + 12, 2, &second) || !ReadDigits(text + 14, 3, &milli) ||
      !ReadDigits(text + 17, 3, &micro)) {
    return t;
  }
  t = Pack(year, month, day, hour, minute, second, milli, micro);
  return t.ApplyZone(zone);
}

// Writes the 20 digits that _StringToZudTime reads, so the same zone on both sides gives the time
// back. A caller's buffer needs 21 bytes, or the result is null.
char* zud_time_t::_TimeToString(const zud_time_t& t, char* buffer, int size, int16_t zone) {
  return _FormatTimeToString(t, "%Y%m%d%H%M%S%06u", buffer, size, zone);
}

// Returns the buffer used, or null on failure, when the buffer may hold part of the text. The
// thread's own buffer is valid until the next call on that thread that uses it.
char* zud_time_t::_FormatTimeToString(const zud_time_t& t, const char* format, char* buffer, int size,
                                      int16_t zone) {
  const bool own = buffer == nullptr || size <= 0;
  char* out = own ? g_format_buffer : buffer;
  const int cap = own ? kOwnBufferSize - 1 : size - 1;
  // Clears the whole buffer, so the text is terminated wherever it ends: at most cap characters
  // are written and the last byte stays zero.
  memset(out, 0, static_cast<size_t>(cap) + 1);
  const int64_t local = static_cast<int64_t>(t.Second()) + zone * 60;
  // Also a zone that moves the first instants before 1900 has no text.
  if (!t.CheckValid() || format == nullptr || local < 0) return nullptr;

  const TZudTimeNumStruct f = Breakdown(local);
  char sub[6];
  const unsigned ms = t.MilliSecond(), us = t.MicroSecond();
  sub[0] = static_cast<char>('0' + ms / 100);
  sub[1] = static_cast<char>('0' + ms / 10 % 10);
  sub[2] = static_cast<char>('0' + ms % 10);
  sub[3] = static_cast<char>('0' + us / 100);
  sub[4] = static_cast<char>('0' + us / 10 % 10);
  sub[5] = static_cast<char>('0' + us % 10);

  int n = 0;
  bool suffix = false;  // a %h asks for AM/PM at the very end; its room is kept free
  auto fits = [&](int k) { return n + k + (suffix ? 2 : 0) <= cap; };
  auto put2 = [&](unsigned v) {
    if (!fits(2)) return false;
    out[n++] = static_cast<char>('0' + v / 10 % 10);
    out[n++] = static_cast<char>('0' + v % 10);
    return true;
  };
  auto put_sub = [&](unsigned k) {
    if (!fits(static_cast<int>(k))) return false;
    // Takes the leading digits without rounding: .678901 at width 3 is 678.
    for (unsigned i = 0; i < k; ++i) out[n++] = sub[i];
    return true;
  };

  int state = 0;  // 0 outside a field, 1 after '%', 2 and 3 after the digits of %NNu
  unsigned width = 0;
  for (const char* p = format; *p != '\0'; ++p) {
    const char c = *p;
    bool ok = true;
    if (state == 0) {
      if (c == '%') {
        state = 1;
      } else if (IsFieldLetter(c) || !fits(1)) {
        return nullptr;
      } else {
        out[n++] = c;
      }
      continue;
    }
    if (state == 1) {
      state = 0;
      switch (c) {
        case 'Y':
          if (!fits(4)) return nullptr;
          ok = put2(f.year / 100) && put2(f.year % 100);
          break;
        case 'y': ok = put2(f.year % 100); break;
        case 'm': ok = put2(f.month); break;
        case 'd': ok = put2(f.day); break;
        case 'H': ok = put2(f.hour); break;
        case 'M': ok = put2(f.minute); break;
        case 'S': ok = put2(f.second); break;
        case 'h':
          // The first %h needs room for its two digits and the suffix. Once suffix is set, fits
          // reserves those two characters for what follows.
          if (!suffix && !fits(4)) return nullptr;
          suffix = true;
          ok = put2(f.hour < 12 ? f.hour : f.hour - 12);
          break;
        case 'u': ok = put_sub(6); break;
        default:
          if (!IsDigit(c)) return nullptr;
          width = static_cast<unsigned>(c - '0');
          state = 2;
          break;
      }
    } else if (state == 2) {
      if (!IsDigit(c)) return nullptr;
      width = width * 10 + static_cast<unsigned>(c - '0');
      state = 3;
    } else {
      if (c != 'u' || width < 1 || width > 6) return nullptr;
      ok = put_sub(width);
      state = 0;
    }
    if (!ok) return nullptr;
  }
  // A format that ends inside a field, such as "%0", is refused.
  if (state != 0) return nullptr;
  if (suffix) {
    // No room check is needed, as fits kept two characters free. The suffix ends the text wherever
    // %h stood: "%h:%M" at 15:04 gives "03:04PM".
    out[n++] = f.hour < 12 ? 'A' : 'P';
    out[n++] = 'M';
  }
  return out;
}
