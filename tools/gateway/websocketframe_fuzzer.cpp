// The gateway's reading of client WebSocket frames on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "websocketframe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QByteArray buffer(reinterpret_cast<const char*>(data), int(size));
  gateway::ClientFrame frame;
  int used = 0;
  while ((used = gateway::readClientFrame(buffer, &frame)) > 0) {
    if (used > buffer.size() || frame.payload.size() > gateway::kMaxFrameBytes) __builtin_trap();
    buffer.remove(0, used);
  }
  return 0;
}
