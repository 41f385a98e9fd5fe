// PFloat: an exact signed decimal in one 64-bit word (bit 0 sign, bits 1-55 magnitude,
// bits 56-63 number of decimal places), for prices and amounts that must compare and
// serialise without binary rounding. Value = sign * magnitude / 10^places.
//
// A plain value: distinct objects may be used from any threads; one object needs external
// locking. The assigning operators are const and replace the mutable word, so a const PFloat
// is not immutable. Bad texts read as 0; nothing is reported.
#ifndef ZUD_BASE_FOUNDATION_PFLOAT_H_
#define ZUD_BASE_FOUNDATION_PFLOAT_H_

#include <cstdint>

#include "foundation/fixed_decimal.h"
#include "zud_export.h"

class ZUD_BASE_EXPORT PFloat {
 public:
  // The word 0.
  PFloat();
  // Copies other; a zero magnitude loses its sign.
  PFloat(const PFloat& other);
  // Takes a raw word; a zero magnitude loses its sign.
  PFloat(uint64_t word);
  // Reads a text such as "-12.340"; anything else reads as 0.
  PFloat(const char* text);
  // base / 10^prec; places above 255 are cut off the base (truncating).
  PFloat(int64_t base, uint16_t prec);

  // Copies the word unchanged.
  const PFloat& operator=(const PFloat& other) const;
  const PFloat& operator=(uint64_t word) const;
  const PFloat& operator=(const char* text) const;

  // Returns true iff the magnitude is 0.
  bool IsZero() const;
  // Returns true iff the sign bit is set.
  bool IsMinus() const;

  // Number of decimal places.
  int GetPrec();
  // Stores the low 8 bits as the places, keeping the magnitude (so the value changes).
  void SetPrec(int16_t prec);
  // The signed magnitude.
  int64_t GetBase();
  // Stores the sign and low 55 bits of |base|, keeping the places.
  void SetBase(int64_t base);
  // The raw word.
  uint64_t ToInt64();

  double GetValue() const;
  operator double() const;
  double GetABSValue() const;
  // Writes the decimal text into buffer (room for 20 digits, a sign, "0." and the places'
  // zeros) and returns buffer.
  char* GetStrValue(char* buffer);
  // Rounds half away from zero to prec places when 0 <= prec < the current places.
  void ChangePrec(int16_t prec);

  // Results take the larger precision of the operands; products and quotients are truncated
  // toward zero; dividing by zero gives the dividend. A uint64_t operand is a raw word.
  PFloat operator+(const PFloat& other) const;
  PFloat operator+(const char* other) const;
  PFloat operator+(uint64_t other) const;
  PFloat operator-(const PFloat& other) const;
  PFloat operator-(const char* other) const;
  PFloat operator-(uint64_t other) const;
  PFloat operator*(const PFloat& other) const;
  PFloat operator*(const char* other) const;
  PFloat operator*(uint64_t other) const;
  PFloat operator/(const PFloat& other) const;
  PFloat operator/(const char* other) const;
  PFloat operator/(uint64_t other) const;

  const PFloat& operator+=(const PFloat& other) const;
  const PFloat& operator+=(const char* other) const;
  const PFloat& operator+=(uint64_t other) const;
  const PFloat& operator-=(const PFloat& other) const;
  const PFloat& operator-=(const char* other) const;
  const PFloat& operator-=(uint64_t other) const;
  const PFloat& operator*=(const PFloat& other) const;
  const PFloat& operator*=(const char* other) const;
  const PFloat& operator*=(uint64_t other) const;
  const PFloat& operator/=(const PFloat& other) const;
  const PFloat& operator/=(const char* other) const;
  const PFloat& operator/=(uint64_t other) const;

  // Comparisons by value, whatever the places (1.10 == 1.1).
  bool operator==(const PFloat& other) const;
  bool operator==(const char* other) const;
  bool operator==(uint64_t other) const;
  bool operator!=(const PFloat& other) const;
  bool operator!=(const char* other) const;
  bool operator!=(uint64_t other) const;
  bool operator<(const PFloat& other) const;
  bool operator<(const char* other) const;
  bool operator<(uint64_t other) const;
  bool operator>(const PFloat& other) const;
  bool operator>(const char* other) const;
  bool operator>(uint64_t other) const;

 private:
  // Returns true iff text is an optional sign, then digits with at most one '.'.
  static bool CheckValid(const char* text);
  // Stores the value of text into target.
  static void Str2PFloat(const char* text, const PFloat& target);
  // A value holding word as it is; the word is already normalised.
  static PFloat Built(uint64_t word) {
    PFloat v;
    v.m_value = word;
    return v;
  }

  mutable uint64_t m_value;
};

// The constructors, assignments, arithmetic and comparisons below are inline for callers and
// also compiled out of line into the library (pfloat.cc), which keeps exporting them for
// programs linked against earlier builds.
#ifdef ZUD_BASE_PFLOAT_OUT_OF_LINE
#define ZUD_PFLOAT_INLINE
#else
#define ZUD_PFLOAT_INLINE extern inline __attribute__((gnu_inline))
#endif
// Clang notes that a constructor cannot be 'extern'; it keeps it inline-only all the same.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wgnu-inline-cpp-without-extern"
#endif

namespace zud_base {
namespace fixed_decimal {
using PFloatWord = Word<PLayout>;
}  // namespace fixed_decimal
}  // namespace zud_base

ZUD_PFLOAT_INLINE PFloat::PFloat() : m_value(0) {}
ZUD_PFLOAT_INLINE PFloat::PFloat(const PFloat& other)
    : m_value(zud_base::fixed_decimal::PFloatWord::Normalise(other.m_value)) {}
ZUD_PFLOAT_INLINE PFloat::PFloat(uint64_t word)
    : m_value(zud_base::fixed_decimal::PFloatWord::Normalise(word)) {}

ZUD_PFLOAT_INLINE const PFloat& PFloat::operator=(const PFloat& other) const {
  m_value = other.m_value;
  return *this;
}
ZUD_PFLOAT_INLINE const PFloat& PFloat::operator=(uint64_t word) const {
  m_value = zud_base::fixed_decimal::PFloatWord::Normalise(word);
  return *this;
}

ZUD_PFLOAT_INLINE PFloat PFloat::operator+(const PFloat& o) const {
  return Built(zud_base::fixed_decimal::PFloatWord::Add(m_value, o.m_value, false));
}
ZUD_PFLOAT_INLINE PFloat PFloat::operator+(uint64_t o) const { return *this + PFloat(o); }
ZUD_PFLOAT_INLINE PFloat PFloat::operator-(const PFloat& o) const {
  return Built(zud_base::fixed_decimal::PFloatWord::Add(m_value, o.m_value, true));
}
ZUD_PFLOAT_INLINE PFloat PFloat::operator-(uint64_t o) const { return *this - PFloat(o); }
ZUD_PFLOAT_INLINE PFloat PFloat::operator*(const PFloat& o) const {
  return Built(zud_base::fixed_decimal::PFloatWord::Mul(m_value, o.m_value));
}
ZUD_PFLOAT_INLINE PFloat PFloat::operator*(uint64_t o) const { return *this * PFloat(o); }
ZUD_PFLOAT_INLINE PFloat PFloat::operator/(const PFloat& o) const {
  return Built(zud_base::fixed_decimal::PFloatWord::Div(m_value, o.m_value));
}
ZUD_PFLOAT_INLINE PFloat PFloat::operator/(uint64_t o) const { return *this / PFloat(o); }

ZUD_PFLOAT_INLINE const PFloat& PFloat::operator+=(const PFloat& o) const {
  return *this = *this + o;
}
ZUD_PFLOAT_INLINE const PFloat& PFloat::operator+=(uint64_t o) const { return *this = *this + o; }
ZUD_PFLOAT_INLINE const PFloat& PFloat::operator-=(const PFloat& o) const {
  return *this = *this - o;
}
ZUD_PFLOAT_INLINE const PFloat& PFloat::operator-=(uint64_t o) const { return *this = *this - o; }
ZUD_PFLOAT_INLINE const PFloat& PFloat::operator*=(const PFloat& o) const {
  return *this = *this * o;
}
ZUD_PFLOAT_INLINE const PFloat& PFloat::operator*=(uint64_t o) const { return *this = *this * o; }
ZUD_PFLOAT_INLINE const PFloat& PFloat::operator/=(const PFloat& o) const {
  return *this = *this / o;
}
ZUD_PFLOAT_INLINE const PFloat& PFloat::operator/=(uint64_t o) const { return *this = *this / o; }

ZUD_PFLOAT_INLINE bool PFloat::operator==(const PFloat& o) const {
  return zud_base::fixed_decimal::PFloatWord::Compare(m_value, o.m_value) == 0;
}
ZUD_PFLOAT_INLINE bool PFloat::operator==(uint64_t o) const { return *this == PFloat(o); }
ZUD_PFLOAT_INLINE bool PFloat::operator!=(const PFloat& o) const { return !(*this == o); }
ZUD_PFLOAT_INLINE bool PFloat::operator!=(uint64_t o) const { return !(*this == o); }
ZUD_PFLOAT_INLINE bool PFloat::operator<(const PFloat& o) const {
  return zud_base::fixed_decimal::PFloatWord::Compare(m_value, o.m_value) < 0;
}
ZUD_PFLOAT_INLINE bool PFloat::operator<(uint64_t o) const { return *this < PFloat(o); }
ZUD_PFLOAT_INLINE bool PFloat::operator>(const PFloat& o) const {
  return zud_base::fixed_decimal::PFloatWord::Compare(m_value, o.m_value) > 0;
}
ZUD_PFLOAT_INLINE bool PFloat::operator>(uint64_t o) const { return *this > PFloat(o); }

#if defined(__clang__)
#pragma clang diagnostic pop
#endif
#undef ZUD_PFLOAT_INLINE

#endif  // ZUD_BASE_FOUNDATION_PFLOAT_H_
