// This process is the running instance: it takes over the server name that a killed QZud3
// left behind, shows a window titled like the login window, and then starts the real program
// a second time. Last, it runs the client itself with a root document that connects the channel
// and quits. Runs under Xvfb.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketServer>
#include <QWindow>
#include <functional>
#include <memory>

#include "app/singletonapplication.h"
#include "app/zudstartup.h"
#include "channel/datachannel.h"
#include "settings/configuresetting.h"

namespace {

SingletonApplication* gApp = nullptr;
bool gStaleNameWasLeft = false;

bool spinUntil(const std::function<bool()>& pred, int timeoutMs = 60000) {
  QElapsedTimer t;
  t.start();
  while (!pred() && t.elapsed() < timeoutMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return pred();
}

// Where the local server's socket lies: a name that is not a path lands in the temporary folder.
QString serverPath() {
  const QString name = SingletonApplication::serverName();
  return name.startsWith(QLatin1Char('/')) ? name : QDir::tempPath() + QLatin1Char('/') + name;
}

// Starts QZud3, waits until it listens, and kills it so that its server name stays behind.
// Runs before this process has an application object.
bool leaveStaleServerName() {
  const pid_t pid = fork();
  if (pid == 0) {
    execl(QZUD3_PROGRAM, QZUD3_PROGRAM, static_cast<char*>(nullptr));
    _exit(127);
  }
  QElapsedTimer t;
  t.start();
  while (!QFileInfo::exists(serverPath()) && t.elapsed() < 60000) usleep(20000);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return QFileInfo::exists(serverPath());
}

// A second start of the program, with the time it took.
struct SecondStart {
  int exitCode = -1;
  QProcess::ExitStatus status = QProcess::CrashExit;
  qint64 elapsedMs = 0;
};

SecondStart startSecondInstance() {
  QProcess second;
  second.setProcessChannelMode(QProcess::ForwardedChannels);
  QElapsedTimer t;
  t.start();
  second.start(QStringLiteral(QZUD3_PROGRAM), QStringList());
  // The running instance must keep answering while the second one probes it.
  spinUntil([&] { return second.state() == QProcess::NotRunning; }, 60000);
  SecondStart result;
  result.exitCode = second.exitCode();
  result.status = second.exitStatus();
  result.elapsedMs = t.elapsed();
  return result;
}

class SecondStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    login.setTitle(QStringLiteral("岚湾-星桨版"));
    login.resize(400, 300);
    other.setTitle(QStringLiteral("another program"));
    other.resize(600, 500);
  }

  // The other window has the keyboard, as when the user works elsewhere.
  void focusOtherWindow() {
    other.show();
    other.requestActivate();
    ASSERT_TRUE(spinUntil([&] { return QGuiApplication::focusWindow() == &other; }));
  }

  QWindow login;
  QWindow other;
};

TEST(StaleServerName, KilledInstanceDoesNotBlockTheNextStart) {
  ASSERT_TRUE(gStaleNameWasLeft);
  EXPECT_FALSE(gApp->isRunning());
  QLocalSocket probe;
  probe.connectToServer(SingletonApplication::serverName());
  EXPECT_TRUE(probe.waitForConnected(500)) << "this process listens on the name again";
}

TEST_F(SecondStartTest, ExitsZeroQuicklyAndRestoresTheFirstWindow) {
  login.show();
  login.showMinimized();
  focusOtherWindow();
  const SecondStart second = startSecondInstance();
  EXPECT_EQ(second.status, QProcess::NormalExit);
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_LT(second.elapsedMs, 30000);
  EXPECT_TRUE(spinUntil([&] { return QGuiApplication::focusWindow() == &login; }));
  EXPECT_FALSE(login.windowStates() & Qt::WindowMinimized);
  EXPECT_TRUE(login.isVisible());
}

TEST_F(SecondStartTest, MaximisedWindowStaysMaximised) {
  login.showMaximized();
  focusOtherWindow();
  const SecondStart second = startSecondInstance();
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_TRUE(spinUntil([&] { return QGuiApplication::focusWindow() == &login; }));
  EXPECT_TRUE(login.windowStates() & Qt::WindowMaximized);
}

TEST_F(SecondStartTest, HiddenMainWindowOfTheSameTitleIsLeftHidden) {
  QWindow hiddenMain;
  hiddenMain.setTitle(QStringLiteral("岚湾-星桨版"));
  login.show();
  focusOtherWindow();
  EXPECT_EQ(startSecondInstance().exitCode, 0);
  EXPECT_TRUE(spinUntil([&] { return QGuiApplication::focusWindow() == &login; }));
  EXPECT_FALSE(hiddenMain.isVisible());
}

TEST_F(SecondStartTest, WithoutAWindowTheSecondStartStillExitsZero) {
  EXPECT_EQ(startSecondInstance().exitCode, 0);
  EXPECT_FALSE(login.isVisible());
}

// What the teardown had done when the QML root object was destroyed with the engine.
class TeardownProbe : public QObject {
  Q_OBJECT

 public:
  Q_INVOKABLE void record(QObject* channelObject) {
    DataChannel* channel = qobject_cast<DataChannel*>(channelObject);
    QThread* channelThread = channel ? qobject_cast<QThread*>(channel->parent()) : nullptr;
    recorded = true;
    workersJoined = channel && channel->workers().empty();
    channelThreadFinished = channelThread && channelThread->isFinished();
  }

  bool recorded = false;
  bool workersJoined = false;
  bool channelThreadFinished = false;
};

// Start-up log lines up to the channel's start, which installs the client's own handler.
QStringList gStartupLines;

void recordStartupLine(QtMsgType, const QMessageLogContext&, const QString& message) {
  gStartupLines.append(message);
}

// Runs last: the client's own start-up and teardown, with the channel connected at quit.
TEST(ClientTeardown, ConnectedChannelClosesWith1000AndEveryThreadEndsBeforeTheEngine) {
  QTemporaryDir folder;
  QWebSocketServer server(QStringLiteral("test"), QWebSocketServer::NonSecureMode);
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  std::vector<std::unique_ptr<QWebSocket>> peers;
  QObject::connect(&server, &QWebSocketServer::newConnection, [&] {
    while (QWebSocket* socket = server.nextPendingConnection()) peers.emplace_back(socket);
  });
  auto write = [&](const QString& name, const QByteArray& bytes) {
    QFile file(folder.path() + QLatin1Char('/') + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  };
  write(QStringLiteral("zuzavu.ini"),
        "[ZuzAvu]\nservice=127.0.0.1:" + QByteArray::number(server.serverPort()) +
            "\nthreadCount=2\n[ZudClient]\nisSoftwareOpenGL=1\n");
  write(ConfigureSetting::credentialsFileName(),
        "[Credentials3]\nappId=00000000000000000000000000000003\nappSecret=FakeSecret03\n"
        "appCode=fa4efa03\n");
  ConfigureSetting::instance()->useApplicationFolder(folder.path());

  TeardownProbe probe;
  qmlRegisterSingletonInstance("ZudTest", 1, 0, "TeardownProbe", &probe);
  // A channel that never opens must not hang the run.
  QTimer::singleShot(30000, gApp, &QCoreApplication::quit);

  const QtMessageHandler previous = qInstallMessageHandler(recordStartupLine);
  const int exitCode =
      runClient(*gApp, QUrl::fromLocalFile(QStringLiteral(STARTUP_TEST_DIR "/teardown_root.qml")));
  qInstallMessageHandler(previous);

  EXPECT_EQ(exitCode, 0);
  // The setting read before the application object existed is logged at start-up, before the
  // channel starts with the login.
  EXPECT_EQ(gStartupLines.filter(QStringLiteral("ConfigureSetting::getIsSoftwareOpenGL() 1")).size(),
            1)
      << gStartupLines.join(QLatin1Char('\n')).toStdString();
  ASSERT_EQ(peers.size(), 1u) << "the channel connected once";
  ASSERT_TRUE(probe.recorded);
  EXPECT_TRUE(probe.workersJoined) << "every worker thread was waited for before the engine went";
  EXPECT_TRUE(probe.channelThreadFinished) << "the channel thread ended before the engine went";
  QWebSocket* peer = peers.front().get();
  ASSERT_TRUE(spinUntil([&] { return peer->state() == QAbstractSocket::UnconnectedState; }));
  EXPECT_EQ(int(peer->closeCode()), 1000);
}

}  // namespace

int main(int argc, char** argv) {
  // The server name lives in the temporary folder: this run gets one of its own, and so do
  // the settings of the programs it starts.
  QTemporaryDir scratch;
  for (const char* name : {"TMPDIR", "HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
    qputenv(name, scratch.path().toUtf8());
  gStaleNameWasLeft = leaveStaleServerName();

  SingletonApplication app(argc, argv);
  gApp = &app;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

#include "instance_test.moc"
