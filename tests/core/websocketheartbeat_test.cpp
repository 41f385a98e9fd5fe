// Heartbeat and reconnect decisions, driven tick by tick with a fake clock.
#include "channel/websocketheartbeat.h"

#include <gtest/gtest.h>

namespace {

using Beat = WebSocketHeartbeat;

// Time moves only through `tickAfter`, so a test knows the exact second at which each ping, pong
// and tick falls.
class HeartbeatTest : public ::testing::Test {
 protected:
  void SetUp() override { beat.start(3); }

  Beat::Tick tickAfter(int seconds) {
    // The clock moves before the tick, so `now` is afterwards the time of that tick and tests
    // stamp a pong relative to it.
    now += quint32(seconds);
    return beat.tick(now);
  }

  // What a reconnect leads to when the gateway refuses: the socket reports failure at once.
  void refuse() { beat.setState(Beat::DisConnected); }

  Beat beat;
  quint32 now = 1700000000;
};

TEST_F(HeartbeatTest, RefusingGatewayGetsThreeReconnectsThenOneGiveUp) {
  refuse();
  // The counts before the three reconnects are 0, 1 and 2; the fourth tick finds them used up.
  for (int count = 0; count < 3; ++count) {
    const Beat::Tick t = tickAfter(3);
    EXPECT_EQ(t.action, Beat::Reconnect);
    EXPECT_EQ(t.reconnectCountBefore, count);
    refuse();
  }
  EXPECT_EQ(tickAfter(3).action, Beat::GiveUp);
}

TEST_F(HeartbeatTest, NeverPongingGatewayIsDroppedOnTheThirdTickAndNeverGivenUp) {
  // Six rounds make twice the reconnects that led to GiveUp above, which shows that the count
  // starts afresh after each connection.
  for (int round = 0; round < 6; ++round) {
    beat.onConnected();
    EXPECT_EQ(tickAfter(3).action, Beat::SendPing) << round;  // both times 0: passes
    EXPECT_EQ(beat.reconnectCount(), 0);
    EXPECT_EQ(tickAfter(3).action, Beat::SendPing) << round;  // the first ping set both times
    const Beat::Tick t = tickAfter(3);
    EXPECT_TRUE(t.pongLate);
    EXPECT_EQ(t.action, Beat::Reconnect) << round;
  }
}

TEST_F(HeartbeatTest, AnsweredPingsKeepTheCountAtZeroAndOneLatePongReconnectsOnce) {
  beat.onConnected();
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(tickAfter(3).action, Beat::SendPing);
    beat.onPong(now + 1);
    EXPECT_EQ(beat.reconnectCount(), 0);
  }
  EXPECT_EQ(tickAfter(3).action, Beat::SendPing);
  // With the ping at T, the pong is stamped T+4 and the next tick comes at T+6: 4 seconds exceed
  // the period of 3.
  beat.onPong(now + 4);  // more than the period after its ping
  const Beat::Tick late = tickAfter(6);
  EXPECT_TRUE(late.pongLate);
  EXPECT_EQ(late.action, Beat::Reconnect);
  beat.onConnected();
  EXPECT_EQ(tickAfter(3).action, Beat::SendPing);
  EXPECT_EQ(beat.reconnectCount(), 0);
}

TEST_F(HeartbeatTest, PongBeforeItsPingCountsAsLost) {
  beat.onConnected();
  EXPECT_EQ(tickAfter(3).action, Beat::SendPing);
  // The stamp is one second older than the ping, so the pong cannot be its answer.
  beat.onPong(now - 1);
  EXPECT_EQ(tickAfter(3).action, Beat::Reconnect);
}

TEST_F(HeartbeatTest, HangingConnectIsAbandonedOnItsSecondTickAndRetriedAtOnce) {
  // The tick at 3 seconds leaves the connect alone; the one at 6 abandons it and counts the retry
  // as reconnect 1.
  beat.setState(Beat::Connecting);
  const Beat::Tick first = tickAfter(3);
  EXPECT_EQ(first.action, Beat::None);
  EXPECT_EQ(beat.state(), Beat::Connecting);
  const Beat::Tick second = tickAfter(3);
  EXPECT_TRUE(second.connectTimedOut);
  EXPECT_EQ(second.action, Beat::Reconnect);
  EXPECT_EQ(beat.reconnectCount(), 1);
}

// `start` alone opens no connection, so the first tick has to ask for one.
TEST_F(HeartbeatTest, FreshStartFromReadyReconnectsOnTheFirstTick) {
  EXPECT_EQ(beat.state(), Beat::Ready);
  EXPECT_EQ(tickAfter(3).action, Beat::Reconnect);
}

TEST(HeartbeatPeriod, ZeroOrNegativePeriodRunsAtThreeSeconds) {
  // Both 0 and -5 become 3, while 7 below is kept as given.
  for (int period : {0, -5}) {
    Beat beat;
    beat.start(period);
    EXPECT_EQ(beat.heartTime(), 3) << period;
  }
  Beat beat;
  beat.start(7);
  EXPECT_EQ(beat.heartTime(), 7);
}

}  // namespace
