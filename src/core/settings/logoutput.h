#ifndef LOGOUTPUT_H
#define LOGOUTPUT_H

#include <QDateTime>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <chrono>
#include <memory>
#include <mutex>

#include "settings/logburstlimit.h"
#include "settings/logflushtimer.h"
#include "settings/logline.h"

// One output of the client log (the day's file or standard output): the messages that pass the
// log level go through the burst limit (LogBurstLimit) to `output`. What the limit holds back
// goes out once its second has come, with the next line, at `flush` (which the flush timer
// calls on the real clock) or at `close`, so the lines written and their counts always add up to
// the lines given.
// Thread-safe: mLock serialises the burst limit, mClosed and every call of `output`, so lines
// from different threads never interleave. The flush timer's own lock is only ever taken after
// mLock, never before it.
class LogOutput {
 public:
  virtual ~LogOutput();

  // Writes the message as logged at `now`, unless its kind is over its burst; a message of
  // more than kLogMessageChars characters as its head and its length (logTextHead).
  void write(QtMsgType type, const QMessageLogContext& context, const QString& msg,
             const QDateTime& now);

  // Writes the held-back lines whose second has come by `now`. Returns the milliseconds until
  // the next one is due, or -1 when nothing is held back.
  qint64 flush(const QDateTime& now);

  // The end of the log at a normal exit: stops the flush timer, writes every held-back line
  // with its count, then ends the output (endOutput). Lines that come later are written as
  // they come, none held back.
  void close(const QDateTime& now);

  // The end of the log at an exit that the application object does not see (the C library's
  // exit, which Qt calls when its display goes), from whichever thread calls it while others
  // may still log: as close, but it waits for a line being written, and for the output itself,
  // until `deadline` at most, and tells the flush timer to stop without waiting for it. After
  // close, or a second time, it only ends the output again.
  void closeAtExit(const QDateTime& now, std::chrono::steady_clock::time_point deadline);

  // From now on a thread of the log's own flushes on the real clock while lines are held back.
  void startFlushTimer();

 protected:
  // Writes `lines`, oldest first; `now` is when the latest of them was logged. Called with
  // mLock held.
  virtual void output(const QVector<LogBurstLimit::Line>& lines, const QDateTime& now) = 0;

  // The end of the output at `close`, after the last held-back lines. Called with mLock held.
  virtual void endOutput(const QDateTime& now) { Q_UNUSED(now); }

  // Ends the flush timer's calls of `output`: the first thing a subclass's destructor does.
  void stopFlushTimer();

  // When writes to the output must have given up, at an exit that cannot wait for a reader
  // that stalled; the end of time until closeAtExit. Guarded by mLock.
  std::chrono::steady_clock::time_point writeDeadline() const { return mWriteDeadline; }

  // Guards everything of this object and its subclass but the flush timer. A standard mutex,
  // so that thread checkers see the ordering it gives.
  std::mutex mLock;

 private:
  LogBurstLimit mBurstLimit;
  bool mClosed = false;  // close() came: nothing is held back any more
  std::chrono::steady_clock::time_point mWriteDeadline =
      std::chrono::steady_clock::time_point::max();
  // Set once under mLock and kept until destruction; LogFlushTimer is thread-safe itself.
  std::unique_ptr<LogFlushTimer> mFlushTimer;
};

#endif  // LOGOUTPUT_H
