#include "pb2json/replyparse.h"

namespace zud {

bool parseReplyMessage(google::protobuf::Message* message, const char* data, int size) {
  if (!message) return false;
  message->Clear();
  if (size < 0 || size > kMaxReplyBytes || (size > 0 && !data)) return false;

  // From a flat array the runtime knows where the bytes end, so a string whose length runs past
  // them fails at once; through a stream it would first reserve up to 50 MB for it. The array
  // parse nests at most the runtime's default depth, which is kMaxReplyDepth, and fails unless
  // it ends exactly at the end of the input (an end-group tag cannot stop it short).
  return message->ParseFromArray(data, size);
}

}  // namespace zud
