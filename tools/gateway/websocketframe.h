// The gateway's side of the WebSocket framing (RFC 6455): reading the masked frames a client
// sends and writing the unmasked frames a server sends. Plain functions without state, safe
// to call from any thread.
#ifndef GATEWAY_WEBSOCKETFRAME_H
#define GATEWAY_WEBSOCKETFRAME_H

#include <QByteArray>

namespace gateway {

// Frames above this payload size are refused, as is a message that grows beyond it.
constexpr int kMaxFrameBytes = 16 * 1024 * 1024;

enum Opcode {
  kContinuation = 0x0,
  kText = 0x1,
  kBinary = 0x2,
  kClose = 0x8,
  kPing = 0x9,
  kPong = 0xA,
};

struct ClientFrame {
  bool fin = false;
  int opcode = 0;
  QByteArray payload;  // unmasked
};

// Reads one client frame from the front of buffer: returns the bytes it took, 0 when the
// frame is not complete yet, -1 for a frame the gateway refuses (unmasked, over
// kMaxFrameBytes).
int readClientFrame(const QByteArray& buffer, ClientFrame* frame);

// Returns one final, unmasked server frame of the opcode carrying payload.
QByteArray serverFrame(int opcode, const QByteArray& payload);

// Returns the Sec-WebSocket-Accept value for the client's Sec-WebSocket-Key.
QByteArray acceptKey(const QByteArray& key);

}  // namespace gateway

#endif  // GATEWAY_WEBSOCKETFRAME_H
