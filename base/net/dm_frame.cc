/*
 * Cuts the bytes of a libevent buffer into whole packets and checks or writes their heads. Framing
 * looks at the length field alone; the version is judged later by CheckDmPacketHead, once a packet
 * has reached its delivery. A packet's buffer passes from the framing loop to the sink, and the
 * view made by the check points into that same buffer.
 */
#include "net/dm_frame.h"

#include <errno.h>
#include <event2/buffer.h>

#include <cstring>
#include <new>

#include "log/zud_log.h"

namespace zud_base {
namespace {

// The casts come before the shifts because a byte of 128 or more shifted by 24 would not fit an
// int. Bytes 13, 1, 0, 0 give 13 + 256 = 269.
uint32_t ReadLe32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void WriteLe32(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}

const LogFormat kError{kLogError};

bool TakeOrThrow(evbuffer* input, uint32_t max_packet, ZudLog* log, DmPacketSink sink,
                 void* context) {
  size_t available = evbuffer_get_length(input);
  unsigned char head[kDmHeadBaseSize];
  while (available >= kDmHeadBaseSize) {
    ev_ssize_t copied = evbuffer_copyout(input, head, kDmHeadBaseSize);
    if (copied != static_cast<ev_ssize_t>(kDmHeadBaseSize)) {
      log->OutputA(kError, "read error. want %d, but only %d from evbuffer %d.",
                   static_cast<int>(kDmHeadBaseSize), static_cast<int>(copied),
                   static_cast<int>(available));
      return false;
    }
    uint32_t len = ReadLe32(head + 1);
    if (len < kDmHeadBaseSize || len > max_packet) {
      // Refused before anything is allocated: a peer cannot make the buffer grow unbounded.
      log->OutputA(kError, "DM_HEAD_BASE.len %d is invalid.", static_cast<int>(len));
      return false;
    }
    // An incomplete packet stays in the buffer with its head, and the next call reads that head
    // again. With len 100 and 60 bytes available nothing is drained.
    if (len > available) return true;
    char* packet = new char[len];
    copied = evbuffer_copyout(input, packet, len);
    if (copied != static_cast<ev_ssize_t>(len)) {
      log->OutputA(kError, "read error. want %d, but only %d from evbuffer %d.",
                   static_cast<int>(len), static_cast<int>(copied), static_cast<int>(available));
      delete[] packet;
      return false;
    }
    // Drained before the hand-over, so a sink that throws cannot leave the same packet to be
    // framed twice.
    if (evbuffer_drain(input, len) != 0) {
      log->OutputA(kError, "fail to remove %d data from evbuffer %d", static_cast<int>(len),
                   static_cast<int>(available));
      delete[] packet;
      return false;
    }
    available -= len;
    sink(context, packet, len);
  }
  return true;
}

}  // namespace

bool TakeDmPackets(evbuffer* input, uint32_t max_packet, ZudLog* log, DmPacketSink sink,
                   void* context) {
  // The caller is a libevent callback, and an exception must not unwind through C frames; a failed
  // allocation here or in the sink becomes a false result.
  try {
    return TakeOrThrow(input, max_packet, log, sink, context);
  } catch (...) {
    log->OutputA(kError, "on_read() catched one exception. error no: %u.",
                 static_cast<unsigned>(errno));
    return false;
  }
}

bool CheckDmPacketHead(const char* packet, uint32_t length, uint8_t expected, ZudLog* log,
                       DmPacketView* view) {
  if (length < kDmHeadBaseSize) {
    log->OutputA(kError, "DM_HEAD_BASE.len %d is invalid.", static_cast<int>(length));
    return false;
  }
  const unsigned char* p = reinterpret_cast<const unsigned char*>(packet);
  if (p[0] != expected) {
    log->OutputA(kError, "unmatched packet's head version %d, should be %d", p[0], expected);
    return false;
  }
  if (p[0] != kDmHeadVersion1) {
    log->OutputA(kError, "unknown packet's head version %d", p[0]);
    return false;
  }
  // Framing accepts lengths from 9, so a packet of 9 to 12 bytes gets this far and is refused
  // here.
  uint32_t len = ReadLe32(p + 1);
  // The announced length is the framed one; anything else is a reader fault, never trusted.
  if (len < kDmHeadV1Size || len != length) {
    log->OutputA(kError, "DM_HEAD_V1.len %d is invalid.", static_cast<int>(len));
    return false;
  }
  view->type = static_cast<int>(ReadLe32(p + 5));
  view->payload = packet + kDmHeadV1Size;
  view->length = len - kDmHeadV1Size;
  return true;
}

void FillDmHeadV1(unsigned char* head, uint32_t payload_length, int type) {
  head[0] = kDmHeadVersion1;
  // The caller must keep this sum within 32 bits, as Send does. A payload of 5 bytes is announced
  // as 18.
  WriteLe32(head + 1, payload_length + kDmHeadV1Size);
  WriteLe32(head + 5, static_cast<uint32_t>(type));
  WriteLe32(head + 9, 0);
}

}  // namespace zud_base
