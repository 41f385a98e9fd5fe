// A WebSocket client's side at frame level, for suites and benchmarks that drive the gateway
// with bytes no client library would send: client frames with any first byte, mask and length
// form, the server frames read back, and the handshake head. Plain functions without state.
#ifndef RAWWEBSOCKET_H
#define RAWWEBSOCKET_H

#include <QByteArray>
#include <QList>

namespace rawws {

// A client frame: firstByte is FIN, RSV and opcode as sent; masked with a fixed key unless
// mask is false; the payload length in the shortest form unless lengthForm (7, 16 or 64) forces
// another.
inline QByteArray clientFrame(int firstByte, const QByteArray& payload, bool mask = true,
                              int lengthForm = 0) {
  QByteArray f;
  f.append(char(firstByte));
  const quint64 n = quint64(payload.size());
  const char maskBit = mask ? char(0x80) : char(0);
  const int form = lengthForm ? lengthForm : (n < 126 ? 7 : n <= 0xFFFF ? 16 : 64);
  if (form == 7) {
    f.append(char(maskBit | char(n)));
  } else if (form == 16) {
    f.append(char(maskBit | 126));
    f.append(char(n >> 8));
    f.append(char(n & 0xFF));
  } else {
    f.append(char(maskBit | 127));
    for (int i = 7; i >= 0; --i) f.append(char((n >> (8 * i)) & 0xFF));
  }
  const QByteArray key("\x12\x34\x56\x78", 4);
  if (mask) f += key;
  for (int i = 0; i < payload.size(); ++i)
    f.append(mask ? char(payload[i] ^ key[i % 4]) : payload[i]);
  return f;
}

// A final frame of the opcode.
inline QByteArray finalFrame(int opcode, const QByteArray& payload = QByteArray()) {
  return clientFrame(0x80 | opcode, payload);
}

// A close payload: the code in network order, then the reason.
inline QByteArray closePayload(int code, const QByteArray& reason = QByteArray()) {
  QByteArray p;
  p.append(char(code >> 8));
  p.append(char(code & 0xFF));
  return p + reason;
}

struct ServerFrame {
  int firstByte = 0;
  QByteArray payload;
  int opcode() const { return firstByte & 0x0F; }
  // The close code of a close frame; 0 when it carries none.
  int closeCode() const {
    return payload.size() >= 2 ? (quint8(payload[0]) << 8) | quint8(payload[1]) : 0;
  }
  QByteArray closeReason() const { return payload.mid(2); }
};

// Takes the unmasked server frames from the front of buffer; what is left is an incomplete one.
inline QList<ServerFrame> takeServerFrames(QByteArray* buffer) {
  QList<ServerFrame> out;
  int at = 0;
  for (;;) {
    const QByteArray& b = *buffer;
    if (b.size() - at < 2) break;
    quint64 length = quint8(b[at + 1]) & 0x7F;
    int head = 2;
    if (length == 126) {
      if (b.size() - at < 4) break;
      length = (quint64(quint8(b[at + 2])) << 8) | quint8(b[at + 3]);
      head = 4;
    } else if (length == 127) {
      if (b.size() - at < 10) break;
      length = 0;
      for (int i = 0; i < 8; ++i) length = (length << 8) | quint8(b[at + 2 + i]);
      head = 10;
    }
    if (quint64(b.size() - at - head) < length) break;
    out << ServerFrame{quint8(b[at]), b.mid(at + head, int(length))};
    at += head + int(length);
  }
  buffer->remove(0, at);
  return out;
}

// The handshake head of a WebSocket to target, with the fields a client sends.
inline QByteArray handshake(const QByteArray& host, const QByteArray& target) {
  return "GET " + target + " HTTP/1.1\r\nHost: " + host +
         "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
         "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
}

}  // namespace rawws

#endif  // RAWWEBSOCKET_H
