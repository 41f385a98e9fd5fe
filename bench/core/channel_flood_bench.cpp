// The data channel's intake under a push flood: a fault proxy in front of the local gateway
// writes one quote push of a subscription as fast as the client takes it, for two seconds a
// round. The baseline is a bare QWebSocket on the same flood that only counts the frames; the
// channel takes every frame (decompression, envelope, decoding workers, the mailbox) and hands
// what the screens take to a slot that reads each envelope. The time of a round is its time per
// 10,000 frames taken. Prints the channel's frames/s as a share of the bare socket's and the
// resident memory's peak over its level before the flood.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebSocket>

#include <unistd.h>

#include <cstdio>
#include <memory>

#include "MSG.pb.h"
#include "channel/datachannel.h"
#include "channel/gatewaytoken.h"
#include "faultproxy.h"
#include "ratio_reporter.h"
#include "settings/configuresetting.h"
#include "testgateway.h"

namespace {

const int kFloodMs = 2000;
double gPeakOverMiB = 0;

double residentMiB() {
  long pages = 0, resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(f);
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

bool waitFor(const std::function<bool()>& pred, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  while (!pred() && t.elapsed() < timeoutMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return pred();
}

QByteArray quotePushFrame() {
  zuzavu::MSG msg;
  msg.set_id(27);
  for (int i = 0; i < 40; ++i) {
    zuzavu::StkData* row = msg.add_repdatastkdata();
    row->set_obj("SH" + std::to_string(600000 + i));
    row->set_zuixinjia(1234 + i);
  }
  return FaultProxy::binaryFrame(TestGateway::replyFrame(
      QStringLiteral("5"), 0, 2, QByteArray::fromStdString(msg.SerializeAsString()), true));
}

struct Setup {
  QTemporaryDir folder;
  TestGateway gateway;
  std::unique_ptr<FaultProxy> proxy;

  bool start() {
    const auto fake = TestGateway::fakeCredentials();
    gateway.setCredentials(fake);
    if (!folder.isValid() || !gateway.listen()) return false;
    const QStringList hostPort = gateway.host().split(QLatin1Char(':'));
    proxy.reset(new FaultProxy(hostPort.at(0), quint16(hostPort.at(1).toUInt())));
    if (!proxy->start()) return false;
    QFile ini(folder.filePath(QStringLiteral("zuzavu.ini")));
    ini.open(QIODevice::WriteOnly);
    ini.write(QStringLiteral("[ZuzAvu]\nservice=%1\nheartTime=1000\nthreadCount=2\n[ZudLog]\n"
                             "logOutputLevel=1\n")
                  .arg(proxy->host())
                  .toUtf8());
    ini.close();
    if (!TestGateway::writeCredentialsFile(
            folder.filePath(ConfigureSetting::credentialsFileName()), fake))
      return false;
    ConfigureSetting::instance()->useApplicationFolder(folder.path());
    GatewayToken::instance()->selectCredentials();
    return true;
  }

  // Floods for kFloodMs and returns the seconds per 10,000 frames counted.
  double flood(const int& counted) {
    const int before = counted;
    QElapsedTimer t;
    t.start();
    proxy->flood(quotePushFrame(), kFloodMs);
    waitFor([&] { return !proxy->flooding(); }, kFloodMs + 30000);
    const double seconds = double(t.nsecsElapsed()) / 1e9;
    const int taken = counted - before;
    return taken > 0 ? seconds * 10000.0 / taken : seconds;
  }
};

void bareSocket(benchmark::State& state) {
  Setup s;
  if (!s.start()) {
    state.SkipWithError("no gateway");
    return;
  }
  QWebSocket socket;
  int frames = 0;
  QObject::connect(&socket, &QWebSocket::binaryMessageReceived, [&frames] { ++frames; });
  socket.open(QUrl(QStringLiteral("ws://") + s.proxy->host() + QStringLiteral("/ws?token=") +
                   GatewayToken::instance()->getToken()));
  if (!waitFor([&] { return s.proxy->clientCount() == 1 &&
                            socket.state() == QAbstractSocket::ConnectedState; }, 5000)) {
    state.SkipWithError("no connection");
    return;
  }
  for (auto _ : state) state.SetIterationTime(s.flood(frames));
}
BENCHMARK(bareSocket)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void channel(benchmark::State& state) {
  Setup s;
  if (!s.start()) {
    state.SkipWithError("no gateway");
    return;
  }
  DataChannel channel;
  int frames = 0, shown = 0;
  QObject::connect(channel.webSocket(), &WebSocketRequest::finishedRecvToChannel,
                   [&frames] { ++frames; });
  QObject::connect(&channel, &DataChannel::message, [&shown](const QJsonValue& v) {
    shown += v.toObject().value(QStringLiteral("Data")).toArray().size() > 0;
  });
  channel.onStartDataChannel();
  if (!waitFor([&] { return channel.getState() == DataChannel::Connected; }, 5000)) {
    state.SkipWithError("no connection");
    return;
  }
  channel.send(QStringLiteral("/stkdata"), {{"qid", 5}, {"sub", 1}, {"obj", "SH600000"}});
  waitFor([&] { return shown >= 1; }, 5000);
  const double before = residentMiB();
  double peak = before;
  QTimer sample;
  QObject::connect(&sample, &QTimer::timeout, [&peak] { peak = qMax(peak, residentMiB()); });
  sample.start(20);
  for (auto _ : state) state.SetIterationTime(s.flood(frames));
  waitFor([&] { return channel.queuedBytes() == 0; }, 30000);
  gPeakOverMiB = qMax(gPeakOverMiB, peak - before);
  state.counters["shown"] = shown;
  channel.onStopDataChannel();
}
BENCHMARK(channel)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  zud_bench::Initialize(&argc, argv, 5);
  zud_bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto base = reporter.times().find("bareSocket/iterations:1/manual_time");
  const auto ours = reporter.times().find("channel/iterations:1/manual_time");
  if (base != reporter.times().end() && ours != reporter.times().end()) {
    std::printf("\nframes/s taken: channel %.0f, bare socket %.0f; channel / bare socket %.2f\n",
                10000.0 / (ours->second / 1000.0), 10000.0 / (base->second / 1000.0),
                base->second / ours->second);
    std::printf("resident memory peak during a flood: %.0f MiB over its level before\n",
                gPeakOverMiB);
  }
  benchmark::Shutdown();
  return 0;
}
