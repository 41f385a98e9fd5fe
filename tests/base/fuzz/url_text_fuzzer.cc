// Query texts and GBK or UTF-8 bytes come from outside: parsing, decoding, converting and
// cutting them must never crash or read out of bounds.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/command_line_option.h"
#include "foundation/gpath.h"
#include "foundation/numeral.h"
#include "foundation/text.h"
#include "foundation/url_parameter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  // Copying through c_str() stops at the first NUL, so the pointer-taking calls below get text
  // without inner NULs, while input keeps every byte.
  std::string zero_terminated = input.c_str();

  zud_base::CUrlParameter params(input, true);
  params.GetUrlParameter();
  zud_base::CUrlUtil::Decode(input);

  zud_base::text::Gb2312toUtf8(input);
  zud_base::text::Utf8toGb2312(input);
  // The limit runs from 0 to 63 and follows the input size: 70 bytes give 6, which can fall inside
  // a multi-byte character.
  zud_base::text::MakeString(zero_terminated.c_str(), static_cast<int>(size % 64), true);
  zud_base::text::FindStrLenLimit(zero_terminated.c_str(), static_cast<int>(size % 64));
  zud_base::text::DBCSStrLen(zero_terminated.c_str());
  // Adding 1 to the modulus lets the pattern start at the terminator and avoids division by zero
  // on empty text; size 10 with 3 characters before the NUL gives 5 % 4 = 1.
  const char* pattern = zero_terminated.c_str() + (size / 2) % (zero_terminated.size() + 1);
  zud_base::text::StrDistance(zero_terminated.c_str(), pattern, 0, true);

  zud_base::GPath path(zero_terminated);
  path.Parent_Path();
  path.FileName();
  path.Extension();
  path.Root_Path();
  path.compare(zud_base::GPath(zero_terminated + "/x"));

  double d;
  zud_base::numeral::ToDouble(zero_terminated.c_str(), d);
  char* argv[] = {&zero_terminated[0]};
  zud_base::CZudCommandLineOption options;
  options.ParseCommandLine(1, argv);
  return 0;
}
