/*
 * Runs a TestGateway on a thread of its own, so that it goes on serving while the test's thread is
 * busy. start() creates the thread, the anchor object and the gateway, and has to come before the
 * methods that query or steer it. Those pass a lambda to call() and hand back its result. The
 * position set by markRequests() is kept on this side and decides what requestLines() returns.
 */
#include "gatewaycontrol.h"

#include <QCryptographicHash>

#include "marketservice.h"

namespace {

const char kUserName[] = "demo";
const char kPassword[] = "demo-pass-1";
const char kBasicUserName[] = "basic";
const char kBasicPassword[] = "basic-pass-1";

}  // namespace

GatewayControl::GatewayControl(QObject* parent) : QObject(parent) {}

// The order matters: the gateway is deleted on its own thread while that thread's loop still runs,
// then the loop is ended and joined, and only then is the anchor deleted. After quit() the
// blocking call might never be served and would hang.
GatewayControl::~GatewayControl() {
  if (!mThread.isRunning()) return;
  QMetaObject::invokeMethod(
      mAnchor, [this] { delete mGateway; }, Qt::BlockingQueuedConnection);
  mThread.quit();
  mThread.wait();
  delete mAnchor;
}

bool GatewayControl::start(const QList<TestGateway::Credentials>& credentials) {
  // The thread's event loop needs the application object, which the setup object predates.
  mThread.setObjectName(QStringLiteral("test gateway"));
  // Has no parent, because Qt does not move an object with a parent to another thread.
  mAnchor = new QObject;
  mAnchor->moveToThread(&mThread);
  mThread.start();
  // Created inside the thread, so the gateway belongs to it; blocking means mGateway is set before
  // the lines below use it.
  QMetaObject::invokeMethod(
      mAnchor, [this] { mGateway = new TestGateway; }, Qt::BlockingQueuedConnection);

  const QString user = userName();
  const QString basicUser = basicUserName();
  const bool listening = call([&](TestGateway& g) {
    g.setCredentials(credentials);
    g.setRecording(true);
    // The account gets the hex digest of the password, not its plain text.
    const QByteArray md5 = QCryptographicHash::hash(kPassword, QCryptographicHash::Md5).toHex();
    g.setAccount(user, QString::fromLatin1(md5), QString());
    g.setBasicAccount(
        basicUser,
        QString::fromLatin1(
            QCryptographicHash::hash(kBasicPassword, QCryptographicHash::Md5).toHex()));
    // Monday 2026-03-02, 10:00 exchange time; tests step it.
    g.attachMarket(5, market::MarketClock(QDate(2026, 3, 2), 1800), false);
    // Listening comes last, so no client can connect before accounts, recording and market are in
    // place.
    return g.listen();
  });
  mHost = call([](TestGateway& g) { return g.host(); });
  return listening;
}

QString GatewayControl::userName() const { return QString::fromLatin1(kUserName); }

QString GatewayControl::password() const { return QString::fromLatin1(kPassword); }

QString GatewayControl::basicUserName() const { return QString::fromLatin1(kBasicUserName); }

QString GatewayControl::basicPassword() const { return QString::fromLatin1(kBasicPassword); }

QString GatewayControl::userToken() const {
  return call([](TestGateway& g) { return g.lastUserToken(); });
}

// Reading does not move the mark, so a second call returns the same lines and any newer ones.
QStringList GatewayControl::requestLines() const {
  const qint64 mark = mMark;
  const QList<QByteArray> frames = call([mark](TestGateway& g) { return g.framesSince(mark); });
  QStringList lines;
  for (const QByteArray& frame : frames) lines << QString::fromUtf8(frame);
  return lines;
}

void GatewayControl::markRequests() {
  mMark = call([](TestGateway& g) { return g.recordedFrames(); });
}

int GatewayControl::subscriptionCount(const QString& qid) const {
  return call([&](TestGateway& g) { return g.subscriptionCount(qid); });
}

void GatewayControl::setReply(const QString& path, const QString& data, int err) {
  call([&](TestGateway& g) { g.setReply(path, data.toUtf8(), err); });
}

int GatewayControl::push(const QString& qid, const QString& data) {
  return call([&](TestGateway& g) { return g.push(qid, data.toUtf8()); });
}

// Refuse is set before the drop, so a client that reconnects at once is turned away.
void GatewayControl::kill() {
  call([](TestGateway& g) {
    g.setFault(TestGateway::Refuse);
    g.dropAll();
  });
}

void GatewayControl::stop() {
  call([](TestGateway& g) {
    g.setFault(TestGateway::Refuse);
    g.closeAll();
  });
}

// Only lifts the refusal; clients have to connect again themselves.
void GatewayControl::revive() {
  call([](TestGateway& g) { g.setFault(TestGateway::NoFault); });
}

// Empty when no market is attached or no instrument has this leiXing.
QString GatewayControl::firstInstrument(int leiXing) const {
  return call([&](TestGateway& g) {
    if (!g.market()) return QString();
    for (const market::Instrument& instrument : g.market()->market().universe().all())
      if (instrument.leiXing == leiXing) return instrument.obj;
    return QString();
  });
}
