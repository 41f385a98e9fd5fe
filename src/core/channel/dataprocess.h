// DataProcess: a reply decoding worker. It lives on a worker thread of its own (the data
// channel moves it there); everything it does for one reply runs on that thread, and the
// finished reply envelope goes back by the queued signal message.
//
// The outer envelope arrives as a heap-allocated UAResponse behind binaryMessageReceived; from
// that emission on this worker owns it and frees it exactly once: after handling it, or, for a
// reply still queued when the worker is destroyed, in the destructor. The set of such pending
// envelopes, guarded by mPendingLock, and the reply envelopes handed back to be freed, guarded
// by mSpentLock, are the only state shared with the emitting thread.
#ifndef ZUD_DATAPROCESS_H
#define ZUD_DATAPROCESS_H

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QSet>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "settings/logline.h"

class PushSlots;
class ReplyMailbox;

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

  // Reply bytes as a log line shows them, quoted and escaped as the debug stream quotes a
  // string (write it with noquote()): at most kLogBytes characters of them as text and, when
  // there are more, the total size; a broken reply of many megabytes must not become a log
  // line as long. Half of what the log keeps of a line, so that the request named after it
  // stays.
  static constexpr int kLogBytes = kLogMessageChars / 2;
  static QString bytesForLog(const char* data, size_t size);

  // Sends the envelopes into mailbox rather than only through message, and takes each reply's
  // Data size off *queued once it is handled (the data channel adds it when it hands the reply
  // over). Set before the worker's thread starts; both outlive the worker.
  // pushSlots: where newer pushes go into replies handed here and not taken yet. index: the
  // number this worker's envelopes carry in the mailbox.
  void setMailbox(ReplyMailbox* mailbox, std::atomic<std::int64_t>* queued,
                  PushSlots* pushSlots = nullptr, int index = -1);

  // Takes the envelopes in *spent (left empty), which the screens are done with, and frees them
  // on this worker's thread, where they were built: the thread that delivers them has no time
  // to spare for it. Called from any thread.
  void dispose(std::vector<QJsonObject>* spent);

 signals:
  void binaryMessageReceived(char* pUa, bool isParseRight = true);
  void message(QJsonValue data);
  // The mailbox was empty and now holds an envelope.
  void repliesWaiting();
  // Envelopes were handed over by dispose while none were waiting to be freed.
  void spentWaiting();

 public slots:
  void onBinaryMessageReceived(char* pUa, bool isParseRight);
  // Frees the envelopes handed over by dispose; runs on this worker's thread.
  void onSpentWaiting();

 private:
  void track(char* pUa);
  void untrack(char* pUa);

  // A std::mutex rather than a QMutex: its hand-off of each envelope between the threads is
  // then visible to ThreadSanitizer, which cannot see into Qt's own lock.
  std::mutex mPendingLock;
  QSet<char*> mPending;  // guarded by mPendingLock: envelopes emitted here, not yet handled
  ReplyMailbox* mMailbox = nullptr;
  std::atomic<std::int64_t>* mQueued = nullptr;
  PushSlots* mSlots = nullptr;
  int mIndex = -1;
  std::mutex mSpentLock;
  std::vector<QJsonObject> mSpent;  // guarded by mSpentLock: envelopes to free here
};

#endif  // ZUD_DATAPROCESS_H
