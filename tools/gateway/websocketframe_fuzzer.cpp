// The gateway's reading of client WebSocket frames on arbitrary bytes: one pass over the
// buffer, each frame judged as a connection judges it.
#include <cstddef>
#include <cstdint>

#include "websocketframe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray buffer(reinterpret_cast<const char*>(data), int(size));
  gateway::ClientFrame frame;
  bool messageOpen = false;
  int offset = 0;
  int used = 0;
  while ((used = gateway::readClientFrame(buffer, offset, &frame)) > 0) {
    offset += used;
    if (offset > buffer.size() || frame.payload.size() > gateway::kMaxFrameBytes) __builtin_trap();
    if (gateway::frameViolation(frame, messageOpen)) break;
    if (frame.opcode == gateway::kClose) gateway::closeViolation(frame.payload);
    if (frame.opcode < gateway::kClose) {
      messageOpen = !frame.fin;
      gateway::isValidUtf8(frame.payload);
    }
  }
  return 0;
}
