// The test gateway's reading of client WebSocket frames on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "testgateway.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QByteArray buffer(reinterpret_cast<const char*>(data), int(size));
  TestGateway::ClientFrame frame;
  int used = 0;
  while ((used = TestGateway::readFrame(buffer, &frame)) > 0) {
    if (used > buffer.size()) __builtin_trap();
    buffer.remove(0, used);
  }
  return 0;
}
