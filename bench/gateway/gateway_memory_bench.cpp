// The local gateway's memory over a long day of clients: one client that reads every reply
// sends many requests (50,000 of 1 kB; then eight messages of the largest size a frame may
// have), measured once all are answered and again after the client left, each as a ratio of the
// idle gateway's of the same run. Two figures: the resident memory of the process, and the heap
// in use (what the gateway holds, whatever the allocator keeps of what was freed). The gateway
// runs as the program runs it: on the main thread, the market attached, nothing recorded and the
// allocator's own settings; the client is a plain blocking socket on a thread of its own.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>

#include <sys/socket.h>
#include <unistd.h>

#include <malloc.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "marketservice.h"
#include "rawwebsocketclient.h"
#include "testgateway.h"
#include "websocketframe.h"

namespace {

struct Gateway {
  quint16 port = 0;
  QString token;
  QByteArray userToken;
  TestGateway* gateway = nullptr;  // lives on the main thread
};

Gateway* gGateway = nullptr;

// Runs f on the gateway's thread and waits for it.
void onGateway(const std::function<void(TestGateway&)>& f) {
  QMetaObject::invokeMethod(
      gGateway->gateway, [&f] { f(*gGateway->gateway); }, Qt::BlockingQueuedConnection);
}

double heapInUseMiB() {
  const struct mallinfo2 m = mallinfo2();
  return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

double residentMiB() {
  long pages = 0, resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(f);
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

int openSocket() { return rawws::openSocket(gGateway->port, gGateway->token); }

// A market request line of exactly size bytes.
QByteArray requestLine(int n, int size) {
  const QByteArray head = "/quote/queue?output=pb&obj=SH600000&qid=" + QByteArray::number(n) +
                          "&yoxtoken=" + gGateway->userToken + "&pad=";
  return head + QByteArray(std::max(0, size - head.size()), 'p');
}

// Reads server frames until answered reaches target; false when the link failed.
bool readAnswers(int fd, QByteArray* in, int* answered, int target) {
  char buffer[65536];
  while (*answered < target) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    in->append(buffer, int(n));
    for (const rawws::ServerFrame& f : rawws::takeServerFrames(in))
      *answered += f.opcode() == 0x2 ? 1 : 0;
  }
  return true;
}

struct Figures {
  double resident = 0;
  double heap = 0;
};
struct Run {
  Figures connected;
  Figures left;
};
std::map<std::string, Run> gRuns;
Figures gIdle;

Figures now() { return Figures{residentMiB(), heapInUseMiB()}; }

// Waits until the gateway has no connection left and has ended the last one's socket.
void waitUntilAlone() {
  int open = 1;
  while (open > 0) {
    onGateway([&open](TestGateway& g) { open = g.openSocketCount(); });
    QThread::msleep(10);
  }
  // The socket object goes at one of the gateway's next turns.
  QThread::msleep(200);
  onGateway([](TestGateway&) {});
}

// One client sends count requests of size bytes, at most window of them unanswered, and reads
// every answer; then it leaves.
void oneClient(benchmark::State& state, const char* name, int count, int size, int window) {
  for (auto _ : state) {
    const int fd = openSocket();
    if (fd < 0) {
      state.SkipWithError("no WebSocket");
      return;
    }
    QByteArray in;
    int sent = 0, answered = 0;
    while (answered < count) {
      while (sent < count && sent - answered < window) {
        const QByteArray frame = rawws::finalFrame(0x2, requestLine(sent, size));
        if (!rawws::writeAll(fd, frame.constData(), size_t(frame.size()))) break;
        ++sent;
      }
      if (!readAnswers(fd, &in, &answered, std::min(count, answered + 1))) {
        state.SkipWithError("the link failed");
        ::close(fd);
        return;
      }
    }
    Run run;
    run.connected = now();
    const QByteArray close = rawws::finalFrame(0x8, rawws::closePayload(1000));
    rawws::writeAll(fd, close.constData(), size_t(close.size()));
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
    waitUntilAlone();
    run.left = now();
    gRuns[name] = run;
    state.counters["connected/idle"] = run.connected.resident / gIdle.resident;
    state.counters["left/idle"] = run.left.resident / gIdle.resident;
    state.counters["heap_connected/idle"] = run.connected.heap / gIdle.heap;
    state.counters["heap_left/idle"] = run.left.heap / gIdle.heap;
  }
}

void smallRequests(benchmark::State& state) {
  oneClient(state, "50,000 requests of 1 kB", 50000, 1024, 64);
}
void largestMessages(benchmark::State& state) {
  oneClient(state, "8 requests of 16 MiB - 1", 8, gateway::kMaxFrameBytes - 1, 1);
}

BENCHMARK(smallRequests)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(largestMessages)->Iterations(1)->Unit(benchmark::kMillisecond);

// The client's side: the idle figures after a first client, then the benchmarks.
void runClients(int argc, char** argv) {
  // The idle gateway has served one client a few requests: its market's caches are warm.
  const int fd = openSocket();
  QByteArray in;
  int answered = 0;
  for (int n = 0; n < 20 && fd >= 0; ++n) {
    const QByteArray frame = rawws::finalFrame(0x2, requestLine(n, 1024));
    rawws::writeAll(fd, frame.constData(), size_t(frame.size()));
  }
  if (fd >= 0) {
    readAnswers(fd, &in, &answered, 20);
    ::close(fd);
  }
  waitUntilAlone();
  gIdle = now();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf(
      "\nThe gateway's memory as a ratio of the idle gateway's (resident %.1f MiB, heap in use "
      "%.1f MiB):\n",
      gIdle.resident, gIdle.heap);
  for (const auto& [name, r] : gRuns)
    std::printf(
        "  %-26s resident: connected %.2f (%.1f MiB), after it left %.2f (%.1f MiB)\n"
        "  %-26s heap in use: connected %.2f (%.1f MiB), after it left %.2f (%.1f MiB)\n",
        name.c_str(), r.connected.resident / gIdle.resident, r.connected.resident,
        r.left.resident / gIdle.resident, r.left.resident, "", r.connected.heap / gIdle.heap,
        r.connected.heap, r.left.heap / gIdle.heap, r.left.heap);
  benchmark::Shutdown();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  TestGateway gateway;
  const QList<TestGateway::Credentials> sets = TestGateway::fakeCredentials();
  gateway.setCredentials(sets);
  gateway.attachMarket(7, market::MarketClock(QDate(2026, 3, 2), 3600), false);
  if (!gateway.listen()) return 1;
  Gateway g;
  g.port = gateway.port();
  g.token = TestGateway::tokenOf(sets.last(), QDateTime::currentSecsSinceEpoch() + 86400);
  g.userToken = gateway.market()->login(QStringLiteral("demo"), nullptr).toUtf8();
  g.gateway = &gateway;
  gGateway = &g;
  // The allocator keeps its own settings here, unlike the timing benchmarks: what the gateway
  // frees is meant to show.
  std::thread clients([&] {
    runClients(argc, argv);
    QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
  });
  app.exec();
  clients.join();
  return 0;
}
