#ifndef TESTHTTPSERVER_H
#define TESTHTTPSERVER_H

#include <QObject>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QVariantList>
#include <QVariantMap>

class QTcpSocket;

// A loopback HTTP server for QML tests of code that calls XMLHttpRequest. It records the method,
// target and header lines of every request (its body read to its Content-Length first) and
// answers each one as its mode says: "answer" (status and body), "drop" (closes the connection
// without a word) or "silent" (keeps the connection open and never answers). A target listed in
// routes gets its own answer instead, which a test may hold back until it releases it.
class TestHttpServer : public QObject {
  Q_OBJECT
  Q_PROPERTY(int port READ port CONSTANT)
  Q_PROPERTY(QString mode MEMBER mMode)
  Q_PROPERTY(int status MEMBER mStatus)
  Q_PROPERTY(QString body MEMBER mBody)
  // Target (path and query) -> {status, body, type (the content type, JSON when absent),
  // headers (more header lines, "Name: value"), held (answered only once released), heldMethod
  // (the same for the requests of that method only)}.
  Q_PROPERTY(QVariantMap routes MEMBER mRoutes)
  Q_PROPERTY(QStringList requests READ requests NOTIFY requestReceived)
  // The header lines of each request ("Name: value"), in the order they came.
  Q_PROPERTY(QVariantList headers READ headers NOTIFY requestReceived)
  // The method of each request ("GET", "POST", ...), in the order they came.
  Q_PROPERTY(QStringList methods READ methods NOTIFY requestReceived)

 public:
  explicit TestHttpServer(QObject* parent = nullptr);

  int port() const;
  QStringList requests() const { return mRequests; }
  QVariantList headers() const { return mHeaders; }
  QStringList methods() const { return mMethods; }

  Q_INVOKABLE void clear();
  // Answers the held requests for target; returns how many there were.
  Q_INVOKABLE int release(const QString& target);

 signals:
  void requestReceived(const QString& target);

 private:
  void onNewConnection();
  void onReadyRead(QTcpSocket* socket);
  void answer(QTcpSocket* socket, const QString& target);

  QTcpServer mServer;
  QStringList mRequests;
  QVariantList mHeaders;
  QStringList mMethods;
  QString mMode = QStringLiteral("answer");
  int mStatus = 200;
  QString mBody;
  QVariantMap mRoutes;
  // The connections of the requests held back, with their targets.
  QList<QPair<QPointer<QTcpSocket>, QString>> mHeld;
};

#endif  // TESTHTTPSERVER_H
