/*
 * Turns a request head into a request line and a table of fields, looks up tokens in field values,
 * and builds one-shot responses as a single byte array.
 */
#include "httpmessage.h"

#include <QList>

namespace gateway {

bool parseHttpHead(const QByteArray& head, HttpHead* out) {
  // Splitting at the line feed leaves a carriage return on each line, which trimmed() removes
  // later.
  const QList<QByteArray> lines = head.split('\n');
  const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
  // Two spaces in a row yield an empty fourth part, so such a line is refused.
  if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/")) return false;
  const QList<QByteArray> version = requestLine[2].mid(5).split('.');
  bool majorOk = false, minorOk = false;
  const int major = version.value(0).toInt(&majorOk);
  const int minor = version.value(1).toInt(&minorOk);
  // One digit each keeps major * 10 + minor unambiguous: "1.1" gives 11, while "1.10" is refused.
  if (version.size() != 2 || !majorOk || !minorOk || major < 0 || major > 9 || minor < 0 ||
      minor > 9)
    return false;
  // out is first written here, so a refused head leaves it untouched.
  out->method = requestLine[0];
  out->target = requestLine[1];
  out->version = major * 10 + minor;
  out->fields.clear();
  for (int i = 1; i < lines.size(); ++i) {
    const int colon = lines[i].indexOf(':');
    // Skips lines without a colon and those with nothing before it.
    if (colon <= 0) continue;
    const QByteArray name = lines[i].left(colon).trimmed().toLower();
    const QByteArray value = lines[i].mid(colon + 1).trimmed();
    const auto known = out->fields.find(name);
    if (known == out->fields.end())
      out->fields.insert(name, value);
    else
      known.value() += ", " + value;
  }
  return true;
}

bool hasToken(const QByteArray& list, const QByteArray& token) {
  for (const QByteArray& item : list.split(','))
    if (item.trimmed().toLower() == token.toLower()) return true;
  return false;
}

QByteArray httpResponse(int status, const char* reason, const QByteArray& body,
                        const char* contentType, const QByteArray& extraFields) {
  QByteArray r = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
  r += extraFields;
  r += "Content-Type: ";
  r += contentType;
  r += "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
  return r + body;
}

}  // namespace gateway
