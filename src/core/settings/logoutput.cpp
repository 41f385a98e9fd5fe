#include "settings/logoutput.h"

#include <thread>

LogOutput::~LogOutput() { stopFlushTimer(); }

void LogOutput::write(QtMsgType type, const QMessageLogContext& context, const QString& msg,
                      const QDateTime& now) {
  if (!logLevelOf(type).passes) return;
  // Cut before anything else looks at it, the burst limit's kind included: whatever the call
  // site, a peer's text costs a line of a few kilobytes and work to match.
  const QString message = logTextHead(msg);
  std::lock_guard<std::mutex> locker(mLock);
  QVector<LogBurstLimit::Line> lines;
  if (mClosed) {
    lines.append({type, now, message, QByteArray(context.file), context.line});
  } else {
    const bool heldBack = mBurstLimit.holdsBack();
    lines = mBurstLimit.take(type, context, message, now);
    // The timer runs until nothing is held back; it needs waking only when that changes.
    if (!heldBack && mBurstLimit.holdsBack() && mFlushTimer) mFlushTimer->wake();
  }
  if (!lines.isEmpty()) output(lines, now);
}

qint64 LogOutput::flush(const QDateTime& now) {
  std::lock_guard<std::mutex> locker(mLock);
  const QVector<LogBurstLimit::Line> lines = mBurstLimit.due(now);
  if (!lines.isEmpty()) output(lines, now);
  return mBurstLimit.msUntilDue(now);
}

void LogOutput::close(const QDateTime& now) {
  // Outside mLock: the timer's thread may be waiting for it in flush.
  stopFlushTimer();
  std::lock_guard<std::mutex> locker(mLock);
  mClosed = true;
  const QVector<LogBurstLimit::Line> lines = mBurstLimit.drain();
  if (!lines.isEmpty()) output(lines, now);
  endOutput(now);
}

void LogOutput::closeAtExit(const QDateTime& now, std::chrono::steady_clock::time_point deadline) {
  // A thread blocked on the output holds the lock: nothing would go out after its line anyway.
  // Polled, since a timed lock on the steady clock is one that thread checkers do not all see.
  std::unique_lock<std::mutex> locker(mLock, std::try_to_lock);
  while (!locker.owns_lock()) {
    if (std::chrono::steady_clock::now() >= deadline) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    locker.try_lock();
  }
  // The timer's thread may wait for the lock in flush: it finds nothing due, then ends.
  if (mFlushTimer) mFlushTimer->cancel();
  mWriteDeadline = deadline;
  if (!mClosed) {
    mClosed = true;
    const QVector<LogBurstLimit::Line> lines = mBurstLimit.drain();
    if (!lines.isEmpty()) output(lines, now);
  }
  endOutput(now);
}

void LogOutput::startFlushTimer() {
  std::lock_guard<std::mutex> locker(mLock);
  if (mFlushTimer || mClosed) return;
  mFlushTimer.reset(new LogFlushTimer([this] { return flush(QDateTime::currentDateTime()); }));
}

void LogOutput::stopFlushTimer() {
  LogFlushTimer* timer = nullptr;
  {
    std::lock_guard<std::mutex> locker(mLock);
    timer = mFlushTimer.get();
  }
  if (timer) timer->stop();
}
