#include "channel/replyframe.h"

#include "pb2json/replyparse.h"

#include "yoxua.pb.h"

#include <snappy.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace zud {

namespace {

// Reads a varint of at most ten bytes whose last byte leaves no bit beyond 64; false for
// anything else, which the full parse then judges.
bool readVarint(const char*& p, const char* end, std::uint64_t* value) {
  std::uint64_t v = 0;
  for (int shift = 0; shift < 70 && p < end; shift += 7) {
    const auto byte = static_cast<std::uint8_t>(*p++);
    if (shift == 63 && byte > 1) return false;
    v |= std::uint64_t(byte & 0x7F) << shift;
    if (!(byte & 0x80)) {
      *value = v;
      return true;
    }
  }
  return false;
}

// The envelope as the gateway writes it: one-byte tags of the four known fields, every
// required one present, and Data, when present, last and running to the exact end. Fills ua
// and stores where the Data bytes start in *dataAt (-1 without Data). Returns false for
// anything else, unchanged or not: the full parse decides such frames.
bool parseFlatEnvelope(const char* begin, const char* end, zuzavu::UAResponse* ua,
                       std::ptrdiff_t* dataAt) {
  *dataAt = -1;
  bool qid = false, err = false, counter = false;
  const char* p = begin;
  while (p < end) {
    const auto tag = static_cast<std::uint8_t>(*p++);
    std::uint64_t v = 0;
    if (tag & 0x80 || !readVarint(p, end, &v)) return false;
    switch (tag) {
      case 0x0A:  // Qid, length-delimited
        if (v > std::uint64_t(end - p)) return false;
        ua->set_qid(p, size_t(v));
        p += v;
        qid = true;
        break;
      case 0x10:  // Err, int32 varint
        ua->set_err(static_cast<std::int32_t>(v));
        err = true;
        break;
      case 0x18:  // Counter, uint32 varint
        ua->set_counter(static_cast<std::uint32_t>(v));
        counter = true;
        break;
      case 0x22:  // Data, length-delimited, the last field
        if (v != std::uint64_t(end - p)) return false;
        *dataAt = p - begin;
        p = end;
        break;
      default:
        return false;
    }
  }
  return qid && err && counter;
}

// Data buffers of used envelopes, handed back by the workers and taken by the thread that
// reads the frames. A taken buffer keeps its length, so decompressing a frame into it fills
// nothing first and allocates nothing when it is large enough. Bounded in count and size;
// small frames, whose filling costs little, leave the lock alone.
class DataPool {
 public:
  static constexpr std::size_t kMinBytes = 8 * 1024;
  static constexpr std::size_t kMaxBuffers = 8;
  static constexpr std::size_t kMaxBytes = 2 * 1024 * 1024;

  // A buffer of exactly length bytes whose contents are undefined.
  std::unique_ptr<std::string> take(std::size_t length) {
    std::unique_ptr<std::string> s;
    {
      const std::lock_guard<std::mutex> locker(mLock);
      if (!mFree.empty()) {
        s = std::move(mFree.back());
        mFree.pop_back();
      }
    }
    if (!s)
      s = std::make_unique<std::string>();
    else if (s->capacity() < length)
      s->clear();  // growing would copy the old bytes first
    s->resize(length);
    return s;
  }

  static bool keeps(const std::string& s) {
    return s.capacity() >= kMinBytes && s.capacity() <= kMaxBytes;
  }

  void give(std::unique_ptr<std::string> s) {
    if (!s || !keeps(*s)) return;
    const std::lock_guard<std::mutex> locker(mLock);
    if (mFree.size() < kMaxBuffers) mFree.push_back(std::move(s));
  }

 private:
  std::mutex mLock;
  std::vector<std::unique_ptr<std::string>> mFree;  // guarded by mLock
};

// Never destroyed: the workers hand buffers back until the process ends.
DataPool& dataPool() {
  static DataPool& pool = *new DataPool;
  return pool;
}

// Decompresses the frame into plain (length bytes) and reads the envelope from it. *dataAt is
// where Data starts in plain when the envelope was read field by field, -1 otherwise.
inline bool readCompressed(const char* data, int size, char* plain, size_t length,
                           zuzavu::UAResponse* ua, std::ptrdiff_t* dataAt) {
  *dataAt = -1;
  const bool decompressed = snappy::RawUncompress(data, static_cast<size_t>(size), plain);
  ua->Clear();
  if (!decompressed) return false;
  if (parseFlatEnvelope(plain, plain + length, ua, dataAt)) return true;
  *dataAt = -1;
  return parseReplyMessage(ua, plain, static_cast<int>(length));
}

}  // namespace

bool parseReplyFrame(const char* data, int size, bool compressed, zuzavu::UAResponse* ua,
                     FrameFault* fault) {
  FrameFault ignored;
  if (!fault) fault = &ignored;
  *fault = FrameFault();
  if (!ua || size < 0 || (size > 0 && !data)) return false;
  if (!compressed) {
    std::ptrdiff_t dataAt = -1;
    ua->Clear();
    if (size <= kMaxReplyBytes && parseFlatEnvelope(data, data + size, ua, &dataAt)) {
      if (dataAt >= 0) ua->set_data(data + dataAt, size_t(size - dataAt));
      return true;
    }
    return parseReplyMessage(ua, data, size);
  }
  size_t length = 0;
  if (!snappy::GetUncompressedLength(data, static_cast<size_t>(size), &length)) {
    ua->Clear();
    return false;
  }
  fault->claimedLength = static_cast<long long>(length);
  // A claim no stream of this size can reach would have the buffer allocated and filled for
  // nothing: a few bytes could cost 64 MiB each.
  if (length > static_cast<size_t>(kMaxReplyBytes) ||
      length > static_cast<size_t>(size) * kSnappyMaxExpansion) {
    fault->claimRefused = true;
    ua->Clear();
    return false;
  }
  // Data is the decompression buffer itself once the few bytes in front of it are cut: moved,
  // not copied.
  std::ptrdiff_t dataAt = -1;
  if (length < DataPool::kMinBytes) {
    std::string plain(length, '\0');
    const bool parsed = readCompressed(data, size, &plain[0], length, ua, &dataAt);
    if (parsed && dataAt >= 0) {
      plain.erase(0, size_t(dataAt));
      ua->mutable_data()->swap(plain);
    }
    return parsed;
  }
  std::unique_ptr<std::string> plain = dataPool().take(length);
  const bool parsed = readCompressed(data, size, &(*plain)[0], length, ua, &dataAt);
  if (parsed && dataAt >= 0) {
    plain->erase(0, size_t(dataAt));
    ua->set_allocated_data(plain.release());
  } else {
    dataPool().give(std::move(plain));
  }
  return parsed;
}

void recycleReplyData(zuzavu::UAResponse* ua) {
  if (ua && ua->has_data() && DataPool::keeps(ua->data()))
    dataPool().give(std::unique_ptr<std::string>(ua->release_data()));
}

}  // namespace zud
