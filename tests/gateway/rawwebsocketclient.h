// A blocking WebSocket client socket on loopback for benchmarks that drive the gateway from
// plain threads: the handshake done by hand, frames written with rawwebsocket.h. Plain
// functions without state.
#ifndef RAWWEBSOCKETCLIENT_H
#define RAWWEBSOCKETCLIENT_H

#include <QByteArray>
#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "rawwebsocket.h"

namespace rawws {

// Returns true iff all of data went out on fd.
inline bool writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    data += n;
    size -= size_t(n);
  }
  return true;
}

// An open WebSocket to the gateway on 127.0.0.1:port with the gateway token, or -1.
inline int openSocket(quint16 port, const QString& token) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  const QByteArray head = handshake("127.0.0.1", "/ws?token=" + QUrl::toPercentEncoding(token));
  QByteArray answer;
  char byte = 0;
  const bool sent = writeAll(fd, head.constData(), size_t(head.size()));
  // One byte at a time: nothing after the head may be taken from the socket here.
  while (sent && !answer.endsWith("\r\n\r\n")) {
    if (::recv(fd, &byte, 1, 0) != 1) break;
    answer.append(byte);
  }
  if (!answer.endsWith("\r\n\r\n") || !answer.startsWith("HTTP/1.1 101")) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace rawws

#endif  // RAWWEBSOCKETCLIENT_H
