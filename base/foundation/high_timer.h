// High-resolution stopwatches over the monotonic clock: CHighTimer measures from an anchor,
// CHighTimerStack records lap times on a stack and can pause, CExeTimeGuard reports how long
// its scope took to a callback.
//
// The clock's frequency and whether it is available are read once when the library loads.
// Instances are not thread-safe: each is used by one thread at a time.
#ifndef ZUD_BASE_FOUNDATION_HIGH_TIMER_H_
#define ZUD_BASE_FOUNDATION_HIGH_TIMER_H_

#include <stdint.h>

#include <deque>

#include "zud_export.h"

namespace zud_base {

class ZUD_BASE_EXPORT CHighTimer {
 public:
  // Anchors at now.
  CHighTimer();
  virtual ~CHighTimer();
  CHighTimer(const CHighTimer&) = default;
  CHighTimer& operator=(const CHighTimer&) = default;

  // Returns non-zero iff the high-resolution clock is available.
  static int IsHighResolution();
  // Moves the anchor to now.
  void Anchor();
  // Time since the anchor in seconds times scale (1000 gives milliseconds); without the
  // high-resolution clock, milliseconds whatever the scale.
  double Elapsed(int scale);

 protected:
  // Now, in clock ticks.
  static int64_t _GetTickCount();
  // Ticks since the anchor.
  int64_t _GetElapsedTick();
  // Ticks as seconds times scale, or the raw count without the high-resolution clock.
  static double TicksToTime(int64_t ticks, int scale);

  static int64_t m_llFrequency;  // ticks per second
  static int m_bHighTick;        // non-zero when the frequency could be read

  int64_t m_llAnchor;

 private:
  // Stores the clock's ticks per second; returns non-zero on success. Runs at load.
  static int QueryFrequency(int64_t* frequency);
};

class ZUD_BASE_EXPORT CHighTimerStack : public CHighTimer {
 public:
  CHighTimerStack();
  CHighTimerStack(const CHighTimerStack&) = default;
  CHighTimerStack& operator=(const CHighTimerStack&) = default;

  // Records a lap boundary: the first marks the start (a lap of 0), each later one the ticks
  // since the previous boundary, paused time excluded.
  void Push();
  // Removes and returns the most recent lap in ticks; -1 when there is none.
  int64_t Pop();
  // Pop converted like Elapsed; -1 when there is no lap.
  double PopTime(int scale);
  // Starts a pause when laps exist and none is running.
  void Pause();
  // Ends a running pause.
  void Resume();

 private:
  std::deque<int64_t> m_laps;
  int64_t m_llPauseStart;   // tick when the running pause began; 0 when not paused
  int64_t m_llPausedTotal;  // ticks paused since the last boundary
  int64_t m_llReference;    // tick of the last boundary
};

// Receives the name of a timed scope and the milliseconds it took.
typedef void (*ExeTimeCallback)(const char* name, double milliseconds);

class ZUD_BASE_EXPORT CExeTimeGuard : public CHighTimer {
 public:
  // Borrows name for the guard's lifetime; callback may be null.
  CExeTimeGuard(const char* name, ExeTimeCallback callback);
  // Reports the elapsed milliseconds to the callback, when there is one.
  ~CExeTimeGuard() override;
  CExeTimeGuard(const CExeTimeGuard&) = default;
  CExeTimeGuard& operator=(const CExeTimeGuard&) = default;

 private:
  const char* m_szName;
  ExeTimeCallback m_pCallback;
};

// Replaces the clock of every timer with now() (ticks at the current frequency); null
// restores the real clock. For tests, which must not sleep.
void SetHighTimerClockForTesting(int64_t (*now)());

}  // namespace zud_base

#endif  // ZUD_BASE_FOUNDATION_HIGH_TIMER_H_
