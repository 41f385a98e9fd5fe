// One request line of the gateway protocol ("/path?key=value&..."), read into its path and
// decoded parameters, and the reply a service gives. Plain values.
#ifndef GATEWAY_SERVICES_SERVICEREQUEST_H
#define GATEWAY_SERVICES_SERVICEREQUEST_H

#include <QByteArray>
#include <QHash>
#include <QString>

namespace services {

struct ServiceRequest {
  QString path;
  QHash<QString, QString> params;  // percent-decoded

  // Reads a request line; parameters without "=" are taken as empty.
  static ServiceRequest parse(const QByteArray& line);
  QString value(const QString& key) const { return params.value(key); }
  bool has(const QString& key) const { return params.contains(key); }
  // The parameter as an integer; fallback when absent, ok false when present but no integer.
  int integer(const QString& key, int fallback, bool* ok = nullptr) const;
  bool subscribes() const { return value(QStringLiteral("sub")) == QLatin1String("1"); }
};

struct ServiceReply {
  int err = 0;
  QByteArray data;  // a serialised MSG, or the error text
};

// An error reply whose text names the problem.
inline ServiceReply errorReply(int err, const QString& text) {
  return ServiceReply{err, text.toUtf8()};
}

}  // namespace services

#endif  // GATEWAY_SERVICES_SERVICEREQUEST_H
