// Framing of the socket kernel's packets: every packet starts with DM_HEAD_BASE (version, the
// whole packet's length, 4 more bytes); version 1 (DM_HEAD_V1) adds 4 reserved bytes, so its
// payload starts at byte 13. All numbers are little-endian.
// Stateless; the functions may run on any thread, each on buffers of its own.
#ifndef ZUD_BASE_NET_DM_FRAME_H_
#define ZUD_BASE_NET_DM_FRAME_H_

#include <cstddef>
#include <cstdint>

struct evbuffer;

namespace zud_base {

class ZudLog;

constexpr uint32_t kDmHeadBaseSize = 9;
constexpr uint32_t kDmHeadV1Size = 13;
constexpr uint8_t kDmHeadVersion1 = 1;
// Longest packet a reader accepts unless told otherwise.
constexpr uint32_t kDmDefaultMaxPacket = 64u * 1024u * 1024u;

// Receives one whole packet (head included); the buffer, from new[], belongs to the sink.
using DmPacketSink = void (*)(void* context, char* packet, uint32_t length);

// Takes every complete packet from the front of `input`, in order, and hands each to `sink`.
// Returns false, with the failure logged at level 3, when a head cannot be framed (length
// below 9 or above `max_packet`) or the buffer fails; the bytes in error stay in `input`.
bool TakeDmPackets(evbuffer* input, uint32_t max_packet, ZudLog* log, DmPacketSink sink,
                   void* context);

// The parts of a version-1 packet.
struct DmPacketView {
  int type;
  const char* payload;
  uint32_t length;
};

// Returns true iff the packet has version `expected` and a valid version-1 head; fills
// `view`. Failures are logged at level 3.
bool CheckDmPacketHead(const char* packet, uint32_t length, uint8_t expected, ZudLog* log,
                       DmPacketView* view);

// Writes the 13-byte head of a version-1 packet carrying `payload_length` bytes.
void FillDmHeadV1(unsigned char* head, uint32_t payload_length, int type);

}  // namespace zud_base

#endif  // ZUD_BASE_NET_DM_FRAME_H_
