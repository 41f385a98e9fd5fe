/*
 * Turns numbers into label and cell text the way JavaScript would print them. labelText() and
 * stockCellText() both choose a unit from the same ladder, scale the value by it, and hand the
 * digits to scriptNumberText() or scriptFixedText(). They differ in how automatic precision, signs
 * and missing values are treated.
 */
#include "text/labeltext.h"

#include <QLocale>
#include <cmath>

namespace {

// limit is both the smallest magnitude that takes the unit and the divisor that scales to it.
struct UnitStep {
  double limit;
  QChar unit;
};

// The ladder in the order it is tried.
const UnitStep kUnitSteps[] = {
    {1e9, QLatin1Char('B')}, {1e8, QChar(0x4ebf)},  // 亿
    {1e6, QLatin1Char('M')}, {1e4, QChar(0x4e07)},  // 万
    {1e3, QLatin1Char('K')},
};

}  // namespace

QString scriptNumberText(double value) {
  if (std::isnan(value)) return QStringLiteral("NaN");
  if (std::isinf(value))
    return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
  if (value == 0) return QStringLiteral("0");  // -0 too
  if (value < 0) return QLatin1Char('-') + scriptNumberText(-value);

  // "d.ddde+XX": the shortest digits that read back as value, and the exponent.
  const QString shortest = QString::number(value, 'e', QLocale::FloatingPointShortest);
  const int e = shortest.indexOf(QLatin1Char('e'));
  QString digits = shortest.left(e);
  if (digits.size() > 1) digits.remove(1, 1);
  // For 1234.5 the shortest form is 1.2345e+03, so digits is 12345, point is 4 and the result is
  // 1234.5.
  const int point = shortest.midRef(e + 1).toInt() + 1;  // digits before the decimal point
  const int count = digits.size();

  // 1e20 has point 21 and stays plain, 1e21 has point 22 and becomes 1e+21. At the small end 1e-6
  // has point -5 and gives 0.000001, while 1e-7 has point -6 and gives 1e-7.
  if (point > 21 || point <= -6) {
    QString text = digits.left(1);
    if (count > 1) text += QLatin1Char('.') + digits.midRef(1);
    text += QLatin1Char('e');
    if (point > 0) text += QLatin1Char('+');
    return text + QString::number(point - 1);
  }
  if (point <= 0) return QStringLiteral("0.") + QString(-point, QLatin1Char('0')) + digits;
  if (point < count) return digits.insert(point, QLatin1Char('.'));
  return digits + QString(point - count, QLatin1Char('0'));
}

QString scriptFixedText(double value, int decimals) {
  if (std::isnan(value)) return QStringLiteral("NaN");
  if (std::isinf(value))
    return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
  if (value >= 1e21) return scriptNumberText(value);
  return QString::number(value, 'f', decimals);
}

// A NaN on either side fails both comparisons and gives 0.
int labelTrend(double value, double baseValue) {
  if (value - baseValue >= 0.000001) return 1;
  if (baseValue - value >= 0.000001) return -1;
  return 0;
}

QString labelText(double value, int precision, const QString& unit, bool isAutoPrec, bool hasSign,
                  bool isAbs, int trend, bool hasSuffix, const QString& defaultText) {
  if (std::isnan(value) && !defaultText.isEmpty()) return defaultText;

  QString text;
  text.reserve(16);
  // The test looks at the value before isAbs applies, so a negative value shown without its minus
  // gets no plus either. NaN gets none.
  if (hasSign && value >= 0) text += QLatin1Char('+');

  QChar shownUnit;
  double scaled = value;
  if (!unit.isEmpty()) {
    const double magnitude = std::fabs(value);
    // The largest fitting step wins: 250000000 with the unit 万亿 misses B, which the unit does not
    // name, and stops at 亿 as 2.5.
    for (const UnitStep& step : kUnitSteps) {
      if (magnitude >= step.limit && unit.contains(step.unit)) {
        scaled = value / step.limit;
        shownUnit = step.unit;
        break;
      }
    }
    if (shownUnit.isNull() && unit == QLatin1String("%")) {
      scaled = value * 100;
      shownUnit = QLatin1Char('%');
    }
  }
  if (isAbs) scaled = std::fabs(scaled);

  // Automatic precision applies only to unscaled numbers; once a unit is shown, the fixed decimals
  // are used.
  if (isAutoPrec && shownUnit.isNull())
    text += scriptNumberText(scaled);
  else
    text += scriptFixedText(scaled, precision >= 0 ? precision : 2);
  if (!shownUnit.isNull()) text += shownUnit;
  if (hasSuffix && trend != 0) text += trend > 0 ? QChar(0x2191) : QChar(0x2193);  // ↑ ↓
  return text;
}

QString stockCellText(double value, int precision, const QString& unit, bool useDefault,
                      bool isAutoPrec, bool isAbs) {
  if (std::isnan(value) && useDefault) return QStringLiteral("--");

  QChar shownUnit;
  bool scaled = false;
  if (!unit.isEmpty()) {
    const double magnitude = std::fabs(value);
    for (const UnitStep& step : kUnitSteps) {
      if (unit.contains(step.unit) && magnitude >= step.limit) {
        value = value / step.limit;
        shownUnit = step.unit;
        scaled = true;
        break;
      }
    }
    if (!scaled && unit == QLatin1String("%")) {
      value = value * 100;
      shownUnit = QLatin1Char('%');
      scaled = value != 0;  // NaN counts as scaled, as in the script
    }
  }
  // With isAutoPrec and precision 2, 12.3 without a unit becomes 12, and 0 with % becomes 0%, but
  // 0.0123 with % keeps its decimals as 1.23%.
  if (isAutoPrec && (!scaled || value == 0)) precision = 0;
  if (isAbs) value = std::fabs(value);
  QString text = scriptFixedText(value, precision);
  if (!shownUnit.isNull()) text += shownUnit;
  return text;
}
