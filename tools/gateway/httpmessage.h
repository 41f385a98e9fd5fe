// The plain HTTP the gateway speaks on its port: the request head of a connection (a
// WebSocket upgrade or a one-shot GET) and the responses to one-shot requests. Plain
// functions without state.
#ifndef GATEWAY_HTTPMESSAGE_H
#define GATEWAY_HTTPMESSAGE_H

#include <QByteArray>
#include <QHash>

namespace gateway {

// Heads above this size are refused.
constexpr int kMaxHeadBytes = 64 * 1024;

struct HttpHead {
  QByteArray method;
  QByteArray target;                     // as sent: path and query
  QHash<QByteArray, QByteArray> fields;  // names in lower case
};

// Reads a request head (the bytes before the blank line); false when its request line is
// not "METHOD target HTTP/x".
bool parseHttpHead(const QByteArray& head, HttpHead* out);

// Returns a complete response that closes the connection.
QByteArray httpResponse(int status, const char* reason, const QByteArray& body,
                        const char* contentType);

}  // namespace gateway

#endif  // GATEWAY_HTTPMESSAGE_H
