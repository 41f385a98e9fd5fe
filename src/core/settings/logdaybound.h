#ifndef LOGDAYBOUND_H
#define LOGDAYBOUND_H

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include "settings/logoutput.h"

// An output of the client log that takes at most a bound of bytes a day: once a line would
// reach into the reserve below it, one line says that the day's output is full, and later lines
// of the day are only counted, lines and bytes. The count is written when the day changes,
// before the new day's first line, at the normal exit (close) and before a fatal line, which
// still gets in, since the process ends with it; the reserve holds these lines. Where the bytes
// go, and what a day holds when it begins, is the subclass's: a day's file or standard output.
// Thread-safe as LogOutput: mLock guards the day's accounting with every write.
class LogDayBound : public LogOutput {
 public:
  static constexpr qint64 kDayBytes = qint64(64) << 20;
  // The reserve below the bound: enough for many notices and a fatal line of kLogMessageChars
  // characters of three bytes each. A quarter of a smaller bound.
  static constexpr qint64 kDayReserve = qint64(64) << 10;

 protected:
  // `subject` names the output in its notices ("The log" of 2024-05-20 is full …); every line
  // ends with `lineEnd`; a day takes at most dayBytes.
  LogDayBound(const QString& subject, const char* lineEnd, qint64 dayBytes);

  struct DayStart {
    qint64 size = 0;    // bytes the day's output holds already
    bool full = false;  // and it has said that it is full
  };
  // The day's output of currentDay() begins, at its first line. Called with mLock held.
  virtual DayStart beginDay(const QDate& day) = 0;
  // Writes `text` at the end of the current day's output; returns the bytes written. Called
  // with mLock held.
  virtual qint64 append(const QByteArray& text) = 0;

  void output(const QVector<LogBurstLimit::Line>& lines, const QDateTime& now) override;
  void endOutput(const QDateTime& now) override;

  // "yyyy-MM-dd" of the day being written, empty before the first line. Guarded by mLock.
  const QString& currentDay() const { return mCurrentDay; }
  qint64 reserve() const { return mReserve; }
  // The line that says the current day's output is full, without its time and level.
  QString fullText() const;

 private:
  // A line of the output's own about the day, at `now`.
  QByteArray noticeLine(const QDateTime& now, const QString& text) const;
  // Appends `line` to `text`, the bytes that go out next, if the day stays within its bound
  // with them; returns whether it did.
  bool appendWithin(QByteArray& text, const QByteArray& line) const;
  // Appends the line that counts what the day left out, if anything was and it fits.
  void appendCount(QByteArray& text, const QDateTime& now);
  void appendToDay(const QByteArray& text);

  const QString mSubject;
  const char* const mLineEnd;
  const qint64 mDayBytes;
  const qint64 mReserve;
  // Guarded by mLock.
  QDate mCurrentDate;  // compared at every line; its text only made when the day changes
  QString mCurrentDay;
  qint64 mDaySize = 0;       // bytes in the current day's output
  bool mDayFull = false;     // the current day has said that it is full: lines are only counted
  qint64 mLeftOutLines = 0;  // of the current day, since its last count
  qint64 mLeftOutBytes = 0;
};

#endif  // LOGDAYBOUND_H
