// DataProcess: a reply decoding worker. It lives on a worker thread of its own (the data
// channel moves it there); everything it does for one reply runs on that thread, and the
// finished reply envelope goes back by the queued signal message.
//
// The outer envelope arrives as a heap-allocated UAResponse behind binaryMessageReceived; from
// that emission on this worker owns it and frees it exactly once: after handling it, or, for a
// reply still queued when the worker is destroyed, in the destructor. The set of such pending
// envelopes is the only state shared with the emitting thread, guarded by mPendingLock.
#ifndef ZUD_DATAPROCESS_H
#define ZUD_DATAPROCESS_H

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QSet>

#include <mutex>

namespace zuzavu {
class UAResponse;
}

class DataProcess : public QObject {
  Q_OBJECT
 public:
  explicit DataProcess(QObject* parent = nullptr);
  ~DataProcess() override;

  // Returns the reply envelope for one outer envelope (isParseRight false: the frame did not
  // parse), or a null value when the conversion yields nothing; logs as the worker does.
  // Keeps no state, so it may run on several threads at once.
  static QJsonValue replyEnvelope(const zuzavu::UAResponse* ua, bool isParseRight);

 signals:
  void binaryMessageReceived(char* pUa, bool isParseRight = true);
  void message(QJsonValue data);

 public slots:
  void onBinaryMessageReceived(char* pUa, bool isParseRight);

 private:
  void track(char* pUa);
  void untrack(char* pUa);

  // A std::mutex rather than a QMutex: its hand-off of each envelope between the threads is
  // then visible to ThreadSanitizer, which cannot see into Qt's own lock.
  std::mutex mPendingLock;
  QSet<char*> mPending;  // guarded by mPendingLock: envelopes emitted here, not yet handled
};

#endif  // ZUD_DATAPROCESS_H
