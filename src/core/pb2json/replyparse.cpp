#include "pb2json/replyparse.h"

#include <google/protobuf/io/coded_stream.h>

#include <cstdint>

namespace zud {

bool parseReplyMessage(google::protobuf::Message* message, const char* data, int size) {
  if (!message) return false;
  message->Clear();
  if (size < 0 || size > kMaxReplyBytes || (size > 0 && !data)) return false;

  google::protobuf::io::CodedInputStream input(reinterpret_cast<const std::uint8_t*>(data), size);
  input.SetTotalBytesLimit(kMaxReplyBytes);
  input.SetRecursionLimit(kMaxReplyDepth);
  // ParseFromCodedStream checks required fields at every depth and logs the missing ones;
  // an end-group tag would stop it early, so the whole input must also be consumed.
  return message->ParseFromCodedStream(&input) && input.ConsumedEntireMessage();
}

}  // namespace zud
