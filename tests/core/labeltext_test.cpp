// The native label text against the script that the screens' own number texts use
// (qml/zud/js/LabelText.js), and the native cell text of the quote grid against the grid's script
// formatter (formatStockText of qml/zud/js/Util.js), each run in the QML script engine: native
// and script must write every number alike.
#include "text/labeltext.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QJSEngine>
#include <cmath>
#include <limits>
#include <memory>
#include <random>

namespace {

// NaN compares unequal to everything, itself included, so the tests check the text or the trend
// made from it and not the value.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

struct NumberCase {
  double value;
  const char* text;
};

TEST(ScriptNumberText, WritesNumbersAsScriptsDo) {
  const NumberCase cases[] = {
      {0, "0"},
      {-0.0, "0"},  // the sign of zero is not written
      {7, "7"},
      {-12.5, "-12.5"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.30000000000000004"},  // the shortest digits that read back, not 17
      {123456789012, "123456789012"},
      {1e20, "100000000000000000000"},  // plain up to below 1e21
      {1e21, "1e+21"},
      {1.5e21, "1.5e+21"},
      {0.000001, "0.000001"},  // plain down to 1e-6
      {0.0000015, "0.0000015"},
      {1e-7, "1e-7"},
      {-1.25e-7, "-1.25e-7"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {kNaN, "NaN"},
      {kInf, "Infinity"},
      {-kInf, "-Infinity"},
  };
  for (const NumberCase& c : cases) EXPECT_EQ(scriptNumberText(c.value).toStdString(), c.text);
}

struct FixedCase {
  double value;
  // Digits after the point. They play no part for NaN, the infinities and positive values from
  // 1e21 up: 1e21 with 2 gives "1e+21", not a text with ".00".
  int decimals;
  const char* text;
};

TEST(ScriptFixedText, RoundsAndWritesAsToFixed) {
  const FixedCase cases[] = {
      {1.5, 2, "1.50"},
      {0.125, 2, "0.13"},  // an exact half rounds away from zero
      {-2.5, 0, "-3"},
      {1.005, 2, "1.00"},    // 1.005 is stored a little below
      {-0.001, 2, "-0.00"},  // a negative value keeps its sign when it rounds to zero
      {-0.0, 2, "0.00"},
      {123.456, 0, "123"},
      {1e20, 1, "100000000000000000000.0"},
      {1e21, 2, "1e+21"},                       // from 1e21 up the plain number text
      {-1e21, 1, "-1000000000000000000000.0"},  // the limit holds for positive values only
      {kNaN, 2, "NaN"},
      {kInf, 2, "Infinity"},
      {-kInf, 3, "-Infinity"},
  };
  for (const FixedCase& c : cases)
    EXPECT_EQ(scriptFixedText(c.value, c.decimals).toStdString(), c.text)
        << c.value << " " << c.decimals;
}

// The trend is 1 for a value above its base, -1 for one below and 0 for level, where a gap smaller
// than 0.000001 counts as level.
TEST(LabelTrend, AMillionthDecides) {
  EXPECT_EQ(labelTrend(10.5, 10), 1);
  EXPECT_EQ(labelTrend(9.5, 10), -1);
  // The gap here is 0.0000005, half the threshold, so it is level; the 0.000002 of the next check
  // is twice the threshold and counts as a rise.
  EXPECT_EQ(labelTrend(10.0000005, 10), 0);
  EXPECT_EQ(labelTrend(10.000002, 10), 1);
  EXPECT_EQ(labelTrend(0, 0), 0);
  // NaN is neither above nor below a number, so it must come out level and not as a rise or a
  // fall.
  EXPECT_EQ(labelTrend(kNaN, 0), 0);
}

struct LabelCase {
  const char* why;
  double value;
  // A negative precision stands for two decimals: 3.14159 with -1 gives "3.14".
  int precision;
  // Names the steps a value may be scaled by, not a text to append as it stands: 5000 with "万/亿"
  // reaches neither step and is written without a unit.
  const char* unit;
  // isAutoPrec frees only unscaled values from fixed decimals: 5000 becomes "5000", but 123456 in
  // 万 stays "12.35万". hasSign puts a plus before zero and rises, and looks at the value before
  // isAbs drops its minus, so -1.5 with both gives "1.50" and not "+1.50".
  bool isAutoPrec, hasSign, isAbs;
  // Given by the caller and not worked out from the value; it picks the arrow, and the arrow is
  // written only when hasSuffix is set and the trend is not 0.
  int trend;
  bool hasSuffix;
  // Replaces the whole text of a NaN, unit included. When it is empty the NaN itself is written
  // with its unit and no plus, as in "NaN%".
  const char* defaultText;
  const char* text;
};

// A step is chosen by the magnitude of the value and the value is then divided and rounded:
// 123456789 reaches 亿, 123456789 / 100000000 is 1.23456789, and two decimals give "1.23亿". Where a
// unit allows several steps the largest one reached wins, so 2500000000 with "B亿" is "2.50B".
TEST(LabelText, FollowsTheLadder) {
  const LabelCase cases[] = {
      {"亿 step", 123456789, 2, "万/亿", false, false, false, 0, false, "--", "1.23亿"},
      {"below every step", 5000, 2, "万/亿", false, false, false, 0, false, "--", "5000.00"},
      {"plain form", 5000, 2, "万/亿", true, false, false, 0, false, "--", "5000"},
      {"scaled values keep fixed decimals", 123456, 2, "万", true, false, false, 0, false, "--",
       "12.35万"},
      {"percent", 0.0523, 2, "%", false, false, false, 0, false, "--", "5.23%"},
      {"percent with isAutoPrec is fixed", 0.0523, 1, "%", true, false, false, 0, false, "--",
       "5.2%"},
      {"B first", 2500000000, 2, "B亿", false, false, false, 0, false, "--", "2.50B"},
      {"亿 before M", 250000000, 2, "M亿", false, false, false, 0, false, "--", "2.50亿"},
      {"M", 1500000, 2, "KM", false, false, false, 0, false, "--", "1.50M"},
      {"K", 1500, 2, "K", false, false, false, 0, false, "--", "1.50K"},
      {"% only alone", 0.5, 2, "%万", false, false, false, 0, false, "--", "0.50"},
      {"magnitude of a fall", -20000, 2, "万", false, false, false, 0, false, "--", "-2.00万"},
      {"isAbs", -20000, 2, "万", false, false, true, 0, false, "--", "2.00万"},
      {"sign on zero", 0, 2, "", false, true, false, 0, false, "--", "+0.00"},
      {"no sign on a fall", -1.5, 2, "", false, true, false, 0, false, "--", "-1.50"},
      {"sign before isAbs", -1.5, 2, "", false, true, true, 0, false, "--", "1.50"},
      {"negative precision", 3.14159, -1, "", false, false, false, 0, false, "--", "3.14"},
      {"NaN", kNaN, 2, "", false, false, false, 0, false, "--", "--"},
      {"NaN without a default", kNaN, 2, "%", false, true, false, 0, false, "", "NaN%"},
      {"rise", 2, 2, "", false, false, false, 1, true, "--", "2.00↑"},
      {"fall", -2, 2, "", false, false, false, -1, true, "--", "-2.00↓"},
      {"level", 2, 2, "", false, false, false, 0, true, "--", "2.00"},
      {"all parts", 0.0123, 2, "%", false, true, false, 1, true, "--", "+1.23%↑"},
      {"infinity", kInf, 2, "万", false, true, false, 0, false, "--", "+Infinity万"},
  };
  for (const LabelCase& c : cases) {
    // The literals hold multi-byte characters, so they go in through fromUtf8 and the result comes
    // back as UTF-8 for a comparison by content.
    EXPECT_EQ(labelText(c.value, c.precision, QString::fromUtf8(c.unit), c.isAutoPrec, c.hasSign,
                        c.isAbs, c.trend, c.hasSuffix, QString::fromUtf8(c.defaultText))
                  .toStdString(),
              c.text)
        << c.why;
  }
}

struct CellCase {
  const char* why;
  double value;
  int precision;
  const char* unit;
  // Decides what a NaN becomes: "--" when set, otherwise "NaN" followed by the unit if there is
  // one.
  bool useDefault;
  // In a cell this drops the decimals of a value that no step scales, so 5000.4 becomes "5000",
  // and those of a zero percent, while 1234567.8 in 万 keeps its two.
  bool isAutoPrec;
  // The sign goes before the number is written, so -0.001 gives "0.00" here and "-0.00" without
  // it.
  bool isAbs;
  const char* text;
};

TEST(StockCellText, FollowsTheGridsRules) {
  const CellCase cases[] = {
      {"price", 10.5, 2, "", true, false, false, "10.50"},
      {"lots in 万", 1234567.8, 2, "万/亿", true, true, false, "123.46万"},
      {"lots below 万 without decimals", 5000.4, 2, "万/亿", true, true, false, "5000"},
      {"亿 before 万", 3e9, 2, "万/亿", true, true, false, "30.00亿"},
      {"a percent of 0 has no decimals", 0, 3, "%", true, true, false, "0%"},
      {"percent", 0.0523, 2, "%", true, false, false, "5.23%"},
      {"% only alone", 0.5, 2, "%万", true, false, false, "0.50"},
      {"isAbs", -20000, 2, "万", true, false, true, "2.00万"},
      {"isAbs of a small fall", -0.001, 2, "", true, false, true, "0.00"},
      {"a small fall keeps its sign", -0.001, 2, "", true, false, false, "-0.00"},
      {"zero decimals", 2.5, 0, "", true, false, false, "3"},
      {"NaN", kNaN, 2, "万", true, false, false, "--"},
      {"NaN without a default", kNaN, 2, "%", false, false, false, "NaN%"},
      {"NaN without a default, no unit", kNaN, 2, "", false, true, false, "NaN"},
      {"infinity", -kInf, 2, "万", true, false, false, "-Infinity万"},
  };
  for (const CellCase& c : cases) {
    EXPECT_EQ(stockCellText(c.value, c.precision, QString::fromUtf8(c.unit), c.useDefault,
                            c.isAutoPrec, c.isAbs)
                  .toStdString(),
              c.text)
        << c.why;
  }
}

// A script of the screens in a script engine of its own.
class ScriptEngine : public ::testing::Test {
 protected:
  // Must run before function(). A failed ASSERT leaves only this method and not the SetUp that
  // called it, which is why each SetUp goes on to check that its formatter can be called.
  void load(const char* path) {
    // QJSEngine needs an application object and a process may have only one, so one is made here
    // only if none exists yet.
    if (!QCoreApplication::instance()) {
      // QCoreApplication keeps references to argc and argv for as long as it lives, so these must
      // outlast this call.
      static int argc = 1;
      static char name[] = "labeltext_test";
      static char* argv[] = {name, nullptr};
      mApp = std::make_unique<QCoreApplication>(argc, argv);
    }
    mEngine = std::make_unique<QJSEngine>();
    QFile file(QString::fromUtf8(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString source = QString::fromUtf8(file.readAll());
    // This directive belongs to QML and is no JavaScript; left in, it would make evaluate fail
    // with a syntax error.
    source.remove(QStringLiteral(".pragma library"));
    // Functions declared at the top of the script become properties of the engine's global object,
    // where function() finds them. A script error comes back as a value, not as a C++ exception.
    const QJSValue loaded = mEngine->evaluate(source);
    ASSERT_FALSE(loaded.isError()) << loaded.toString().toStdString();
  }

  // A name the script does not define gives an undefined value and no failure here.
  QJSValue function(const char* name) const {
    return mEngine->globalObject().property(QString::fromUtf8(name));
  }

  std::unique_ptr<QCoreApplication> mApp;  // declared first, so destroyed after the engine
  std::unique_ptr<QJSEngine> mEngine;
};

// Values where texts differ if anything is off: any magnitude, amounts with a few decimals (where
// rounding ties live), special values and the edges of the unit steps.
double someValue(std::mt19937_64& random, int kind) {
  // Never negative, so the remainders taken of it below are usable as indexes and exponents.
  std::uniform_int_distribution<int> pick(0, 1 << 30);
  const double special[] = {0,     -0.0, kNaN,     kInf, -kInf,  0.5,         0.125,
                            1.005, 2.5,  -2.5,     1e21, -1e21,  1e-7,        1e4,
                            1e8,   1e9,  9999.995, 1e-6, 5e-324, 99999999.995};
  // Callers pass their loop index, so the four kinds take turns and get an equal share of the
  // values.
  switch (kind % 4) {
    case 0:
      // Magnitudes reach 2^80, about 1.2e24, and go below 2^-30, about 9e-10, so both switches to
      // exponent form, at 1e21 and under 1e-6, are crossed.
      return std::ldexp(std::uniform_real_distribution<double>(-1, 1)(random),
                        std::uniform_int_distribution<int>(-30, 80)(random));
    case 1:
      return std::uniform_int_distribution<long long>(-10000000000LL, 10000000000LL)(random) /
             std::pow(10.0, pick(random) % 5);
    case 2:
      return special[pick(random) % (sizeof special / sizeof special[0])];
    default:
      // A power of ten from 1 to 1e9, exact or one or two billionths short of it: 9999.99999 is
      // still below the 万 step although two decimals round it to 10000.00.
      return (pick(random) % 2 ? 1 : -1) * std::pow(10.0, pick(random) % 10) *
             (1 - (pick(random) % 3) * 1e-9);
  }
}

class CellScript : public ScriptEngine {
 protected:
  void SetUp() override {
    load(ZUD_UTIL_JS);
    mFormat = function("formatStockText");
    ASSERT_TRUE(mFormat.isCallable());
  }

  // Destroyed before the engine it refers to, since members of a derived class go before those of
  // its base.
  QJSValue mFormat;
};

TEST_F(CellScript, NativeAndScriptWriteEveryCellAlike) {
  // The fixed seed repeats the same cases on each run of a build, so a failure can be reproduced.
  std::mt19937_64 random(20261216);
  std::uniform_int_distribution<int> pick(0, 1 << 30);
  // "B亿M万K" allows all the steps at once, which puts the order in which they are tried to the
  // test.
  const QString units[] = {QString(),           QStringLiteral("万/亿"),
                           QStringLiteral("%"), QStringLiteral("B亿M万K"),
                           QStringLiteral("K"), QStringLiteral("万")};
  for (int i = 0; i < 20000; ++i) {
    const double value = someValue(random, i);
    const int precision = pick(random) % 9;
    const QString unit = units[pick(random) % 6];
    const bool useDefault = pick(random) % 4, isAutoPrec = pick(random) % 2,
               isAbs = pick(random) % 3 == 0;
    // Arguments go by position, in the order stockCellText takes them.
    const std::string script = mFormat.call({value, precision, unit, useDefault, isAutoPrec, isAbs})
                                   .toString()
                                   .toStdString();
    // ASSERT ends the test at the first difference. The value is reported through scriptNumberText
    // because a plain stream would cut it to six digits.
    ASSERT_EQ(stockCellText(value, precision, unit, useDefault, isAutoPrec, isAbs).toStdString(),
              script)
        << "value " << scriptNumberText(value).toStdString() << " precision " << precision
        << " unit " << unit.toStdString() << " useDefault " << useDefault << " isAutoPrec "
        << isAutoPrec << " isAbs " << isAbs;
  }
}

// The script of the labels in a script engine of its own.
class LabelScript : public ScriptEngine {
 protected:
  void SetUp() override {
    load(ZUD_LABELTEXT_JS);
    mFormat = function("format");
    mTrend = function("trendOf");
    ASSERT_TRUE(mFormat.isCallable());
  }

  QJSValue mFormat;
  QJSValue mTrend;
};

TEST_F(LabelScript, NativeAndScriptWriteEveryNumberAlike) {
  std::mt19937_64 random(20261215);
  std::uniform_int_distribution<int> pick(0, 1 << 30);
  // The cell test draws its special values from someValue, so one added here does not reach it.
  const double special[] = {0,     -0.0, kNaN,     kInf, -kInf,  0.5,         0.125,
                            1.005, 2.5,  -2.5,     1e21, -1e21,  1e-7,        1e4,
                            1e8,   1e9,  9999.995, 1e-6, 5e-324, 99999999.995};
  const QString units[] = {QString(),           QStringLiteral("万/亿"),
                           QStringLiteral("%"), QStringLiteral("B亿M万K"),
                           QStringLiteral("K"), QStringLiteral("万")};
  for (int i = 0; i < 20000; ++i) {
    double value;
    switch (i % 4) {
      case 0:  // any magnitude
        value = std::ldexp(std::uniform_real_distribution<double>(-1, 1)(random),
                           std::uniform_int_distribution<int>(-30, 80)(random));
        break;
      case 1:  // prices and amounts with a few decimals, where rounding ties live
        value = std::uniform_int_distribution<long long>(-10000000000LL, 10000000000LL)(random) /
                std::pow(10.0, pick(random) % 5);
        break;
      case 2:
        value = special[pick(random) % (sizeof special / sizeof special[0])];
        break;
      default:  // a scaled step's edge
        value = (pick(random) % 2 ? 1 : -1) * std::pow(10.0, pick(random) % 10) *
                (1 - (pick(random) % 3) * 1e-9);
        break;
    }
    // From -1 to 5, so the negative precision is compared as well.
    const int precision = pick(random) % 7 - 1;
    const QString unit = units[pick(random) % 6];
    const bool isAutoPrec = pick(random) % 2, hasSign = pick(random) % 2,
               isAbs = pick(random) % 3 == 0, hasSuffix = pick(random) % 2;
    // Half the bases are 0; the rest lie on the value or a millionth either side, right at the
    // threshold of the trend. For a huge value such as 1e20 the millionth is lost in rounding and
    // the two are equal.
    const double base = pick(random) % 2 ? 0 : value + (pick(random) % 3 - 1) * 1e-6;
    const int trend = labelTrend(value, base);
    const QString defaultText = pick(random) % 4 ? QStringLiteral("--") : QString();

    // Checked before the texts, since both formatters are handed the native trend and a differing
    // script trend would otherwise go unseen.
    ASSERT_EQ(trend, mTrend.call({value, base}).toInt()) << value << " " << base;
    const std::string script = mFormat
                                   .call({value, precision, unit, isAutoPrec, hasSign, isAbs, trend,
                                          hasSuffix, defaultText})
                                   .toString()
                                   .toStdString();
    ASSERT_EQ(
        labelText(value, precision, unit, isAutoPrec, hasSign, isAbs, trend, hasSuffix, defaultText)
            .toStdString(),
        script)
        << "value " << scriptNumberText(value).toStdString() << " precision " << precision
        << " unit " << unit.toStdString();
  }
}

}  // namespace
