/*
 * Checks a decimal number packed into one 64-bit word: its bit layout, its text form, arithmetic,
 * comparison and rounding. Values are mostly built from text and compared as text, so the number
 * of decimal places is checked along with the value.
 */
#include "foundation/vfloat.h"

#include <string>

#include "gtest/gtest.h"

namespace {

std::string Text(VFloat v) {
  // The buffer is local; the returned string holds its own copy of the characters.
  char buf[64];
  return v.GetStrValue(buf);
}

TEST(VFloatLayout, WordHoldsSignMagnitudeAndPlaces) {
  // Bit 0 is the sign, the next 60 bits hold the digits without the point, and the top three bits
  // hold the places. The trailing zero counts, so -12.340 is 12340 with 3 places.
  EXPECT_EQ(VFloat("-12.340").ToInt64(), (uint64_t{3} << 61) | (12340u << 1) | 1u);
  EXPECT_EQ(VFloat("1152921504606846975").GetBase(), 1152921504606846975);  // 2^60 - 1
  EXPECT_EQ(VFloat("1152921504606846977").GetBase(), 1);                    // 2^60 + 1: high bit lost
}

TEST(VFloatLayout, PlacesBeyondSevenAreDropped) {
  VFloat v("1.123456789");
  EXPECT_EQ(v.GetPrec(), 7);
  EXPECT_EQ(Text(v), "1.1234567");
  EXPECT_EQ(Text(VFloat("-0.99999999")), "-0.9999999");  // no rounding
}

TEST(VFloatLayout, BaseConstructorCutsPlacesAboveSeven) {
  VFloat v(int64_t{123456789}, 9);
  // Two places too many, so the last two digits are cut: 123456789 becomes 1234567.
  EXPECT_EQ(v.GetBase(), 1234567);
  EXPECT_EQ(v.GetPrec(), 7);
  EXPECT_EQ(Text(v), "0.1234567");
}

TEST(VFloatLayout, SetPrecKeepsLowThreeBits) {
  VFloat v("125");
  v.SetPrec(10);  // 10 & 7 == 2
  EXPECT_EQ(Text(v), "1.25");
}

TEST(VFloatText, Output) {
  EXPECT_EQ(Text(VFloat(int64_t{5}, 7)), "0.0000005");
  EXPECT_EQ(Text(VFloat(int64_t{-123}, 1)), "-12.3");
  EXPECT_EQ(Text(VFloat("0")), "0");
}

TEST(VFloatArithmetic, ExamplesOfTheInterface) {
  EXPECT_EQ(Text(VFloat("0.5") + VFloat("0.25")), "0.75");
  EXPECT_EQ(Text(VFloat("0.5") - VFloat("0.25")), "0.25");
  EXPECT_EQ(Text(VFloat("0.7") * VFloat("9.0")), "6.3");
  // The quotient keeps the two places of the dividend, and the rest is cut.
  EXPECT_EQ(Text(VFloat("1.00") / VFloat("3")), "0.33");
  // Dividing by zero gives back the dividend.
  EXPECT_EQ(Text(VFloat("5.0") / VFloat("0")), "5.0");
  // The exact product is -3.375; it is cut to two places, not rounded.
  EXPECT_EQ(Text(VFloat("-1.5") * VFloat("2.25")), "-3.37");
  // Volumes beyond PFloat's 55 bits still fit.
  EXPECT_EQ(Text(VFloat("100000000000000000") + VFloat("0.5")), "100000000000000000.5");
}

TEST(VFloatCompare, ByValue) {
  EXPECT_TRUE(VFloat("-2") < VFloat("-1"));
  EXPECT_TRUE(VFloat("1.10") == VFloat("1.1"));
  EXPECT_TRUE(VFloat("-0") == VFloat("0"));
  EXPECT_TRUE(VFloat("0.0000001") > "0");
}

TEST(VFloatRounding, ChangePrec) {
  VFloat v("-1.25");
  v.ChangePrec(1);
  // Unlike the arithmetic, ChangePrec rounds, and a half goes away from zero.
  EXPECT_EQ(Text(v), "-1.3");
  VFloat w("2.4999999");
  w.ChangePrec(0);
  EXPECT_EQ(Text(w), "2");
}

}  // namespace
