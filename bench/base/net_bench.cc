// The socket kernel and the command executor against baselines measured in the same run:
// echo of 64-byte and 64 KiB packets through a kernel that echoes in its read callback, against
// a bare libevent bufferevent echo; asynchronous executor commands against a queue of a mutex
// and a condition variable.
#include <arpa/inet.h>
#include <event2/buffer.h>
#include <event2/bufferevent.h>
#include <event2/event.h>
#include <event2/listener.h>
#include <event2/thread.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "benchmark/benchmark.h"
#include "compat/event.h"
#include "net/cmd_executor.h"
#include "net/dm_socket.h"
#include "ratio_reporter.h"

namespace {

// Takes the port in host byte order and returns a connected blocking socket that the caller must
// close, or -1 when the connection fails. Nagle's algorithm is switched off so that the short tail
// of a burst goes out without waiting for earlier bytes to be acknowledged.
int ConnectLoopback(uint16_t port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in sin{};
  sin.sin_family = AF_INET;
  sin.sin_port = htons(port);
  sin.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&sin), sizeof sin) != 0) {
    ::close(fd);
    return -1;
  }
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

// Both echo servers bind to port 0 and let the system choose, so the real port has to be read back
// from the bound socket. The result is in host byte order, as ConnectLoopback expects.
uint16_t PortOf(int fd) {
  sockaddr_in sin{};
  socklen_t len = sizeof sin;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&sin), &len);
  return ntohs(sin.sin_port);
}

// One version-1 packet of `payload` bytes.
std::string Packet(size_t payload) {
  // The header takes 13 bytes: the version in byte 0, the total length including the header in
  // bytes 1 to 4 in host byte order, and eight zero bytes. A payload of 64 gives a packet of 77
  // bytes with 77 in its length field.
  std::string p(13 + payload, 'e');
  uint32_t len = static_cast<uint32_t>(13 + payload);
  p[0] = 1;
  std::memcpy(&p[1], &len, 4);
  std::memset(&p[5], 0, 8);
  return p;
}

// Sends a burst while reading back as many echoed bytes (those of the burst before it, which
// keeps the pipe full so that no side waits on a delayed acknowledgement); false on failure.
bool EchoRound(int fd, const std::string& burst) {
  size_t sent = 0;
  size_t got = 0;
  // Echoed bytes are only counted, never compared, so one reused buffer per thread is enough.
  static thread_local std::string sink(1 << 20, '\0');
  while (got < burst.size()) {
    // POLLOUT is asked for only while part of the burst is unsent. A socket with buffer room is
    // nearly always writable, so asking for longer would make poll return at once and spin.
    pollfd p{fd, static_cast<short>(POLLIN | (sent < burst.size() ? POLLOUT : 0)), 0};
    if (::poll(&p, 1, 5000) != 1) return false;
    if ((p.revents & POLLOUT) && sent < burst.size()) {
      // The socket is blocking, so MSG_DONTWAIT makes send take only what fits. A send that
      // blocked on a large burst would stop this side from reading, and both directions could fill
      // up and stall. MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE.
      ssize_t n = ::send(fd, burst.data() + sent, burst.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) sent += static_cast<size_t>(n);
    }
    if (p.revents & POLLIN) {
      ssize_t n = ::recv(fd, &sink[0], sink.size(), MSG_DONTWAIT);
      // Zero means the peer closed the connection. A negative result falls through to another
      // poll.
      if (n == 0) return false;
      if (n > 0) got += static_cast<size_t>(n);
      // Acknowledge at once: the echoing side may hold its last small segment until then.
      int one = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
    }
  }
  return true;
}

// Repeats after partial sends until the whole string is handed over. Nothing is read meanwhile, so
// the receiver has to keep taking bytes in even though its echoes are not yet collected.
bool RawSendAll(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// Reads at most n bytes, and gives up quietly on an error, a close or five seconds of silence.
void RawDrain(int fd, size_t n) {
  char buf[65536];
  while (n > 0) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 5000) != 1) return;
    ssize_t got = ::recv(fd, buf, sizeof buf < n ? sizeof buf : n, 0);
    if (got <= 0) return;
    n -= static_cast<size_t>(got);
  }
}

// Sends one burst before timing starts, so each timed round reads echoes of bytes already under
// way while it sends the next burst. The burst left over at the end is drained before the socket
// closes. With a payload of 64 and a batch of 100, a burst is 7,700 bytes and an iteration counts
// as 100 items.
void RunEcho(benchmark::State& state, uint16_t port, size_t payload, int batch) {
  int fd = ConnectLoopback(port);
  if (fd < 0) {
    state.SkipWithError("connect failed");
    return;
  }
  std::string burst;
  for (int i = 0; i < batch; ++i) burst += Packet(payload);
  // No return is needed here: once the state is marked as skipped, the timed loop below runs no
  // iterations.
  if (!RawSendAll(fd, burst)) state.SkipWithError("send failed");
  for (auto _ : state) {
    if (!EchoRound(fd, burst)) {
      state.SkipWithError("echo failed");
      break;
    }
  }
  RawDrain(fd, burst.size());
  state.SetItemsProcessed(state.iterations() * batch);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(burst.size()));
  ::close(fd);
}

// The kernel echoes each packet from its read callback.
struct KernelEcho {
  KernelEcho() {
    // The kernel must exist before the listener that is created on it. The callbacks receive this
    // object's address as their context, so it must stay in place until the kernel is shut down.
    kernel = zud_base::DMInitKernel(nullptr, 0);
    listener = zud_base::DMCreateListener(kernel, 0, &OnAccept, this);
  }
  ~KernelEcho() { zud_base::DMUninitKernel(kernel); }
  static void OnAccept(unsigned int, unsigned int socket, void* ctx) {
    auto* self = static_cast<KernelEcho*>(ctx);
    zud_base::DMCreateConnection(self->kernel, socket, &OnRead, nullptr, self);
  }
  static void OnRead(unsigned int socket, int type, const char* data, unsigned int length,
                     void* ctx) {
    // RunEcho counts bytes, so a reply has to be as long on the wire as the packet it answers.
    zud_base::DMSend(static_cast<KernelEcho*>(ctx)->kernel, socket, type, data, length);
  }
  void* kernel;
  unsigned int listener;
};

// A bare libevent echo on its own loop thread: bytes in, the same bytes out.
struct RawEcho {
  RawEcho() {
    // Locking has to be enabled before the base is created, because the destructor breaks the loop
    // from a different thread than the one running it.
    evthread_use_pthreads();
    base = event_base_new();
    // The port stays zero from the initialiser, so the system assigns a free one and PortOf reads
    // it back.
    sockaddr_in sin{};
    sin.sin_family = AF_INET;
    sin.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    listener =
        evconnlistener_new_bind(base, &OnAccept, base, LEV_OPT_CLOSE_ON_FREE | LEV_OPT_REUSEABLE,
                                -1, reinterpret_cast<sockaddr*>(&sin), sizeof sin);
    port = PortOf(evconnlistener_get_fd(listener));
    // The thread starts last, when the listener and port are already set. The flag keeps the loop
    // alive even at moments when no events are pending.
    loop = std::thread([this] { event_base_loop(base, EVLOOP_NO_EXIT_ON_EMPTY); });
  }
  ~RawEcho() {
    // The loop is stopped and its thread joined before anything is freed, so no callback can run
    // on a released listener or base.
    event_base_loopbreak(base);
    loop.join();
    evconnlistener_free(listener);
    event_base_free(base);
  }
  static void OnAccept(evconnlistener*, evutil_socket_t fd, sockaddr*, int, void* arg) {
    // The bufferevent owns the accepted socket from here on, and freeing it in OnEvent closes the
    // socket too.
    bufferevent* bev =
        bufferevent_socket_new(static_cast<event_base*>(arg), fd, BEV_OPT_CLOSE_ON_FREE);
    bufferevent_setcb(bev, &OnRead, nullptr, &OnEvent, nullptr);
    bufferevent_enable(bev, EV_READ | EV_WRITE);
  }
  static void OnRead(bufferevent* bev, void*) {
    // Moves the buffered data from input to output rather than copying it byte by byte, and leaves
    // the input empty.
    evbuffer_add_buffer(bufferevent_get_output(bev), bufferevent_get_input(bev));
  }
  static void OnEvent(bufferevent* bev, short events, void*) {
    if (events & (BEV_EVENT_EOF | BEV_EVENT_ERROR)) bufferevent_free(bev);
  }
  event_base* base;
  evconnlistener* listener;
  uint16_t port;
  std::thread loop;
};

void BM_KernelEcho64(benchmark::State& state) {
  KernelEcho echo;
  RunEcho(state, PortOf(static_cast<int>(echo.listener)), 64, 100);
}
// The echoing happens on another thread, so CPU time of the benchmark thread would miss it.
// UseRealTime also appends "/real_time" to the reported name, which the pairs in main must
// include.
BENCHMARK(BM_KernelEcho64)->UseRealTime();

void BM_RawEcho64(benchmark::State& state) {
  RawEcho echo;
  RunEcho(state, echo.port, 64, 100);
}
BENCHMARK(BM_RawEcho64)->UseRealTime();

// A burst here is 16 packets of 65,549 bytes, 1,048,784 bytes in all.
void BM_KernelEcho64K(benchmark::State& state) {
  KernelEcho echo;
  RunEcho(state, PortOf(static_cast<int>(echo.listener)), 64 * 1024, 16);
}
BENCHMARK(BM_KernelEcho64K)->UseRealTime();

void BM_RawEcho64K(benchmark::State& state) {
  RawEcho echo;
  RunEcho(state, echo.port, 64 * 1024, 16);
}
BENCHMARK(BM_RawEcho64K)->UseRealTime();

constexpr int kCommands = 10000;

// The smallest useful command, so that the time measured is queueing and hand-over. The counter
// has no lock, which holds only while a single thread executes the commands; it must also outlive
// them.
class Count : public CmdBase {
 public:
  explicit Count(int* n) : n_(n) {}
  int Execute() override { return ++*n_; }

 private:
  int* n_;
};

void BM_ExecutorAsync(benchmark::State& state) {
  CCmdExecutor executor;
  executor.Start(CCmdExecutor::TYPE_WORKER_THREAD, nullptr);
  int n = 0;
  for (auto _ : state) {
    for (int i = 0; i < kCommands; ++i) {
      executor.AsyncExeCmd(new Count(&n), CCmdExecutor::POSITION_TAIL);
    }
    // Queued behind the asynchronous commands, this one makes the iteration wait until they have
    // run, so execution is timed as well as queueing. It lives on the stack and is not included in
    // the item count.
    Count last(&n);
    executor.SyncExeCmd(&last, CCmdExecutor::POSITION_TAIL);
  }
  state.SetItemsProcessed(state.iterations() * kCommands);
  executor.Close();
}
BENCHMARK(BM_ExecutorAsync)->UseRealTime();

// The baseline: heap commands through a deque under a mutex, woken by a condition variable.
void BM_MutexCvQueue(benchmark::State& state) {
  std::mutex mutex;
  std::condition_variable cv;
  std::deque<CmdBase*> queue;
  bool stop = false;
  std::thread worker([&] {
    for (;;) {
      CmdBase* cmd;
      {
        std::unique_lock<std::mutex> lock(mutex);
        cv.wait(lock, [&] { return stop || !queue.empty(); });
        // The wait ends with an empty queue only when stop is set, so commands still queued at
        // shutdown are executed before the worker leaves.
        if (queue.empty()) return;
        cmd = queue.front();
        queue.pop_front();
      }
      // The event decides who owns the command. With one, the command belongs to the waiting
      // thread and may vanish as soon as Set is called, so it is not touched afterwards; without
      // one, the worker deletes it.
      zud_base::Event* done = cmd->syncEvent;
      cmd->Execute();
      if (done) {
        done->Set();
      } else {
        delete cmd;
      }
    }
  });
  int n = 0;
  auto push = [&](CmdBase* cmd) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      queue.push_back(cmd);
    }
    // Notifying after the lock is released keeps the worker from waking only to block on the
    // mutex.
    cv.notify_one();
  };
  for (auto _ : state) {
    for (int i = 0; i < kCommands; ++i) push(new Count(&n));
    zud_base::Event done(false, false);
    Count last(&n);
    last.syncEvent = &done;
    push(&last);
    // Both the event and the last command are locals of this iteration, so the loop body must not
    // end before the worker has signalled.
    done.Wait(zud_base::kWaitInfinite);
  }
  state.SetItemsProcessed(state.iterations() * kCommands);
  {
    // Setting stop under the mutex keeps the change from falling between the worker's check of the
    // condition and its going to sleep, where the notification would be lost.
    std::lock_guard<std::mutex> lock(mutex);
    stop = true;
  }
  cv.notify_one();
  worker.join();
}
BENCHMARK(BM_MutexCvQueue)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // The names must match the reported ones exactly, since a pair with a name that was not measured
  // is left out of the ratios without a message.
  return zud_bench::RunWithRatios(argc, argv,
                                  {{"BM_KernelEcho64/real_time", "BM_RawEcho64/real_time"},
                                   {"BM_KernelEcho64K/real_time", "BM_RawEcho64K/real_time"},
                                   {"BM_ExecutorAsync/real_time", "BM_MutexCvQueue/real_time"}});
}
