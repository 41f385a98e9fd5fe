/*
 * Splits a request line at its first '?' into path and parameters, which stay text until a service
 * asks for an integer.
 */
#include "servicerequest.h"

#include <QUrl>

namespace services {

ServiceRequest ServiceRequest::parse(const QByteArray& line) {
  ServiceRequest r;
  const int mark = line.indexOf('?');
  r.path = QString::fromUtf8(mark < 0 ? line : line.left(mark));
  if (mark < 0) return r;
  for (const QByteArray& pair : line.mid(mark + 1).split('&')) {
    if (pair.isEmpty()) continue;
    const int eq = pair.indexOf('=');
    const QByteArray key = eq < 0 ? pair : pair.left(eq);
    const QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
    // Decoding comes after the splitting, so an encoded separator stays in its value: a=1%262
    // gives "1&2". A repeated key keeps its last value.
    r.params.insert(QUrl::fromPercentEncoding(key), QUrl::fromPercentEncoding(value));
  }
  return r;
}

int ServiceRequest::integer(const QString& key, int fallback, bool* ok) const {
  if (ok) *ok = true;
  const auto it = params.constFind(key);
  // An empty value counts as absent and leaves ok true; a lone space does not, and fails the
  // conversion.
  if (it == params.constEnd() || it.value().isEmpty()) return fallback;
  bool good = false;
  const int v = it.value().trimmed().toInt(&good);
  if (ok) *ok = good;
  return good ? v : fallback;
}

}  // namespace services
