#include "settings/logflushtimer.h"

#include <chrono>

LogFlushTimer::LogFlushTimer(std::function<qint64()> flush) : mFlush(std::move(flush)) {}

LogFlushTimer::~LogFlushTimer() { stop(); }

void LogFlushTimer::wake() {
  std::lock_guard<std::mutex> locker(mLock);
  if (mStopping) return;
  mPending = true;
  if (!mThread.joinable())
    mThread = std::thread([this] { run(); });
  else
    mChanged.notify_one();
}

void LogFlushTimer::stop() {
  std::thread thread;
  {
    std::lock_guard<std::mutex> locker(mLock);
    mStopping = true;
    thread = std::move(mThread);
  }
  mChanged.notify_one();
  if (thread.joinable()) thread.join();
}

void LogFlushTimer::run() {
  std::unique_lock<std::mutex> lock(mLock);
  for (;;) {
    mChanged.wait(lock, [this] { return mPending || mStopping; });
    if (mStopping) return;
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
