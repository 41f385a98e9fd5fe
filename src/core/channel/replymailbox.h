// Reply envelopes on their way from the decoding workers to the screens. The workers post
// into it from their threads; the GUI thread takes them in order. A push the screens have not
// taken yet gives way to a newer push of the same subscription when the newer one carries all
// it carried: a subscription the gateway floods then costs the screens one envelope per turn of
// the event loop, not one per frame. First answers, errors and pushes that add to what came
// before (ticks, trades, alerts, bars and minutes) always pass. Thread-safe.
#ifndef ZUD_REPLYMAILBOX_H
#define ZUD_REPLYMAILBOX_H

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <deque>
#include <mutex>

class ReplyMailbox {
 public:
  // How a push of a request may stand in for an earlier push of the same request.
  enum Kind {
    Keep,          // never: each push adds something of its own
    Replace,       // always: each push is the whole current result
    CoverRows,     // when the newer push carries every row (by Obj) the older carried
  };
  // The kind of the pushes answering a request, from its recorded request text.
  static Kind kindOfRequest(const QString& requestText);

  // Adds one envelope of about bytes bytes, built by the worker numbered source. Returns true
  // when the reader has to be woken: the first post after the reader last found the mailbox
  // empty.
  bool post(const QJsonObject& envelope, Kind kind, std::int64_t bytes, int source = -1);
  // Takes the oldest envelope into *envelope and, when given, the number of the worker that
  // built it into *source; false, and the reader counts as asleep, when there is none. What
  // *envelope held before goes to the mailbox and is freed there: pass an empty one.
  bool take(QJsonObject* envelope, int* source = nullptr);
  // Drops everything waiting.
  void clear();

  std::int64_t bytes() const;
  int size() const;
  // Pushes that gave way to newer ones since the last clear.
  std::int64_t replaced() const;

 private:
  struct Entry {
    QJsonObject envelope;
    QString qid;  // the envelope's Qid, read by the worker that posts it
    Kind kind = Keep;
    int source = -1;
    bool push = false;  // a successful push (Counter above 1), which may give way
    std::int64_t bytes = 0;
    std::uint64_t serial = 0;
  };

  mutable std::mutex mLock;
  std::deque<Entry> mEntries;             // guarded by mLock, oldest first
  QHash<QString, std::uint64_t> mLastOf;  // guarded: qid -> serial of its newest waiting entry
  std::uint64_t mNextSerial = 0;          // guarded: serial of the next entry
  std::uint64_t mFrontSerial = 0;         // guarded: serial of mEntries.front()
  std::int64_t mBytes = 0;                // guarded
  std::int64_t mReplaced = 0;             // guarded
  bool mReaderAwake = false;              // guarded: a wake-up is on its way or being served
};

#endif  // ZUD_REPLYMAILBOX_H
