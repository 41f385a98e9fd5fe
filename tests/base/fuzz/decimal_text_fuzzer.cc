#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <string>

#include "foundation/pfloat.h"
#include "foundation/vfloat.h"

// Decimal texts from outside: reading stays in bounds, what is written reads back to the same
// word, and the operations stay in bounds on whatever words result.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.c_str();
  char buf[320];

  PFloat p(text.c_str());
  PFloat p_again(p.GetStrValue(buf));
  if (p_again.ToInt64() != p.ToInt64()) __builtin_trap();
  VFloat v(text.c_str());
  VFloat v_again(v.GetStrValue(buf));
  if (v_again.ToInt64() != v.ToInt64()) __builtin_trap();

  // Raw words from the input bytes, every precision and sign included.
  uint64_t w1 = 0, w2 = 0;
  memcpy(&w1, data, size < 8 ? size : 8);
  if (size > 8) memcpy(&w2, data + 8, size - 8 < 8 ? size - 8 : 8);
  PFloat a(w1), b(w2);
  PFloat r = a + b;
  r = a - b;
  r = a * b;
  r = a / b;
  (void)(a < b);
  (void)(a == b);
  r.GetStrValue(buf);
  a.ChangePrec(static_cast<int16_t>(w2 & 0x1FF));
  VFloat c(w1), d(w2);
  VFloat s = c + d;
  s = c * d;
  s = c / d;
  (void)(c < d);
  s.GetStrValue(buf);
  return 0;
}
