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

bool GatewayControl::start(const QList<TestGateway::Credentials>& credentials) {
  mGateway.setCredentials(credentials);
  const QByteArray md5 = QCryptographicHash::hash(kPassword, QCryptographicHash::Md5).toHex();
  mGateway.setAccount(userName(), QString::fromLatin1(md5), QString());
  mGateway.setBasicAccount(
      basicUserName(),
      QString::fromLatin1(
          QCryptographicHash::hash(kBasicPassword, QCryptographicHash::Md5).toHex()));
  // Monday 2026-03-02, 10:00 exchange time; tests step it.
  mGateway.attachMarket(5, market::MarketClock(QDate(2026, 3, 2), 1800), false);
  return mGateway.listen();
}

QString GatewayControl::userName() const { return QString::fromLatin1(kUserName); }

QString GatewayControl::password() const { return QString::fromLatin1(kPassword); }

QString GatewayControl::basicUserName() const { return QString::fromLatin1(kBasicUserName); }

QString GatewayControl::basicPassword() const { return QString::fromLatin1(kBasicPassword); }

QString GatewayControl::userToken() const { return mGateway.lastUserToken(); }

QStringList GatewayControl::requestLines() const {
  const QList<QByteArray> frames = mGateway.frames();
  QStringList lines;
  for (int i = mMark; i < frames.size(); ++i) lines << QString::fromUtf8(frames[i]);
  return lines;
}

void GatewayControl::markRequests() { mMark = mGateway.frames().size(); }

int GatewayControl::subscriptionCount(const QString& qid) const {
  return mGateway.subscriptionCount(qid);
}

void GatewayControl::setReply(const QString& path, const QString& data, int err) {
  mGateway.setReply(path, data.toUtf8(), err);
}

int GatewayControl::push(const QString& qid, const QString& data) {
  return mGateway.push(qid, data.toUtf8());
}

void GatewayControl::kill() {
  mGateway.setFault(TestGateway::Refuse);
  mGateway.dropAll();
}

void GatewayControl::stop() {
  mGateway.setFault(TestGateway::Refuse);
  mGateway.closeAll();
}

void GatewayControl::revive() { mGateway.setFault(TestGateway::NoFault); }

QString GatewayControl::firstInstrument(int leiXing) const {
  if (!mGateway.market()) return QString();
  for (const market::Instrument& instrument : mGateway.market()->market().universe().all())
    if (instrument.leiXing == leiXing) return instrument.obj;
  return QString();
}
