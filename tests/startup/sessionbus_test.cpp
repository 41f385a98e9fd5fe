// The session bus connected ahead by the start-up warm-up serves the GUI thread as a connection
// made there would: calls reach an object of the GUI thread, and a service watcher of the GUI
// thread sees a name appear, which is what the accessibility bridge waits for.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QThread>

#include "app/startupwarmup.h"

namespace {

class Echo : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.zud.test.Echo")

 public:
  QThread* calledOn = nullptr;

 public slots:
  QString echo(const QString& text) {
    calledOn = QThread::currentThread();
    return text;
  }
};

class SessionBusAhead : public ::testing::Test {
 protected:
  // One private bus for the process: the session bus connection is made once per process.
  static void SetUpTestSuite() {
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    ASSERT_FALSE(daemon.isEmpty()) << "dbus-daemon is not installed";
    sDaemon = new QProcess;
    sDaemon->start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                            QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    ASSERT_TRUE(sDaemon->waitForStarted(5000));
    while (!sDaemon->canReadLine()) ASSERT_TRUE(sDaemon->waitForReadyRead(5000));
    sAddress = QString::fromUtf8(sDaemon->readLine()).trimmed();
    ASSERT_FALSE(sAddress.isEmpty());
    qputenv("DBUS_SESSION_BUS_ADDRESS", sAddress.toUtf8());

    // The thread that connected is gone before the GUI thread uses the connection.
    StartupWarmUp warmUp;
    warmUp.wait();
  }

  static void TearDownTestSuite() {
    if (!sDaemon) return;
    sDaemon->kill();
    sDaemon->waitForFinished(5000);
    delete sDaemon;
    sDaemon = nullptr;
  }

  // A second client of the same bus.
  static QDBusConnection peer() {
    return QDBusConnection::connectToBus(sAddress, QStringLiteral("peer"));
  }

  static QProcess* sDaemon;
  static QString sAddress;
};

QProcess* SessionBusAhead::sDaemon = nullptr;
QString SessionBusAhead::sAddress;

TEST_F(SessionBusAhead, ConnectionIsReadyOnTheGuiThread) {
  const QDBusConnection bus = QDBusConnection::sessionBus();
  ASSERT_TRUE(bus.isConnected()) << bus.lastError().message().toStdString();
  EXPECT_FALSE(bus.baseService().isEmpty());
  EXPECT_TRUE(bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus")));
}

TEST_F(SessionBusAhead, CallsReachAnObjectOfTheGuiThread) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  ASSERT_TRUE(bus.isConnected());
  Echo echo;
  ASSERT_TRUE(bus.registerObject(QStringLiteral("/echo"), &echo, QDBusConnection::ExportAllSlots));

  QDBusConnection other = peer();
  ASSERT_TRUE(other.isConnected());
  QDBusMessage call =
      QDBusMessage::createMethodCall(bus.baseService(), QStringLiteral("/echo"),
                                     QStringLiteral("org.zud.test.Echo"), QStringLiteral("echo"));
  call << QStringLiteral("岚湾");
  QDBusPendingCallWatcher watcher(other.asyncCall(call));
  QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
  ASSERT_TRUE(finished.wait(10000));
  const QDBusMessage reply = watcher.reply();
  ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
  EXPECT_EQ(reply.arguments().value(0).toString(), QStringLiteral("岚湾"));
  EXPECT_EQ(echo.calledOn, QCoreApplication::instance()->thread());
  bus.unregisterObject(QStringLiteral("/echo"));
}

TEST_F(SessionBusAhead, ServiceWatcherOfTheGuiThreadSeesANameAppear) {
  const QString name = QStringLiteral("org.zud.test.Ahead");
  QDBusServiceWatcher watcher(name, QDBusConnection::sessionBus(),
                              QDBusServiceWatcher::WatchForRegistration);
  QSignalSpy registered(&watcher, &QDBusServiceWatcher::serviceRegistered);

  QDBusConnection other = peer();
  ASSERT_TRUE(other.registerService(name));
  ASSERT_TRUE(registered.count() > 0 || registered.wait(10000));
  EXPECT_EQ(registered.first().value(0).toString(), name);
  other.unregisterService(name);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

#include "sessionbus_test.moc"
