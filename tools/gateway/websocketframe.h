// The gateway's side of the WebSocket framing (RFC 6455): reading the masked frames a client
// sends, judging them against the protocol, and writing the unmasked frames a server sends.
// Plain functions without state, safe to call from any thread.
#ifndef GATEWAY_WEBSOCKETFRAME_H
#define GATEWAY_WEBSOCKETFRAME_H

#include <QByteArray>

namespace gateway {

struct HttpHead;

// Frames above this payload size are refused, as is a message that grows beyond it.
constexpr int kMaxFrameBytes = 16 * 1024 * 1024;
// Control frames carry at most this much.
constexpr int kMaxControlPayload = 125;

enum Opcode {
  kContinuation = 0x0,
  kText = 0x1,
  kBinary = 0x2,
  kClose = 0x8,
  kPing = 0x9,
  kPong = 0xA,
};

enum CloseCode {
  kCloseNormal = 1000,
  kCloseGoingAway = 1001,
  kCloseProtocolError = 1002,
  kCloseInvalidData = 1007,
  kClosePolicyViolation = 1008,
  kCloseTooBig = 1009,
};

struct ClientFrame {
  bool fin = false;
  int rsv = 0;  // the three reserved bits, as they stand in the first byte
  int opcode = 0;
  QByteArray payload;  // unmasked
  int refusal = 0;     // when the frame is refused: the close code that says why
};

// Reads one client frame at offset of buffer: returns the bytes it took, 0 when the frame is
// not complete yet, -1 for a frame the gateway refuses (unmasked: 1002; over kMaxFrameBytes:
// 1009, in frame->refusal).
int readClientFrame(const QByteArray& buffer, int offset, ClientFrame* frame);
inline int readClientFrame(const QByteArray& buffer, ClientFrame* frame) {
  return readClientFrame(buffer, 0, frame);
}

// Returns 0 when the frame may come in a connection where a fragmented data message is open
// (messageOpen) or not, else the close code that fails the connection: 1002 for reserved bits
// without an extension, reserved opcodes, long or fragmented control frames, a continuation
// with no message open and a new data message while one is open.
int frameViolation(const ClientFrame& frame, bool messageOpen);

// Returns 0 for a close payload a client may send (empty, or a code in use and a UTF-8
// reason), else the close code that fails the connection (1002, or 1007 for the reason).
int closeViolation(const QByteArray& payload);

// True iff text is well-formed UTF-8 (no overlong forms, surrogates or code points above
// U+10FFFF).
bool isValidUtf8(const QByteArray& text);

// Returns one final, unmasked server frame of the opcode carrying payload.
QByteArray serverFrame(int opcode, const QByteArray& payload);

// Returns the payload of a close frame: the code, then the reason (at most 123 bytes of it).
QByteArray closePayload(int code, const QByteArray& reason);

// Returns 0 when the head is a WebSocket handshake this server takes, else the status of the
// refusal: 426 for another or no Sec-WebSocket-Version, 400 for the rest (HTTP before 1.1, no
// Host, no Upgrade to websocket, no Connection with upgrade, a key that is not 16 bytes of
// Base64). The method and the target are the caller's.
int handshakeRefusal(const HttpHead& head);

// Returns the Sec-WebSocket-Accept value for the client's Sec-WebSocket-Key.
QByteArray acceptKey(const QByteArray& key);

}  // namespace gateway

#endif  // GATEWAY_WEBSOCKETFRAME_H
