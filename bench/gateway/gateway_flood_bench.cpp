// The local gateway's answer to one client while another floods it: the round trip of a ping
// on one WebSocket while a second one writes empty pings as fast as the gateway takes them
// (and reads its pongs), against the same round trip on an idle gateway. The gateway runs on a
// thread of its own, as in a suite; the clients are plain blocking sockets.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QSemaphore>
#include <QThread>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>

#include "ratio_reporter.h"
#include "rawwebsocketclient.h"
#include "testgateway.h"

namespace {

// Empty pings the flood writes at a time.
constexpr int kFloodChunk = 64 * 1024;
// What the flood has written before the timed pings begin: it is in full swing.
constexpr long long kFloodWarmBytes = 8 * 1024 * 1024;

class GatewayThread : public QThread {
 public:
  quint16 port = 0;
  QString token;
  QSemaphore ready;

 protected:
  void run() override {
    TestGateway gateway;
    const QList<TestGateway::Credentials> sets = TestGateway::fakeCredentials();
    gateway.setCredentials(sets);
    gateway.listen();
    port = gateway.port();
    token = TestGateway::tokenOf(sets.last(), QDateTime::currentSecsSinceEpoch() + 86400);
    ready.release();
    exec();
  }
};

GatewayThread* gGateway = nullptr;

int openSocket() { return rawws::openSocket(gGateway->port, gGateway->token); }

// Writes empty pings on a WebSocket of its own and reads what comes back, until stopped.
class Flood {
 public:
  Flood() {
    mFd = openSocket();
    mWriter = std::thread([this] {
      const QByteArray pings = rawws::finalFrame(0x9).repeated(kFloodChunk / 6);
      while (!mStop.load() && rawws::writeAll(mFd, pings.constData(), size_t(pings.size())))
        mWritten += pings.size();
    });
    mReader = std::thread([this] {
      char sink[65536];
      while (::recv(mFd, sink, sizeof sink, 0) > 0) {
      }
      mEnded = true;
    });
  }
  ~Flood() {
    mStop = true;
    ::shutdown(mFd, SHUT_RDWR);
    mWriter.join();
    mReader.join();
    ::close(mFd);
  }
  long long written() const { return mWritten.load(); }
  bool ended() const { return mEnded.load(); }

 private:
  int mFd = -1;
  std::atomic<bool> mStop{false};
  std::atomic<bool> mEnded{false};
  std::atomic<long long> mWritten{0};
  std::thread mWriter;
  std::thread mReader;
};

// One ping and its pong on the socket; false when the link failed.
bool roundTrip(int fd) {
  const QByteArray ping = rawws::finalFrame(0x9, "rtt");
  if (!rawws::writeAll(fd, ping.constData(), size_t(ping.size()))) return false;
  QByteArray in;
  char buffer[256];
  for (;;) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    in.append(buffer, int(n));
    for (const rawws::ServerFrame& f : rawws::takeServerFrames(&in))
      if (f.opcode() == 0xA) return true;
  }
}

void pings(benchmark::State& state, bool flooded) {
  const int fd = openSocket();
  if (fd < 0) {
    state.SkipWithError("no WebSocket");
    return;
  }
  std::unique_ptr<Flood> flood;
  if (flooded) {
    flood = std::make_unique<Flood>();
    while (flood->written() < kFloodWarmBytes && !flood->ended()) QThread::msleep(5);
  }
  for (auto _ : state) {
    if (!roundTrip(fd)) {
      state.SkipWithError("the ping's link failed");
      break;
    }
  }
  if (flood && flood->ended()) state.SkipWithError("the gateway dropped the flooding client");
  ::close(fd);
}

void pingIdle(benchmark::State& state) { pings(state, false); }
void pingDuringFlood(benchmark::State& state) { pings(state, true); }

BENCHMARK(pingIdle)->Iterations(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(pingDuringFlood)->Iterations(20)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  GatewayThread gateway;
  gGateway = &gateway;
  gateway.start();
  gateway.ready.acquire();
  const int rc = zud_bench::RunWithRatios(
      argc, argv, {{"pingDuringFlood/iterations:20", "pingIdle/iterations:20"}});
  gateway.quit();
  gateway.wait();
  return rc;
}
