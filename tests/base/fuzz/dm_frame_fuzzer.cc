// Feeds arbitrary bytes, in chunks of varying size, to the socket kernel's packet reader and
// its head check, as a peer would deliver them.
#include <event2/buffer.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "log/zud_log.h"
#include "net/dm_frame.h"

namespace {

zud_base::ZudLog& QuietLog() {
  static zud_base::ZudLog* log = new zud_base::ZudLog();  // no category: writes nothing
  return *log;
}

void CheckPacket(void*, char* packet, uint32_t length) {
  zud_base::DmPacketView view;
  for (uint8_t expected : {static_cast<uint8_t>(1), static_cast<uint8_t>(packet[0])}) {
    if (zud_base::CheckDmPacketHead(packet, length, expected, &QuietLog(), &view)) {
      // Touch every payload byte the view promises.
      volatile unsigned sum = 0;
      for (uint32_t i = 0; i < view.length; ++i) sum += static_cast<unsigned char>(view.payload[i]);
      (void)sum;
    }
  }
  delete[] packet;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the chunk size of the arrivals; the limit is kept small so that a
  // head announcing a long packet is refused rather than waited for.
  size_t chunk = (data[0] % 32) + 1;
  ++data;
  --size;
  evbuffer* input = evbuffer_new();
  for (size_t offset = 0; offset < size; offset += chunk) {
    size_t n = size - offset < chunk ? size - offset : chunk;
    evbuffer_add(input, data + offset, n);
    if (!zud_base::TakeDmPackets(input, 4096, &QuietLog(), &CheckPacket, nullptr)) break;
  }
  evbuffer_free(input);
  return 0;
}
