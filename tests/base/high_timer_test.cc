/*
 * Measures the timer classes against a clock that the tests move by hand, so the expected times
 * are exact and no test sleeps. The fixture installs the fake clock before each test and removes
 * it afterwards; between calls a test advances the shared tick count. Laps, pauses, copies and the
 * scope guard are then checked in milliseconds. The load test alone runs without the fixture.
 */
#include "foundation/high_timer.h"

#include <string>

#include "gtest/gtest.h"

namespace zud_base {
namespace {

int64_t g_now = 0;
int64_t FakeClock() { return g_now; }

// Runs the timers on a hand-moved clock at the real frequency (nanosecond ticks), and can
// switch the high-resolution clock off.
class HighTimerTest : public ::testing::Test, protected CHighTimer {
 protected:
  void SetUp() override {
    saved_high_ = m_bHighTick;
    g_now = 1000000000;
    SetHighTimerClockForTesting(&FakeClock);
  }
  // The clock and the resolution flag are static state, so whatever a test leaves in them would
  // reach the next one.
  void TearDown() override {
    SetHighTimerClockForTesting(nullptr);
    m_bHighTick = saved_high_;
  }
  // Turns milliseconds into ticks: at a frequency of 1,000,000,000, 1500 ms adds 1,500,000,000
  // ticks.
  static void AdvanceMs(int64_t ms) { g_now += ms * (m_llFrequency / 1000); }
  static void SetHighTick(int on) { m_bHighTick = on; }

  int saved_high_ = 0;
};

TEST(HighTimerLoad, FrequencyIsReadAtLoad) {
  EXPECT_NE(CHighTimer::IsHighResolution(), 0);
  CHighTimer real;
  EXPECT_GE(real.Elapsed(1000), 0.0);
}

TEST_F(HighTimerTest, ElapsedScales) {
  CHighTimer t;
  AdvanceMs(1500);
  EXPECT_DOUBLE_EQ(t.Elapsed(1), 1.5);
  EXPECT_DOUBLE_EQ(t.Elapsed(1000), 1500.0);
  t.Anchor();
  AdvanceMs(2);
  EXPECT_DOUBLE_EQ(t.Elapsed(1000), 2.0);
}

TEST_F(HighTimerTest, WithoutHighResolutionElapsedIsRawMilliseconds) {
  SetHighTick(0);
  // Set directly, because AdvanceMs would scale by the high-resolution frequency. The difference,
  // 5250 - 5000 = 250, comes back whatever factor Elapsed is given.
  g_now = 5000;  // a millisecond tick count now
  CHighTimer t;
  g_now = 5250;
  EXPECT_DOUBLE_EQ(t.Elapsed(1), 250.0);
  EXPECT_DOUBLE_EQ(t.Elapsed(1000), 250.0);
}

// PopTime gives the distance from the top mark to the one below it. The first mark has none below
// and gives 0, which keeps it distinct from the -1 of an empty stack.
TEST_F(HighTimerTest, StackRecordsLapsInReverse) {
  CHighTimerStack s;
  EXPECT_EQ(s.Pop(), -1);
  EXPECT_DOUBLE_EQ(s.PopTime(1000), -1.0);
  s.Push();
  AdvanceMs(10);
  s.Push();
  AdvanceMs(20);
  s.Push();
  EXPECT_DOUBLE_EQ(s.PopTime(1000), 20.0);
  EXPECT_DOUBLE_EQ(s.PopTime(1000), 10.0);
  EXPECT_DOUBLE_EQ(s.PopTime(1000), 0.0);  // the start mark
  EXPECT_DOUBLE_EQ(s.PopTime(1000), -1.0);
}

// The lap counts 10 ms before the pause and 5 ms after it. If the second Pause moved the start of
// the pause, 100 ms more would be counted, giving 115.
TEST_F(HighTimerTest, PausedTimeIsExcluded) {
  CHighTimerStack s;
  s.Pause();  // no laps yet: nothing happens
  s.Push();
  AdvanceMs(10);
  s.Pause();
  AdvanceMs(100);
  s.Pause();  // a second pause changes nothing
  AdvanceMs(100);
  s.Resume();
  AdvanceMs(5);
  s.Push();
  EXPECT_DOUBLE_EQ(s.PopTime(1000), 15.0);
}

TEST_F(HighTimerTest, PushWhilePausedEndsTheLapAtThePause) {
  CHighTimerStack s;
  s.Push();
  AdvanceMs(7);
  s.Pause();
  AdvanceMs(50);
  s.Push();  // lap ends where the pause began, and the pause is over
  AdvanceMs(3);
  s.Push();
  EXPECT_DOUBLE_EQ(s.PopTime(1000), 3.0);
  EXPECT_DOUBLE_EQ(s.PopTime(1000), 7.0);
}

// Popping the original first shows that the copy owns its laps.
TEST_F(HighTimerTest, StackCopiesItsLaps) {
  CHighTimerStack s;
  s.Push();
  AdvanceMs(4);
  s.Push();
  CHighTimerStack copy(s);
  EXPECT_DOUBLE_EQ(s.PopTime(1000), 4.0);
  EXPECT_DOUBLE_EQ(copy.PopTime(1000), 4.0);
}

// The guard takes a plain function pointer, which can carry no state, so the report lands in
// globals. A time of -1 means nothing was reported.
std::string g_reported_name;
double g_reported_ms = -1;
void Report(const char* name, double ms) {
  g_reported_name = name;
  g_reported_ms = ms;
}

TEST_F(HighTimerTest, GuardReportsItsScope) {
  g_reported_ms = -1;
  {
    CExeTimeGuard guard("load quotes", &Report);
    AdvanceMs(42);
  }
  EXPECT_EQ(g_reported_name, "load quotes");
  EXPECT_DOUBLE_EQ(g_reported_ms, 42.0);
  g_reported_ms = -1;
  {
    CExeTimeGuard silent("nothing", nullptr);
    AdvanceMs(1);
  }
  EXPECT_DOUBLE_EQ(g_reported_ms, -1.0);
}

}  // namespace
}  // namespace zud_base
