/*
 * Relays WebSocket traffic between clients and an upstream server and can write extra bytes into
 * the stream towards the clients. FaultProxy hands its calls to FaultProxyCore as blocking queued
 * invocations, so sockets and pairs are used on the proxy's thread while it runs; the two atomics
 * are what both threads read directly. Client bytes go upstream unexamined, while upstream bytes
 * gather per pair until frameLength finds a whole frame. Call start before host, which prints the
 * port that start stores.
 */
#include "faultproxy.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Length of the whole server frame at the front of buffer, or 0 while it is incomplete.
qint64 frameLength(const QByteArray& buffer) {
  if (buffer.size() < 2) return 0;
  const auto* b = reinterpret_cast<const unsigned char*>(buffer.constData());
  qint64 head = 2;
  quint64 length = b[1] & 0x7F;
  if (length == 126) {
    head = 4;
    if (buffer.size() < head) return 0;
    // Big-endian: 01 2C gives 300, so with a head of 4 the frame is 304 bytes.
    length = (quint64(b[2]) << 8) | b[3];
  } else if (length == 127) {
    head = 10;
    if (buffer.size() < head) return 0;
    length = 0;
    for (int i = 2; i < 10; ++i) length = (length << 8) | b[i];
  }
  // A masked frame carries a four-byte key between its length and its payload.
  if (b[1] & 0x80) head += 4;
  const qint64 total = head + qint64(length);
  return buffer.size() >= total ? total : 0;
}

const qint64 kAhead = 1024 * 1024;

}  // namespace

// Everything it does runs on the proxy's thread; the owner calls in through invokeMethod.
class FaultProxyCore : public QObject {
 public:
  FaultProxyCore(FaultProxy* owner, QString host, quint16 port)
      : mOwner(owner), mUpstreamHost(std::move(host)), mUpstreamPort(port), mServer(this) {}

  struct Pair {
    QTcpSocket* client = nullptr;
    QTcpSocket* upstream = nullptr;
    QByteArray fromUpstream;  // bytes of a frame not yet complete
    bool handshakeDone = false;
  };

 public:
  // Port 0 lets the system pick a free port; a result of 0 therefore means that listening failed.
  quint16 listen() {
    connect(&mServer, &QTcpServer::newConnection, this, &FaultProxyCore::onNewConnection);
    return mServer.listen(QHostAddress::LocalHost, 0) ? mServer.serverPort() : 0;
  }
  int clientCount() { return mPairs.size(); }
  void inject(const QByteArray& raw) {
    for (Pair* p : qAsConst(mPairs)) p->client->write(raw);
  }
  void flood(const QByteArray& frame, int ms) {
    mFloodFrame = frame;
    mFloodClock.start();
    mFloodMs = ms;
    mOwner->mFloodFrames.store(0);
    mOwner->mFlooding.store(true);
    feed();
  }
  void stop() {
    for (Pair* p : qAsConst(mPairs)) {
      p->client->abort();
      p->upstream->abort();
      delete p->client;
      delete p->upstream;
      delete p;
    }
    mPairs.clear();
    mServer.close();
  }

 private:
  void onNewConnection() {
    while (QTcpSocket* client = mServer.nextPendingConnection()) {
      // The server owns its pending sockets; unparented, this one is deleted by drop or stop
      // alone.
      client->setParent(nullptr);
      auto* p = new Pair;
      p->client = client;
      p->upstream = new QTcpSocket;
      mPairs.append(p);
      connect(client, &QTcpSocket::readyRead, this, [p] { p->upstream->write(p->client->readAll()); });
      // Bytes that arrived before readyRead was connected may raise no further signal, so they are
      // collected here.
      connect(p->upstream, &QTcpSocket::connected, this,
              [p] { p->upstream->write(p->client->readAll()); });
      connect(p->upstream, &QTcpSocket::readyRead, this, [this, p] { forward(p); });
      connect(client, &QTcpSocket::bytesWritten, this, [this] { feed(); });
      // Queued, because drop deletes the pair and must not run inside a socket's own signal or a
      // loop over mPairs.
      connect(client, &QTcpSocket::disconnected, this, [this, p] { drop(p); }, Qt::QueuedConnection);
      connect(p->upstream, &QTcpSocket::disconnected, this, [this, p] { drop(p); },
              Qt::QueuedConnection);
      p->upstream->connectToHost(mUpstreamHost, mUpstreamPort);
    }
  }

 private:
  void forward(Pair* p) {
    p->fromUpstream += p->upstream->readAll();
    // Before the handshake's answer ends, bytes pass as they come.
    if (!p->handshakeDone) {
      // The answer is held until its blank line is in, then passes in one write; whatever follows
      // it is already frame data.
      const int end = p->fromUpstream.indexOf("\r\n\r\n");
      if (end < 0) return;
      p->client->write(p->fromUpstream.left(end + 4));
      p->fromUpstream.remove(0, end + 4);
      p->handshakeDone = true;
    }
    qint64 n;
    // An incomplete tail stays in fromUpstream, so the client's stream rests on a frame boundary
    // whenever inject or feed writes.
    while ((n = frameLength(p->fromUpstream)) > 0) {
      p->client->write(p->fromUpstream.constData(), n);
      p->fromUpstream.remove(0, int(n));
    }
  }

  void drop(Pair* p) {
    // Aborting one socket queues a second drop for the same pair; by then p is freed, so it is
    // only compared, never dereferenced.
    if (!mPairs.removeOne(p)) return;
    p->client->abort();
    p->upstream->abort();
    p->client->deleteLater();
    p->upstream->deleteLater();
    delete p;
  }

  // Tops every client up to kAhead bytes of flood frames while the flood lasts.
  void feed() {
    if (!mOwner->mFlooding.load()) return;
    if (mFloodClock.elapsed() >= mFloodMs) {
      mOwner->mFlooding.store(false);
      return;
    }
    for (Pair* p : qAsConst(mPairs)) {
      while (p->client->bytesToWrite() < kAhead) {
        p->client->write(mFloodFrame);
        mOwner->mFloodFrames.fetch_add(1);
      }
    }
    // A client that takes nothing still ends the flood on time.
    if (!mTimerPending) {
      // feed also runs on every bytesWritten; the flag keeps those calls from each starting a
      // timer of their own.
      mTimerPending = true;
      QTimer::singleShot(50, this, [this] {
        mTimerPending = false;
        feed();
      });
    }
  }

  FaultProxy* mOwner;
  QString mUpstreamHost;
  quint16 mUpstreamPort;
  QTcpServer mServer;  // a child, so that it moves to the proxy's thread with the core
  QList<Pair*> mPairs;
  QByteArray mFloodFrame;
  QElapsedTimer mFloodClock;
  int mFloodMs = 0;
  bool mTimerPending = false;
};

FaultProxy::FaultProxy(const QString& upstreamHost, quint16 upstreamPort)
    : mCore(new FaultProxyCore(this, upstreamHost, upstreamPort)) {
  mCore->moveToThread(&mThread);
  mThread.start();
}

FaultProxy::~FaultProxy() {
  // The sockets must be deleted on their own thread while its event loop still runs; once the
  // thread has ended, the core can be deleted from here.
  QMetaObject::invokeMethod(mCore, &FaultProxyCore::stop, Qt::BlockingQueuedConnection);
  mThread.quit();
  mThread.wait();
  delete mCore;
}

bool FaultProxy::start() {
  quint16 port = 0;
  QMetaObject::invokeMethod(mCore, &FaultProxyCore::listen, Qt::BlockingQueuedConnection, &port);
  mPort = port;
  return port != 0;
}

QString FaultProxy::host() const {
  return QStringLiteral("127.0.0.1:%1").arg(mPort);
}

int FaultProxy::clientCount() const {
  int n = 0;
  QMetaObject::invokeMethod(mCore, &FaultProxyCore::clientCount, Qt::BlockingQueuedConnection, &n);
  return n;
}

void FaultProxy::inject(const QByteArray& raw) {
  QMetaObject::invokeMethod(mCore, [this, raw] { mCore->inject(raw); }, Qt::BlockingQueuedConnection);
}

void FaultProxy::flood(const QByteArray& frame, int ms) {
  mFlooding.store(true);
  // Waits for the first fill only; bytesWritten and the timer carry the flood on from there.
  QMetaObject::invokeMethod(mCore, [this, frame, ms] { mCore->flood(frame, ms); },
                            Qt::BlockingQueuedConnection);
}

QByteArray FaultProxy::frameHead(quint64 length) {
  QByteArray head;
  head.append(char(0x82));
  if (length < 126) {
    head.append(char(length));
  } else if (length <= 0xFFFF) {
    head.append(char(126));
    head.append(char(length >> 8));
    head.append(char(length & 0xFF));
  } else {
    head.append(char(127));
    // Eight bytes, highest first: 1 << 30 becomes 00 00 00 00 40 00 00 00.
    for (int i = 7; i >= 0; --i) head.append(char((length >> (8 * i)) & 0xFF));
  }
  return head;
}

QByteArray FaultProxy::binaryFrame(const QByteArray& payload) {
  return frameHead(quint64(payload.size())) + payload;
}
