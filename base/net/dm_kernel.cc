/*
 * Joins a libevent loop on its own thread to an executor that runs the client's callbacks. The
 * loop callbacks post what they see as commands; a command calls a Deliver method, which finds the
 * record under sockets_lock_, copies it, drops the lock and calls the client. A Link given to
 * libevent carries the serial that ties a command to its record. Closed objects go to the loop
 * thread as release orders, since that thread may be using them. StartNetwork must succeed before
 * sockets or timers can be made; Shutdown ends the loop, then the executor, then the records.
 */
#include "net/dm_kernel.h"

#include <arpa/inet.h>
#include <event2/buffer.h>
#include <event2/bufferevent.h>
#include <event2/event.h>
#include <event2/listener.h>
#include <netinet/in.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <vector>

#include "log/zud_log.h"
#include "net/dm_commands.h"
#include "net/dm_frame.h"
#include "net/libevent_guard.h"

namespace zud_base {
namespace {

const LogFormat kInfo{kLogMessage};
const LogFormat kWarning{kLogWarning};
const LogFormat kError{kLogError};

// Packets up to this size are copied into one piece, so the output gets them whole at once.
constexpr uint32_t kSmallPacket = 4096;

// libevent's base takes up to four descriptors (its backend, its signal pair and its
// notification), the wake-up pair two more.
constexpr int kNetworkDescriptors = 6;

// Collects the packets one read pass frames.
struct ReaderContext {
  std::vector<ReadCmd::Packet> packets;
};

// The kernel whose sends are held back on this thread while a batch of read callbacks runs;
// they go out together after the batch.
thread_local DMKernel* held_kernel = nullptr;

// AsyncExeCmd returns 0 when the executor is not running, and the command then still belongs to
// this side. Deleting it also frees its packets or closes its accepted socket.
void Post(DMKernel* kernel, CmdBase* cmd) {
  if (!kernel->executor().AsyncExeCmd(cmd, CCmdExecutor::POSITION_TAIL)) delete cmd;
}

}  // namespace

DMKernel::DMKernel(ZudLog* log)
    : log_(log ? log : ZudLog::GetInstance()),
      sockets_lock_(4000),
      release_lock_(4000),
      max_packet_(kDmDefaultMaxPacket) {}

DMKernel::~DMKernel() {}

bool DMKernel::StartExecutor(int mode) {
  // A window-mode client runs one command per dispatch, so there every packet stays its own.
  batch_reads_ = mode == 0;
  return executor_.Start(
      mode == 0 ? CCmdExecutor::TYPE_WORKER_THREAD : CCmdExecutor::TYPE_MESSAGE_WINDOW, log_);
}

bool DMKernel::StartNetwork() {
  // The failure paths call TearDownNetwork, which takes sockets_lock_ again, so this lock has to
  // be re-entrant. Those paths leave base_ null, and a later call can start afresh.
  CriticalSectionLock hold(&sockets_lock_);
  if (base_) return true;
  if (!SetUpLibevent()) {
    log_->OutputA(kError, "fail to setting up libevent");
    return false;
  }
  LibeventLogScope libevent_log(log_);
  // Without the descriptors the base needs libevent would fail half-way; the kernel then
  // stays not ready.
  if (!DescriptorsAvailable(kNetworkDescriptors) || !(base_ = NewEventBase())) {
    log_->OutputA(kError, "fail to create event base");
    return false;
  }
  // A local socket pair: a loopback listener, even for a moment, could be reached by others.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, wake_pair_) != 0) {
    wake_pair_[0] = wake_pair_[1] = -1;
    log_->OutputA(kError, "fail to create socketpairt");
    TearDownNetwork();
    return false;
  }
  // A wake-up without a byte to read must return at once instead of stalling the loop in recv.
  evutil_make_socket_nonblocking(wake_pair_[0]);
  // EV_PERSIST keeps the event pending after it fires; without it only the first wake-up byte
  // would be noticed.
  wake_event_ = event_new(base_, wake_pair_[0], EV_READ | EV_PERSIST, OnWake, this);
  if (!wake_event_) {
    log_->OutputA(kError, "fail to create event");
    TearDownNetwork();
    return false;
  }
  if (event_add(wake_event_, nullptr) != 0) {
    log_->OutputA(kError, "fail to add event to base");
    TearDownNetwork();
    return false;
  }
  // Set before the thread starts, because LoopMain ends at once when it finds the flag false.
  loop_running_.store(true);
  loop_thread_.reset(new Thread());
  if (!loop_thread_->Start([this] {
        LoopMain();
        return 0u;
      })) {
    loop_running_.store(false);
    loop_thread_.reset();
    log_->OutputA(kError, "couldn't start event base loop thread");
    // Without a loop nothing would ever be sent or received.
    TearDownNetwork();
    return false;
  }
  ready_ = true;
  return true;
}

void DMKernel::LoopMain() {
  LibeventLogScope libevent_log(log_);
  // A peer that has gone away must not kill the process on the next write.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
  while (loop_running_.load()) event_base_loop(base_, EVLOOP_NO_EXIT_ON_EMPTY);
}

// The order matters. Once the loop thread has ended, no callback posts commands or touches a Link;
// once the executor is closed, its queued commands are gone; then the records can be freed. If the
// loop does not end within 5000 ms nothing is freed, because that thread still uses the base, the
// links and this kernel.
bool DMKernel::Shutdown() {
  if (loop_thread_) {
    loop_running_.store(false);
    event_base_loopbreak(base_);
    // A break asked before the loop entered its pass is forgotten; the byte wakes it anyway.
    ::send(wake_pair_[1], "x", 1, MSG_NOSIGNAL);
    if (!loop_thread_->Join(5000)) {
      log_->OutputA(kError, "event base loop thread did not end; the kernel is abandoned");
      loop_thread_.reset();
      return false;
    }
    loop_thread_.reset();
  }
  executor_.Close();
  TearDownNetwork();
  return true;
}

// Runs when no loop thread is left, so this thread may free what the loop otherwise frees. Live
// records become release orders behind those already queued, and one pass of CarryOut handles
// both.
void DMKernel::TearDownNetwork() {
  CriticalSectionLock hold(&sockets_lock_);
  std::deque<ReleaseOrder> orders;
  {
    // Lock order is sockets_lock_, then release_lock_, the same as when CloseSocket calls
    // QueueRelease.
    CriticalSectionLock release(&release_lock_);
    for (auto& entry : sockets_) {
      SocketRecord& rec = entry.second;
      if (rec.kind == 0) {
        // A release order has no field for the pending buffer, so it is freed here, as CloseSocket
        // does.
        evbuffer_free(rec.pending);
        releases_.push_back({1, rec.bev, rec.link});
      } else {
        releases_.push_back({0, rec.listener, rec.link});
      }
    }
    for (auto& entry : timers_) releases_.push_back({2, entry.second.ev, entry.second.link});
    orders.swap(releases_);
  }
  sockets_.clear();
  timers_.clear();
  flushes_.clear();
  for (const ReleaseOrder& order : orders) CarryOut(order);
  // The event goes before its descriptor is closed, so libevent does not keep watching a dead
  // number. The base goes last, since the events and buffered sockets above belong to it.
  if (wake_event_) event_free(wake_event_);
  wake_event_ = nullptr;
  for (int& fd : wake_pair_) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  if (base_) event_base_free(base_);
  base_ = nullptr;
  ready_ = false;
}

// The loop thread may be inside a callback that uses `object` or `link`, so the freeing is left to
// that thread. The order is queued before its byte is sent, so the byte finds it: three closes
// send three bytes, and OnWake carries out one order for each.
void DMKernel::QueueRelease(int op, void* object, Link* link) {
  {
    CriticalSectionLock hold(&release_lock_);
    releases_.push_back({op, object, link});
  }
  ::send(wake_pair_[1], "q", 1, MSG_NOSIGNAL);
}

// Op 0 is a listener with its resume timer, 1 a buffered socket, and the remaining one, 2, a
// timer. The link goes last because the libevent objects hold it as their callback argument.
void DMKernel::CarryOut(const ReleaseOrder& order) {
  switch (order.op) {
    case 0:
      // The resume timer goes first, as its callback would enable the listener freed next.
      event_free(order.link->resume);
      evconnlistener_free(static_cast<evconnlistener*>(order.object));
      break;
    case 1:
      bufferevent_free(static_cast<bufferevent*>(order.object));
      break;
    default:
      event_free(static_cast<event*>(order.object));
      break;
  }
  delete order.link;
}

// Takes one byte per call; bytes still waiting make the event fire again. A 'q' stands for one
// release order, while the 'x' of Shutdown just leads to the check of loop_running_ at the end,
// where a break is certain to hit a running pass.
void DMKernel::OnWake(int fd, short, void* arg) {
  DMKernel* self = static_cast<DMKernel*>(arg);
  char byte = 0;
  if (::recv(fd, &byte, 1, 0) != 1) return;
  if (byte == 'q') {
    ReleaseOrder order;
    {
      CriticalSectionLock hold(&self->release_lock_);
      if (self->releases_.empty()) return;
      order = self->releases_.front();
      self->releases_.pop_front();
    }
    CarryOut(order);
  }
  if (!self->loop_running_.load()) event_base_loopbreak(self->base_);
}

bufferevent* DMKernel::NewBufferedSocket(int fd, Link* link) {
  // An `fd` of -1 leaves the creation of the socket to bufferevent_socket_connect. The thread-safe
  // option gives the object the lock that FlushNow takes on client threads. When this method
  // fails, `link` still belongs to the caller.
  bufferevent* bev = bufferevent_socket_new(base_, fd, BEV_OPT_CLOSE_ON_FREE | BEV_OPT_THREADSAFE);
  if (!bev) {
    log_->OutputA(kError, "couldn't create socket buffereveent");
    return nullptr;
  }
  bufferevent_setcb(bev, OnRead, nullptr, OnEvent, link);
  if (bufferevent_enable(bev, EV_READ | EV_WRITE) != 0) {
    log_->OutputA(kError, "couldn't enable bufferevent read and write");
    bufferevent_free(bev);
    return nullptr;
  }
  return bev;
}

unsigned int DMKernel::Connect(const char* address, unsigned short port, DMReadCallback read,
                               DMStatusCallback status, void* context) {
  // Held until the record is stored: the loop may report the connection before this method
  // returns, and DeliverEvent then waits for the lock and finds the record.
  CriticalSectionLock hold(&sockets_lock_);
  if (!ready_) return kDMInvalidSocket;
  sockaddr_in sin;
  std::memset(&sin, 0, sizeof sin);
  sin.sin_family = AF_INET;
  sin.sin_port = htons(port);
  if (!address || inet_pton(AF_INET, address, &sin.sin_addr) != 1) {
    log_->OutputA(kError, "fail to connect %s:%d", address ? address : "(null)", port);
    return kDMInvalidSocket;
  }
  Link* link = new Link{this, next_serial_++, 0};
  bufferevent* bev = NewBufferedSocket(-1, link);
  if (!bev) {
    delete link;
    return kDMInvalidSocket;
  }
  // Success means that connecting has begun. The outcome arrives later through OnEvent and reaches
  // the client's status callback.
  if (bufferevent_socket_connect(bev, reinterpret_cast<sockaddr*>(&sin), sizeof sin) != 0) {
    bufferevent_free(bev);
    delete link;
    log_->OutputA(kError, "fail to connect %s:%d", address, port);
    return kDMInvalidSocket;
  }
  evbuffer* pending = evbuffer_new();
  if (!pending) {
    bufferevent_free(bev);
    delete link;
    return kDMInvalidSocket;
  }
  // The socket number is the file descriptor, which the system may give out again after a close.
  // The serial in the record and the link tells the old user of a number from the new one.
  unsigned int id = static_cast<unsigned int>(bufferevent_getfd(bev));
  sockets_[id] = {0,      kDmHeadVersion1, bev,          nullptr, read,    nullptr,
                  status, context,         link->serial, link,    pending, false};
  return id;
}

unsigned int DMKernel::Listen(unsigned short port, DMAcceptCallback accept, void* context) {
  CriticalSectionLock hold(&sockets_lock_);
  if (!ready_) return kDMInvalidSocket;
  sockaddr_in sin;
  std::memset(&sin, 0, sizeof sin);
  sin.sin_family = AF_INET;
  sin.sin_port = htons(port);
  sin.sin_addr.s_addr = htonl(INADDR_ANY);
  Link* link = new Link{this, next_serial_++, 0};
  // Made in advance, so that a failed accept, perhaps for want of resources, has only to arm it.
  link->resume = evtimer_new(base_, OnAcceptResume, link);
  evconnlistener* listener =
      !link->resume ? nullptr
                    : evconnlistener_new_bind(base_, OnAccept, link,
                                              LEV_OPT_CLOSE_ON_FREE | LEV_OPT_REUSEABLE |
                                                  LEV_OPT_THREADSAFE | LEV_OPT_CLOSE_ON_EXEC,
                                              -1, reinterpret_cast<sockaddr*>(&sin), sizeof sin);
  if (!listener) {
    if (link->resume) event_free(link->resume);
    delete link;
    log_->OutputA(kError, "Couldn't create listener");
    return kDMInvalidSocket;
  }
  // OnAcceptResume reads this field, so it is filled before the error callback, which arms the
  // resume timer, is installed.
  link->listener = listener;
  evconnlistener_set_error_cb(listener, OnAcceptError);
  unsigned int id = static_cast<unsigned int>(evconnlistener_get_fd(listener));
  sockets_[id] = {1,       0,       nullptr,      listener, nullptr, accept,
                  nullptr, context, link->serial, link,     nullptr, false};
  return id;
}

bool DMKernel::Attach(unsigned int socket, DMReadCallback read, DMStatusCallback status,
                      void* context) {
  CriticalSectionLock hold(&sockets_lock_);
  // A socket number in use names an open socket of another record: never watch it twice.
  if (!ready_ || socket > static_cast<unsigned int>(INT_MAX) || sockets_.count(socket)) {
    return false;
  }
  int fd = static_cast<int>(socket);
  evutil_make_socket_nonblocking(fd);
  evbuffer* pending = evbuffer_new();
  if (!pending) return false;
  Link* link = new Link{this, next_serial_++, 0};
  // The socket is taken as connected already, so no connected event will come to set this; without
  // it FlushNow would never write directly.
  link->connected.store(true);
  bufferevent* bev = NewBufferedSocket(fd, link);
  if (!bev) {
    evbuffer_free(pending);
    delete link;
    return false;
  }
  // Version 0 means not known yet. DeliverPacket takes it from the first packet received, and
  // until then Send refuses this socket; a socket from Connect starts with version 1 and may send
  // at once.
  sockets_[socket] = {0,      0,       bev,          nullptr, read,    nullptr,
                      status, context, link->serial, link,    pending, false};
  return true;
}

bool DMKernel::CloseSocket(unsigned int socket) {
  CriticalSectionLock hold(&sockets_lock_);
  auto it = sockets_.find(socket);
  if (it == sockets_.end()) return false;
  SocketRecord& rec = it->second;
  if (rec.kind == 0) {
    // What was sent before the close goes out as it would have without the close.
    FlushNow(&rec);
    evbuffer_free(rec.pending);
    QueueRelease(1, rec.bev, rec.link);
  } else {
    QueueRelease(0, rec.listener, rec.link);
  }
  // From here on commands still queued for this socket find no record and reach no callback. A
  // callback that already copied its record may still be running on the executor thread.
  sockets_.erase(it);
  return true;
}

bool DMKernel::Send(unsigned int socket, int type, const char* data, unsigned int length) {
  CriticalSectionLock hold(&sockets_lock_);
  auto it = sockets_.find(socket);
  if (it == sockets_.end() || it->second.kind != 0) {
    log_->OutputA(kInfo, "socket %d not existed on send", static_cast<int>(socket));
    return false;
  }
  if (it->second.version != kDmHeadVersion1) {
    log_->OutputA(kError, "unknown packet's head version %d", it->second.version);
    return false;
  }
  // The largest length accepted is 4294967282, whose total is 4294967295; one more byte would wrap
  // the total to 0.
  if (length > UINT32_MAX - kDmHeadV1Size || (length > 0 && !data)) {
    log_->OutputA(kError, "fail to append %d data to evbuffer.",
                  static_cast<int>(length + kDmHeadV1Size));
    return false;
  }
  uint32_t total = length + kDmHeadV1Size;
  SocketRecord& rec = it->second;
  // The packet goes through the pending buffer, so sends held back during a batch of read
  // callbacks keep their order with it.
  bool ok;
  // A payload of 4083 bytes makes 4096 and is copied through the stack; one of 4084 is appended in
  // two parts.
  if (total <= kSmallPacket) {
    unsigned char packet[kSmallPacket];
    FillDmHeadV1(packet, length, type);
    if (length > 0) std::memcpy(packet + kDmHeadV1Size, data, length);
    ok = evbuffer_add(rec.pending, packet, total) == 0;
  } else {
    unsigned char head[kDmHeadV1Size];
    FillDmHeadV1(head, length, type);
    // Room for the whole packet first, so the two appends cannot leave half of it queued.
    ok = evbuffer_expand(rec.pending, total) == 0 &&
         evbuffer_add(rec.pending, head, kDmHeadV1Size) == 0 &&
         evbuffer_add(rec.pending, data, length) == 0;
  }
  if (!ok) {
    log_->OutputA(kError, "fail to append %d data to evbuffer.", static_cast<int>(total));
    return false;
  }
  // True only on the thread that is inside a batch of this kernel; a send from another thread
  // flushes at once and takes the held bytes along. The `queued` flag keeps a socket from being
  // listed again for each further packet.
  if (held_kernel == this) {
    if (!rec.queued) {
      rec.queued = true;
      flushes_.push_back(socket);
    }
  } else {
    FlushNow(&rec);
  }
  // True means the packet was accepted for sending, not that it has reached the peer.
  return true;
}

namespace {

// Writes as much of `pending` to `fd` as the socket takes without blocking.
void WriteWhatFits(int fd, evbuffer* pending) {
  constexpr int kPieces = 16;
  while (evbuffer_get_length(pending) > 0) {
    evbuffer_iovec pieces[kPieces];
    // The result is the number of pieces the whole buffer needs, which can exceed the array. It is
    // cut to 16 here and the next round takes the rest.
    int n = evbuffer_peek(pending, -1, nullptr, pieces, kPieces);
    if (n > kPieces) n = kPieces;
    iovec iov[kPieces];
    size_t want = 0;
    for (int i = 0; i < n; ++i) {
      iov[i].iov_base = pieces[i].iov_base;
      iov[i].iov_len = pieces[i].iov_len;
      want += pieces[i].iov_len;
    }
    msghdr msg;
    std::memset(&msg, 0, sizeof msg);
    msg.msg_iov = iov;
    msg.msg_iovlen = static_cast<size_t>(n);
    // The loop's write path meets any error again and reports it.
    ssize_t sent = ::sendmsg(fd, &msg, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent <= 0) return;
    evbuffer_drain(pending, static_cast<size_t>(sent));
    // A short write means the socket is full. If 5000 bytes were offered and 3000 taken, 2000 stay
    // in `pending` for the caller to pass on.
    if (static_cast<size_t>(sent) < want) return;
  }
}

}  // namespace

// The caller holds sockets_lock_, which guards the pending buffer. Bytes are written directly if
// the socket is connected and libevent has nothing older waiting; what remains moves to the output
// buffer, from which the loop sends it when the socket is writable.
void DMKernel::FlushNow(SocketRecord* rec) {
  rec->queued = false;
  if (evbuffer_get_length(rec->pending) == 0) return;
  // The buffered socket's lock keeps the loop from writing meanwhile; an empty output means
  // nothing may go before these bytes.
  bufferevent_lock(rec->bev);
  evbuffer* output = bufferevent_get_output(rec->bev);
  if (rec->link->connected.load() && evbuffer_get_length(output) == 0) {
    WriteWhatFits(bufferevent_getfd(rec->bev), rec->pending);
  }
  size_t left = evbuffer_get_length(rec->pending);
  if (left > 0 && evbuffer_add_buffer(output, rec->pending) != 0) {
    log_->OutputA(kError, "fail to append %d data to evbuffer.", static_cast<int>(left));
  }
  bufferevent_unlock(rec->bev);
}

int DMKernel::CreateTimer(DMTimerCallback callback, void* context, unsigned long interval,
                          int active) {
  CriticalSectionLock hold(&sockets_lock_);
  if (!ready_) return 0;
  int id = next_timer_++;
  // Timer numbers count up instead of being reused like descriptors, so the serial stays 0 and
  // DeliverTimer goes by the number alone.
  Link* link = new Link{this, 0, id};
  event* ev = event_new(base_, -1, EV_PERSIST, OnTimer, link);
  if (!ev) {
    delete link;
    log_->OutputA(kError, "couldn't create timer event");
    return 0;
  }
  timers_[id] = {id, ev, interval, callback, context, 0, link};
  if (active) ActiveTimer(id, active);
  return id;
}

int DMKernel::AssignTimer(int timer, DMTimerCallback callback, void* context,
                          unsigned long interval) {
  CriticalSectionLock hold(&sockets_lock_);
  auto it = timers_.find(timer);
  if (it == timers_.end()) {
    log_->OutputA(kWarning, "timer %d not existed on assign", timer);
    return 0;
  }
  // A running timer keeps its old period, because the interval is read when ActiveTimer adds the
  // event. The new callback and context apply from the next delivery.
  it->second.interval = interval;
  it->second.callback = callback;
  it->second.context = context;
  return 1;
}

int DMKernel::ActiveTimer(int timer, int active) {
  CriticalSectionLock hold(&sockets_lock_);
  auto it = timers_.find(timer);
  if (it == timers_.end()) {
    log_->OutputA(kWarning, "timer %d not existed on active", timer);
    return 0;
  }
  TimerRecord& rec = it->second;
  if (active) {
    // An active timer is not added again, so a repeated call does not restart its period.
    if (rec.active) return 1;
    timeval tv;
    // 1500 ms becomes 1 second and 500000 microseconds.
    tv.tv_sec = static_cast<time_t>(rec.interval / 1000);
    tv.tv_usec = static_cast<suseconds_t>((rec.interval % 1000) * 1000);
    if (event_add(rec.ev, &tv) != 0) {
      log_->OutputA(kError, "fail to add timer event to event base");
      return 0;
    }
    rec.active = active;
    return 1;
  }
  if (!rec.active) return 1;
  if (event_del(rec.ev) != 0) {
    log_->OutputA(kError, "fail to remove timer event from event base");
    return 0;
  }
  rec.active = 0;
  return 1;
}

int DMKernel::DestroyTimer(int timer) {
  CriticalSectionLock hold(&sockets_lock_);
  auto it = timers_.find(timer);
  if (it == timers_.end()) {
    log_->OutputA(kWarning, "timer %d not existed on destroy", timer);
    return 0;
  }
  if (it->second.active && event_del(it->second.ev) != 0) {
    log_->OutputA(kError, "fail to remove timer event from event base");
  }
  // The loop may already have posted a tick. That command finds no record in DeliverTimer and ends
  // there.
  QueueRelease(2, it->second.ev, it->second.link);
  timers_.erase(it);
  return 1;
}

void DMKernel::OnPacket(void* context, char* packet, uint32_t length) {
  try {
    static_cast<ReaderContext*>(context)->packets.push_back({packet, length});
  } catch (...) {
    // The sink owns the packet as soon as it is called, so a failed push must free it. The
    // rethrown exception ends in TakeDmPackets, which reports a failure.
    delete[] packet;
    throw;
  }
}

// libevent holds the buffered socket's lock during this callback and OnEvent, and FlushNow takes
// that lock while holding sockets_lock_. Taking sockets_lock_ here would therefore risk a
// deadlock, so the lookup waits for the Deliver methods.
void DMKernel::OnRead(bufferevent* bev, void* arg) {
  Link* link = static_cast<Link*>(arg);
  DMKernel* self = link->kernel;
  unsigned int socket = static_cast<unsigned int>(bufferevent_getfd(bev));
  ReaderContext reader;
  bool ok = TakeDmPackets(bufferevent_get_input(bev), self->max_packet_.load(), self->log_,
                          OnPacket, &reader);
  if (self->batch_reads_) {
    if (!reader.packets.empty()) {
      Post(self, new ReadCmd(self, socket, link->serial, std::move(reader.packets)));
    }
  } else {
    for (const ReadCmd::Packet& packet : reader.packets) {
      Post(self, new ReadCmd(self, socket, link->serial, {packet}));
    }
  }
  // Packets cut before the failure were posted first, so the client gets them before the error.
  // The connection stays open; closing it is up to the client.
  if (!ok)
    Post(self, new NetCmd(self, NetCmd::kReadError, {static_cast<int>(socket)}, link->serial));
}

void DMKernel::OnEvent(bufferevent* bev, short events, void* arg) {
  Link* link = static_cast<Link*>(arg);
  DMKernel* self = link->kernel;
  // Atomic because FlushNow reads it on other threads. It is set on the loop thread, ahead of the
  // client's own notice.
  if (events & BEV_EVENT_CONNECTED) link->connected.store(true);
  Post(self, new NetCmd(self, NetCmd::kEvent, {bufferevent_getfd(bev), events}, link->serial));
}

void DMKernel::OnAccept(evconnlistener* listener, int fd, sockaddr*, int, void* arg) {
  Link* link = static_cast<Link*>(arg);
  DMKernel* self = link->kernel;
  // The new descriptor gets no record here. It belongs to the command until the accept callback
  // has been called, and that callback may pass it to Attach.
  Post(self,
       new NetCmd(self, NetCmd::kAccept, {evconnlistener_get_fd(listener), fd}, link->serial));
}

// The caller hears nothing of a failed accept. Out of descriptors the listening socket stays
// readable and libevent would try again at once, round after round: the listener rests instead.
void DMKernel::OnAcceptError(evconnlistener* listener, void* arg) {
  Link* link = static_cast<Link*>(arg);
  DMKernel* self = link->kernel;
  self->accept_failures_.fetch_add(1);
  const unsigned pause = self->accept_pause_ms_.load();
  // A pause of 1250 ms becomes 1 second and 250000 microseconds.
  timeval rest{static_cast<time_t>(pause / 1000), static_cast<suseconds_t>(pause % 1000 * 1000)};
  evconnlistener_disable(listener);
  evtimer_add(link->resume, &rest);
}

void DMKernel::OnAcceptResume(int, short, void* arg) {
  evconnlistener_enable(static_cast<Link*>(arg)->listener);
}

// event_del waits for a callback running on the loop thread, and it is called with sockets_lock_
// held, so this callback must not take that lock.
void DMKernel::OnTimer(int, short, void* arg) {
  Link* link = static_cast<Link*>(arg);
  Post(link->kernel, new TimerCmd(link->kernel, link->timer));
}

void DMKernel::DeliverPackets(unsigned int socket, uint64_t serial,
                              const std::vector<ReadCmd::Packet>& packets) {
  // A single packet gains nothing from holding back, so its answers go out at once, unless an
  // outer batch on this thread is already holding them.
  if (packets.size() == 1) {
    DeliverPacket(socket, serial, packets[0].data, packets[0].length);
    return;
  }
  // A callback may run another read command through DispatchOne, so batches can nest. The inner
  // one restores the outer value and, for the same kernel, leaves the flushing to the outer batch.
  // Ten packets answered on one socket thus cost one flush.
  DMKernel* outer = held_kernel;
  held_kernel = this;
  for (const ReadCmd::Packet& packet : packets) {
    DeliverPacket(socket, serial, packet.data, packet.length);
  }
  held_kernel = outer;
  if (outer == this) return;
  CriticalSectionLock hold(&sockets_lock_);
  for (unsigned int id : flushes_) {
    auto it = sockets_.find(id);
    // A record closed meanwhile took its sends along.
    if (it != sockets_.end() && it->second.kind == 0 && it->second.queued) FlushNow(&it->second);
  }
  flushes_.clear();
}

void DMKernel::DeliverPacket(unsigned int socket, uint64_t serial, const char* packet,
                             uint32_t length) {
  SocketRecord rec;
  {
    CriticalSectionLock hold(&sockets_lock_);
    auto it = sockets_.find(socket);
    if (it == sockets_.end() || it->second.kind != 0 || it->second.serial != serial) return;
    // The first packet fixes the version of an attached socket, and later packets must match it.
    // Framing guarantees at least 9 bytes, so byte 0 exists.
    if (it->second.version == 0) it->second.version = static_cast<uint8_t>(packet[0]);
    // The copy lets the callback run without the lock, even if it closes this socket. Its bev,
    // link and pending pointers may be freed by then, so only the version, callbacks and context
    // are used, here and in the other Deliver methods.
    rec = it->second;
  }
  DmPacketView view;
  if (CheckDmPacketHead(packet, length, rec.version, log_, &view)) {
    if (rec.read) {
      // The payload lies in the command's buffer, so a callback must copy whatever it wants to
      // keep after returning.
      rec.read(socket, view.type, view.payload, view.length, rec.context);
    } else {
      log_->OutputA(kWarning, "read callback not supported on socket %d", static_cast<int>(socket));
    }
  } else if (rec.status) {
    rec.status(socket, SOCKET_BAD_PACKET, rec.context);
  } else {
    log_->OutputA(kWarning, "status callback not supported on socket %d", static_cast<int>(socket));
  }
}

// The result decides who owns the new socket: after false the command's destructor closes it,
// after true it belongs to the client, whatever the callback did with it.
bool DMKernel::DeliverAccept(unsigned int listener, uint64_t serial, unsigned int socket) {
  SocketRecord rec;
  {
    CriticalSectionLock hold(&sockets_lock_);
    auto it = sockets_.find(listener);
    if (it == sockets_.end() || it->second.kind != 1 || it->second.serial != serial) {
      log_->OutputA(kInfo, "listener %d not existed on accept connection command",
                    static_cast<int>(listener));
      return false;
    }
    rec = it->second;
  }
  if (!rec.accept) {
    log_->OutputA(kWarning, "accept callback not supported on listener %d",
                  static_cast<int>(listener));
    return false;
  }
  rec.accept(listener, socket, rec.context);
  return true;
}

void DMKernel::DeliverEvent(unsigned int socket, uint64_t serial, short events) {
  SocketRecord rec;
  {
    CriticalSectionLock hold(&sockets_lock_);
    auto it = sockets_.find(socket);
    if (it == sockets_.end() || it->second.kind != 0 || it->second.serial != serial) {
      log_->OutputA(kInfo, "socket %d not existed on event command", static_cast<int>(socket));
      return;
    }
    rec = it->second;
  }
  if (!rec.status) {
    log_->OutputA(kWarning, "status callback not supported on socket %d", static_cast<int>(socket));
    return;
  }
  // End of stream and errors both arrive as SOCKET_CLOSED. The record stays until the client calls
  // CloseSocket.
  rec.status(socket, (events & BEV_EVENT_CONNECTED) ? SOCKET_CONNECTED : SOCKET_CLOSED,
             rec.context);
}

void DMKernel::DeliverReadError(unsigned int socket, uint64_t serial) {
  SocketRecord rec;
  {
    CriticalSectionLock hold(&sockets_lock_);
    auto it = sockets_.find(socket);
    if (it == sockets_.end() || it->second.kind != 0 || it->second.serial != serial) {
      log_->OutputA(kInfo, "socket %d not existed on read error command", static_cast<int>(socket));
      return;
    }
    rec = it->second;
  }
  if (!rec.status) {
    log_->OutputA(kWarning, "status callback not supported on socket %d", static_cast<int>(socket));
    return;
  }
  // The same status as for a bad head in DeliverPacket, but there the packet's bounds were known
  // and later packets can still be cut; here the cutting itself failed.
  rec.status(socket, SOCKET_BAD_PACKET, rec.context);
}

void DMKernel::DeliverTimer(int timer) {
  TimerRecord rec;
  {
    CriticalSectionLock hold(&sockets_lock_);
    auto it = timers_.find(timer);
    if (it == timers_.end()) {
      log_->OutputA(kInfo, "timer %d not existed on timer command", timer);
      return;
    }
    // Only the timer's existence is checked, not whether it is active, so a tick posted before the
    // timer was switched off still reaches the callback.
    rec = it->second;
  }
  if (!rec.callback) {
    log_->OutputA(kWarning, "timer callback not supported on timer %d", timer);
    return;
  }
  rec.callback(timer, rec.context);
}

}  // namespace zud_base
