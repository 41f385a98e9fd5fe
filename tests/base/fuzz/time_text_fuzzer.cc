#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <string>

#include "foundation/time_cus.h"
#include "foundation/zud_time.h"

// Time texts and formats from outside: the parser and the formatter must stay in bounds and
// agree on what they accept. Input: format, a NUL byte, then the text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  size_t split = input.find('\0');
  std::string format = split == std::string::npos ? input : input.substr(0, split);
  std::string text = split == std::string::npos ? input : input.substr(split + 1);
  text = text.c_str();  // up to an inner NUL, as a C caller would pass it

  zud_time_t parsed = zud_time_t::StringToTime(text.c_str(), format.c_str(), 480);
  zud_time_t plain = zud_time_t::StringToTime(text.c_str(), -300);
  if (parsed.To64() != ~uint64_t{0} && !parsed.CheckValid()) __builtin_trap();
  if (plain.To64() != ~uint64_t{0} && !plain.CheckValid()) __builtin_trap();

  char small[8];
  char* out = parsed.FormatTimeToString(format.c_str(), small, sizeof(small), 480);
  if (out != nullptr && strlen(out) >= sizeof(small)) __builtin_trap();
  out = zud_time_t::FormatTimeToString(plain, format.c_str(), nullptr, 0, -300);
  if (out != nullptr && strlen(out) > 39) __builtin_trap();

  // The default text always reads back to the same instant.
  char full[32];
  if (zud_time_t::TimeToString(parsed, full, sizeof(full), 0) != nullptr &&
      zud_time_t::StringToTime(full, 0).To64() != parsed.To64()) {
    __builtin_trap();
  }
  // Date texts of the calendar helpers: a parsed moment is a real date of 1970-2038.
  int32_t moment = zud_base::TimeConvert::GetTimeFromString(text.c_str());
  if (moment != -1 && zud_base::TimeConvert::GmToYMD(moment) == 0 && moment > 0) __builtin_trap();
  zud_base::TimeConvert::GetOtherTimeString(text.c_str(), 3);
  zud_base::TimeConvert::StringToHHMMSS(text.c_str());
  return 0;
}
