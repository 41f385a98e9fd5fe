#include "grid/fadeclock.h"

FadeClock* FadeClock::instance() {
  static FadeClock* clock = new FadeClock;
  return clock;
}

FadeClock::FadeClock() {
  mTimer.setInterval(kInterval);
  // Steps a few ms late would let the steps of rows drift apart into frames of their own.
  mTimer.setTimerType(Qt::PreciseTimer);
  connect(&mTimer, &QTimer::timeout, this, &FadeClock::tick);
}

void FadeClock::hold(const QObject* holder) {
  mHolders.insert(holder);
  if (!mTimer.isActive()) mTimer.start();
}

void FadeClock::release(const QObject* holder) {
  mHolders.remove(holder);
  if (mHolders.isEmpty()) mTimer.stop();
}
