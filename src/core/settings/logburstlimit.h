#ifndef LOGBURSTLIMIT_H
#define LOGBURSTLIMIT_H

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QLoggingCategory>
#include <QString>
#include <QVector>
#include <QtGlobal>

// The program's own line for each request it sends. A burst of requests is the program's own
// doing (more than ten go out in a second at every login), so these lines are never held back.
Q_DECLARE_LOGGING_CATEGORY(lcRequest)

// Bounds how many lines of one kind reach the client log, so that a peer that provokes a
// warning per frame leaves a few lines a second rather than one a frame. It does not bound the
// log: lines of ever new kinds, or long ones, pass it, and only the day's bound of each output
// (LogDayBound) keeps them off the disk. The first kBurst lines of a burst are written, then
// one line per second that carries the count of the lines left out since the last one
// ("… and 1,993 more like it"). A kind that logs less often than once a second is never held
// back. The last line held back goes out with its count once its kind's second has come, with
// the next line of any kind or at the next `due`; `drain` gives out the rest at the end, so
// that the lines written and their counts always add up to the lines given. The clock is the
// time each message is logged at, which the caller passes in.
// Not thread-safe: the log's own lock guards it.
class LogBurstLimit {
 public:
  static constexpr int kBurst = 10;
  static constexpr qint64 kPeriodMs = 1000;
  // Kinds remembered at most; beyond them new kinds share one.
  static constexpr int kMaxKinds = 256;

  struct Line {
    QtMsgType type = QtDebugMsg;
    QDateTime time;
    QString message;  // with the count of the lines left out, when there were any
    QByteArray file;  // the message's source, when the build records it
    int line = 0;
  };

  // The lines to write, oldest first, for `message` logged at `now`: the message itself
  // unless its kind is over its burst, after the last left-out line of any other kind whose
  // next second has come. Fatal messages and those of lcRequest are always written; a fatal
  // message after every line held back, with their counts, since the process ends with it.
  QVector<Line> take(QtMsgType type, const QMessageLogContext& context, const QString& message,
                     const QDateTime& now);

  // The last left-out lines, oldest first, of every kind whose next second has come by `now`.
  QVector<Line> due(const QDateTime& now);

  // Returns true iff lines are left out that have not gone out yet.
  bool holdsBack() const { return mWaiting > 0; }

  // Milliseconds from `now` until the next left-out line is due (at least 1), or -1 when
  // nothing is left out.
  qint64 msUntilDue(const QDateTime& now) const;

  // The last left-out line of every kind with its count, oldest first, whatever the
  // allowances: nothing is left out afterwards.
  QVector<Line> drain();

  // What makes two messages one kind: their level, their category and the whole text without
  // its numbers and quoted texts.
  static QString kindOf(QtMsgType type, const char* category, const QString& message);

 private:
  struct Kind {
    int allowance = kBurst;  // lines that may be written now
    qint64 refilledMs = 0;   // when the allowance last grew
    qint64 leftOut = 0;      // lines left out since the last one written
    Line last;               // the last line left out
  };

  // Grows the allowance by one line per second passed, up to kBurst.
  static void refill(Kind& kind, qint64 nowMs);
  Kind& kindFor(const QString& key, qint64 nowMs);
  // Appends the last left-out line of every kind but `except` whose second has come.
  void release(qint64 nowMs, const Kind* except, QVector<Line>& lines);
  // Appends kind's last left-out line with the count of the others, and forgets them.
  void giveOut(Kind& kind, QVector<Line>& lines);
  static QString withCount(const QString& message, qint64 more);

  QHash<QString, Kind> mKinds;
  Kind mOverflow;    // the kind of every message once mKinds is full
  int mWaiting = 0;  // kinds with lines left out
};

#endif  // LOGBURSTLIMIT_H
