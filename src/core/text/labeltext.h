#ifndef LABELTEXT_H
#define LABELTEXT_H

#include <QString>

// The text of a number label, written as the QML scripts write numbers, so a label built on
// these functions shows what the script form of the label (js/LabelText.js) would. Plain
// functions; any thread.

// Returns what JavaScript's String(value) gives: the shortest digits that read back as value,
// in plain form from 1e-6 up to below 1e21 and in exponent form outside.
QString scriptNumberText(double value);

// Returns what JavaScript's value.toFixed(decimals) gives, decimals from 0 to 100.
QString scriptFixedText(double value, int decimals);

// Returns 1 when value exceeds baseValue by a millionth or more, -1 when it is that much
// below, else 0.
int labelTrend(double value, double baseValue);

// Returns the label text: sign, the number scaled by the first step of the unit ladder that
// unit names and the value reaches ("B", "亿", "M", "万", "K", or "%" alone), the unit and the
// rise/fall suffix of trend. A value that is no number gives defaultText unless that is empty.
QString labelText(double value, int precision, const QString& unit, bool isAutoPrec, bool hasSign,
                  bool isAbs, int trend, bool hasSuffix, const QString& defaultText);

// Returns the text of a number cell of the quote grid, as the grid's script formatter
// (formatStockText of js/Util.js) writes it: a value that is no number gives "--" when
// useDefault; else the value scaled by the first step of the unit ladder that unit names and the
// value reaches, or for "%" alone multiplied by 100; with isAutoPrec no decimals when no step
// applied or the scaled value is 0; isAbs drops the sign; then exactly precision decimals
// (0 to 100) and the unit.
QString stockCellText(double value, int precision, const QString& unit, bool useDefault,
                      bool isAutoPrec, bool isAbs);

#endif  // LABELTEXT_H
