/*
 * Turns batches of log lines into bytes for one output and keeps each day's bytes within a fixed
 * bound. Ordinary lines may fill the day up to a reserve; the full notice, the count of left-out
 * lines and fatal lines may also use that reserve. A change of date closes the old day with its
 * count before beginDay supplies the new day's starting size. Text is gathered first and handed to
 * append in one piece, so size checks add the pending text to mDaySize.
 */
#include "settings/logdaybound.h"

#include <QLocale>

namespace {

// "64 MiB": a day's bound as the notices name it.
QString boundText(qint64 bytes) {
  if (bytes % (1 << 20) == 0) return QStringLiteral("%1 MiB").arg(bytes >> 20);
  if (bytes % (1 << 10) == 0) return QStringLiteral("%1 KiB").arg(bytes >> 10);
  return QStringLiteral("%1 bytes").arg(bytes);
}

}  // namespace

// The reserve is at most a quarter of the bound: with 4000 bytes, ordinary lines can fill at least
// 3000.
LogDayBound::LogDayBound(const QString& subject, const char* lineEnd, qint64 dayBytes)
    : mSubject(subject),
      mLineEnd(lineEnd),
      mDayBytes(dayBytes),
      mReserve(qMin(kDayReserve, dayBytes / 4)) {}

void LogDayBound::output(const QVector<LogBurstLimit::Line>& lines, const QDateTime& now) {
  const QDate today = now.date();
  if (today != mCurrentDate) {
    // What the old day left out is counted in its own output.
    QByteArray count;
    // This must precede the new mCurrentDay and beginDay, since the count names the old day and is
    // measured against its size.
    appendCount(count, now);
    appendToDay(count);
    mCurrentDate = today;
    mCurrentDay = today.toString(QStringLiteral("yyyy-MM-dd"));
    const DayStart start = beginDay(today);
    mDaySize = start.size;
    mDayFull = start.full;
    mLeftOutLines = 0;
    mLeftOutBytes = 0;
  }
  QByteArray text;
  for (const LogBurstLimit::Line& line : lines) {
    const QMessageLogContext context(line.file.isEmpty() ? nullptr : line.file.constData(),
                                     line.line, nullptr, nullptr);
    const QByteArray bytes =
        logLocal8Bit(formatLogLine(line.time, logLevelOf(line.type).word, context, line.message)) +
        mLineEnd;
    if (!mDayFull && mDaySize + text.size() + bytes.size() <= mDayBytes - mReserve) {
      text += bytes;
      continue;
    }
    // Once set, the flag also keeps out later, shorter lines that would still fit, so the day's
    // ordinary lines end at one point.
    if (!mDayFull) {
      mDayFull = true;
      appendWithin(text, noticeLine(now, fullText()));
    }
    // Nothing runs after a fatal line: the count goes before it.
    if (line.type == QtFatalMsg) appendCount(text, now);
    if (line.type != QtFatalMsg || !appendWithin(text, bytes)) {
      ++mLeftOutLines;
      mLeftOutBytes += bytes.size();
    }
  }
  appendToDay(text);
}

void LogDayBound::endOutput(const QDateTime& now) {
  QByteArray count;
  appendCount(count, now);
  appendToDay(count);
}

QString LogDayBound::fullText() const {
  const QString text =
      QStringLiteral("%1 of %2 is full (%3): later lines of the day are left out and counted.");
  return text.arg(mSubject, mCurrentDay, boundText(mDayBytes));
}

QByteArray LogDayBound::noticeLine(const QDateTime& now, const QString& text) const {
  return logLocal8Bit(formatLogLine(now, "Warning:", QMessageLogContext(), text)) + mLineEnd;
}

bool LogDayBound::appendWithin(QByteArray& text, const QByteArray& line) const {
  if (mDaySize + text.size() + line.size() > mDayBytes) return false;
  text += line;
  return true;
}

void LogDayBound::appendCount(QByteArray& text, const QDateTime& now) {
  if (mLeftOutLines == 0) return;
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  const QString count =
      QStringLiteral("%1 of %2 left out %3 %4 (%5 bytes) past its %6.")
          .arg(mSubject, mCurrentDay, english.toString(mLeftOutLines),
               mLeftOutLines == 1 ? QStringLiteral("line") : QStringLiteral("lines"),
               english.toString(mLeftOutBytes), boundText(mDayBytes));
  // A count that does not fit keeps its totals, so a later call on the same day can still report
  // them.
  if (!appendWithin(text, noticeLine(now, count))) return;
  mLeftOutLines = 0;
  mLeftOutBytes = 0;
}

void LogDayBound::appendToDay(const QByteArray& text) {
  if (text.isEmpty()) return;
  // Only bytes reported as written use up the bound; a failed or partial append charges no more
  // than that.
  const qint64 written = append(text);
  if (written > 0) mDaySize += written;
}
