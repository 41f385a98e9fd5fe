#ifndef TRANSPORTSTATE_H
#define TRANSPORTSTATE_H

// The state of one transport of the data channel (the WebSocket or the HTTP one), in the values
// of DataChannel::State that QML sees.
struct TransportState {
  enum State { Ready = 0, Connecting = 1, Connected = 2, DisConnected = 3 };
};

#endif  // TRANSPORTSTATE_H
