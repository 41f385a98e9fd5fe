// News body to text, as a property: a GB18030 text that the test compresses decodes back to
// the same text, and the same stream cut short decodes to nothing. The input's first byte
// picks the compression level and how often the text repeats (so that bodies pass the size
// guess in front of the stream); the rest is the text as UTF-8.
#include "channel/datachannel.h"

#include <QTextCodec>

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
  if (size == 0 || size > 65536) return 0;
  const int level = data[0] % 10;
  const int repeats = 1 + (data[0] >> 4) * 16;
  const QString text =
      QString::fromUtf8(reinterpret_cast<const char*>(data + 1), int(size - 1)).repeated(repeats);
  QTextCodec* gb18030 = QTextCodec::codecForName("gb18030");
  const QByteArray encoded = gb18030->fromUnicode(text);
  // What the codec itself reads back is the text to expect; its own mapping is not under test.
  const QString expected = gb18030->toUnicode(encoded);
  // qCompress puts a 4-byte size in front of the zlib stream (and gives no stream for no
  // bytes); the server sends the stream only.
  const QByteArray stream = qCompress(encoded, level).mid(4);
  if (DataChannel::decodeNewsBody(stream) != expected) __builtin_trap();
  if (stream.isEmpty()) return 0;
  const int cut = int(data[size - 1]) % stream.size();
  if (!DataChannel::decodeNewsBody(stream.left(cut)).isEmpty()) __builtin_trap();
  return 0;
}
