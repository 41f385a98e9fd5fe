// DMKernel: the engine behind a socket-kernel handle (dm_socket.h). One libevent loop thread
// frames packets, watches connections, accepts and runs timers; everything it learns becomes a
// command (dm_commands.h) that the kernel's executor runs on the client's side. libevent
// objects are freed only on the loop thread, through release orders woken by a socket pair,
// except at shutdown after the loop thread has ended.
// A send goes straight to the socket from the sending thread while the connection's output is
// empty, and through the loop otherwise.
// Thread-safe as dm_socket.h says; the Deliver* members run on the executor thread only.
#ifndef ZUD_BASE_NET_DM_KERNEL_H_
#define ZUD_BASE_NET_DM_KERNEL_H_

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "compat/critical_section.h"
#include "compat/thread.h"
#include "net/cmd_executor.h"
#include "net/dm_commands.h"
#include "net/dm_socket.h"

struct event;
struct event_base;
struct bufferevent;
struct evbuffer;
struct evconnlistener;
struct sockaddr;

namespace zud_base {

class CDMEvent {
 public:
  virtual ~CDMEvent() {}
};

class DMKernel : public CDMEvent {
 public:
  explicit DMKernel(ZudLog* log);
  ~DMKernel() override;
  DMKernel(const DMKernel&) = delete;
  DMKernel& operator=(const DMKernel&) = delete;

  // Returns true iff the executor runs (worker thread for mode 0, window otherwise).
  bool StartExecutor(int mode);
  // Sets up libevent, the wake-up pair and the loop thread; true iff the kernel is ready.
  bool StartNetwork();
  // Stops the loop thread (up to 5000 ms) and the executor, then releases every socket,
  // listener and timer. Returns false iff the loop thread did not end: the network side is
  // then left alive and the kernel must not be freed.
  bool Shutdown();

  unsigned int Connect(const char* address, unsigned short port, DMReadCallback read,
                       DMStatusCallback status, void* context);
  unsigned int Listen(unsigned short port, DMAcceptCallback accept, void* context);
  bool Attach(unsigned int socket, DMReadCallback read, DMStatusCallback status, void* context);
  bool CloseSocket(unsigned int socket);
  bool Send(unsigned int socket, int type, const char* data, unsigned int length);

  int CreateTimer(DMTimerCallback callback, void* context, unsigned long interval, int active);
  int AssignTimer(int timer, DMTimerCallback callback, void* context, unsigned long interval);
  int ActiveTimer(int timer, int active);
  int DestroyTimer(int timer);

  CCmdExecutor& executor() { return executor_; }
  ZudLog* log() const { return log_; }
  void SetMsgProc(DMMsgProc proc) { msg_proc_.store(proc ? proc : DMDefMsgProc); }
  DMMsgProc msg_proc() const { return msg_proc_.load(); }
  // Longest packet the reader accepts (default 64 MiB); longer heads are bad packets.
  void SetMaxPacket(uint32_t bytes) { max_packet_.store(bytes); }
  // How long a listener rests after a failed accept from now on (default 100 ms).
  void SetAcceptPause(unsigned milliseconds) { accept_pause_ms_.store(milliseconds); }
  // Returns how often a listener's accept has failed since the kernel started.
  uint64_t accept_failures() const { return accept_failures_.load(); }

  // Executor thread: hand what the loop saw to the client. `serial` tells a record apart
  // from a later one that reuses its socket number. The sends made by the read callbacks of
  // several packets go out together, after the last of them.
  void DeliverPackets(unsigned int socket, uint64_t serial,
                      const std::vector<ReadCmd::Packet>& packets);
  // Returns true iff the new socket was handed to an accept callback.
  bool DeliverAccept(unsigned int listener, uint64_t serial, unsigned int socket);
  void DeliverEvent(unsigned int socket, uint64_t serial, short events);
  void DeliverReadError(unsigned int socket, uint64_t serial);
  void DeliverTimer(int timer);

  // The libevent callback argument of a connection, listener or timer.
  struct Link {
    DMKernel* kernel;
    uint64_t serial;                     // connections and listeners
    int timer;                           // timers
    std::atomic<bool> connected{false};  // connections: sends may go straight to the socket
    evconnlistener* listener = nullptr;  // listeners
    event* resume = nullptr;             // listeners: ends the rest after a failed accept
  };

 private:
  struct SocketRecord {
    int kind;  // 0 connection, 1 listener
    uint8_t version;
    bufferevent* bev;
    evconnlistener* listener;
    DMReadCallback read;
    DMAcceptCallback accept;
    DMStatusCallback status;
    void* context;
    uint64_t serial;
    Link* link;
    evbuffer* pending;  // connections: sent packets held back during a batch of callbacks
    bool queued;        // listed in flushes_
  };
  struct TimerRecord {
    int id;
    event* ev;
    unsigned long interval;
    DMTimerCallback callback;
    void* context;
    int active;
    Link* link;
  };
  struct ReleaseOrder {
    int op;  // 0 listener, 1 buffered socket, 2 timer event
    void* object;
    Link* link;
  };

  static void OnWake(int fd, short what, void* arg);
  static void OnRead(bufferevent* bev, void* arg);
  static void OnEvent(bufferevent* bev, short events, void* arg);
  static void OnAccept(evconnlistener* listener, int fd, sockaddr* addr, int len, void* arg);
  static void OnAcceptError(evconnlistener* listener, void* arg);
  static void OnAcceptResume(int fd, short what, void* arg);
  static void OnTimer(int fd, short what, void* arg);
  static void OnPacket(void* context, char* packet, uint32_t length);

  void DeliverPacket(unsigned int socket, uint64_t serial, const char* packet, uint32_t length);
  // Sockets lock held: hand a connection's pending sends on. While its output is empty they
  // go straight to the socket from the calling thread; the loop gets only what the socket
  // does not take at once.
  void FlushNow(SocketRecord* rec);

  bufferevent* NewBufferedSocket(int fd, Link* link);
  // Sockets lock held: queue the release of an object and wake the loop.
  void QueueRelease(int op, void* object, Link* link);
  static void CarryOut(const ReleaseOrder& order);
  void TearDownNetwork();
  void LoopMain();

  ZudLog* log_;
  CriticalSection sockets_lock_;
  std::map<unsigned int, SocketRecord> sockets_;  // guarded by sockets_lock_
  std::map<int, TimerRecord> timers_;             // guarded by sockets_lock_
  int next_timer_ = 1;                            // guarded by sockets_lock_
  uint64_t next_serial_ = 1;                      // guarded by sockets_lock_
  bool ready_ = false;                            // guarded by sockets_lock_
  event_base* base_ = nullptr;
  event* wake_event_ = nullptr;
  int wake_pair_[2] = {-1, -1};        // receiving end, sending end
  std::vector<unsigned int> flushes_;  // guarded by sockets_lock_; connections with pending sends
  bool batch_reads_ = false;           // set before the loop starts; one ReadCmd per read pass
  std::unique_ptr<Thread> loop_thread_;
  std::atomic<bool> loop_running_{false};
  CriticalSection release_lock_;
  std::deque<ReleaseOrder> releases_;  // guarded by release_lock_
  CCmdExecutor executor_;
  std::atomic<DMMsgProc> msg_proc_{DMDefMsgProc};
  std::atomic<uint32_t> max_packet_;
  std::atomic<unsigned> accept_pause_ms_{100};
  std::atomic<uint64_t> accept_failures_{0};
};

}  // namespace zud_base

#endif  // ZUD_BASE_NET_DM_KERNEL_H_
