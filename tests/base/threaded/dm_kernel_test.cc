#include "net/dm_kernel.h"

#include <event2/event.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../log_test_util.h"
#include "../net_test_util.h"
#include "../wait_util.h"
#include "compat/event.h"
#include "gtest/gtest.h"
#include "log/call_appender.h"
#include "log/zud_log.h"
#include "net/dm_socket.h"
#include "net/libevent_guard.h"

namespace zud_base {
namespace {

using testing_log::Captured;
using testing_net::Frame;
using testing_net::Le32;
using testing_net::RawAccept;
using testing_net::RawConnect;
using testing_net::RawListen;
using testing_net::RawRecv;
using testing_net::RawSeesEnd;
using testing_net::RawSend;
using testing_net::Recorder;
using testing_net::V1;
using testing_wait::WaitUntil;
using Clock = std::chrono::steady_clock;

long long MillisSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A kernel in worker mode with a captured log, and a raw peer connected to it.
class KernelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log_.GetCategoryIns("net")->AttachAppender(
        CallAppender::CreateAppender("call", &Captured::Take, &captured_));
    kernel_ = DMInitKernel(&log_, 0);
  }
  void TearDown() override {
    if (kernel_) DMUninitKernel(kernel_);
    for (int fd : raw_) ::close(fd);
  }

  // Connects the kernel to a raw peer; returns the socket id and the peer's descriptor.
  unsigned int ConnectToPeer(int* peer, void* context = nullptr) {
    uint16_t port = 0;
    int listener = RawListen(&port);
    raw_.push_back(listener);
    unsigned int id = DMSocketConnect(kernel_, "127.0.0.1", port, &Recorder::OnRead,
                                      &Recorder::OnStatus, context ? context : &rec_);
    *peer = RawAccept(listener);
    raw_.push_back(*peer);
    return id;
  }

  // Returns once the kernel has run every callback and command queued before: they go through
  // the one executor, so a command of the test's own comes after them.
  void RoundTrip() {
    struct Mark : CmdBase {
      int Execute() override { return 1; }
    };
    Mark mark;
    ASSERT_EQ(DMSyncCommand(kernel_, &mark, 0), 1);
  }

  bool Logged(const std::string& text) {
    std::lock_guard<std::mutex> lock(captured_.mutex);
    for (const auto& line : captured_.narrow) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  ZudLog log_;
  Captured captured_;
  void* kernel_ = nullptr;
  Recorder rec_;
  std::vector<int> raw_;
};

TEST_F(KernelTest, SendPutsTheExactHeadAndPayloadOnTheWire) {
  int peer = -1;
  unsigned int id = ConnectToPeer(&peer);
  ASSERT_NE(id, kDMInvalidSocket);
  ASSERT_GE(peer, 0);
  ASSERT_TRUE(rec_.WaitFor("connected " + std::to_string(id)));
  ASSERT_TRUE(DMSend(kernel_, id, 0x01020304, "hello", 5));
  ASSERT_TRUE(DMSend(kernel_, id, -1, nullptr, 0));
  std::string expected = std::string("\x01\x12\x00\x00\x00\x04\x03\x02\x01\x00\x00\x00\x00", 13) +
                         "hello" +
                         std::string("\x01\x0d\x00\x00\x00\xff\xff\xff\xff\x00\x00\x00\x00", 13);
  EXPECT_EQ(RawRecv(peer, expected.size()), expected);
  // A large packet goes out whole too.
  std::string big(300000, 'z');
  ASSERT_TRUE(DMSend(kernel_, id, 9, big.data(), static_cast<unsigned int>(big.size())));
  std::string got = RawRecv(peer, big.size() + 13);
  ASSERT_EQ(got.size(), big.size() + 13);
  EXPECT_EQ(got.substr(0, 9), Frame(1, static_cast<uint32_t>(big.size() + 13), 9, "").substr(0, 9));
  EXPECT_EQ(got.substr(13), big);
}

TEST_F(KernelTest, SplitCoalescedAndEmptyPacketsAreDeliveredWholeInOrder) {
  int peer = -1;
  unsigned int id = ConnectToPeer(&peer);
  ASSERT_TRUE(rec_.WaitFor("connected"));
  std::string split = V1(7, "split over many reads");
  for (char c : split) {
    ASSERT_TRUE(RawSend(peer, std::string(1, c)));
    // Spreads the bytes over many reads; how many depends on the machine, the result does not.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(RawSend(peer, V1(1, "one") + V1(2, "two") + V1(3, "") + V1(4, "four")));
  ASSERT_TRUE(rec_.WaitFor("read", 5));
  std::string s = std::to_string(id);
  std::vector<std::string> want = {"connected " + s,       "read " + s + " 7 split over many reads",
                                   "read " + s + " 1 one", "read " + s + " 2 two",
                                   "read " + s + " 3 ",    "read " + s + " 4 four"};
  EXPECT_EQ(rec_.Entries(), want);
}

// Heads the reader or the head check refuses: each is reported as a bad packet.
TEST_F(KernelTest, BadHeadsAreReportedAsBadPackets) {
  struct Case {
    const char* why;
    std::string bytes;
    const char* log;
    bool stream_survives;  // the next good packet is still delivered
  } cases[] = {
      {"len 9: passes the reader, too short for version 1", Frame(1, 9, 0, "").substr(0, 9),
       "DM_HEAD_V1.len 9 is invalid.", true},
      {"len 12", Frame(1, 12, 0, "").substr(0, 12), "DM_HEAD_V1.len 12 is invalid.", true},
      {"version 2 on a connection made by connect", Frame(2, 13, 0, ""),
       "unmatched packet's head version 2, should be 1", true},
      {"len below the base head", Frame(1, 8, 0, ""), "DM_HEAD_BASE.len 8 is invalid.", false},
      {"len far over the limit", Frame(1, 0xFFFFFFF0u, 0, ""), "DM_HEAD_BASE.len -16 is invalid.",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Recorder rec;
    int peer = -1;
    unsigned int id = ConnectToPeer(&peer, &rec);
    ASSERT_TRUE(rec.WaitFor("connected"));
    ASSERT_TRUE(RawSend(peer, c.bytes));
    ASSERT_TRUE(rec.WaitFor("bad " + std::to_string(id)));
    EXPECT_TRUE(Logged(c.log));
    ASSERT_TRUE(RawSend(peer, V1(5, "after")));
    if (c.stream_survives) {
      EXPECT_TRUE(rec.WaitFor("read " + std::to_string(id) + " 5 after"));
    } else {
      // The bytes in error stay: every arrival reports them again, nothing is delivered.
      EXPECT_TRUE(rec.WaitFor("bad", 2));
      EXPECT_EQ(rec.Count("read"), 0u);
    }
    EXPECT_TRUE(DMCloseSocket(kernel_, id));
  }
}

TEST_F(KernelTest, ALowerLimitRefusesLongerPacketsBeforeBufferingThem) {
  static_cast<DMKernel*>(static_cast<CDMEvent*>(kernel_))->SetMaxPacket(1024);
  int peer = -1;
  unsigned int id = ConnectToPeer(&peer);
  ASSERT_TRUE(rec_.WaitFor("connected"));
  ASSERT_TRUE(RawSend(peer, V1(1, std::string(1024 - 13, 'a'))));
  ASSERT_TRUE(rec_.WaitFor("read"));
  ASSERT_TRUE(RawSend(peer, Frame(1, 1025, 0, "only the head")));
  EXPECT_TRUE(rec_.WaitFor("bad " + std::to_string(id)));
}

TEST_F(KernelTest, ListenerAcceptsAndAttachedSocketsSpeakAfterTheirFirstPacket) {
  struct Ctx {
    void* kernel;
    Recorder* rec;
    std::atomic<unsigned int> attached{kDMInvalidSocket};
  } ctx{kernel_, &rec_};
  auto on_accept = [](unsigned int listener, unsigned int socket, void* context) {
    auto* c = static_cast<Ctx*>(context);
    c->rec->Add("accept " + std::to_string(listener));
    if (DMCreateConnection(c->kernel, socket, &Recorder::OnRead, &Recorder::OnStatus, c->rec)) {
      c->attached = socket;
    }
  };
  unsigned int listener = DMCreateListener(kernel_, 0, on_accept, &ctx);
  ASSERT_NE(listener, kDMInvalidSocket);
  uint16_t port = testing_net::LocalPort(static_cast<int>(listener));

  int client = RawConnect(port);
  raw_.push_back(client);
  ASSERT_TRUE(rec_.WaitFor("accept " + std::to_string(listener)));
  WaitUntil([&] { return ctx.attached.load() != kDMInvalidSocket; });
  unsigned int id = ctx.attached.load();
  ASSERT_NE(id, kDMInvalidSocket);
  EXPECT_FALSE(DMSend(kernel_, id, 1, "x", 1)) << "not spoken to yet";
  EXPECT_TRUE(Logged("unknown packet's head version 0"));
  ASSERT_TRUE(RawSend(client, V1(3, "hi")));
  ASSERT_TRUE(rec_.WaitFor("read " + std::to_string(id) + " 3 hi"));
  ASSERT_TRUE(DMSend(kernel_, id, 4, "back", 4));
  EXPECT_EQ(RawRecv(client, 17), V1(4, "back"));

  // A second client opens with version 2: bad packet, and the socket can never send.
  ctx.attached = kDMInvalidSocket;
  int second = RawConnect(port);
  raw_.push_back(second);
  ASSERT_TRUE(rec_.WaitFor("accept", 2));
  WaitUntil([&] { return ctx.attached.load() != kDMInvalidSocket; });
  unsigned int id2 = ctx.attached.load();
  ASSERT_TRUE(RawSend(second, Frame(2, 13, 0, "")));
  ASSERT_TRUE(rec_.WaitFor("bad " + std::to_string(id2)));
  EXPECT_TRUE(Logged("unknown packet's head version 2"));
  EXPECT_FALSE(DMSend(kernel_, id2, 1, "x", 1));
  EXPECT_FALSE(DMSend(kernel_, listener, 1, "x", 1)) << "a listener is no connection";
  EXPECT_TRUE(DMCloseSocket(kernel_, listener));
}

TEST_F(KernelTest, CloseSemanticsOnBothSides) {
  int peer = -1;
  unsigned int id = ConnectToPeer(&peer);
  ASSERT_TRUE(rec_.WaitFor("connected"));
  // The peer closes: reported once, the record stays until the client closes it.
  ::shutdown(peer, SHUT_RDWR);
  ASSERT_TRUE(rec_.WaitFor("closed " + std::to_string(id)));
  EXPECT_TRUE(DMCloseSocket(kernel_, id));
  EXPECT_FALSE(DMCloseSocket(kernel_, id));
  EXPECT_FALSE(DMSend(kernel_, id, 1, "x", 1));

  // The client closes: the peer sees the end, the client hears nothing more.
  Recorder rec;
  int peer2 = -1;
  unsigned int id2 = ConnectToPeer(&peer2, &rec);
  ASSERT_TRUE(rec.WaitFor("connected"));
  ASSERT_TRUE(DMCloseSocket(kernel_, id2));
  EXPECT_TRUE(RawSeesEnd(peer2));
  RoundTrip();
  EXPECT_EQ(rec.Entries().size(), 1u);
}

TEST_F(KernelTest, PacketsSentBeforeTheConnectionIsUpWaitInTheOutput) {
  uint16_t port = 0;
  int listener = RawListen(&port);
  raw_.push_back(listener);
  unsigned int id =
      DMSocketConnect(kernel_, "127.0.0.1", port, &Recorder::OnRead, &Recorder::OnStatus, &rec_);
  ASSERT_TRUE(DMSend(kernel_, id, 2, "early", 5));
  int peer = RawAccept(listener);
  raw_.push_back(peer);
  EXPECT_EQ(RawRecv(peer, 18), V1(2, "early"));
}

// A connection accepted for a listener without an accept callback is closed, not leaked.
TEST_F(KernelTest, AnAcceptedSocketNobodyTakesIsClosed) {
  unsigned int listener = DMCreateListener(kernel_, 0, nullptr, nullptr);
  ASSERT_NE(listener, kDMInvalidSocket);
  int client = RawConnect(testing_net::LocalPort(static_cast<int>(listener)));
  raw_.push_back(client);
  EXPECT_TRUE(RawSeesEnd(client));
  EXPECT_TRUE(Logged("accept callback not supported on listener"));
}

TEST_F(KernelTest, ConnectFailuresAndRefusedPorts) {
  EXPECT_EQ(
      DMSocketConnect(kernel_, "localhost", 80, &Recorder::OnRead, &Recorder::OnStatus, &rec_),
      kDMInvalidSocket)
      << "names are not resolved";
  EXPECT_EQ(DMSocketConnect(kernel_, nullptr, 80, nullptr, nullptr, nullptr), kDMInvalidSocket);
  uint16_t port = 0;
  int probe = RawListen(&port);
  ::close(probe);  // nobody listens there now
  unsigned int id =
      DMSocketConnect(kernel_, "127.0.0.1", port, &Recorder::OnRead, &Recorder::OnStatus, &rec_);
  ASSERT_NE(id, kDMInvalidSocket);
  EXPECT_TRUE(rec_.WaitFor("closed " + std::to_string(id)));
  EXPECT_TRUE(DMCloseSocket(kernel_, id)) << "still recorded after the failure";
}

TEST_F(KernelTest, PeerResetWhileSendingDoesNotEndTheProcess) {
  int peer = -1;
  unsigned int id = ConnectToPeer(&peer);
  ASSERT_TRUE(rec_.WaitFor("connected"));
  linger hard{1, 0};
  ::setsockopt(peer, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  ::close(peer);
  raw_.erase(std::remove(raw_.begin(), raw_.end(), peer), raw_.end());
  std::string chunk(65536, 'p');
  for (int i = 0; i < 50; ++i) {
    DMSend(kernel_, id, 1, chunk.data(), static_cast<unsigned int>(chunk.size()));
    // Paces the sends so that some meet the reset; the outcome does not depend on how many.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_TRUE(rec_.WaitFor("closed " + std::to_string(id)));
}

// Packets queued for a socket that the client then closes never reach the connection that
// reuses its descriptor number.
TEST_F(KernelTest, ReusedDescriptorGetsNoDataOrEventsOfTheOldConnection) {
  zud_base::Event gate(true, false);
  struct Block : CmdBase {
    explicit Block(zud_base::Event* e) : e(e) {}
    int Execute() override { return e->Wait(10000), 0; }
    zud_base::Event* e;
  };
  Recorder old_rec;
  int old_peer = -1;
  unsigned int old_id = ConnectToPeer(&old_peer, &old_rec);
  ASSERT_TRUE(old_rec.WaitFor("connected"));
  ASSERT_EQ(DMAsyncCommand(kernel_, new Block(&gate), 0), 1);
  ASSERT_TRUE(RawSend(old_peer, V1(1, "old data") + V1(2, "more old")));
  ::shutdown(old_peer, SHUT_RDWR);
  // The I/O thread has taken the data off the socket (its callbacks now wait behind the block)
  // once nothing is left to read on the kernel's descriptor.
  ASSERT_TRUE(WaitUntil([&] {
    int unread = -1;
    return ::ioctl(static_cast<int>(old_id), FIONREAD, &unread) == 0 && unread == 0;
  }));
  uint16_t port = 0;
  int listener = RawListen(&port);
  raw_.push_back(listener);
  // The kernel's next socket takes the lowest free number. Holes below the old number are
  // filled first; another thread of the process (a sanitizer's among them) may still hold a
  // descriptor for a moment and take the number, so a connection that got another one is
  // closed and the kernel asked again.
  auto fill_holes_below = [&](int number) {
    for (;;) {
      int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
      if (fd < 0) return;
      if (fd >= number) return static_cast<void>(::close(fd));
      raw_.push_back(fd);
    }
  };
  auto closed = [](unsigned int id) {
    return WaitUntil([&] { return ::fcntl(static_cast<int>(id), F_GETFD) == -1; });
  };
  fill_holes_below(static_cast<int>(old_id));
  ASSERT_TRUE(DMCloseSocket(kernel_, old_id));
  ASSERT_TRUE(closed(old_id));
  // Each attempt has its own recorder: a missed one's events are not the new connection's.
  std::vector<std::unique_ptr<Recorder>> attempts;
  unsigned int new_id = kDMInvalidSocket;
  int new_peer = -1;
  for (int attempt = 0; attempt < 50 && new_id != old_id; ++attempt) {
    if (new_id != kDMInvalidSocket) {
      // The missed attempt's peer may hold the old number itself (accepted once the other
      // thread let go of it): it goes too.
      ASSERT_TRUE(DMCloseSocket(kernel_, new_id));
      ASSERT_TRUE(closed(new_id));
      raw_.erase(std::remove(raw_.begin(), raw_.end(), new_peer), raw_.end());
      ::close(new_peer);
      fill_holes_below(static_cast<int>(old_id));
    }
    attempts.push_back(std::make_unique<Recorder>());
    new_id = DMSocketConnect(kernel_, "127.0.0.1", port, &Recorder::OnRead, &Recorder::OnStatus,
                             attempts.back().get());
    ASSERT_NE(new_id, kDMInvalidSocket);
    new_peer = RawAccept(listener);
    raw_.push_back(new_peer);
  }
  ASSERT_EQ(new_id, old_id) << "the old number is taken again";
  Recorder& new_rec = *attempts.back();
  gate.Set();
  ASSERT_TRUE(new_rec.WaitFor("connected"));
  ASSERT_TRUE(RawSend(new_peer, V1(9, "new data")));
  ASSERT_TRUE(new_rec.WaitFor("read"));
  RoundTrip();
  std::string s = std::to_string(new_id);
  EXPECT_EQ(new_rec.Entries(),
            (std::vector<std::string>{"connected " + s, "read " + s + " 9 new data"}));
  EXPECT_EQ(old_rec.Entries(), (std::vector<std::string>{"connected " + s}));
}

TEST_F(KernelTest, TimersExpireUntilStoppedAndIdsAreChecked) {
  int id = DMCreateTimer(kernel_, &Recorder::OnTimer, &rec_, 100, 1);
  ASSERT_GT(id, 0);
  EXPECT_EQ(DMActiveTimer(kernel_, id, 1), 1) << "active already: unchanged";
  ASSERT_TRUE(rec_.WaitFor("timer " + std::to_string(id), 4));
  EXPECT_EQ(DMActiveTimer(kernel_, id, 0), 1);
  EXPECT_EQ(DMActiveTimer(kernel_, id, 0), 1);
  RoundTrip();  // an expiry queued before the stop has run
  size_t stopped_at = rec_.Count("timer");
  // Time must pass for a stopped timer to show it stays silent; the kernel's timers run on the
  // real clock. A machine too busy to let them fire can only miss a fault here, not fail.
  std::this_thread::sleep_for(std::chrono::milliseconds(350));
  RoundTrip();
  EXPECT_EQ(rec_.Count("timer"), stopped_at) << "no expiry while stopped";

  // A new interval applies from the next activation.
  Recorder other;
  EXPECT_EQ(DMAssignTimer(kernel_, id, &Recorder::OnTimer, &other, 50), 1);
  auto start = Clock::now();
  EXPECT_EQ(DMActiveTimer(kernel_, id, 1), 1);
  ASSERT_TRUE(other.WaitFor("timer", 5));
  // Five expiries cannot come sooner than five intervals; how much later depends on the load.
  EXPECT_GE(MillisSince(start), 240);

  int idle = DMCreateTimer(kernel_, &Recorder::OnTimer, &rec_, 10, 0);
  EXPECT_EQ(idle, id + 1);
  EXPECT_EQ(DMDestroyTimer(kernel_, id), 1);
  EXPECT_EQ(DMDestroyTimer(kernel_, id), 0);
  EXPECT_EQ(DMAssignTimer(kernel_, id, nullptr, nullptr, 1), 0);
  EXPECT_EQ(DMActiveTimer(kernel_, id, 1), 0);
  EXPECT_TRUE(Logged("timer " + std::to_string(id) + " not existed on destroy"));
  size_t after = other.Count("timer");
  // As above: time passes on the real clock for a destroyed timer to show it stays silent.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  RoundTrip();
  EXPECT_LE(other.Count("timer"), after + 1) << "at most one expiry already queued";
}

TEST_F(KernelTest, CommandsAndMessages) {
  static std::atomic<int> posted{0};
  posted = 0;
  EXPECT_EQ(DMSendMessage(kernel_, 1, 2, 3), 0) << "the default procedure answers 0";
  EXPECT_EQ(DMSetMsgProcFunc(kernel_,
                             [](unsigned int m, unsigned int w, long l) -> int {
                               if (m == 99) ++posted;
                               return static_cast<int>(m + w + l);
                             }),
            1);
  EXPECT_EQ(DMSendMessage(kernel_, 1, 2, 3), 6);
  EXPECT_NE(DMPostMessage(kernel_, 99, 0, 0), 0);
  EXPECT_EQ(DMSendMessage(kernel_, 0, 0, 0), 0);  // runs behind the posted one
  EXPECT_EQ(posted.load(), 1);
  EXPECT_EQ(DMSetMsgProcFunc(kernel_, nullptr), 1);
  EXPECT_EQ(DMSendMessage(kernel_, 1, 2, 3), 0) << "null restores the default procedure";

  // An urgent command runs before those already queued.
  zud_base::Event gate(true, false);
  static zud_base::Event entered(true, false);
  struct Step : CmdBase {
    Step(std::string* t, char c, zud_base::Event* wait) : t(t), c(c), wait(wait) {}
    int Execute() override {
      if (wait) entered.Set(), wait->Wait(5000);
      *t += c;
      return c;
    }
    std::string* t;
    char c;
    zud_base::Event* wait;
  };
  std::string trace;
  DMAsyncCommand(kernel_, new Step(&trace, 'g', &gate), 0);
  ASSERT_TRUE(entered.Wait(5000));
  DMAsyncCommand(kernel_, new Step(&trace, 'a', nullptr), 0);
  DMAsyncCommand(kernel_, new Step(&trace, 'b', nullptr), 0);
  DMAsyncCommand(kernel_, new Step(&trace, 'u', nullptr), 1);
  gate.Set();
  Step last(&trace, 'z', nullptr);
  EXPECT_EQ(DMSyncCommand(kernel_, &last, 0), 'z');
  EXPECT_EQ(trace, "guabz");
}

TEST_F(KernelTest, ConcurrentSendersNeverInterleavePackets) {
  int peer = -1;
  unsigned int id = ConnectToPeer(&peer);
  ASSERT_TRUE(rec_.WaitFor("connected"));
  const int kThreads = 4, kEach = 200;
  std::vector<std::thread> senders;
  for (int t = 0; t < kThreads; ++t) {
    senders.emplace_back([&, t] {
      std::string payload(100 + t * 1500, static_cast<char>('a' + t));
      for (int i = 0; i < kEach; ++i) {
        EXPECT_TRUE(
            DMSend(kernel_, id, t, payload.data(), static_cast<unsigned int>(payload.size())));
      }
    });
  }
  std::vector<int> seen(kThreads, 0);
  for (int n = 0; n < kThreads * kEach; ++n) {
    std::string head = RawRecv(peer, 13);
    ASSERT_EQ(head.size(), 13u);
    ASSERT_EQ(head[0], 1);
    uint32_t len = static_cast<uint8_t>(head[1]) | static_cast<uint8_t>(head[2]) << 8 |
                   static_cast<uint8_t>(head[3]) << 16;
    int type = head[5];
    ASSERT_GE(type, 0);
    ASSERT_LT(type, kThreads);
    ASSERT_EQ(len, 100u + type * 1500 + 13);
    std::string body = RawRecv(peer, len - 13);
    ASSERT_EQ(body, std::string(len - 13, static_cast<char>('a' + type)));
    ++seen[type];
  }
  for (auto& s : senders) s.join();
  EXPECT_EQ(seen, std::vector<int>(kThreads, kEach));
}

// Reads the next whole version-1 packet from a raw peer as "type payload"; empty on failure.
std::string NextPacket(int peer) {
  std::string head = RawRecv(peer, 13);
  if (head.size() != 13 || head[0] != 1) return std::string();
  uint32_t len = static_cast<uint8_t>(head[1]) | static_cast<uint8_t>(head[2]) << 8 |
                 static_cast<uint8_t>(head[3]) << 16 |
                 static_cast<uint32_t>(static_cast<uint8_t>(head[4])) << 24;
  if (len < 13) return std::string();
  std::string body = RawRecv(peer, len - 13);
  if (body.size() != len - 13) return std::string();
  return std::to_string(static_cast<uint8_t>(head[5])) + " " + body;
}

// A peer that echoes from its read callback and closes on type 9, with the sends of a client
// thread on the same connection.
struct EchoCtx {
  void* kernel;
  std::atomic<int> reads{0};
  static void OnRead(unsigned int socket, int type, const char* data, unsigned int length,
                     void* context) {
    auto* c = static_cast<EchoCtx*>(context);
    ++c->reads;
    DMSend(c->kernel, socket, type, data, length);
    if (type == 9) DMCloseSocket(c->kernel, socket);
  }
};

TEST_F(KernelTest, EchoesOfABurstAndClientThreadSendsEachKeepTheirOrder) {
  EchoCtx ctx{kernel_};
  uint16_t port = 0;
  int listener = RawListen(&port);
  raw_.push_back(listener);
  unsigned int id = DMSocketConnect(kernel_, "127.0.0.1", port, &EchoCtx::OnRead, nullptr, &ctx);
  ASSERT_NE(id, kDMInvalidSocket);
  int peer = RawAccept(listener);
  ASSERT_GE(peer, 0);
  raw_.push_back(peer);
  const int kBurst = 300, kClient = 300;
  std::string burst;
  for (int i = 0; i < kBurst; ++i) burst += V1(1, "e" + std::to_string(i));
  std::thread client([&] {
    for (int i = 0; i < kClient; ++i) {
      std::string payload = "c" + std::to_string(i);
      EXPECT_TRUE(
          DMSend(kernel_, id, 2, payload.data(), static_cast<unsigned int>(payload.size())));
    }
  });
  // One write, so the kernel frames many packets in one read pass.
  ASSERT_TRUE(RawSend(peer, burst));
  int echoes = 0, sends = 0;
  while (echoes + sends < kBurst + kClient) {
    std::string packet = NextPacket(peer);
    ASSERT_FALSE(packet.empty()) << "after " << echoes << " echoes and " << sends << " sends";
    if (packet[0] == '1') {
      ASSERT_EQ(packet, "1 e" + std::to_string(echoes));
      ++echoes;
    } else {
      ASSERT_EQ(packet, "2 c" + std::to_string(sends));
      ++sends;
    }
  }
  client.join();
  // Nothing more arrives: no packet went out twice.
  EXPECT_EQ(RawRecv(peer, 1, 100), "");
}

TEST_F(KernelTest, ACloseInsideABurstStillSendsWhatCameBeforeIt) {
  EchoCtx ctx{kernel_};
  uint16_t port = 0;
  int listener = RawListen(&port);
  raw_.push_back(listener);
  unsigned int id = DMSocketConnect(kernel_, "127.0.0.1", port, &EchoCtx::OnRead, nullptr, &ctx);
  ASSERT_NE(id, kDMInvalidSocket);
  int peer = RawAccept(listener);
  ASSERT_GE(peer, 0);
  raw_.push_back(peer);
  ASSERT_TRUE(RawSend(peer, V1(1, "a") + V1(1, "b") + V1(9, "bye") + V1(1, "late")));
  EXPECT_EQ(NextPacket(peer), "1 a");
  EXPECT_EQ(NextPacket(peer), "1 b");
  EXPECT_EQ(NextPacket(peer), "9 bye");
  EXPECT_TRUE(RawSeesEnd(peer));
  // The packet behind the close belongs to a closed socket: no callback.
  EXPECT_EQ(ctx.reads.load(), 3);
  EXPECT_FALSE(DMCloseSocket(kernel_, id));
}

TEST_F(KernelTest, CallbacksRunOnTheExecutorWorkerOneAtATime) {
  int peer = -1;
  ConnectToPeer(&peer);
  ASSERT_TRUE(rec_.WaitFor("connected"));
  int timer = DMCreateTimer(kernel_, &Recorder::OnTimer, &rec_, 5, 1);
  ASSERT_TRUE(RawSend(peer, V1(1, "a") + V1(2, "b")));
  ASSERT_TRUE(rec_.WaitFor("read", 2));
  ASSERT_TRUE(rec_.WaitFor("timer", 3));
  DMDestroyTimer(kernel_, timer);
  std::thread::id worker = rec_.Threads().front();
  EXPECT_NE(worker, std::this_thread::get_id());
  for (auto id : rec_.Threads()) EXPECT_EQ(id, worker);
}

TEST_F(KernelTest, ShutdownReleasesEverythingPromptly) {
  int peer = -1;
  unsigned int id = ConnectToPeer(&peer);
  ASSERT_TRUE(rec_.WaitFor("connected"));
  ASSERT_NE(DMCreateListener(kernel_, 0, nullptr, nullptr), kDMInvalidSocket);
  ASSERT_GT(DMCreateTimer(kernel_, &Recorder::OnTimer, &rec_, 1, 1), 0);
  ASSERT_TRUE(DMSend(kernel_, id, 1, "x", 1));
  auto start = Clock::now();
  DMUninitKernel(kernel_);
  kernel_ = nullptr;
  // Nothing waits on the 1 ms timer or the peer: only a hang reaches this.
  EXPECT_LT(MillisSince(start), 30000);
  EXPECT_TRUE(RawSeesEnd(peer));
}

// A kernel whose network side cannot start still runs commands and messages.
TEST(KernelNoNetwork, SocketsAndTimersFailWhileMessagesWork) {
  // The sanitizers check a type on its first use with a pipe, which the tight limit below
  // leaves no room for: one full run of the kernel first makes every type known to them.
  void* warm = DMInitKernel(nullptr, 0);
  ASSERT_NE(warm, nullptr);
  DMSendMessage(warm, 1, 0, 0);
  DMUninitKernel(warm);
  rlimit old;
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
  int highest = ::dup(0);
  ::close(highest);
  rlimit tight = old;
  // Room for libevent's own base but not for the kernel's wake-up pair besides it.
  tight.rlim_cur = static_cast<rlim_t>(highest + 4);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
  ZudLog log;
  Captured captured;
  log.GetCategoryIns("net")->AttachAppender(
      CallAppender::CreateAppender("call", &Captured::Take, &captured));
  void* kernel = DMInitKernel(&log, 0);
  ::setrlimit(RLIMIT_NOFILE, &old);
  ASSERT_NE(kernel, nullptr);
  EXPECT_EQ(DMCreateTimer(kernel, &Recorder::OnTimer, nullptr, 10, 1), 0);
  EXPECT_EQ(DMSocketConnect(kernel, "127.0.0.1", 1, nullptr, nullptr, nullptr), kDMInvalidSocket);
  EXPECT_EQ(DMCreateListener(kernel, 0, nullptr, nullptr), kDMInvalidSocket);
  EXPECT_FALSE(DMCreateConnection(kernel, 0, nullptr, nullptr, nullptr));
  static std::atomic<int> got{0};
  got = 0;
  DMSetMsgProcFunc(kernel, [](unsigned int m, unsigned int, long) -> int { return got += m, 1; });
  EXPECT_NE(DMPostMessage(kernel, 5, 0, 0), 0);
  EXPECT_EQ(DMSendMessage(kernel, 2, 0, 0), 1);
  EXPECT_EQ(got.load(), 7);
  DMUninitKernel(kernel);
  std::lock_guard<std::mutex> lock(captured.mutex);
  ASSERT_FALSE(captured.narrow.empty());
  EXPECT_NE(captured.narrow[0].find("fail to "), std::string::npos) << captured.narrow[0];
}

// The leak checker's switches, present only in a sanitizer build.
extern "C" __attribute__((weak)) void __lsan_disable();
extern "C" __attribute__((weak)) void __lsan_enable();

// Leaves exactly `free` descriptors that the process may still open, until destroyed.
class ExhaustedDescriptors {
 public:
  explicit ExhaustedDescriptors(int free) {
    ::getrlimit(RLIMIT_NOFILE, &old_);
    int lowest = ::dup(0);
    ::close(lowest);
    rlimit tight = old_;
    tight.rlim_cur = static_cast<rlim_t>(lowest + 64);
    ::setrlimit(RLIMIT_NOFILE, &tight);
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) held_.push_back(fd);
    for (int i = 0; i < free && !held_.empty(); ++i) {
      ::close(held_.back());
      held_.pop_back();
    }
  }
  ~ExhaustedDescriptors() {
    for (int fd : held_) ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &old_);
  }

 private:
  rlimit old_;
  std::vector<int> held_;
};

// Notes what does not hold; the child process reports it and fails.
struct Findings {
  std::string text;
  void Check(bool holds, const std::string& what) {
    if (!holds) text += what + "\n";
  }
  [[noreturn]] void Exit() {
    if (!text.empty()) std::fprintf(stderr, "%s", text.c_str());
    std::exit(text.empty() ? 0 : 1);
  }
};

struct Answer : CmdBase {
  int Execute() override { return 42; }
};

// Runs in a child process: starts a kernel with `free` descriptors left and checks that it
// answers as a kernel whose network side did not start.
void KernelWithFreeDescriptors(int mode, int free) {
  // The sanitizers need a pipe on their first look at a type; one full run makes them known.
  void* warm = DMInitKernel(nullptr, mode);
  DMSendMessage(warm, 1, 0, 0);
  Answer warm_answer;
  DMSyncCommand(warm, &warm_answer, 0);
  DMUninitKernel(warm);
  Findings findings;
  ZudLog log;
  Captured captured;
  log.GetCategoryIns("net")->AttachAppender(
      CallAppender::CreateAppender("call", &Captured::Take, &captured));
  {
    ExhaustedDescriptors exhausted(free);
    void* kernel = DMInitKernel(&log, mode);
    findings.Check(kernel != nullptr, "a handle");
    findings.Check(DMCreateTimer(kernel, &Recorder::OnTimer, nullptr, 10, 1) == 0, "no timer");
    findings.Check(DMAssignTimer(kernel, 1, &Recorder::OnTimer, nullptr, 10) == 0, "no assign");
    findings.Check(DMActiveTimer(kernel, 1, 1) == 0, "no activation");
    findings.Check(DMDestroyTimer(kernel, 1) == 0, "no timer to destroy");
    findings.Check(
        DMSocketConnect(kernel, "127.0.0.1", 1, nullptr, nullptr, nullptr) == kDMInvalidSocket,
        "no connection");
    findings.Check(DMCreateListener(kernel, 0, nullptr, nullptr) == kDMInvalidSocket,
                   "no listener");
    static std::atomic<int> got{0};
    got = 0;
    DMSetMsgProcFunc(kernel, [](unsigned int m, unsigned int, long) -> int { return got += m, 1; });
    findings.Check(DMPostMessage(kernel, 5, 0, 0) != 0, "a posted message is queued");
    findings.Check(DMSendMessage(kernel, 2, 0, 0) == 1, "a sent message gives the result");
    Answer answer;
    findings.Check(DMSyncCommand(kernel, &answer, 0) == 42, "a command runs");
    // In window mode the messages run while this thread pumps.
    auto deadline = Clock::now() + std::chrono::seconds(30);
    while (got.load() != 7 && Clock::now() < deadline) DMKernelLoopOnce(kernel, 50);
    findings.Check(got.load() == 7, "both messages reach the procedure");
    DMUninitKernel(kernel);
  }
  std::lock_guard<std::mutex> lock(captured.mutex);
  bool logged = false;
  for (const std::string& line : captured.narrow)
    logged = logged || line.find("fail to create event base") != std::string::npos;
  findings.Check(logged, "the missing descriptors are logged");
  findings.Exit();
}

// Runs in a child process: an event base made with `free` descriptors left is made or not,
// and a fatal error of libevent on the way ends neither the call nor the process.
void EventBaseWithFreeDescriptors(int free) {
  Findings findings;
  ZudLog log;
  Captured captured;
  log.GetCategoryIns("net")->AttachAppender(
      CallAppender::CreateAppender("call", &Captured::Take, &captured));
  bool made = false;
  {
    ExhaustedDescriptors exhausted(free);
    LibeventLogScope scope(&log);
    // What libevent had begun of a base when its fatal error came is lost by design.
    if (__lsan_disable) __lsan_disable();
    event_base* base = NewEventBase();
    if (__lsan_enable) __lsan_enable();
    made = base != nullptr;
    if (base) event_base_free(base);
  }
  // A base needs four: epoll (or poll, without one), the signal pair and the notification.
  findings.Check(made == (free >= 4), made ? "no base" : "a base");
  if (free <= 2) {
    std::lock_guard<std::mutex> lock(captured.mutex);
    bool logged = false;
    for (const std::string& line : captured.narrow)
      logged = logged || line.find("libevent: evsig_init_") != std::string::npos;
    findings.Check(logged, "libevent's message goes to the log");
  }
  findings.Exit();
}

TEST(KernelNoDescriptors, StartsNotReadyAndTheProcessGoesOn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int mode : {0, 1}) {
    for (int free : {0, 1, 2, 3, 5}) {
      EXPECT_EXIT(KernelWithFreeDescriptors(mode, free), ::testing::ExitedWithCode(0), "^$")
          << "mode " << mode << ", " << free << " descriptors left";
    }
  }
  for (int free : {0, 1, 2, 3, 8}) {
    EXPECT_EXIT(EventBaseWithFreeDescriptors(free), ::testing::ExitedWithCode(0), "^$")
        << free << " descriptors left";
  }
}

// Runs in a child process: while no descriptor is free a listener with a peer waiting is not
// asked again on every turn of the loop, and it takes the peer once descriptors return.
void ListenerOutOfDescriptors() {
  Findings findings;
  void* handle = DMInitKernel(nullptr, 0);
  DMKernel* kernel = static_cast<DMKernel*>(static_cast<CDMEvent*>(handle));
  // Each listener counts its own accepted peers.
  auto on_accept = [](unsigned int, unsigned int socket, void* count) {
    ::close(static_cast<int>(socket));
    ++*static_cast<std::atomic<int>*>(count);
  };
  std::atomic<int> first_accepted{0};
  std::atomic<int> second_accepted{0};
  // A connection whose echoes count the loop's turns.
  uint16_t port = 0;
  int raw_listener = RawListen(&port);
  Recorder rec;
  DMSocketConnect(handle, "127.0.0.1", port, &Recorder::OnRead, &Recorder::OnStatus, &rec);
  int peer = RawAccept(raw_listener);
  findings.Check(rec.WaitFor("connected"), "the counting connection");
  // Longer than any machine takes for the turns below.
  kernel->SetAcceptPause(600000);
  unsigned int first = DMCreateListener(handle, 0, on_accept, &first_accepted);
  uint16_t first_port = testing_net::LocalPort(static_cast<int>(first));
  int taken = RawConnect(first_port);
  findings.Check(WaitUntil([&] { return first_accepted.load() == 1; }),
                 "an accept with descriptors");
  // The sanitizers check a type on its first use with a pipe: one read before the descriptors
  // run out makes the read's command known to them.
  RawSend(peer, V1(1, "t"));
  findings.Check(rec.WaitFor("read"), "a read with descriptors");
  {
    ExhaustedDescriptors exhausted(1);
    int waiting = RawConnect(first_port);
    findings.Check(WaitUntil([&] { return kernel->accept_failures() >= 1; }), "a failed accept");
    for (size_t turn = 2; turn <= 21; ++turn) {
      RawSend(peer, V1(1, "t"));
      findings.Check(rec.WaitFor("read", turn), "a turn of the loop");
    }
    findings.Check(kernel->accept_failures() == 1,
                   "one failed accept, not " + std::to_string(kernel->accept_failures()));
    ::close(waiting);
  }
  // A short pause: the listener is back soon after descriptors are.
  kernel->SetAcceptPause(10);
  unsigned int second = DMCreateListener(handle, 0, on_accept, &second_accepted);
  uint16_t second_port = testing_net::LocalPort(static_cast<int>(second));
  int waiting = -1;
  const uint64_t failures = kernel->accept_failures();
  {
    ExhaustedDescriptors exhausted(1);
    waiting = RawConnect(second_port);
    findings.Check(WaitUntil([&] { return kernel->accept_failures() > failures; }),
                   "the second listener fails too");
  }
  findings.Check(WaitUntil([&] { return second_accepted.load() == 1; }),
                 "the waiting peer is taken");
  DMUninitKernel(handle);
  for (int fd : {raw_listener, peer, taken, waiting}) ::close(fd);
  findings.Exit();
}

TEST(KernelNoDescriptors, AListenerRestsWhileNoDescriptorIsFree) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ListenerOutOfDescriptors(), ::testing::ExitedWithCode(0), "^$");
}

// Window mode: callbacks run on the thread that created the kernel, while it pumps.
TEST(KernelWindowMode, CallbacksRunOnTheCreatingThreadThroughLoopOnce) {
  void* kernel = DMInitKernel(nullptr, 1);
  Recorder rec;
  uint16_t port = 0;
  int listener = RawListen(&port);
  unsigned int id =
      DMSocketConnect(kernel, "127.0.0.1", port, &Recorder::OnRead, &Recorder::OnStatus, &rec);
  int peer = RawAccept(listener);
  ASSERT_GE(peer, 0);
  ASSERT_TRUE(RawSend(peer, V1(6, "pumped")));
  auto deadline = Clock::now() + std::chrono::seconds(5);
  while (rec.Count("read") == 0 && Clock::now() < deadline) DMKernelLoopOnce(kernel, 50);
  std::string s = std::to_string(id);
  EXPECT_EQ(rec.Entries(), (std::vector<std::string>{"connected " + s, "read " + s + " 6 pumped"}));
  for (auto t : rec.Threads()) EXPECT_EQ(t, std::this_thread::get_id());
  EXPECT_EQ(DMKernelLoopOnce(kernel, 20), 0);
  DMUninitKernel(kernel);
  ::close(peer);
  ::close(listener);
}

}  // namespace
}  // namespace zud_base
