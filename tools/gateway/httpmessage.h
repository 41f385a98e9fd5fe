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
  int version = 0;                       // HTTP/1.1: 11
  QHash<QByteArray, QByteArray> fields;  // names in lower case; repeated ones joined by ", "
};

// Reads a request head (the bytes before the blank line); false when its request line is
// not "METHOD target HTTP/x.y".
bool parseHttpHead(const QByteArray& head, HttpHead* out);

// True iff the comma-separated list of a field holds token, in any case.
bool hasToken(const QByteArray& list, const QByteArray& token);

// Returns a complete response that closes the connection; extraFields are whole lines.
QByteArray httpResponse(int status, const char* reason, const QByteArray& body,
                        const char* contentType, const QByteArray& extraFields = QByteArray());

}  // namespace gateway

#endif  // GATEWAY_HTTPMESSAGE_H
