#ifndef LOGFLUSHTIMER_H
#define LOGFLUSHTIMER_H

#include <QtGlobal>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// A thread of the log's own that writes what the burst limit held back when no later line
// comes to do it: after wake() it calls the flush function, waits as long as that asks and
// calls it again, until it answers that nothing is held back; then it sleeps until the next
// wake(). A plain thread rather than a Qt timer, so that the log handler, which any thread may
// enter, never starts timers or posts events.
// Thread-safe: mLock guards mPending, mStopping and mThread; the flush function is called
// without it, so a caller may wake the timer while holding the lock that flush takes.
class LogFlushTimer {
 public:
  // `flush` writes what is due and returns the milliseconds until the next held-back line is
  // due, or -1 when nothing is held back.
  explicit LogFlushTimer(std::function<qint64()> flush);
  ~LogFlushTimer();

  // Lines are held back: calls flush soon. Starts the thread the first time; does nothing once
  // stopped.
  void wake();

  // Ends the thread and waits for it; flush is not called afterwards. Never from flush itself.
  void stop();

  // Tells the thread to end without waiting for it, for an exit that must not wait: a call of
  // flush under way ends first, and none comes after it.
  void cancel();

 private:
  void run();

  const std::function<qint64()> mFlush;
  std::mutex mLock;
  std::condition_variable mChanged;
  bool mPending = false;   // wake() came since the thread last looked
  bool mStopping = false;  // stop() came
  std::thread mThread;     // started by the first wake()
};

#endif  // LOGFLUSHTIMER_H
