// Frame to reply envelope: decompression, both parses and both conversions on arbitrary bytes,
// each into a Data buffer an earlier input handed back.
// The first byte chooses whether the rest is read as a snappy-compressed frame.
#include "channel/dataprocess.h"
#include "channel/replyframe.h"

#include "yoxua.pb.h"

#include <google/protobuf/stubs/logging.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qInstallMessageHandler(quiet);
  google::protobuf::SetLogHandler(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > (1u << 20)) return 0;
  const bool compressed = data[0] & 1;
  zuzavu::UAResponse ua;
  const bool parsed = zud::parseReplyFrame(reinterpret_cast<const char*>(data + 1),
                                           static_cast<int>(size - 1), compressed, &ua);
  const QJsonValue envelope = DataProcess::replyEnvelope(&ua, parsed);
  if (envelope.isObject()) QJsonDocument(envelope.toObject()).toJson(QJsonDocument::Compact);
  // As the worker does: later inputs decompress into the handed-back buffer.
  zud::recycleReplyData(&ua);
  return 0;
}
