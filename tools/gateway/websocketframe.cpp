#include "websocketframe.h"

#include <QCryptographicHash>

namespace gateway {

namespace {
const char kWebSocketGuid[] = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
}  // namespace

int readClientFrame(const QByteArray& b, ClientFrame* frame) {
  if (b.size() < 2) return 0;
  const quint8 b0 = quint8(b[0]);
  const quint8 b1 = quint8(b[1]);
  const bool masked = b1 & 0x80;
  quint64 length = b1 & 0x7F;
  int offset = 2;
  if (length == 126) {
    if (b.size() < 4) return 0;
    length = (quint64(quint8(b[2])) << 8) | quint8(b[3]);
    offset = 4;
  } else if (length == 127) {
    if (b.size() < 10) return 0;
    length = 0;
    for (int i = 0; i < 8; ++i) length = (length << 8) | quint8(b[2 + i]);
    offset = 10;
  }
  // Frames from a client are always masked.
  if (!masked || length > quint64(kMaxFrameBytes)) return -1;
  const qint64 total = offset + 4 + qint64(length);
  if (b.size() < total) return 0;
  frame->fin = b0 & 0x80;
  frame->opcode = b0 & 0x0F;
  const char* mask = b.constData() + offset;
  frame->payload = b.mid(offset + 4, int(length));
  for (int i = 0; i < frame->payload.size(); ++i) {
    frame->payload[i] = char(frame->payload[i] ^ mask[i % 4]);
  }
  return int(total);
}

QByteArray serverFrame(int opcode, const QByteArray& payload) {
  QByteArray frame;
  frame.reserve(payload.size() + 10);
  frame.append(char(0x80 | opcode));
  const quint64 n = quint64(payload.size());
  if (n < 126) {
    frame.append(char(n));
  } else if (n <= 0xFFFF) {
    frame.append(char(126));
    frame.append(char(n >> 8));
    frame.append(char(n & 0xFF));
  } else {
    frame.append(char(127));
    for (int i = 7; i >= 0; --i) frame.append(char((n >> (8 * i)) & 0xFF));
  }
  frame += payload;
  return frame;
}

QByteArray acceptKey(const QByteArray& key) {
  return QCryptographicHash::hash(key + kWebSocketGuid, QCryptographicHash::Sha1).toBase64();
}

}  // namespace gateway
