// A fault proxy for end-to-end suites: it stands between the client and the local gateway on
// a thread of its own, forwards both ways (the gateway's frames whole, so that what it adds
// lands between two of them), and on request writes bytes of its own to the client: any bytes
// at all, or one frame again and again, as fast as the client takes them, for a while.
#ifndef FAULTPROXY_H
#define FAULTPROXY_H

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>

class FaultProxyCore;

class FaultProxy {
 public:
  FaultProxy(const QString& upstreamHost, quint16 upstreamPort);
  ~FaultProxy();

  // Listens on 127.0.0.1; false when it cannot.
  bool start();
  // "127.0.0.1:port", for the client's settings.
  QString host() const;
  int clientCount() const;

  // Writes raw to every client after the last whole frame forwarded to it.
  void inject(const QByteArray& raw);
  // Writes frame (complete wire bytes) to every client again and again for ms milliseconds,
  // never more than a megabyte ahead of what the client has taken; returns at once.
  void flood(const QByteArray& frame, int ms);
  bool flooding() const { return mFlooding.load(); }
  long long floodFrames() const { return mFloodFrames.load(); }

  // One server frame: final, unmasked, binary.
  static QByteArray binaryFrame(const QByteArray& payload);
  // The head of a binary frame announcing length bytes, without them.
  static QByteArray frameHead(quint64 length);

 private:
  QThread mThread;
  FaultProxyCore* mCore;
  quint16 mPort = 0;
  std::atomic<bool> mFlooding{false};
  std::atomic<long long> mFloodFrames{0};
  friend class FaultProxyCore;
};

#endif  // FAULTPROXY_H
