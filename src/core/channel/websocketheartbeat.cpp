/*
 * Turns socket events and timer ticks into one decision per tick: ping, reconnect, give up or
 * nothing. A connect that times out or a late pong sets DisConnected and falls through, so the
 * same tick already asks for the reconnect.
 */
#include "channel/websocketheartbeat.h"

void WebSocketHeartbeat::start(int heartTime) {
  mHeartTime = heartTime > 0 ? heartTime : 3;
  mConnectTimeout = 2 * mHeartTime;
  mConnectingTime = 0;
  mReconnectCount = 0;
  mState = Ready;
  mLastPingSent = 0;
  mLastPongReceived = 0;
  mCost = 0;
}

void WebSocketHeartbeat::onConnected() {
  mState = Connected;
  mCost = 0;
  mLastPingSent = 0;
  mLastPongReceived = 0;
}

void WebSocketHeartbeat::onPong(quint32 now) { mLastPongReceived = now; }

bool WebSocketHeartbeat::setState(int state) {
  if (state == mState) return false;
  mState = state;
  return true;
}

WebSocketHeartbeat::Tick WebSocketHeartbeat::tick(quint32 now) {
  Tick result;
  if (mState == Connecting) {
    mConnectingTime += mHeartTime;
    if (mConnectingTime >= mConnectTimeout) {
      mState = DisConnected;
      mConnectingTime = 0;
      result.connectTimedOut = true;
    }
  } else {
    mConnectingTime = 0;
  }

  if (mState == Connected) {
    // Widened to signed so that a missing pong shows as negative. With period 3, a first tick at
    // 100 sets both times to 100; without a pong, 103 still passes with cost 0, and 106 fails with
    // 100 - 103 = -3.
    mCost = int(qint64(mLastPongReceived) - qint64(mLastPingSent));
    if (mCost >= 0 && mCost <= mHeartTime) {
      mLastPingSent = now;
      if (mLastPongReceived == 0) mLastPongReceived = now;
      mReconnectCount = 0;
      result.action = SendPing;
      return result;
    }
    mState = DisConnected;
    result.pongLate = true;
  }

  if (mState == Ready || mState == DisConnected) {
    result.reconnectCountBefore = mReconnectCount;
    if (mReconnectCount >= kReconnectLimit) {
      result.action = GiveUp;
    } else {
      result.action = Reconnect;
      ++mReconnectCount;
    }
  }
  return result;
}
