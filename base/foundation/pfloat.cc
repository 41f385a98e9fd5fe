/*
 * Implements the text, precision and conversion members of PFloat on top of the fixed_decimal word
 * functions, and gives the header's inline members their compiled bodies in the library. The
 * define must come before the include, since the header tests it to choose between the two forms.
 * Operators taking text build a PFloat first and then use the PFloat overloads, so bad text acts
 * as 0 there too.
 */
#define ZUD_BASE_PFLOAT_OUT_OF_LINE
#include "foundation/pfloat.h"

#include "foundation/fixed_decimal.h"

namespace {
using W = zud_base::fixed_decimal::Word<zud_base::fixed_decimal::PLayout>;
}  // namespace

PFloat::PFloat(const char* text) : m_value(0) { Str2PFloat(text, *this); }
PFloat::PFloat(int64_t base, uint16_t prec) : m_value(W::FromBase(base, prec)) {}

const PFloat& PFloat::operator=(const char* text) const {
  Str2PFloat(text, *this);
  return *this;
}

bool PFloat::CheckValid(const char* text) { return W::CheckText(text); }
// The target can be const because its word is mutable; the const text assignment relies on this.
void PFloat::Str2PFloat(const char* text, const PFloat& target) {
  target.m_value = CheckValid(text) ? W::FromText(text) : 0;
}

bool PFloat::IsZero() const { return W::Mag(m_value) == 0; }
bool PFloat::IsMinus() const { return W::Minus(m_value); }
int PFloat::GetPrec() { return static_cast<int>(W::Prec(m_value)); }
// Only the label changes: 12.34 (magnitude 1234, 2 places) becomes 1.234 with 3 places, whereas
// ChangePrec(1) rounds it to 12.3. The mask turns -1 into 255.
void PFloat::SetPrec(int16_t prec) {
  m_value = W::MakeRaw(W::Minus(m_value), W::Mag(m_value), static_cast<unsigned>(prec) & 0xFF);
}
// The places are dropped: -12.34 gives -1234.
int64_t PFloat::GetBase() {
  int64_t mag = static_cast<int64_t>(W::Mag(m_value));
  return W::Minus(m_value) ? -mag : mag;
}
void PFloat::SetBase(int64_t base) {
  m_value = W::MakeRaw(base < 0, W::AbsOf(base), W::Prec(m_value));
}
// No numeric conversion happens: for 1.5 the result is the packed word holding magnitude 15 and 1
// place, not 1.
uint64_t PFloat::ToInt64() { return m_value; }

double PFloat::GetValue() const { return W::Value(m_value); }
PFloat::operator double() const { return W::Value(m_value); }
double PFloat::GetABSValue() const { return static_cast<double>(W::AbsValue(m_value)); }
char* PFloat::GetStrValue(char* buffer) { return W::ToText(m_value, buffer); }
void PFloat::ChangePrec(int16_t prec) { m_value = W::ChangePrec(m_value, prec); }

PFloat PFloat::operator+(const char* o) const { return *this + PFloat(o); }
PFloat PFloat::operator-(const char* o) const { return *this - PFloat(o); }
PFloat PFloat::operator*(const char* o) const { return *this * PFloat(o); }
PFloat PFloat::operator/(const char* o) const { return *this / PFloat(o); }

const PFloat& PFloat::operator+=(const char* o) const { return *this = *this + o; }
const PFloat& PFloat::operator-=(const char* o) const { return *this = *this - o; }
const PFloat& PFloat::operator*=(const char* o) const { return *this = *this * o; }
const PFloat& PFloat::operator/=(const char* o) const { return *this = *this / o; }

bool PFloat::operator==(const char* o) const { return *this == PFloat(o); }
bool PFloat::operator!=(const char* o) const { return !(*this == o); }
bool PFloat::operator<(const char* o) const { return *this < PFloat(o); }
bool PFloat::operator>(const char* o) const { return *this > PFloat(o); }
