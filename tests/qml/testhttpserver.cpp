/*
 * Takes in HTTP requests on loopback sockets and answers them from settings the test can change at
 * any time. Bytes gather in a property of their socket until a request is whole; it is then
 * recorded, announced by requestReceived, and either put in mHeld or passed to answer. Held
 * requests reach answer later through release. Everything runs on signals, so the thread's event
 * loop must be running.
 */
#include "testhttpserver.h"

#include <QTcpSocket>

TestHttpServer::TestHttpServer(QObject* parent) : QObject(parent) {
  connect(&mServer, &QTcpServer::newConnection, this, &TestHttpServer::onNewConnection);
  // Port 0 lets the system pick a free port, which port() then reports.
  mServer.listen(QHostAddress::LocalHost, 0);
}

int TestHttpServer::port() const { return mServer.serverPort(); }

void TestHttpServer::clear() {
  mRequests.clear();
  mHeaders.clear();
  mMethods.clear();
  mMode = QStringLiteral("answer");
  mStatus = 200;
  mBody.clear();
  mRoutes.clear();
  mHeld.clear();
}

int TestHttpServer::release(const QString& target) {
  int count = 0;
  for (int i = 0; i < mHeld.size();) {
    if (mHeld.at(i).second != target) {
      ++i;
      continue;
    }
    // takeAt moves the next entry to index i, so i stays put. A connection that has gone leaves a
    // null pointer and is not counted.
    QPointer<QTcpSocket> socket = mHeld.takeAt(i).first;
    if (!socket) continue;
    // The route is looked up again here, so a test can change the reply while the request is held.
    answer(socket, target);
    ++count;
  }
  return count;
}

void TestHttpServer::onNewConnection() {
  while (QTcpSocket* socket = mServer.nextPendingConnection()) {
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  }
}

void TestHttpServer::onReadyRead(QTcpSocket* socket) {
  QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
  socket->setProperty("buffer", buffer);
  const int headEnd = buffer.indexOf("\r\n\r\n");
  // The head is still incomplete; the stored bytes are joined with the next ones to arrive.
  if (headEnd < 0) return;
  const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
  const QString target =
      requestLine.size() > 1 ? QString::fromLatin1(requestLine.at(1)) : QString();
  QStringList headerLines;
  int bodyLength = 0;
  const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
  for (int i = 1; i < lines.size(); ++i) {
    const QByteArray line = lines.at(i).trimmed();
    headerLines.append(QString::fromUtf8(line));
    if (line.toLower().startsWith("content-length:"))
      bodyLength = line.mid(line.indexOf(':') + 1).trimmed().toInt();
  }
  // A browser's form may send its body after the head; answering first would cut it off.
  if (buffer.size() - headEnd - 4 < bodyLength) return;
  socket->setProperty("buffer", QByteArray());
  mHeaders.append(QVariant(headerLines));
  mMethods.append(QString::fromLatin1(requestLine.value(0)));
  mRequests.append(target);
  // Sent after all three lists have grown and before the route is read, so a directly connected
  // handler sees this request and can still set its route.
  emit requestReceived(target);

  const QVariantMap route = mRoutes.value(target).toMap();
  // With heldMethod "POST", a GET for the same target is answered at once.
  if (route.value(QStringLiteral("held")).toBool() ||
      route.value(QStringLiteral("heldMethod")).toString() == mMethods.last()) {
    mHeld.append(qMakePair(QPointer<QTcpSocket>(socket), target));
    return;
  }
  answer(socket, target);
}

void TestHttpServer::answer(QTcpSocket* socket, const QString& target) {
  int status = mStatus;
  QByteArray body = mBody.toUtf8();
  QByteArray type = "application/json; charset=utf-8";
  QByteArray more;
  if (mRoutes.contains(target)) {
    const QVariantMap route = mRoutes.value(target).toMap();
    // A route without a status gets 200, not mStatus.
    status = route.value(QStringLiteral("status"), 200).toInt();
    body = route.value(QStringLiteral("body")).toString().toUtf8();
    if (route.contains(QStringLiteral("type")))
      type = route.value(QStringLiteral("type")).toString().toUtf8();
    for (const QString& line : route.value(QStringLiteral("headers")).toStringList())
      more += line.toUtf8() + "\r\n";
  } else if (mMode == QLatin1String("silent")) {
    return;
  }
  if (!mRoutes.contains(target) && mMode == QLatin1String("drop")) {
    socket->abort();
    socket->deleteLater();
    return;
  }
  // The length counts UTF-8 bytes, not characters: a body of "é" gives 2.
  QByteArray response = "HTTP/1.1 " + QByteArray::number(status) +
                        (status == 200 ? " OK" : " Failure") + "\r\nContent-Type: " + type +
                        "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" + more +
                        "Connection: close\r\n\r\n" + body;
  socket->write(response);
  // Closes only once the pending response is written; the disconnected signal then frees the
  // socket.
  socket->disconnectFromHost();
}
