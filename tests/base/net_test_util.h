// Helpers of the socket-kernel suites: a raw loopback peer built on plain sockets and a
// recorder of kernel callbacks that tests can wait on.
#ifndef ZUD_TESTS_BASE_NET_TEST_UTIL_H_
#define ZUD_TESTS_BASE_NET_TEST_UTIL_H_

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/dm_socket.h"

namespace zud_base {
namespace testing_net {

// A listening socket on 127.0.0.1 with a port of the system's choice.
inline int RawListen(uint16_t* port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in sin{};
  sin.sin_family = AF_INET;
  sin.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&sin), sizeof sin) != 0 || ::listen(fd, 16) != 0) {
    ::close(fd);
    return -1;
  }
  socklen_t len = sizeof sin;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&sin), &len);
  *port = ntohs(sin.sin_port);
  return fd;
}

inline uint16_t LocalPort(int fd) {
  sockaddr_in sin{};
  socklen_t len = sizeof sin;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&sin), &len);
  return ntohs(sin.sin_port);
}

inline bool Readable(int fd, int timeout_ms) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, timeout_ms) == 1;
}

inline int RawAccept(int listener, int timeout_ms = 5000) {
  if (!Readable(listener, timeout_ms)) return -1;
  return ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
}

inline int RawConnect(uint16_t port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in sin{};
  sin.sin_family = AF_INET;
  sin.sin_port = htons(port);
  sin.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&sin), sizeof sin) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

inline bool RawSend(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Reads exactly `n` bytes, or what arrived before the time ran out or the peer closed.
inline std::string RawRecv(int fd, size_t n, int timeout_ms = 5000) {
  std::string out;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (out.size() < n) {
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    deadline - std::chrono::steady_clock::now())
                                    .count());
    if (left <= 0 || !Readable(fd, left)) break;
    char buf[65536];
    size_t want = n - out.size() < sizeof buf ? n - out.size() : sizeof buf;
    ssize_t got = ::recv(fd, buf, want, 0);
    if (got <= 0) break;
    out.append(buf, static_cast<size_t>(got));
  }
  return out;
}

// Returns true iff the peer closed its side within the time.
inline bool RawSeesEnd(int fd, int timeout_ms = 5000) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    deadline - std::chrono::steady_clock::now())
                                    .count());
    if (left <= 0 || !Readable(fd, left)) return false;
    char buf[4096];
    ssize_t got = ::recv(fd, buf, sizeof buf, 0);
    if (got <= 0) return true;
  }
}

inline std::string Le32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

// A packet with a head of the given version and announced length.
inline std::string Frame(uint8_t version, uint32_t len, uint32_t type, const std::string& payload,
                         uint32_t reserved = 0) {
  return std::string(1, static_cast<char>(version)) + Le32(len) + Le32(type) + Le32(reserved) +
         payload;
}

// A well-formed version-1 packet.
inline std::string V1(uint32_t type, const std::string& payload) {
  return Frame(1, static_cast<uint32_t>(payload.size() + 13), type, payload);
}

// Everything the kernel called back, as text, in order, with the thread it ran on.
class Recorder {
 public:
  void Add(const std::string& entry) {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.push_back(entry);
    threads_.push_back(std::this_thread::get_id());
    changed_.notify_all();
  }
  std::vector<std::string> Entries() {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_;
  }
  std::vector<std::thread::id> Threads() {
    std::lock_guard<std::mutex> lock(mutex_);
    return threads_;
  }
  size_t Count(const std::string& prefix) {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t n = 0;
    for (const auto& e : entries_) n += e.compare(0, prefix.size(), prefix) == 0;
    return n;
  }
  // Returns true iff at least `n` entries begin with `prefix` within the time; the default is
  // one only a fault reaches, also on a machine whose every core is busy.
  bool WaitFor(const std::string& prefix, size_t n = 1, int timeout_ms = 60000) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] {
      size_t k = 0;
      for (const auto& e : entries_) k += e.compare(0, prefix.size(), prefix) == 0;
      return k >= n;
    });
  }

  static void OnRead(unsigned int socket, int type, const char* data, unsigned int length,
                     void* context) {
    static_cast<Recorder*>(context)->Add("read " + std::to_string(socket) + " " +
                                         std::to_string(type) + " " + std::string(data, length));
  }
  static void OnStatus(unsigned int socket, SOCKET_STATUS status, void* context) {
    static const char* names[] = {"connected", "closed", "bad"};
    static_cast<Recorder*>(context)->Add(std::string(names[status]) + " " + std::to_string(socket));
  }
  static void OnTimer(int timer, void* context) {
    static_cast<Recorder*>(context)->Add("timer " + std::to_string(timer));
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> entries_;
  std::vector<std::thread::id> threads_;
};

}  // namespace testing_net
}  // namespace zud_base

#endif  // ZUD_TESTS_BASE_NET_TEST_UTIL_H_
