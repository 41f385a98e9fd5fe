/*
 * Turns the bytes of one frame into a response message, undoing Snappy compression first when the
 * frame has it.
 */
#include "replyframe.h"

#include "replyparse.h"

#include "yoxua.pb.h"

#include <snappy.h>

#include <string>

namespace zud {

bool parseReplyFrame(const char* data, int size, bool compressed, zuzavu::UAResponse* ua) {
  if (!ua || size < 0 || (size > 0 && !data)) return false;
  if (!compressed) return parseReplyMessage(ua, data, size);
  // The length the data claims is checked before decompressing, so an oversized reply is refused
  // before its output is allocated.
  size_t length = 0;
  if (!snappy::GetUncompressedLength(data, static_cast<size_t>(size), &length) ||
      length > static_cast<size_t>(kMaxReplyBytes)) {
    ua->Clear();
    return false;
  }
  std::string plain;
  if (!snappy::Uncompress(data, static_cast<size_t>(size), &plain)) {
    ua->Clear();
    return false;
  }
  return parseReplyMessage(ua, plain.data(), static_cast<int>(plain.size()));
}

}  // namespace zud
