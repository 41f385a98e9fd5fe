/*
 * Client bytes are handled in stages: readClientFrame cuts off and unmasks one frame,
 * frameViolation judges its header, and closeViolation and isValidUtf8 look into payloads. The
 * caller advances its offset by the returned size and remembers whether a fragmented message is
 * open. In the other direction closePayload builds a body that serverFrame wraps. For the
 * handshake, handshakeRefusal judges the head and acceptKey computes the proof sent back.
 */
#include "websocketframe.h"

#include <QCryptographicHash>

#include "httpmessage.h"

namespace gateway {

namespace {

// Fixed by RFC 6455; with any other value clients reject the handshake answer.
const char kWebSocketGuid[] = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

// Codes a peer may put in a close frame: 1004-1006 and 1015 are reserved or only reported
// locally, 1016-2999 belong to the RFC and its successors, 5000 and above to nobody.
bool isSendableCloseCode(int code) {
  return (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1014) ||
         (code >= 3000 && code <= 4999);
}

}  // namespace

int readClientFrame(const QByteArray& buffer, int offset, ClientFrame* frame) {
  const char* b = buffer.constData() + offset;
  const qint64 size = qint64(buffer.size()) - offset;
  if (size < 2) return 0;
  const quint8 b0 = quint8(b[0]);
  const quint8 b1 = quint8(b[1]);
  // Frames from a client are always masked.
  if (!(b1 & 0x80)) {
    frame->refusal = kCloseProtocolError;
    return -1;
  }
  // Up to 125 the seven bits are the length itself; 126 and 127 announce two or eight more bytes,
  // high byte first. FE 01 00 thus means masked, length 256, head 4.
  quint64 length = b1 & 0x7F;
  int head = 2;
  if (length == 126) {
    if (size < 4) return 0;
    length = (quint64(quint8(b[2])) << 8) | quint8(b[3]);
    head = 4;
  } else if (length == 127) {
    if (size < 10) return 0;
    length = 0;
    for (int i = 0; i < 8; ++i) length = (length << 8) | quint8(b[2 + i]);
    head = 10;
  }
  // Tested before waiting for the payload, so the header alone is enough to refuse a frame. The
  // limit also keeps the int casts below in range.
  if (length > quint64(kMaxFrameBytes)) {
    frame->refusal = kCloseTooBig;
    return -1;
  }
  // Header, four mask bytes and payload: a five-byte payload after a short header takes 2 + 4 + 5
  // = 11 bytes.
  const qint64 total = head + 4 + qint64(length);
  if (size < total) return 0;
  frame->fin = b0 & 0x80;
  frame->rsv = b0 & 0x70;
  frame->opcode = b0 & 0x0F;
  frame->refusal = 0;
  const char* mask = b + head;
  // A copy, so unmasking leaves the caller's buffer as it was.
  frame->payload = QByteArray(b + head + 4, int(length));
  char* out = frame->payload.data();
  for (int i = 0; i < int(length); ++i) out[i] = char(out[i] ^ mask[i & 3]);
  return int(total);
}

int frameViolation(const ClientFrame& frame, bool messageOpen) {
  if (frame.rsv != 0) return kCloseProtocolError;
  switch (frame.opcode) {
    case kContinuation:
      return messageOpen ? 0 : kCloseProtocolError;
    case kText:
    case kBinary:
      return messageOpen ? kCloseProtocolError : 0;
    case kClose:
    case kPing:
    case kPong:
      // messageOpen plays no part here: control frames may come between the fragments of a
      // message.
      return frame.fin && frame.payload.size() <= kMaxControlPayload ? 0 : kCloseProtocolError;
    default:
      return kCloseProtocolError;
  }
}

int closeViolation(const QByteArray& payload) {
  if (payload.isEmpty()) return 0;
  if (payload.size() < 2) return kCloseProtocolError;
  // The code stands high byte first: 03 E8 is 1000.
  if (!isSendableCloseCode((quint8(payload[0]) << 8) | quint8(payload[1])))
    return kCloseProtocolError;
  return isValidUtf8(payload.mid(2)) ? 0 : kCloseInvalidData;
}

bool isValidUtf8(const QByteArray& text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.constData());
  const auto* end = p + text.size();
  while (p < end) {
    const unsigned c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    // The bytes that follow a lead byte, and the range of the first of them: it rules out
    // overlong forms, surrogates and code points above U+10FFFF.
    int follow = 0;
    unsigned low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      follow = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      follow = 2;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      follow = 3;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    // The length test comes first so that p[1] is not read past the end. A character cut short by
    // the end of text is refused, so a text split inside one passes only when joined.
    if (end - p <= follow || p[1] < low || p[1] > high) return false;
    for (int k = 2; k <= follow; ++k)
      if ((p[k] & 0xC0) != 0x80) return false;
    p += follow + 1;
  }
  return true;
}

QByteArray serverFrame(int opcode, const QByteArray& payload) {
  QByteArray frame;
  // Ten bytes is the longest header: two plus an eight-byte length.
  frame.reserve(payload.size() + 10);
  frame.append(char(0x80 | opcode));
  const quint64 n = quint64(payload.size());
  if (n < 126) {
    frame.append(char(n));
  } else if (n <= 0xFFFF) {
    // A payload of 300 bytes is announced as 126, 01, 2C.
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

QByteArray closePayload(int code, const QByteArray& reason) {
  QByteArray p;
  p.append(char(code >> 8));
  p.append(char(code & 0xFF));
  return p + reason.left(kMaxControlPayload - 2);
}

int handshakeRefusal(const HttpHead& head) {
  const QByteArray key = head.fields.value("sec-websocket-key");
  // Strict decoding, since the default skips characters outside the alphabet. A missing key
  // decodes to nothing and fails the size test.
  const QByteArray::FromBase64Result decoded =
      QByteArray::fromBase64Encoding(key, QByteArray::AbortOnBase64DecodingErrors);
  if (head.version < 11 || !head.fields.contains("host") ||
      !hasToken(head.fields.value("upgrade"), "websocket") ||
      !hasToken(head.fields.value("connection"), "upgrade") || !decoded ||
      decoded.decoded.size() != 16)
    return 400;
  // Judged last, so a head with other faults as well gets 400, not 426.
  return head.fields.value("sec-websocket-version") == "13" ? 0 : 426;
}

// The key is hashed as the text the client sent, not as its 16 decoded bytes.
QByteArray acceptKey(const QByteArray& key) {
  return QCryptographicHash::hash(key + kWebSocketGuid, QCryptographicHash::Sha1).toBase64();
}

}  // namespace gateway
