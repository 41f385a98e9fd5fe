/*
 * Runs one worker thread, started on demand, that sleeps until wake(), then repeats the flush call
 * at the intervals it returns until the answer is negative. Setting mStopping ends it for good.
 */
#include "settings/logflushtimer.h"

#include <chrono>
#include <system_error>

LogFlushTimer::LogFlushTimer(std::function<qint64()> flush) : mFlush(std::move(flush)) {}

LogFlushTimer::~LogFlushTimer() { stop(); }

void LogFlushTimer::wake() {
  std::lock_guard<std::mutex> locker(mLock);
  if (mStopping) return;
  mPending = true;
  if (mThread.joinable()) {
    mChanged.notify_one();
    return;
  }
  try {
    mThread = std::thread([this] { run(); });
  } catch (const std::system_error&) {
    // No thread to be had: what is held back goes out with a later line or at the exit, and
    // the next wake() tries again.
  }
}

void LogFlushTimer::stop() {
  std::thread thread;
  {
    std::lock_guard<std::mutex> locker(mLock);
    mStopping = true;
    // Moved out so that the join runs without mLock, which run() must retake before it can return;
    // a second stop() finds nothing to join.
    thread = std::move(mThread);
  }
  mChanged.notify_one();
  if (thread.joinable()) thread.join();
}

void LogFlushTimer::cancel() {
  {
    std::lock_guard<std::mutex> locker(mLock);
    mStopping = true;
  }
  mChanged.notify_one();
}

void LogFlushTimer::run() {
  std::unique_lock<std::mutex> lock(mLock);
  for (;;) {
    mChanged.wait(lock, [this] { return mPending || mStopping; });
    if (mStopping) return;
    // Cleared before flushing, so a wake() during mFlush() is kept and causes another round.
    mPending = false;
    for (;;) {
      lock.unlock();
      const qint64 waitMs = mFlush();
      lock.lock();
      if (mStopping) return;
      if (waitMs < 0) break;
      if (mChanged.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return mStopping; }))
        return;
    }
  }
}
