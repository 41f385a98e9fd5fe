// News body to text: zlib inflation and GB18030 decoding of arbitrary bytes.
#include "datachannel.h"

#include <cstddef>
#include <cstdint>

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qInstallMessageHandler(quiet);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text =
      DataChannel::decodeNewsBody(QByteArray(reinterpret_cast<const char*>(data), int(size)));
  return text.size() >= 0 ? 0 : 1;
}
