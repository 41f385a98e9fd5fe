#include "channel/replymailbox.h"

#include <QJsonArray>
#include <QSet>

namespace {

// Plain characters, which no exit destroys: the workers post until the process ends.
const QLatin1String kQid("Qid");
const QLatin1String kErr("Err");
const QLatin1String kCounter("Counter");
const QLatin1String kData("Data");
const QLatin1String kObj("Obj");

// True iff every row of older's Data names its Obj and newer's Data has a row of each.
bool coversRows(const QJsonObject& newer, const QJsonObject& older) {
  const QJsonArray before = older.value(kData).toArray();
  const QJsonArray after = newer.value(kData).toArray();
  QSet<QString> objs;
  objs.reserve(after.size());
  for (const QJsonValue& row : after) objs.insert(row.toObject().value(kObj).toString());
  for (const QJsonValue& row : before) {
    const QJsonValue obj = row.toObject().value(kObj);
    if (!obj.isString() || !objs.contains(obj.toString())) return false;
  }
  return true;
}

}  // namespace

ReplyMailbox::Kind ReplyMailbox::kindOfRequest(const QString& requestText) {
  const int query = requestText.indexOf(QLatin1Char('?'));
  const QStringRef path = query < 0 ? QStringRef(&requestText) : requestText.leftRef(query);
  // Quote rows are whole snapshots of the fields they carry; the queue and the stock-pick list
  // come whole with every push. Everything else (ticks, trades, alerts, bars, minutes,
  // indicator rows, notices) adds to what came before.
  if (path == QLatin1String("/stkdata")) return CoverRows;
  if (path == QLatin1String("/quote/queue") || path == QLatin1String("/selectstock"))
    return Replace;
  return Keep;
}

bool ReplyMailbox::post(const QJsonObject& envelope, Kind kind, std::int64_t bytes, int source) {
  const QString qid = envelope.value(kQid).toString();
  const bool push = kind != Keep && envelope.value(kErr).toInt(-1) == 0 &&
                    envelope.value(kCounter).toInt(0) > 1 && !qid.isEmpty();
  std::lock_guard<std::mutex> locker(mLock);
  if (push) {
    const auto last = mLastOf.constFind(qid);
    if (last != mLastOf.constEnd() && last.value() >= mFrontSerial) {
      Entry& waiting = mEntries[size_t(last.value() - mFrontSerial)];
      // Only the newest entry of the qid may give way, so the order of its answers holds.
      if (waiting.push && waiting.kind == kind &&
          (kind == Replace || coversRows(envelope, waiting.envelope))) {
        mBytes += bytes - waiting.bytes;
        waiting.envelope = envelope;
        waiting.bytes = bytes;
        waiting.source = source;
        ++mReplaced;
        return false;
      }
    }
  }
  Entry entry;
  entry.envelope = envelope;
  entry.qid = qid;
  entry.kind = kind;
  entry.source = source;
  entry.push = push;
  entry.bytes = bytes;
  entry.serial = mNextSerial++;
  if (mEntries.empty()) mFrontSerial = entry.serial;
  if (!qid.isEmpty()) mLastOf.insert(qid, entry.serial);
  mEntries.push_back(std::move(entry));
  mBytes += bytes;
  if (mReaderAwake) return false;
  mReaderAwake = true;
  return true;
}

bool ReplyMailbox::take(QJsonObject* envelope, int* source) {
  std::lock_guard<std::mutex> locker(mLock);
  if (mEntries.empty()) {
    mReaderAwake = false;
    return false;
  }
  Entry& front = mEntries.front();
  *envelope = std::move(front.envelope);
  if (source) *source = front.source;
  mBytes -= front.bytes;
  const auto last = mLastOf.find(front.qid);
  if (last != mLastOf.end() && last.value() == front.serial) mLastOf.erase(last);
  mEntries.pop_front();
  ++mFrontSerial;
  return true;
}

void ReplyMailbox::clear() {
  std::lock_guard<std::mutex> locker(mLock);
  mEntries.clear();
  mLastOf.clear();
  mFrontSerial = mNextSerial;
  mBytes = 0;
  mReplaced = 0;
  mReaderAwake = false;
}

std::int64_t ReplyMailbox::bytes() const {
  std::lock_guard<std::mutex> locker(mLock);
  return mBytes;
}

int ReplyMailbox::size() const {
  std::lock_guard<std::mutex> locker(mLock);
  return int(mEntries.size());
}

std::int64_t ReplyMailbox::replaced() const {
  std::lock_guard<std::mutex> locker(mLock);
  return mReplaced;
}
