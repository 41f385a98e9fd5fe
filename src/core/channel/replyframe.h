#ifndef ZUD_REPLYFRAME_H
#define ZUD_REPLYFRAME_H

// Reading one binary frame of the quote gateway into its outer envelope: raw snappy
// decompression when the frame is compressed, then the envelope. An envelope as the gateway
// writes it (known fields, Data last) is read field by field; any other goes through the
// bounded reply parse, which decides it. Reentrant.

namespace zuzavu {
class UAResponse;
}

namespace zud {

// Returns true iff the frame (size bytes at data; a raw snappy block when compressed) holds a
// complete UAResponse, which is parsed into ua. A frame that does not decompress, or whose
// decompressed size exceeds the reply limit, fails without allocating for it.
bool parseReplyFrame(const char* data, int size, bool compressed, zuzavu::UAResponse* ua);

// Takes ua's Data, when its size is worth keeping, for the decompression of later frames (ua is
// then left without it); called by the worker once the reply is converted. Any thread may call
// it.
void recycleReplyData(zuzavu::UAResponse* ua);

}  // namespace zud

#endif  // ZUD_REPLYFRAME_H
