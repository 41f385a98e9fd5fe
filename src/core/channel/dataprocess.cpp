#include "channel/dataprocess.h"

#include "channel/pushslots.h"
#include "channel/qidregistry.h"
#include "channel/replyframe.h"
#include "channel/replymailbox.h"
#include "pb2json/pb2json.h"
#include "pb2json/replyparse.h"
#include "pb2json/tabletojson.h"
#include "settings/logline.h"

#include "MSG.pb.h"
#include "yoxua.pb.h"

#include <QElapsedTimer>
#include <QTime>

#include <cstdio>
#include <iterator>
#include <memory>

namespace {

const int kTableAnswerId = 3;

QString qidOf(const zuzavu::UAResponse& ua) {
  return zud::textUpToNul(ua.qid().data(), static_cast<int>(ua.qid().size()));
}

// A qid in a log line, quoted as the debug stream quotes a string (write it with noquote()).
// Ours are short numbers; a peer's of thousands of characters must leave what the line says
// after it, the reply's size and the request, within the log's cut.
QString qidForLog(const QString& qid) { return logQuotedHead(qid, kLogNameChars); }

// A time as the debug stream writes a QTime, without the system locale it formats with.
QString timeForLog(const QTime& time) {
  char text[32];
  std::snprintf(text, sizeof text, "QTime(\"%02d:%02d:%02d.%03d\")", time.hour(), time.minute(),
                time.second(), time.msec());
  return QLatin1String(text);
}

}  // namespace

// The lines of this file are written by the decoding workers, which may still run while the C
// library's exit destroys Qt's statics: they are made without the debug stream (LogText).
DataProcess::DataProcess(QObject* parent) : QObject(parent) {
  // Connected before anyone else can connect, so an envelope is tracked before any queued
  // call for it can run.
  connect(
      this, &DataProcess::binaryMessageReceived, this, [this](char* pUa, bool) { track(pUa); },
      Qt::DirectConnection);
  connect(this, &DataProcess::spentWaiting, this, &DataProcess::onSpentWaiting,
          Qt::QueuedConnection);
}

DataProcess::~DataProcess() {
  std::lock_guard<std::mutex> locker(mPendingLock);
  for (char* p : qAsConst(mPending)) delete reinterpret_cast<zuzavu::UAResponse*>(p);
  mPending.clear();
}

void DataProcess::track(char* pUa) {
  if (!pUa) return;
  std::lock_guard<std::mutex> locker(mPendingLock);
  mPending.insert(pUa);
}

void DataProcess::untrack(char* pUa) {
  std::lock_guard<std::mutex> locker(mPendingLock);
  mPending.remove(pUa);
}

QString DataProcess::bytesForLog(const char* data, size_t size) {
  if (size <= size_t(kLogBytes))
    return logQuotedHead(QString::fromUtf8(data, int(size)), kLogBytes);
  return logQuotedHead(QString::fromUtf8(data, kLogBytes), kLogBytes,
                       QStringLiteral("%1 bytes").arg(size));
}

QJsonValue DataProcess::replyEnvelope(const zuzavu::UAResponse* ua, bool isParseRight) {
  QElapsedTimer timer;
  timer.start();
  QJsonObject envelope;
  if (!isParseRight || !ua) {
    qWarning("DataProcess ParseFromArray failed.");
    envelope.insert(QStringLiteral("Err"), 1);
    return envelope;
  }

  const QString qid = qidOf(*ua);
  if (ua->err() != 0) {
    const QString text = zud::textUpToNul(ua->data().data(), static_cast<int>(ua->data().size()));
    envelope.insert(QStringLiteral("Qid"), qid);
    envelope.insert(QStringLiteral("Data"), text);
    envelope.insert(QStringLiteral("Err"), ua->err());
    const QString request = QidRegistry::lookup(qid);
    if (!request.isEmpty()) {
      LogText line;
      line << "DataProcess parse UA failed.";
      line.noquote() << qidForLog(qid) << logQuotedHead(text, kLogBytes);
      line.quote() << " url:" << request;
      LOG_TEXT_WARNING(line.text());
    }
    return envelope;
  }

  const std::string& data = ua->data();
  QJsonValue converted;
  int objCount = 0;
  zud::PlainReply plain;
  // A list answer in its plain form is read from the bytes; anything else is parsed.
  if (data.size() <= static_cast<size_t>(zud::kMaxReplyBytes) &&
      zud::readPlainReply(data.data(), static_cast<int>(data.size()), &plain)) {
    converted = plain.answer;
    objCount = plain.objCount;
  } else {
    zuzavu::MSG msg;
    if (data.size() > static_cast<size_t>(zud::kMaxReplyBytes) ||
        !zud::parseReplyMessage(&msg, data.data(), static_cast<int>(data.size()))) {
      envelope.insert(QStringLiteral("Qid"), qid);
      envelope.insert(QStringLiteral("Err"), 2);
      LogText line;
      line << "DataProcess ParseFromString failed";
      line.noquote() << qidForLog(qid) << bytesForLog(data.data(), data.size());
      line.quote() << " url:" << QidRegistry::lookup(qid);
      LOG_TEXT_WARNING(line.text());
      return envelope;
    }
    converted = msg.id() == kTableAnswerId ? zud::msgTableToJson(msg) : zud::takeMsgToJson(&msg);
    objCount = msg.objcount();
  }
  if (converted.isNull()) {
    LogText line;
    line << "DataProcess can't parse msg:";
    line.noquote() << qidForLog(QStringLiteral("qid=") + qid);
    line.quote() << " url:" << QidRegistry::lookup(qid);
    LOG_TEXT_WARNING(line.text());
  }
  const int counter = static_cast<int>(ua->counter());
  // Built only when it is written: every worker decodes every reply through here.
  if (logLevelOf(QtDebugMsg).passes) {
    LogText line;
    line.noquote() << timeForLog(QTime::currentTime()) << "DataProcess work for"
                   << qidForLog(QStringLiteral("qid=") + qid);
    line << "counter:" << counter << ",Spend time:" << timer.elapsed() << "ms.";
    LOG_TEXT_DEBUG(line.text());
  }
  if (converted.isNull()) return QJsonValue();

  envelope.insert(QStringLiteral("Qid"), qid);
  envelope.insert(QStringLiteral("ObjCount"), objCount);
  envelope.insert(QStringLiteral("Data"), converted);
  envelope.insert(QStringLiteral("Err"), ua->err());
  envelope.insert(QStringLiteral("Counter"), counter);
  return envelope;
}

void DataProcess::setMailbox(ReplyMailbox* mailbox, std::atomic<std::int64_t>* queued,
                             PushSlots* pushSlots, int index) {
  mMailbox = mailbox;
  mQueued = queued;
  mSlots = pushSlots;
  mIndex = index;
}

void DataProcess::dispose(std::vector<QJsonObject>* spent) {
  if (spent->empty()) return;
  bool wake = false;
  {
    std::lock_guard<std::mutex> locker(mSpentLock);
    wake = mSpent.empty();
    if (wake)
      mSpent.swap(*spent);
    else
      std::move(spent->begin(), spent->end(), std::back_inserter(mSpent));
  }
  spent->clear();
  // One wake-up frees everything handed over until it runs.
  if (wake) emit spentWaiting();
}

void DataProcess::onSpentWaiting() {
  std::vector<QJsonObject> spent;
  {
    std::lock_guard<std::mutex> locker(mSpentLock);
    spent.swap(mSpent);
  }
}

void DataProcess::onBinaryMessageReceived(char* pUa, bool isParseRight) {
  untrack(pUa);
  std::unique_ptr<zuzavu::UAResponse> ua(reinterpret_cast<zuzavu::UAResponse*>(pUa));
  if (mSlots && isParseRight) mSlots->take(ua.get());
  const std::int64_t bytes = ua ? std::int64_t(ua->data().size()) : 0;
  const QJsonValue envelope = replyEnvelope(ua.get(), isParseRight);
  if (mQueued) mQueued->fetch_sub(bytes, std::memory_order_relaxed);
  if (!envelope.isNull() && mMailbox) {
    // Only pushes ask for their request's kind: a first answer or an error never gives way.
    ReplyMailbox::Kind kind = ReplyMailbox::Keep;
    if (ua && ua->err() == 0 && ua->counter() > 1)
      kind = ReplyMailbox::kindOfRequest(QidRegistry::lookup(qidOf(*ua)));
    if (mMailbox->post(envelope.toObject(), kind, bytes, mIndex)) emit repliesWaiting();
  }
  zud::recycleReplyData(ua.get());
  if (!envelope.isNull()) emit message(envelope);
}
