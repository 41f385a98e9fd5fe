// Feeds arbitrary frames to the reply parse: as an outer envelope and, when that succeeds with
// Err 0, its payload as the inner envelope; and the same bytes straight as an inner envelope,
// so that the answer types and nested tables are reached without a valid envelope around them.
// The plain reply reader runs on the same bytes and must agree with the parse.

#include "pb2json/pb2json.h"
#include "pb2json/replyparse.h"

#include "MSG.pb.h"
#include "yoxua.pb.h"

#include <google/protobuf/stubs/logging.h>

#include <QJsonDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Every incomplete message would write a line; the fuzzer is after crashes, not log lines.
  google::protobuf::SetLogHandler(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) return 0;
  const char* bytes = reinterpret_cast<const char*>(data);
  const int length = static_cast<int>(size);

  zuzavu::UAResponse envelope;
  if (zud::parseReplyMessage(&envelope, bytes, length) && envelope.err() == 0) {
    zuzavu::MSG msg;
    if (zud::parseReplyMessage(&msg, envelope.data().data(),
                               static_cast<int>(envelope.data().size())))
      msg.ByteSizeLong();
  }

  zuzavu::MSG msg;
  const bool parsed = zud::parseReplyMessage(&msg, bytes, length);
  if (parsed) {
    // Reading every field through reflection touches what the JSON conversion will touch.
    msg.DebugString();
  }
  // Whatever the plain reader takes, the parse takes, with the same header and answer.
  zud::PlainReply plain;
  if (zud::readPlainReply(bytes, length, &plain)) {
    const QJsonValue answer = parsed ? zud::msgToJson(msg) : QJsonValue();
    if (!parsed || plain.id != msg.id() || plain.objCount != msg.objcount() || !answer.isArray() ||
        QJsonDocument(plain.answer).toJson() != QJsonDocument(answer.toArray()).toJson())
      std::abort();
  }
  return 0;
}
