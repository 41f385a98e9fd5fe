// A small HTTP/1.1 server on 127.0.0.1 for the downloader suites: one connection at a time on
// a thread of its own, with routes that serve a fixed file with or without range support, cut
// a transfer, answer 404 or drop the connection. Every request is recorded.
#ifndef ZUD_TESTS_BASE_HTTP_TEST_SERVER_H_
#define ZUD_TESTS_BASE_HTTP_TEST_SERVER_H_

#include <strings.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net_test_util.h"

namespace zud_base {
namespace testing_net {

// Tests and the server thread meet in few places: the request list under its mutex, and two
// atomics for stopping and for the one-time cut. The file content and the port are set before the
// thread starts and do not change afterwards, so both sides read them without a lock.
class TestHttpServer {
 public:
  struct Request {
    std::string target;  // as sent: a path, or an absolute URL through a proxy
    std::string range;
    std::string proxy_authorization;
    std::chrono::steady_clock::time_point at;
  };

  explicit TestHttpServer(size_t size) : content_(size, '\0') {
    // The i / 7 term keeps the pattern from repeating every 256 bytes, so a piece written at the
    // wrong offset shows up. Offsets 0 and 256 would both hold 0 without it; with it, offset 256
    // holds 36.
    for (size_t i = 0; i < size; ++i) content_[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
    listener_ = RawListen(&port_);
    // Started last, since Loop uses the listener at once. The port is known by then, so Url works
    // as soon as the constructor returns.
    thread_ = std::thread([this] { Loop(); });
  }
  // The thread is joined before the listener is closed because Loop still waits on that
  // descriptor. A request being served is finished first.
  ~TestHttpServer() {
    stop_ = true;
    thread_.join();
    ::close(listener_);
  }

  const std::string& content() const { return content_; }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  uint16_t port() const { return port_; }
  std::vector<Request> Requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }
  // The next answer of /cut ends the connection once the file has reached this offset.
  void CutOnceAt(size_t offset) { cut_at_ = offset; }

 private:
  void Loop() {
    while (!stop_) {
      // The wait is bounded so that stop_ is read again even when no client connects.
      if (!Readable(listener_, 20)) continue;
      int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      Serve(fd);
      ::close(fd);
    }
  }

  static std::string Header(const std::string& head, const char* name) {
    size_t pos = 0;
    // The key includes the line break before the name and the colon after it, so "Range" does not
    // match inside "If-Range", and the request line is never taken for a header.
    std::string key = std::string("\r\n") + name + ":";
    while ((pos = head.find("\r\n", pos)) != std::string::npos) {
      if (strncasecmp(head.c_str() + pos, key.c_str(), key.size()) == 0) {
        size_t start = pos + key.size();
        size_t end = head.find("\r\n", start);
        std::string value = head.substr(start, end - start);
        while (!value.empty() && value[0] == ' ') value.erase(0, 1);
        return value;
      }
      pos += 2;
    }
    // A missing header and an empty one look the same to the caller.
    return std::string();
  }

  void Serve(int fd) {
    std::string head;
    // Reads until the blank line that ends the headers, or until the size bound stops a head that
    // never ends. A request body is not waited for.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
      if (!Readable(fd, 5000)) return;
      char buf[4096];
      ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) return;
      head.append(buf, static_cast<size_t>(n));
    }
    // The target lies between the first two spaces: "GET /file HTTP/1.1" gives "/file".
    size_t sp1 = head.find(' ');
    size_t sp2 = head.find(' ', sp1 + 1);
    if (sp1 == std::string::npos || sp2 == std::string::npos) return;
    Request req{head.substr(sp1 + 1, sp2 - sp1 - 1), Header(head, "Range"),
                Header(head, "Proxy-Authorization"), std::chrono::steady_clock::now()};
    {
      // Recorded before any routing or reply, so dropped and refused requests count too, and a
      // client that has its answer can already find its request in the list.
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back(req);
    }
    std::string path = req.target;
    if (path.compare(0, 7, "http://") == 0) {
      size_t slash = path.find('/', 7);
      path = slash == std::string::npos ? "/" : path.substr(slash);
    }
    if (path == "/drop") return;
    if (path == "/missing") {
      RawSend(fd,
              "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found");
      return;
    }
    bool ranges = path == "/file" || path == "/cut";
    if (!ranges && path != "/norange") {
      RawSend(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      return;
    }
    size_t from = 0;
    // Only the start of the range is used: parsing "bytes=400-" stops at the dash, and the answer
    // runs to the end of the file.
    if (ranges && req.range.compare(0, 6, "bytes=") == 0) {
      from = static_cast<size_t>(std::strtoull(req.range.c_str() + 6, nullptr, 10));
    }
    std::string reply;
    // For 1000 bytes and a start of 400 the reply says "bytes 400-999/1000" with a length of 600.
    // A start of 0, or one at or past the end, gets the whole file with status 200.
    if (from > 0 && from < content_.size()) {
      reply = "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + std::to_string(from) + "-" +
              std::to_string(content_.size() - 1) + "/" + std::to_string(content_.size()) + "\r\n";
    } else {
      from = 0;
      reply = "HTTP/1.1 200 OK\r\n";
    }
    // Lower-case on purpose: header names carry no case.
    reply += "content-length: " + std::to_string(content_.size() - from) +
             "\r\nConnection: close\r\n\r\n";
    size_t end = content_.size();
    // The exchange takes the offset and disarms it in one step, so a retry is not cut again. The
    // offset counts from the start of the file: resuming at 400 with a cut at 700 sends 300 bytes,
    // while the header still promises the full rest.
    size_t cut = cut_at_.exchange(0);
    if (path == "/cut" && cut > from) end = cut;
    reply += content_.substr(from, end - from);
    RawSend(fd, reply);
  }

  std::string content_;
  uint16_t port_ = 0;
  int listener_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<size_t> cut_at_{0};
  std::mutex mutex_;
  std::vector<Request> requests_;  // guarded by mutex_
  std::thread thread_;
};

}  // namespace testing_net
}  // namespace zud_base

#endif  // ZUD_TESTS_BASE_HTTP_TEST_SERVER_H_
