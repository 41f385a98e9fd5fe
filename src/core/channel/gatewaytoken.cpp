/*
 * Signs gateway tokens with a credential set held in one process-wide object. selectCredentials
 * has to run before getToken or buildToken, which sign with whatever id, secret and code it
 * stored; tokenFor works from its arguments alone.
 */
#include "channel/gatewaytoken.h"

#include <QDateTime>
#include <QDebug>
#include <QMessageAuthenticationCode>

#include "settings/configuresetting.h"

GatewayToken* GatewayToken::instance() {
  static GatewayToken sInstance;
  return &sInstance;
}

void GatewayToken::selectCredentials() {
  const int type = ConfigureSetting::instance()->getZuzAvuType();
  qInfo() << "ZuzAvu/yuntype:" << type;
  mCredentialSet = (type == 1 || type == 2) ? type : 3;
  const GatewayCredentials c = ConfigureSetting::instance()->getGatewayCredentials(mCredentialSet);
  mAppId = c.appId;
  mAppSecret = c.appSecret;
  mAppCode = c.appCode;
}

QString GatewayToken::getToken() { return buildToken(QDateTime::currentSecsSinceEpoch()); }

QString GatewayToken::buildToken(qint64 nowSeconds) {
  mExpiry = nowSeconds + 86400;
  mExpiryText = QString::number(mExpiry);
  mHmacInput = mAppId + QLatin1Char('_') + mExpiryText + QLatin1Char('_') + mAppSecret;
  mToken = tokenFor(mAppId, mAppSecret, mAppCode, mExpiry);
  return mToken;
}

QString GatewayToken::tokenFor(const QString& appId, const QString& appSecret,
                               const QString& appCode, qint64 expiry) {
  // The expiry is both signed and sent in clear, so a verifier can rebuild the input: id A, secret
  // S, code C and expiry 86400 sign A_86400_S and give C:86400: followed by 40 hex digits.
  const QString expiryText = QString::number(expiry);
  const QString input = appId + QLatin1Char('_') + expiryText + QLatin1Char('_') + appSecret;
  const QByteArray digest = QMessageAuthenticationCode::hash(input.toLatin1(), appSecret.toLatin1(),
                                                             QCryptographicHash::Sha1);
  return appCode + QLatin1Char(':') + expiryText + QLatin1Char(':') +
         QString::fromLatin1(digest.toHex());
}
