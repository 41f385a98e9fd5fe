#ifndef GATEWAYFIXTURE_H
#define GATEWAYFIXTURE_H

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

#include "channel/gatewaytoken.h"
#include "settings/configuresetting.h"
#include "testgateway.h"

// Obviously fake credential sets; set 3 is the default choice.
inline QList<TestGateway::Credentials> fakeCredentials() {
  return TestGateway::fakeCredentials();
}

// Runs the event loop until pred holds or timeoutMs passes; returns pred(). The default limit
// is one only a fault reaches, also on a machine whose every core is busy.
inline bool waitFor(const std::function<bool()>& pred, int timeoutMs = 60000) {
  QElapsedTimer t;
  t.start();
  while (!pred() && t.elapsed() < timeoutMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(1);
  }
  return pred();
}

// Spins the event loop for ms milliseconds.
inline void spin(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
}

// A gateway on 127.0.0.1 and a program folder whose settings point the client at it.
class GatewayFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mFolder.isValid());
    gateway.setCredentials(fakeCredentials());
    gateway.setRecording(true);
    ASSERT_TRUE(gateway.listen());
    writeCredentials();
    writeSettings(QString());
  }

  void TearDown() override {
    ConfigureSetting::instance()->useApplicationFolder(QCoreApplication::applicationDirPath());
  }

  // zuzavu.ini with the gateway host and the extra lines of group ZuzAvu. Every rewrite has
  // another length, since Qt's settings cache notices a rewrite by size and time.
  // host: the gateway's unless given (a proxy in front of it).
  void writeSettings(const QString& zuzavuLines, const QString& host = QString()) {
    QFile ini(mFolder.path() + QStringLiteral("/zuzavu.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const QString service = host.isEmpty() ? gateway.host() : host;
    ini.write("[ZuzAvu]\nservice=" + service.toUtf8() + "\n" + zuzavuLines.toUtf8() +
              QByteArray(++mRewrites, ';') + "\n");
    ini.close();
    ConfigureSetting::instance()->useApplicationFolder(mFolder.path());
    GatewayToken::instance()->selectCredentials();
  }

  void writeCredentials() {
    ASSERT_TRUE(TestGateway::writeCredentialsFile(
        mFolder.path() + QLatin1Char('/') + ConfigureSetting::credentialsFileName(),
        fakeCredentials()));
  }

  QString folder() const { return mFolder.path(); }

  TestGateway gateway;

 private:
  QTemporaryDir mFolder;
  int mRewrites = 0;
};

#endif  // GATEWAYFIXTURE_H
