#include "httpmessage.h"

#include <QList>

namespace gateway {

bool parseHttpHead(const QByteArray& head, HttpHead* out) {
  const QList<QByteArray> lines = head.split('\n');
  const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
  if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/")) return false;
  out->method = requestLine[0];
  out->target = requestLine[1];
  out->fields.clear();
  for (int i = 1; i < lines.size(); ++i) {
    const int colon = lines[i].indexOf(':');
    if (colon > 0)
      out->fields.insert(lines[i].left(colon).trimmed().toLower(),
                         lines[i].mid(colon + 1).trimmed());
  }
  return true;
}

QByteArray httpResponse(int status, const char* reason, const QByteArray& body,
                        const char* contentType) {
  QByteArray r = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
  r += "Content-Type: ";
  r += contentType;
  r += "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
  return r + body;
}

}  // namespace gateway
