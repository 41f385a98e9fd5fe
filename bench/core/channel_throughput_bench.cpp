// Replies per second from a gateway frame to the channel's message signal, with 1, 2 and 4
// decoding workers, against the local gateway on 127.0.0.1. Each round pushes updates to 64
// subscriptions; the baseline is the single worker. Prints the speed-ups at the end, with the
// share of each round's time that the thread taking the replies was busy.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <map>
#include <string>

#include "MSG.pb.h"
#include "channel/datachannel.h"
#include "channel/gatewaytoken.h"
#include "ratio_reporter.h"
#include "settings/configuresetting.h"
#include "testgateway.h"

namespace {

const int kSubscriptions = 64;
const int kPushesPerRound = 2000;

QByteArray replyData() {
  zuzavu::MSG msg;
  msg.set_id(304);
  for (int i = 0; i < 100; ++i) {
    zuzavu::XiTongXiaoXi* m = msg.add_repdataxitongxiaoxi();
    m->set_leixing("notice");
    m->set_shuju("{\"result\":" + std::to_string(i) + ",\"text\":\"market closes at 15:00\"}");
  }
  return QByteArray::fromStdString(msg.SerializeAsString());
}

// Sleeps between events rather than spinning: a spinning wait would take a core from the
// workers and count as the taking thread's work.
bool waitFor(const std::function<bool()>& pred, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  QTimer tick;  // wakes the wait at least this often
  tick.start(5);
  while (!pred() && t.elapsed() < timeoutMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  return pred();
}

void throughput(benchmark::State& state) {
  const int workers = int(state.range(0));
  QTemporaryDir folder;
  TestGateway gateway;
  const TestGateway::Credentials fake{QStringLiteral("00000000000000000000000000000003"),
                                      QStringLiteral("FakeSecret03"), QStringLiteral("fa4efa03")};
  gateway.setCredentials({fake});
  const QByteArray data = replyData();
  gateway.setReply(QStringLiteral("/sysmsg/bench"), data);
  if (!folder.isValid() || !gateway.listen()) {
    state.SkipWithError("no gateway");
    return;
  }
  QFile ini(folder.filePath(QStringLiteral("zuzavu.ini")));
  ini.open(QIODevice::WriteOnly);
  ini.write(QStringLiteral("[ZuzAvu]\nservice=%1\nheartTime=1000\nthreadCount=%2\n[ZudLog]\n"
                           "logOutputLevel=1\n")
                .arg(gateway.host())
                .arg(workers)
                .toUtf8());
  ini.close();
  QFile credentials(folder.filePath(ConfigureSetting::credentialsFileName()));
  credentials.open(QIODevice::WriteOnly);
  credentials.write("[Credentials3]\nappId=" + fake.appId.toUtf8() + "\nappSecret=" +
                    fake.appSecret.toUtf8() + "\nappCode=" + fake.appCode.toUtf8() + "\n");
  credentials.close();
  ConfigureSetting::instance()->useApplicationFolder(folder.path());

  DataChannel channel;
  int received = 0;
  QObject::connect(&channel, &DataChannel::message, [&received] { ++received; });
  channel.onStartDataChannel();
  if (!waitFor([&] { return channel.getState() == DataChannel::Connected; }, 5000)) {
    state.SkipWithError("no connection");
    return;
  }
  for (int qid = 1; qid <= kSubscriptions; ++qid) {
    channel.send(QStringLiteral("/sysmsg/bench"), {{"qid", qid}, {"sub", 1}});
  }
  waitFor([&] { return received == kSubscriptions; }, 5000);

  for (auto _ : state) {
    received = 0;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kPushesPerRound; ++i) {
      gateway.push(QString::number(i % kSubscriptions + 1), data);
      if (i % 64 == 63) QCoreApplication::processEvents();
    }
    if (!waitFor([&] { return received >= kPushesPerRound; }, 60000)) {
      state.SkipWithError("replies missing");
      break;
    }
    state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
  }
  state.counters["replies/s"] = benchmark::Counter(
      double(kPushesPerRound) * double(state.iterations()), benchmark::Counter::kIsRate);
  channel.onStopDataChannel();
}
BENCHMARK(throughput)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Each repetition is three rounds of a few hundred milliseconds against a gateway on the same
  // machine; eleven repetitions keep one slow spell from deciding the speed-ups.
  zud_bench::Initialize(&argc, argv, 11);
  zud_bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto base = reporter.times().find("throughput/1/iterations:3/manual_time");
  if (base != reporter.times().end()) {
    // The thread that takes the replies also runs the gateway here; its share of busy time
    // tells whether it, rather than the workers, sets the pace.
    std::printf("\n%-8s %26s %22s\n", "workers", "speed-up over 1 worker", "taking thread busy");
    for (int w : {1, 2, 4}) {
      const std::string name = "throughput/" + std::to_string(w) + "/iterations:3/manual_time";
      const auto o = reporter.times().find(name);
      if (o == reporter.times().end()) continue;
      const auto cpu = reporter.cpu_times().find(name);
      const double busy = cpu != reporter.cpu_times().end() ? cpu->second / o->second : 0.0;
      std::printf("%-8d %25.2fx %21.0f%%\n", w, base->second / o->second, 100.0 * busy);
    }
  }
  benchmark::Shutdown();
  return 0;
}
