/*
 * Carries requests out over the WebSocket and HTTP links and brings replies back to the screens. A
 * WebSocket frame is parsed here, then either merged into a waiting push or passed to a worker
 * thread; the finished envelopes return through the mailbox, which deliverReplies empties in short
 * turns. The worker list, the qid tables and the byte counts belong to one start: StartDataChannel
 * first calls CloseDataChannel, which joins the threads before clearing them. The recorded link
 * states decide when open and close are emitted.
 */
#include "channel/datachannel.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QProcess>
#include <QRandomGenerator>
#include <QTextCodec>
#include <QThread>
#include <QTime>
#include <QTimer>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "channel/dataprocess.h"
#include "channel/gatewaytoken.h"
#include "channel/qidregistry.h"
#include "pb2json/pb2json.h"
#include "channel/replyframe.h"
#include "pb2json/replyparse.h"
#include "channel/timeofday.h"
#include "channel/transportstate.h"
#include "channel/workerthreads.h"
#include "settings/configuresetting.h"
#include "settings/logfile.h"
#include "yoxua.pb.h"

// The states are stored and returned as plain int, so enums that drifted apart would still compile
// and quietly mean different things.
static_assert(int(DataChannel::Connected) == int(TransportState::Connected) &&
                  int(DataChannel::DisConnected) == int(TransportState::DisConnected) &&
                  int(DataChannel::Connecting) == int(TransportState::Connecting) &&
                  int(DataChannel::Ready) == int(TransportState::Ready),
              "the transports share the channel's states");

// Only picks the credentials. Workers and timers come with StartDataChannel; until then mWorkers
// is empty and send drops its requests.
DataChannel::DataChannel(QObject* parent) : QObject(parent) {
  GatewayToken::instance()->selectCredentials();
}

// The workers hold pointers to mMailbox, mWorkerBytes and mPushSlots, so they have to be joined
// here, before the members are destroyed.
DataChannel::~DataChannel() { CloseDataChannel(); }

void DataChannel::onStartDataChannel() {
  qInfo() << "DataChannel onStartDataChannel";
  StartDataChannel();
}

void DataChannel::onStopDataChannel() {
  qInfo() << "DataChannel onStopDataChannel";
  CloseDataChannel();
}

// Can run repeatedly: the workers are built anew, while the timers, the updater process and the
// connections are kept from the first start. The transports start last, when their signals already
// have receivers.
void DataChannel::StartDataChannel() {
  CloseDataChannel();

  ConfigureSetting* settings = ConfigureSetting::instance();
  const int toFile = settings->getIsOutputLogToFile();
  gLogOutputLevel.store(settings->getLogOutputLevel(), std::memory_order_relaxed);
  if (toFile) {
    // Created before the handler is installed, so that creating it logs through Qt's own.
    LogFile::instance();
    qInstallMessageHandler(fileMessageHandler);
  } else {
    qInstallMessageHandler(consoleMessageHandler);
  }

  // Leaving Connected behind makes the next WebSocket connect emit open again.
  mState = Ready;
  mNoCompress = settings->getIsNoCompress();
  // At least one worker, because onFinishedWebSocketReply takes a remainder by this count.
  mWorkerCount = qMax(1, settings->getThreadCount());
  mNextWorker = 0;

  for (int i = 0; i < mWorkerCount; ++i) {
    auto* thread = new QThread();
    auto* worker = new DataProcess();
    // The index i comes back as the source of an envelope, which is how deliverReplies finds the
    // worker to return it to.
    worker->setMailbox(&mMailbox, &mWorkerBytes, &mPushSlots, i);
    // A QObject with a parent cannot change threads, so the worker has none and CloseDataChannel
    // deletes it by hand.
    worker->moveToThread(thread);
    thread->start(QThread::InheritPriority);
    WorkerThreads::add(thread);
    mWorkers.push_back(worker);
    mThreads.push_back(thread);
  }

  const int interval = settings->getCheckUpdateInterval();
  if (!mCheckUpdateProcess) {
    qDebug() << "mCheckUpdateProcess  is null,so to new.";
    mCheckUpdateProcess = new QProcess(this);
  }
  if (!mTimerCheckUpdate) {
    qDebug() << "mTimerCheckUpdate  is null,so to new.";
    mTimerCheckUpdate = new QTimer(this);
  }
  if (!mTimerReLoadLogLevel) {
    qDebug() << "mTimerReLoadLogLevel  is null,so to new.";
    mTimerReLoadLogLevel = new QTimer(this);
  }
  // The setting is in seconds and QTimer takes milliseconds: 600 becomes 600000.
  mTimerCheckUpdate->start(interval * 1000);
  qDebug() << "Program will trying to update by " << interval << " s.";
  mTimerReLoadLogLevel->start(30000);

  // The transports and timers outlive a restart. Without the unique flag a second start would
  // connect them again and each signal would run its slot twice.
  const auto unique = Qt::UniqueConnection;
  connect(&mWebSocket, &WebSocketRequest::finishedRecvToChannel, this,
          &DataChannel::onFinishedWebSocketReply, unique);
  connect(&mWebSocket, &WebSocketRequest::openToChannel, this, &DataChannel::onWebSocketConnected,
          unique);
  connect(&mWebSocket, &WebSocketRequest::closeToChannel, this,
          &DataChannel::onWebSocketDisconnected, unique);
  connect(&mWebSocket, &WebSocketRequest::errorToChannel, this, &DataChannel::onWebSocketError,
          unique);
  connect(&mWebSocket, &WebSocketRequest::stateChangeToChannel, this,
          &DataChannel::onWebSocketStateChanged, unique);
  connect(&mWebSocket, &WebSocketRequest::reConnectOverMaxToChannel, this,
          &DataChannel::onWebSocketReConnectOverMax, unique);
  for (DataProcess* worker : mWorkers) {
    // The worker's signal goes to its own slot: it is emitted on the GUI thread while the worker
    // lives in another, so Qt queues the call and the decoding runs there.
    connect(worker, &DataProcess::binaryMessageReceived, worker,
            &DataProcess::onBinaryMessageReceived, unique);
    // Envelopes come through the mailbox, in turns the event loop can interleave with input.
    connect(worker, &DataProcess::repliesWaiting, this, &DataChannel::deliverReplies, unique);
  }
  connect(&mHttpQuote, &HttpRequest::finishedHttpReply, this, &DataChannel::onFinishedHttpReply,
          unique);
  connect(&mHttpQuote, &HttpRequest::openToChannel, this, &DataChannel::onHttpConnected, unique);
  connect(&mHttpQuote, &HttpRequest::closeToChannel, this, &DataChannel::onHttpDisconnected,
          unique);
  connect(&mHttpNews, &HttpRequest::finishedHttpReply, this, &DataChannel::onFinishedHttpReplyNews,
          unique);
  connect(mTimerCheckUpdate, &QTimer::timeout, this, &DataChannel::onTimeOutCheckUpdate, unique);
  connect(mTimerReLoadLogLevel, &QTimer::timeout, this, &DataChannel::onTimeOutLogLevelUpdate,
          unique);

  mWebSocketState = DisConnected;
  mHttpState = DisConnected;

  mHttpQuote.start();
  mHttpNews.start();
  mWebSocket.startConnection();

  // The first update check runs at once; the timer covers the later ones.
  startUpdater();
  qDebug() << "StartDataChannel end.";
}

// Input stops first, then the threads, then the tables they use. With nothing started the loop is
// empty and the null timers are skipped, so the call does little.
void DataChannel::CloseDataChannel() {
  mWebSocket.stopConnection();
  if (mTimerCheckUpdate) mTimerCheckUpdate->stop();
  if (mTimerReLoadLogLevel) mTimerReLoadLogLevel->stop();
  for (size_t i = 0; i < mThreads.size(); ++i) {
    WorkerThreads::remove(mThreads[i]);
    // quit ends the event loop only after the slot in progress returns, and wait blocks the GUI
    // thread until then. Only after that may the thread and its worker be deleted; destroying a
    // running QThread aborts the program.
    mThreads[i]->quit();
    mThreads[i]->wait();
    delete mThreads[i];
    delete mWorkers[i];
  }
  mThreads.clear();
  mWorkers.clear();
  // A restart with the same thread count leaves mWorkers the same size, so deliverReplies needs
  // this counter to notice it.
  ++mWorkerGeneration;
  // Pins are indexes into the list just emptied: a pin to worker 3 of four would be out of range
  // after a restart with two.
  mPinTable.clear();
  mMailbox.clear();
  mPushSlots.clear();
  mPushKinds.clear();
  // Reset after the joins, so no worker can still change the count.
  mWorkerBytes.store(0);
  qDebug() << "CloseDataChannel end.";
}

// A request made while the link is down is dropped, not queued, and the caller gets no signal
// about it.
void DataChannel::send(QString url, QJsonObject params) {
  if (mState == Connected && mWebSocketState == Connected) mWebSocket.send(url, params);
}

// Goes over HTTP and, unlike send, does not look at the link state.
void DataChannel::sendNews(QString url) {
  mHttpNews.sendNews(url);
  qCDebug(lcRequest) << "DataChannel sendNews " << timeOfDay();
}

int DataChannel::getState() { return mState; }

QString DataChannel::getHost() { return ConfigureSetting::instance()->getHost(); }

QString DataChannel::getToken() { return GatewayToken::instance()->getToken(); }

void DataChannel::setUserInfo(QString userinfo) {
  mUserInfo = userinfo;
  ConfigureSetting::instance()->setSettingUserInfo(userinfo);
}

// Held in memory only; setUserInfo also passes its value to the settings.
void DataChannel::setUserToken(QString token) { mUserToken = token; }

QString DataChannel::getConfigValue(QString parent, QString key) {
  return ConfigureSetting::instance()->getConfigValue(parent, key);
}

// Takes the first non-loopback interface that has a hardware address, so the order in which the
// system lists them matters. The address without colons is read as hexadecimal: 00000000010A gives
// 266.
qulonglong DataChannel::getMachineId() {
  QString mac;
  const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
  for (const QNetworkInterface& nif : interfaces) {
    if (nif.flags() & QNetworkInterface::IsLoopBack) continue;
    if (!nif.hardwareAddress().isEmpty()) {
      mac = nif.hardwareAddress();
      qDebug() << "First getMachineId mac:" << mac;
      break;
    }
  }
  if (!mac.isEmpty()) {
    const QString text = QString(mac).remove(QLatin1Char(':'));
    bool ok = false;
    qulonglong id = text.toULongLong(&ok, 16);
    // Text that is not hexadecimal or exceeds 64 bits (more than 16 significant digits) yields 0,
    // not the random fallback.
    if (!ok) id = 0;
    qDebug() << "get mac:" << text << " return:" << id;
    return id;
  }
  QRandomGenerator generator(quint32(QTime(0, 0).secsTo(QTime::currentTime())));
  // The mask keeps 31 bits, so the result lies between 0 and 2147483647. It is not stored; a later
  // call generates its own.
  const qulonglong id = generator.generate() & 0x7FFFFFFFu;
  qInfo() << "get getMachineId err,so return rand:" << id;
  return id;
}

QString DataChannel::decodeNewsBody(const QByteArray& body) {
  // qUncompress reads a 4-byte big-endian size guess in front of the zlib stream and grows
  // its buffer past it as needed.
  QByteArray framed("\x00\x01\x90\x00", 4);
  // The size guess is 0x00019000, or 102400 bytes. Its length is given explicitly because the
  // literal begins with a zero byte, which would otherwise end it.
  framed += body;
  const QByteArray text = qUncompress(framed);
  return QTextCodec::codecForName("gb18030")->toUnicode(text);
}

void DataChannel::onFinishedHttpReplyNews(QNetworkReply* reply) {
  qDebug() << "DataChannel onFinishedHttpReplyNews " << timeOfDay() << " Start.";
  QElapsedTimer watch;
  watch.start();
  const QString text = decodeNewsBody(reply->readAll());
  // Deleted later rather than now, since the reply may still be in use by the code that emitted
  // the signal.
  reply->deleteLater();
  emit messageNews(text);
  qDebug() << "DataChannel onFinishedHttpReplyNews "
           << "Stop, work for " << watch.elapsed() << "ms.";
}

// The body is not read; the slot only releases the reply.
void DataChannel::onFinishedHttpReply(QNetworkReply* reply) { reply->deleteLater(); }

// Parses on the GUI thread, then settles who owns ua: it is deleted when the link is dropped or a
// push slot took the message, and otherwise goes to a worker. A frame that failed to parse goes to
// a worker too, with parsed false.
void DataChannel::onFinishedWebSocketReply(QByteArray msg) {
  // Without workers there is no valid index for the emit at the end.
  if (mWorkers.empty()) return;
  auto* ua = new zuzavu::UAResponse();
  zud::FrameFault fault;
  const bool parsed =
      zud::parseReplyFrame(msg.constData(), msg.size(), mNoCompress == 0, ua, &fault);
  if (!parsed) logUnparsedFrame(msg.size(), *ua, fault);
  const std::int64_t bytes = std::int64_t(ua->data().size());
  // The frame itself counts toward the limit of 134217728 bytes: with 134000000 waiting, 200000
  // more pass and 300000 more drop the link.
  if (queuedBytes() + bytes > kMaxQueuedBytes) {
    // The gateway sends faster than the terminal takes, and not as pushes that give way to
    // newer ones: drop the link rather than grow without bound.
    qWarning() << "DataChannel replies waiting exceed" << kMaxQueuedBytes
               << "bytes: the link is dropped. Waiting for the screens:" << mMailbox.size()
               << "replies," << mMailbox.bytes() << "bytes; for the workers:"
               << mWorkerBytes.load() << "bytes.";
    // Its bytes have not been added to mWorkerBytes yet, so nothing needs subtracting.
    delete ua;
    mWebSocket.dropLink();
    return;
  }
  if (parsed) {
    // A push the worker has not started on yet takes this newer one in, where nothing is lost.
    const bool push = ua->err() == 0 && ua->counter() > 1;
    // Stays Keep for a reply that is no push, meaning a nonzero err or a counter of 1 or less.
    ReplyMailbox::Kind kind = ReplyMailbox::Keep;
    if (push) {
      // A qid names one request for the whole start: its kind is looked up once.
      const QByteArray qid = QByteArray::fromStdString(ua->qid());
      const auto known = mPushKinds.constFind(qid);
      if (known != mPushKinds.constEnd()) {
        kind = known.value();
      } else {
        kind = ReplyMailbox::kindOfRequest(
            QidRegistry::lookup(zud::textUpToNul(qid.constData(), qid.size())));
        mPushKinds.insert(qid, kind);
      }
    }
    // On success only the size difference is counted: a 500-byte push replacing a 300-byte one
    // adds 200. No signal is needed, because the one sent for the older push is still pending.
    if (mPushSlots.offer(ua, push, kind)) {
      // ua now holds the older push, which no worker will see.
      mWorkerBytes.fetch_add(bytes - std::int64_t(ua->data().size()), std::memory_order_relaxed);
      delete ua;
      return;
    }
  }
  // Added before the emit, so the worker cannot take the bytes off before they are counted.
  mWorkerBytes.fetch_add(bytes, std::memory_order_relaxed);
  mPeakQueuedBytes = qMax(mPeakQueuedBytes, queuedBytes());
  // Round robin, advanced for pinned qids as well: with four workers the turns go 1, 2, 3, 0.
  mNextWorker = (mNextWorker + 1) % mWorkerCount;
  int index = mNextWorker;
  // The first reply of a qid fixes its worker, and later ones follow it, so a single event queue
  // keeps them in order. An unparsed frame may lack a usable qid and just takes the next turn.
  if (parsed) {
    const QByteArray qid = QByteArray::fromStdString(ua->qid());
    const auto it = mPinTable.constFind(qid);
    if (it != mPinTable.constEnd())
      index = it.value();
    else
      mPinTable.insert(qid, index);
  }
  // Only the pointer crosses threads, and the channel must not touch ua after this.
  emit mWorkers[size_t(index)]->binaryMessageReceived(reinterpret_cast<char*>(ua), parsed);
}

void DataChannel::logUnparsedFrame(int size, const zuzavu::UAResponse& ua,
                                   const zud::FrameFault& fault) {
  // The qid, when the envelope got that far, finds the request; the size and the compression
  // tell a cut frame from a compression mismatch or a hostile claim.
  QString compression = mNoCompress ? QStringLiteral("none") : QStringLiteral("snappy");
  if (fault.claimedLength >= 0)
    compression += QStringLiteral(", claims %1 bytes").arg(fault.claimedLength);
  if (fault.claimRefused)
    compression += QStringLiteral(" (refused: over %1 times the frame or %2 bytes)")
                       .arg(zud::kSnappyMaxExpansion)
                       .arg(zud::kMaxReplyBytes);
  // QDebug writes its text when destroyed at the end of the method, so the pieces below form one
  // log entry.
  QDebug line = qWarning().noquote();
  line << "DataChannel ParseFromString false. qid:";
  // A qid from the gateway is quoted like every string a line carries, so that frames that
  // differ only in it are one kind of line to the log's burst limit.
  if (ua.qid().empty())
    line << "none";
  else
    line << DataProcess::bytesForLog(ua.qid().data(), ua.qid().size());
  line << "size:" << size << "compression:" << compression;
}

void DataChannel::onMessage(QJsonValue data) { emit message(data); }

// Workers may change either part between the two reads, so this is a momentary figure, fit for
// limits but not for exact accounting.
std::int64_t DataChannel::queuedBytes() const {
  return mWorkerBytes.load(std::memory_order_relaxed) + mMailbox.bytes();
}

// Runs on the GUI thread and may be re-entered in effect by its receivers: a slot of message can
// stop or restart the channel, so mWorkers has to be checked again after each emit.
void DataChannel::deliverReplies() {
  QElapsedTimer slice;
  slice.start();
  // The envelopes the screens are done with, by the worker that built them, which frees them.
  std::vector<std::vector<QJsonObject>> spent(mWorkers.size());
  std::uint64_t generation = mWorkerGeneration;
  const auto handBack = [this, &spent, &generation] {
    if (generation != mWorkerGeneration) {
      // A receiver stopped the channel (and may have started it again): the workers that built
      // these are gone, so they are freed here.
      spent.clear();
      spent.resize(mWorkers.size());
      generation = mWorkerGeneration;
      return;
    }
    // The generation is unchanged here, so spent and mWorkers have equal sizes.
    for (size_t i = 0; i < spent.size(); ++i) mWorkers[i]->dispose(&spent[i]);
  };
  QJsonObject envelope;
  int source = -1;
  while (mMailbox.take(&envelope, &source)) {
    emit message(envelope);
    // After a restart from two to four workers during an emit, source can be 3 while spent still
    // has two lists. Such an envelope is not stored but freed by the assignment below.
    if (source >= 0 && size_t(source) < spent.size())
      spent[size_t(source)].push_back(std::move(envelope));
    envelope = QJsonObject();
    // Tested after the emit, so each turn delivers at least one envelope even if its receiver is
    // slow.
    if (slice.elapsed() >= kDeliverySliceMs) {
      handBack();
      // The rest waits for the next turn, after what the event loop has queued meanwhile.
      QMetaObject::invokeMethod(this, &DataChannel::deliverReplies, Qt::QueuedConnection);
      return;
    }
  }
  handBack();
  // Trims only once the queues are empty and at least 8388608 bytes had been waiting. Zeroing the
  // peak means another such burst must come before the next trim.
  if (mPeakQueuedBytes >= kTrimAfterBytes && queuedBytes() == 0) {
    // After a burst the allocator keeps the freed memory of every thread; give it back.
    mPeakQueuedBytes = 0;
#ifdef __GLIBC__
    malloc_trim(0);
#endif
  }
}

void DataChannel::onWebSocketStateChanged(int state) { Q_UNUSED(state); }

void DataChannel::onWebSocketConnected() {
  qInfo() << "DataChannel onConnected to UI:";
  mWebSocketState = Connected;
  // open marks a change of state, so a connect while already Connected emits nothing.
  if (mState != Connected) {
    mState = Connected;
    emit open();
  }
}

void DataChannel::onWebSocketDisconnected() {
  qInfo() << timeOfDay() << "DataChannel onDisconnected:";
  mWebSocketState = DisConnected;
  // close needs both links down. mHttpState is only ever set to DisConnected here, so losing the
  // WebSocket is enough.
  if (mHttpState == DisConnected) {
    mState = DisConnected;
    emit close();
    qInfo() << timeOfDay() << "DataChannel onDisconnected to UI:";
  }
}

void DataChannel::onHttpConnected() {}

void DataChannel::onHttpDisconnected() {
  qInfo() << timeOfDay() << "DataChannel onHttpDisconnected:";
  mHttpState = DisConnected;
  if (mWebSocketState == DisConnected) {
    mState = DisConnected;
    emit close();
    qInfo() << timeOfDay() << "DataChannel onHttpDisconnected to UI:";
  }
}

void DataChannel::onWebSocketError(QAbstractSocket::SocketError error) {
  // The parameter hides the signal of the same name, hence this->. The states stay as they are;
  // the disconnect slot changes them.
  emit this->error(error);
  qWarning() << timeOfDay() << "QWebSocket onError:" << error;
}

void DataChannel::onWebSocketReConnectOverMax() {
  qInfo() << "DataChannel onWebSocketReConnectOverMax, emit reconnectfail.";
  // Closed before the signal, so a receiver that starts the channel again does not have its new
  // workers torn down afterwards.
  CloseDataChannel();
  emit reconnectfail();
}

void DataChannel::onTimeOutCheckUpdate() {
  qInfo() << "Program trying to update.";
  qInfo() << "Program trying to update on win32.";
  startUpdater();
}

// Runs at each start and on every update timeout. If the previous run is still active, QProcess
// refuses the new start with a warning.
void DataChannel::startUpdater() {
  if (!mCheckUpdateProcess) return;
  // Resolved against the program folder, never the working folder, and started without a
  // shell; the updater is optional.
  const QString folder = ConfigureSetting::instance()->applicationFolder();
  const QString program = folder + QStringLiteral("/yoxtool.exe");
  // Also false when the file does not exist.
  if (!QFileInfo(program).isExecutable()) {
    qInfo() << "Program updater is not installed:" << program;
    return;
  }
  mCheckUpdateProcess->setWorkingDirectory(folder);
  // Arguments go as a list, so a folder name with spaces remains one argument.
  mCheckUpdateProcess->start(program,
                             {QStringLiteral("-f"), folder + QStringLiteral("/yoxupdatedown.lua")},
                             QIODevice::ReadWrite);
  qDebug() << "Program trying to update now.";
}

// Relaxed order is enough, as the level is a lone value that guards no other data.
void DataChannel::onTimeOutLogLevelUpdate() {
  gLogOutputLevel.store(ConfigureSetting::instance()->getLogOutputLevel(),
                        std::memory_order_relaxed);
}
