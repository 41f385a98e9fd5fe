/*
 * Measures time as differences between clock readings. _GetTickCount is the single source: the
 * test hook when one is set, else CLOCK_MONOTONIC in nanoseconds, else the wall clock in
 * milliseconds. Anchor stores a reading, Elapsed subtracts it from a fresh one and TicksToTime
 * scales the difference. The lap stack keeps a reference tick of its own, because Pause and Resume
 * also move the anchor.
 */
#include "foundation/high_timer.h"

#include <time.h>

namespace zud_base {

namespace {

constexpr int64_t kNanosecondsPerSecond = 1000000000;

// Constant-initialised, so it exists before any load-time object asks for it.
int64_t (*g_clock_for_testing)() = nullptr;

}  // namespace

void SetHighTimerClockForTesting(int64_t (*now)()) { g_clock_for_testing = now; }

int CHighTimer::QueryFrequency(int64_t* frequency) {
  struct timespec resolution;
  if (clock_getres(CLOCK_MONOTONIC, &resolution) != 0) {
    *frequency = 0;
    return 0;
  }
  *frequency = kNanosecondsPerSecond;
  return 1;
}

int64_t CHighTimer::_GetTickCount() {
  if (g_clock_for_testing != nullptr) return g_clock_for_testing();
  struct timespec now;
  if (m_bHighTick) {
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
  }
  // The fallback is a 32-bit millisecond tick that wraps, as callers of this clock expect.
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<uint32_t>(static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000);
}

double CHighTimer::TicksToTime(int64_t ticks, int scale) {
  // Fallback ticks are already milliseconds, so they pass through unscaled. At 1000000000 ticks
  // per second, 2500000 ticks with scale 1000 give 2.5.
  if (!m_bHighTick || m_llFrequency == 0) return static_cast<double>(ticks);
  return static_cast<double>(ticks) / static_cast<double>(m_llFrequency) * scale;
}

CHighTimer::CHighTimer() : m_llAnchor(_GetTickCount()) {}
CHighTimer::~CHighTimer() = default;

int CHighTimer::IsHighResolution() { return m_bHighTick; }
void CHighTimer::Anchor() { m_llAnchor = _GetTickCount(); }
int64_t CHighTimer::_GetElapsedTick() { return _GetTickCount() - m_llAnchor; }
double CHighTimer::Elapsed(int scale) { return TicksToTime(_GetElapsedTick(), scale); }

CHighTimerStack::CHighTimerStack() : m_llPauseStart(0), m_llPausedTotal(0), m_llReference(0) {}

void CHighTimerStack::Push() {
  const int64_t now = _GetTickCount();
  if (m_llPauseStart != 0) {
    // Pushed while paused: the lap ends where the pause began.
    if (!m_laps.empty()) {
      m_laps.push_back(m_llPauseStart - m_llReference - m_llPausedTotal);
      m_llPausedTotal = 0;
      // Clearing this ends the pause, so a later Resume does nothing, and the time from the
      // pause's start to this Push belongs to no lap.
      m_llPauseStart = 0;
      m_llAnchor = now;
      m_llReference = now;
    }
    return;
  }
  m_llAnchor = now;
  // With boundaries at ticks 100 and 200 and a pause from 150 to 180, the lap is 200 - 100 - 30 =
  // 70.
  m_laps.push_back(m_laps.empty() ? 0 : now - m_llReference - m_llPausedTotal);
  m_llPausedTotal = 0;
  m_llReference = now;
}

int64_t CHighTimerStack::Pop() {
  if (m_laps.empty()) return -1;
  const int64_t lap = m_laps.back();
  m_laps.pop_back();
  return lap;
}

double CHighTimerStack::PopTime(int scale) {
  const int64_t lap = Pop();
  // The -1 of an empty stack must bypass TicksToTime, which would scale it to a tiny fraction.
  return lap < 0 ? static_cast<double>(lap) : TicksToTime(lap, scale);
}

void CHighTimerStack::Pause() {
  if (m_laps.empty() || m_llPauseStart != 0) return;
  const int64_t now = _GetTickCount();
  m_llAnchor = now;
  m_llPauseStart = now;
}

void CHighTimerStack::Resume() {
  if (m_llPauseStart == 0) return;
  const int64_t now = _GetTickCount();
  m_llAnchor = now;
  m_llPausedTotal += now - m_llPauseStart;
  m_llPauseStart = 0;
}

CExeTimeGuard::CExeTimeGuard(const char* name, ExeTimeCallback callback)
    : m_szName(name), m_pCallback(callback) {
  Anchor();
}

CExeTimeGuard::~CExeTimeGuard() {
  if (m_pCallback != nullptr) m_pCallback(m_szName, Elapsed(1000));
}

}  // namespace zud_base
