#ifndef LABELFORMAT_H
#define LABELFORMAT_H

#include <QColor>
#include <QMetaProperty>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>

// The number side of the Label control: holds the label's value and format settings and, on
// every change once the QML component is complete, writes the label text (labelText()) and
// the rise/fall colour into the "text" and "color" properties of its parent object, the text
// item it belongs to. No script runs on a value change. GUI thread only.
class LabelFormat : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
  Q_PROPERTY(int precision READ precision WRITE setPrecision NOTIFY precisionChanged)
  Q_PROPERTY(QString unit READ unit WRITE setUnit NOTIFY unitChanged)
  Q_PROPERTY(bool isAutoPrec READ isAutoPrec WRITE setIsAutoPrec NOTIFY isAutoPrecChanged)
  Q_PROPERTY(bool hasSign READ hasSign WRITE setHasSign NOTIFY hasSignChanged)
  Q_PROPERTY(bool isAbs READ isAbs WRITE setIsAbs NOTIFY isAbsChanged)
  Q_PROPERTY(bool isAutoFormat READ isAutoFormat WRITE setIsAutoFormat NOTIFY isAutoFormatChanged)
  Q_PROPERTY(double baseValue READ baseValue WRITE setBaseValue NOTIFY baseValueChanged)
  Q_PROPERTY(QColor normalColor READ normalColor WRITE setNormalColor NOTIFY normalColorChanged)
  Q_PROPERTY(QColor upColor READ upColor WRITE setUpColor NOTIFY upColorChanged)
  Q_PROPERTY(QColor downColor READ downColor WRITE setDownColor NOTIFY downColorChanged)
  Q_PROPERTY(bool hasSuffix READ hasSuffix WRITE setHasSuffix NOTIFY hasSuffixChanged)
  Q_PROPERTY(QString defaultText READ defaultText WRITE setDefaultText NOTIFY defaultTextChanged)

 public:
  explicit LabelFormat(QObject* parent = nullptr);

  double value() const { return mValue; }
  int precision() const { return mPrecision; }
  QString unit() const { return mUnit; }
  bool isAutoPrec() const { return mIsAutoPrec; }
  bool hasSign() const { return mHasSign; }
  bool isAbs() const { return mIsAbs; }
  bool isAutoFormat() const { return mIsAutoFormat; }
  double baseValue() const { return mBaseValue; }
  QColor normalColor() const { return mNormalColor; }
  QColor upColor() const { return mUpColor; }
  QColor downColor() const { return mDownColor; }
  bool hasSuffix() const { return mHasSuffix; }
  QString defaultText() const { return mDefaultText; }

  void setValue(double value);
  void setPrecision(int precision);
  void setUnit(const QString& unit);
  void setIsAutoPrec(bool isAutoPrec);
  void setHasSign(bool hasSign);
  void setIsAbs(bool isAbs);
  void setIsAutoFormat(bool isAutoFormat);
  void setBaseValue(double baseValue);
  void setNormalColor(const QColor& color);
  void setUpColor(const QColor& color);
  void setDownColor(const QColor& color);
  void setHasSuffix(bool hasSuffix);
  void setDefaultText(const QString& defaultText);

  void classBegin() override {}
  // Finds the parent's properties and writes the first text and colour.
  void componentComplete() override;

 signals:
  void valueChanged();
  void precisionChanged();
  void unitChanged();
  void isAutoPrecChanged();
  void hasSignChanged();
  void isAbsChanged();
  void isAutoFormatChanged();
  void baseValueChanged();
  void normalColorChanged();
  void upColorChanged();
  void downColorChanged();
  void hasSuffixChanged();
  void defaultTextChanged();

 private:
  // Stores value in field and, when it differs, updates the parent and emits changed.
  template <typename T>
  void change(T& field, const T& value, void (LabelFormat::*changed)());
  // Writes the text and colour of the current settings into the parent.
  void update();

  double mValue;
  int mPrecision = 2;
  QString mUnit;
  bool mIsAutoPrec = false;
  bool mHasSign = false;
  bool mIsAbs = false;
  bool mIsAutoFormat = false;
  double mBaseValue = 0;
  QColor mNormalColor;
  QColor mUpColor;
  QColor mDownColor;
  bool mHasSuffix = false;
  QString mDefaultText;
  QMetaProperty mText;   // of the parent, once complete
  QMetaProperty mColor;  // of the parent, once complete
};

#endif  // LABELFORMAT_H
