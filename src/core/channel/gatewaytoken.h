#ifndef GATEWAYTOKEN_H
#define GATEWAYTOKEN_H

#include <QString>
#include <QtGlobal>

// Builds the short-lived token by which the quote gateway admits this client: the application
// code, the expiry (UTC seconds) and an HMAC-SHA1 over the credential set. The credential set
// comes from the deployment's credentials file, chosen once by yuntype. GUI thread only.
class GatewayToken {
 public:
  static GatewayToken* instance();

  // Reads yuntype and takes credential set 1, 2, or 3 for every other value.
  void selectCredentials();
  // A fresh token expiring one day from now.
  QString getToken();
  // The token that expires one day after nowSeconds (UTC seconds since 1970).
  QString buildToken(qint64 nowSeconds);

  // The token for the given credentials; also used by the test gateway to verify one.
  static QString tokenFor(const QString& appId, const QString& appSecret, const QString& appCode,
                          qint64 expiry);

  int credentialSet() const { return mCredentialSet; }

 private:
  GatewayToken() = default;

  int mCredentialSet = 0;
  QString mAppId;
  QString mAppSecret;
  QString mAppCode;
  qint64 mExpiry = 0;
  QString mExpiryText;
  QString mHmacInput;
  QString mToken;
};

#endif  // GATEWAYTOKEN_H
