#ifndef WEBSOCKETHEARTBEAT_H
#define WEBSOCKETHEARTBEAT_H

#include <QtGlobal>

#include "channel/transportstate.h"

// The heartbeat and reconnect decisions of the WebSocket transport, without a socket or a
// timer: the transport feeds it socket events and ticks with the current UTC seconds and
// carries out the action each tick returns. Not thread-safe; the transport's thread only.
class WebSocketHeartbeat : public TransportState {
 public:
  enum Action { None, SendPing, Reconnect, GiveUp };

  struct Tick {
    Action action = None;
    bool pongLate = false;  // the pong check failed on this tick
    bool connectTimedOut = false;
    int reconnectCountBefore = 0;
  };

  static const int kReconnectLimit = 3;

  // A new start: period in seconds (never below 1), counters and times cleared.
  void start(int heartTime);
  void onConnected();
  void onPong(quint32 now);
  // Returns true iff the state changed.
  bool setState(int state);
  Tick tick(quint32 now);

  int state() const { return mState; }
  int heartTime() const { return mHeartTime; }
  int reconnectCount() const { return mReconnectCount; }
  quint32 lastPingSent() const { return mLastPingSent; }
  quint32 lastPongReceived() const { return mLastPongReceived; }
  int cost() const { return mCost; }

 private:
  int mState = Ready;
  quint32 mLastPingSent = 0;
  quint32 mLastPongReceived = 0;
  int mCost = 0;
  int mHeartTime = 3;
  int mReconnectCount = 0;
  int mConnectTimeout = 6;
  int mConnectingTime = 0;
};

#endif  // WEBSOCKETHEARTBEAT_H
