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

// A snappy element yields at most 64 bytes for the 3 it takes (a two-byte-offset copy of the
// longest length); no stream expands more than this factor of its size.
constexpr int kSnappyMaxExpansion = 22;

// Why a frame did not parse, for the log: the claimed decompressed length (-1 when the frame is
// not compressed or has no readable length) and whether that claim was refused unread.
struct FrameFault {
  long long claimedLength = -1;
  bool claimRefused = false;
};

// Returns true iff the frame (size bytes at data; a raw snappy block when compressed) holds a
// complete UAResponse, which is parsed into ua. A frame that does not decompress, or whose
// claimed decompressed size exceeds the reply limit or kSnappyMaxExpansion times the frame's
// size, fails without allocating for it. fault, when given, says why a frame failed.
bool parseReplyFrame(const char* data, int size, bool compressed, zuzavu::UAResponse* ua,
                     FrameFault* fault = nullptr);

// Takes ua's Data, when its size is worth keeping, for the decompression of later frames (ua is
// then left without it); called by the worker once the reply is converted. Any thread may call
// it.
void recycleReplyData(zuzavu::UAResponse* ua);

}  // namespace zud

#endif  // ZUD_REPLYFRAME_H
