#ifndef ZUD_REPLYPARSE_H
#define ZUD_REPLYPARSE_H

// The one way a reply of the quote gateway is parsed: the outer envelope from a frame and the
// inner envelope from its payload both go through parseReplyMessage. The parse is complete
// (every required field, at any depth) and bounded in size and nesting, limits that the
// protobuf runtime no longer applies by itself. Safe to call from several threads at once,
// each with a message of its own.

#include <google/protobuf/message.h>

namespace zud {

constexpr int kMaxReplyBytes = 64 * 1024 * 1024;
constexpr int kMaxReplyDepth = 100;

// Returns true iff data holds a complete message (every required field set, at any depth),
// at most kMaxReplyBytes long and nested at most kMaxReplyDepth deep.
bool parseReplyMessage(google::protobuf::Message* message, const char* data, int size);

}  // namespace zud

#endif  // ZUD_REPLYPARSE_H
