/*
 * Implements the text, field-access and conversion members of VFloat on top of the fixed-decimal
 * Word helpers. A value is one packed word, m_value, holding sign, magnitude and precision;
 * members unpack it, change one part and pack it again. Text operands first become a VFloat and
 * then go through the VFloat operators. The macro must precede the include for the header to see
 * it.
 */
#define ZUD_BASE_VFLOAT_OUT_OF_LINE
#include "foundation/vfloat.h"

#include "foundation/fixed_decimal.h"

namespace {
using W = zud_base::fixed_decimal::Word<zud_base::fixed_decimal::VLayout>;
}  // namespace

VFloat::VFloat(const char* text) : m_value(0) { Str2VFloat(text, *this); }
VFloat::VFloat(int64_t base, uint16_t prec) : m_value(W::FromBase(base, prec)) {}

const VFloat& VFloat::operator=(const char* text) const {
  Str2VFloat(text, *this);
  return *this;
}

bool VFloat::CheckValid(const char* text) { return W::CheckText(text); }
// Text that fails CheckValid sets the whole word to 0 and reports nothing; callers who must tell
// it from a real zero call CheckValid first. The target is written although it is const.
void VFloat::Str2VFloat(const char* text, const VFloat& target) {
  target.m_value = CheckValid(text) ? W::FromText(text) : 0;
}

bool VFloat::IsZero() const { return W::Mag(m_value) == 0; }
bool VFloat::IsMinus() const { return W::Minus(m_value); }
int VFloat::GetPrec() { return static_cast<int>(W::Prec(m_value)); }
// Relabels the precision and leaves the magnitude alone. Only the low three bits count: 9 is
// stored as 1, and -1 as 7.
void VFloat::SetPrec(int16_t prec) {
  m_value = W::MakeRaw(W::Minus(m_value), W::Mag(m_value), static_cast<unsigned>(prec) & 0x7);
}
int64_t VFloat::GetBase() {
  int64_t mag = static_cast<int64_t>(W::Mag(m_value));
  return W::Minus(m_value) ? -mag : mag;
}
// Sign and magnitude come from base; the current precision stays.
void VFloat::SetBase(int64_t base) {
  m_value = W::MakeRaw(base < 0, W::AbsOf(base), W::Prec(m_value));
}
// Returns the raw packed word, not the number rounded to an integer.
uint64_t VFloat::ToInt64() { return m_value; }

double VFloat::GetValue() const { return W::Value(m_value); }
VFloat::operator double() const { return W::Value(m_value); }
double VFloat::GetABSValue() const { return static_cast<double>(W::AbsValue(m_value)); }
char* VFloat::GetStrValue(char* buffer) { return W::ToText(m_value, buffer); }
void VFloat::ChangePrec(int16_t prec) { m_value = W::ChangePrec(m_value, prec); }

// Rejected text takes part as a zero word here and in the comparisons below.
VFloat VFloat::operator+(const char* o) const { return *this + VFloat(o); }
VFloat VFloat::operator-(const char* o) const { return *this - VFloat(o); }
VFloat VFloat::operator*(const char* o) const { return *this * VFloat(o); }
VFloat VFloat::operator/(const char* o) const { return *this / VFloat(o); }

// The full result is computed before the assignment, which works on a const object as well.
const VFloat& VFloat::operator+=(const char* o) const { return *this = *this + o; }
const VFloat& VFloat::operator-=(const char* o) const { return *this = *this - o; }
const VFloat& VFloat::operator*=(const char* o) const { return *this = *this * o; }
const VFloat& VFloat::operator/=(const char* o) const { return *this = *this / o; }

bool VFloat::operator==(const char* o) const { return *this == VFloat(o); }
bool VFloat::operator!=(const char* o) const { return !(*this == o); }
bool VFloat::operator<(const char* o) const { return *this < VFloat(o); }
bool VFloat::operator>(const char* o) const { return *this > VFloat(o); }
