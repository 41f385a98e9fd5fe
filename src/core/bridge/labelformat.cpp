/*
 * Turns a number and its format settings into the text and colour of the parent item. Each setter
 * goes through change(), which stores the value, rewrites the parent through update() and then
 * emits the property's signal, so a handler finds the parent already updated. Until
 * componentComplete() has looked up the parent's properties, update() does nothing, so the initial
 * settings cost one write together.
 */
#include "bridge/labelformat.h"

#include <QVariant>
#include <cmath>
#include <limits>

#include "text/labeltext.h"

LabelFormat::LabelFormat(QObject* parent)
    : QObject(parent),
      mValue(std::numeric_limits<double>::quiet_NaN()),
      mDefaultText(QStringLiteral("--")) {}

template <typename T>
void LabelFormat::change(T& field, const T& value, void (LabelFormat::*changed)()) {
  if (field == value) return;  // NaN never equals itself, so NaN again is a change, as in QML
  field = value;
  update();
  emit(this->*changed)();
}

void LabelFormat::setValue(double value) { change(mValue, value, &LabelFormat::valueChanged); }
void LabelFormat::setPrecision(int precision) {
  change(mPrecision, precision, &LabelFormat::precisionChanged);
}
void LabelFormat::setUnit(const QString& unit) { change(mUnit, unit, &LabelFormat::unitChanged); }
void LabelFormat::setIsAutoPrec(bool isAutoPrec) {
  change(mIsAutoPrec, isAutoPrec, &LabelFormat::isAutoPrecChanged);
}
void LabelFormat::setHasSign(bool hasSign) {
  change(mHasSign, hasSign, &LabelFormat::hasSignChanged);
}
void LabelFormat::setIsAbs(bool isAbs) { change(mIsAbs, isAbs, &LabelFormat::isAbsChanged); }
void LabelFormat::setIsAutoFormat(bool isAutoFormat) {
  change(mIsAutoFormat, isAutoFormat, &LabelFormat::isAutoFormatChanged);
}
void LabelFormat::setBaseValue(double baseValue) {
  change(mBaseValue, baseValue, &LabelFormat::baseValueChanged);
}
void LabelFormat::setNormalColor(const QColor& color) {
  change(mNormalColor, color, &LabelFormat::normalColorChanged);
}
void LabelFormat::setUpColor(const QColor& color) {
  change(mUpColor, color, &LabelFormat::upColorChanged);
}
void LabelFormat::setDownColor(const QColor& color) {
  change(mDownColor, color, &LabelFormat::downColorChanged);
}
void LabelFormat::setHasSuffix(bool hasSuffix) {
  change(mHasSuffix, hasSuffix, &LabelFormat::hasSuffixChanged);
}
void LabelFormat::setDefaultText(const QString& defaultText) {
  change(mDefaultText, defaultText, &LabelFormat::defaultTextChanged);
}

void LabelFormat::componentComplete() {
  QObject* target = parent();
  if (!target) {
    qWarning("LabelFormat: no parent to write the text into");
    return;
  }
  const QMetaObject* type = target->metaObject();
  // A parent without a "text" property leaves mText invalid, and update() then keeps returning
  // early.
  mText = type->property(type->indexOfProperty("text"));
  mColor = type->property(type->indexOfProperty("color"));
  update();
}

void LabelFormat::update() {
  if (!mText.isValid()) return;  // before completion every setting is taken at once
  // NaN, or isAutoFormat being off, gives trend 0 and so the normal colour; above 0 picks the up
  // colour, below 0 the down colour. labelText() gets the same trend, so text and colour rest on
  // one decision.
  const int trend = mIsAutoFormat && !std::isnan(mValue) ? labelTrend(mValue, mBaseValue) : 0;
  const QColor& color = trend > 0 ? mUpColor : trend < 0 ? mDownColor : mNormalColor;
  // The text item leaves an equal text or colour as it is.
  QObject* target = parent();
  mColor.write(target, QVariant::fromValue(color));
  mText.write(target, labelText(mValue, mPrecision, mUnit, mIsAutoPrec, mHasSign, mIsAbs, trend,
                                mHasSuffix, mDefaultText));
}
