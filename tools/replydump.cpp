// replydump: prints the reply envelope that the terminal makes of one gateway reply frame.
//
//   replydump [--snappy] <frame-file>
//
// --snappy reads the file as a raw snappy block, as the gateway sends when compression is on.
// Exit status: 0 envelope printed, 1 usage or read error, 2 the reply yields no envelope.
#include "channel/dataprocess.h"
#include "channel/replyframe.h"
#include "pb2json/replyparse.h"

#include "yoxua.pb.h"

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  bool compressed = false;
  const char* path = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--snappy") == 0)
      compressed = true;
    else if (!path && argv[i][0] != '-')
      path = argv[i];
    else
      path = nullptr, i = argc;
  }
  if (!path) {
    std::fprintf(stderr, "usage: replydump [--snappy] <frame-file>\n");
    return 1;
  }
  QFile file(QString::fromLocal8Bit(path));
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "replydump: cannot read %s: %s\n", path, qPrintable(file.errorString()));
    return 1;
  }
  if (file.size() > zud::kMaxReplyBytes) {
    std::fprintf(stderr, "replydump: %s is larger than a reply may be\n", path);
    return 1;
  }
  const QByteArray frame = file.readAll();

  zuzavu::UAResponse ua;
  const bool parsed = zud::parseReplyFrame(frame.constData(), frame.size(), compressed, &ua);
  const QJsonValue envelope = DataProcess::replyEnvelope(&ua, parsed);
  if (envelope.isNull()) return 2;
  const QByteArray json = QJsonDocument(envelope.toObject()).toJson(QJsonDocument::Indented);
  std::fwrite(json.constData(), 1, static_cast<size_t>(json.size()), stdout);
  return 0;
}
