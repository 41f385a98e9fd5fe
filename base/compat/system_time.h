// SYSTEMTIME: the broken-down date and time structure of the Windows API, as the exported
// signatures that take one expect it (eight 16-bit fields). A plain value.
#ifndef ZUD_BASE_COMPAT_SYSTEM_TIME_H_
#define ZUD_BASE_COMPAT_SYSTEM_TIME_H_

#include <stdint.h>

struct SYSTEMTIME {
  uint16_t wYear;
  uint16_t wMonth;      // 1-12
  uint16_t wDayOfWeek;  // 0 Sunday
  uint16_t wDay;
  uint16_t wHour;
  uint16_t wMinute;
  uint16_t wSecond;
  uint16_t wMilliseconds;
};

#endif  // ZUD_BASE_COMPAT_SYSTEM_TIME_H_
