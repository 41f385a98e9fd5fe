// Writes the simulated market's answers to one request of each service as seeds of the reply
// targets: the frame as the gateway sends it (snappy-compressed, first byte 1) for the frame
// target, the envelope for the parse target. The market runs at a fixed seed and instant, so
// the seeds only change with the market. A reply that is not Err 0 through the core's own
// decoding, or that is too large to keep in the repository, is refused and nothing is written.
// Run by hand when the market changes: core_market_seeds tests/core/fuzz/corpus
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <cstdio>

#include "channel/dataprocess.h"
#include "channel/replyframe.h"
#include "marketservice.h"
#include "testgateway.h"
#include "yoxua.pb.h"

namespace {

// Seeds beyond this make the repository heavy and the fuzzer slow on every input; a whole
// trading day of minutes (the history minute answer, which takes no count) just fits.
constexpr int kMaxSeedBytes = 8 * 1024;

struct Request {
  const char* name;
  const char* line;
};

// One request per service path, counts cut so that each answer stays a few KB.
const Request kRequests[] = {
    {"stkdata_list",
     "/stkdata?gql=block%3D%E5%B8%82%E5%9C%BA%2F%E6%B2%AA%E6%B7%B1%E5%B8%82%E5%9C%BA%2F%E6%B2%AA"
     "%E6%B7%B1A%E8%82%A1&orderBy=ZhangFu&desc=true&count=5&mode=2"},
    {"stkdata_single",
     "/stkdata?obj=SH600000&field=ZuiXinJia,ZhangFu,ChengJiaoLiang,WeiTuoMaiRuJia1,"
     "WeiTuoMaiRuLiang1,ZhongWenJianCheng,ShiYingLv"},
    {"blockstat",
     "/blockstat?gql=block%3D%E5%B8%82%E5%9C%BA%2F%E6%B2%AA%E6%B7%B1%E5%B8%82%E5%9C%BA%2F%E6%B2"
     "%AA%E6%B7%B1A%E8%82%A1&field=PingJunJingTaiShiYingLv,ZongShiZhi,ZhangDiePing,ZiJinJingE"},
    {"quote_kline", "/quote/kline?obj=SH600000&period=1day&split=1&start=-8&count=8"},
    {"quote_min", "/quote/min?obj=SH600000"},
    {"quote_history_min", "/quote/history/min?obj=SH600000&date=20260227"},
    {"quote_tick", "/quote/tick?obj=SH600000&start=-10"},
    {"quote_report", "/quote/report?obj=SH600000&start=-10"},
    {"quote_queue", "/quote/queue?obj=SH600000"},
    {"kbspirit", "/kbspirit?input=600&type=6&count=5&market=SH,SZ,B$"},
    {"dxspirit",
     "/dxspirit?notice=HJFS,KSFT,DKZT&gql=block%3D%E8%82%A1%E7%A5%A8%2F%E5%B8%82%E5%9C%BA%E5%88"
     "%86%E7%B1%BB%2F%E5%85%A8%E9%83%A8A%E8%82%A1&start=-5"},
    {"selectstock", "/selectstock?type=tt&submod=1&start=-1"},
    {"selfstocksync", "/selfstocksync?type=106&username=demo"},
    {"sysmsg_iskickoff", "/sysmsg/iskickoff"},
    {"indicator_ma",
     "/indicator/calc?name=MA&parameter=P1%3D5%2CP2%3D10&obj=SH600000&period=1day&split=1"
     "&start=-8&count=8"},
    {"indicator_macd",
     "/indicator/calc?name=MACD&parameter=SHORT%3D12%2CLONG%3D26%2CM%3D9&obj=SH600000"
     "&period=week&start=-8&count=8"},
    {"indicator_ddx", "/indicator/calc?name=DDX&obj=SH600000&period=1day&start=-8&count=8"},
};

// Why the core would not take the frame with Err 0; empty when it does.
QString refusal(const QByteArray& frame, bool compressed) {
  zuzavu::UAResponse ua;
  const bool parsed = zud::parseReplyFrame(frame.constData(), frame.size(), compressed, &ua);
  if (!parsed) return QStringLiteral("frame does not parse");
  const QJsonValue envelope = DataProcess::replyEnvelope(&ua, true);
  if (!envelope.isObject()) return QStringLiteral("reply converts to nothing");
  const QJsonObject object = envelope.toObject();
  if (object.value(QStringLiteral("Err")).toInt(-1) != 0)
    return QStringLiteral("Err %1").arg(object.value(QStringLiteral("Err")).toInt(-1));
  if (!object.contains(QStringLiteral("Data"))) return QStringLiteral("no Data");
  return QString();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size())
    return true;
  std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const QDir corpus(QString::fromLocal8Bit(argv[1]));

  // Monday 2026-03-02, 10:30 exchange time.
  services::MarketService service(7, market::MarketClock(QDate(2026, 3, 2), 3600));
  const QString token = service.login(QStringLiteral("demo"), nullptr);

  // Every reply is checked before any file is written, so a refusal leaves the corpus as it was.
  struct Seed {
    QString name;
    QByteArray frame;
    QByteArray envelope;
  };
  QList<Seed> seeds;
  bool ok = true;
  for (const Request& r : kRequests) {
    const QByteArray line = QByteArray(r.line) + (QByteArray(r.line).contains('?') ? "&" : "?") +
                            "yoxtoken=" + token.toUtf8();
    const services::ServiceReply reply = service.answer(services::ServiceRequest::parse(line));
    const QString qid = QStringLiteral("market_") + QLatin1String(r.name);
    Seed seed{qid, TestGateway::replyFrame(qid, reply.err, 1, reply.data, true),
              TestGateway::replyFrame(qid, reply.err, 1, reply.data, false)};
    QString why = reply.err != 0 ? QStringLiteral("market answered Err %1: %2")
                                       .arg(reply.err)
                                       .arg(QString::fromUtf8(reply.data))
                                 : refusal(seed.frame, true);
    if (why.isEmpty()) why = refusal(seed.envelope, false);
    if (why.isEmpty() && seed.envelope.size() > kMaxSeedBytes)
      why = QStringLiteral("%1 bytes, more than %2").arg(seed.envelope.size()).arg(kMaxSeedBytes);
    if (!why.isEmpty()) {
      std::fprintf(stderr, "%s: %s\n", r.name, qPrintable(why));
      ok = false;
      continue;
    }
    seeds.append(seed);
  }
  if (!ok) return 1;
  for (const Seed& seed : seeds) {
    ok = writeFile(corpus.filePath(QStringLiteral("reply_fuzzer/") + seed.name),
                   '\x01' + seed.frame) &&
         writeFile(corpus.filePath(QStringLiteral("replyparse_fuzzer/") + seed.name),
                   seed.envelope) &&
         ok;
  }
  return ok ? 0 : 1;
}
