// The login window and the main window's life cycle in the real program: a fresh home, typed
// credentials, the post-login sequence, kick-off, logout, system close, a refusing gateway and
// the automatic login at the next start.
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QSettings>

#include "marketservice.h"
#include "programfixture.h"
#include "usercentre.h"

namespace {

using shell_e2e::grabScreen;
using shell_e2e::ProgramEndToEnd;
using shell_e2e::run;
using shell_e2e::spinUntil;
using shell_e2e::WindowBox;

class LoginEndToEnd : public ProgramEndToEnd {};

TEST_F(LoginEndToEnd, TypedLoginReachesTheMainWindowAfterThePreload) {
  startTerminal();
  ASSERT_TRUE(waitForLoginWindow(true));
  ASSERT_TRUE(spinUntil([&] { return mainButtonInk() > 0; }, kPatience))
      << "the login window drawn";
  screenshot(QStringLiteral("login-start.png"));
  loginWithTypedCredentials();
  EXPECT_EQ(progressSince(),
            (QStringList{QStringLiteral("0 登录中"), QStringLiteral("30 初始化中……"),
                         QStringLiteral("50 资源预加载中……"), QStringLiteral("90 资源预加载中……"),
                         QStringLiteral("100 登录成功")}));
  // Shown only once the preload is over, maximised, and the login window hidden.
  EXPECT_LT(mOutput.indexOf(QStringLiteral("Login: progress 90")),
            mOutput.indexOf(QStringLiteral("MainWindow: shown")));
  const QString state = run(QStringLiteral("xprop"), {QStringLiteral("-id"), mainWindow().id,
                                                      QStringLiteral("_NET_WM_STATE")});
  EXPECT_TRUE(state.contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT")))
      << state.toStdString();
  EXPECT_TRUE(waitForLoginWindow(false));
  EXPECT_TRUE(spinUntil([&] { return toolBarDrawn(); }, kPatience)) << "the main window drawn";
  screenshot(QStringLiteral("main-window.png"));
}

TEST_F(LoginEndToEnd, KickOffThenLoginAgainWithoutThePreloadTwice) {
  startTerminal();
  loginWithTypedCredentials();
  ASSERT_TRUE(waitForLoginWindow(false));
  ASSERT_TRUE(spinUntil([&] { return kickoffRequests() == 1; }, kPatience));

  ASSERT_TRUE(loginElsewhere());
  ASSERT_TRUE(waitForLoginWindow(true));
  EXPECT_FALSE(mainWindow().id.isEmpty()) << "the main window stays behind the login window";
  ASSERT_TRUE(spinUntil([&] { return mainButtonInk() > 0; }, kPatience))
      << "the login window drawn";
  screenshot(QStringLiteral("login-after-kickoff.png"));

  // The first login saved the account: the list under the user name shows it.
  clickLogin(275, 231);
  WindowBox list;
  ASSERT_TRUE(spinUntil(
      [&] {
        for (const WindowBox& w : visibleWindows())
          if (w.rect.size() == QSize(190, 32)) list = w;
        return !list.id.isEmpty();
      },
      kPatience));
  // The account's name drawn in it: dark text on its white.
  ASSERT_TRUE(spinUntil(
      [&] {
        const QImage shot = grabScreen().copy(list.rect.adjusted(2, 2, -2, -2));
        bool dark = false;
        bool white = false;
        for (int y = 0; y < shot.height(); ++y)
          for (int x = 0; x < shot.width(); ++x) {
            dark = dark || qGray(shot.pixel(x, y)) < 110;
            white = white || shot.pixelColor(x, y) == QColor(Qt::white);
          }
        return dark && white;
      },
      kPatience))
      << "the saved account drawn in the list";
  screenshot(QStringLiteral("login-drop-down.png"));

  // The form is filled still: log in again, without the preload this time.
  const int mark = mOutput.size();
  clickMainButton();
  ASSERT_TRUE(spinUntil(
      [&] { return progressSince(mark).contains(QStringLiteral("100 登录成功")); }, kPatience));
  EXPECT_EQ(progressSince(mark),
            (QStringList{QStringLiteral("0 登录中"), QStringLiteral("30 初始化中……"),
                         QStringLiteral("50 资源预加载中……"), QStringLiteral("100 登录成功")}));
  ASSERT_TRUE(waitForLoginWindow(false));

  // A new kick-off subscription comes with the new login.
  ASSERT_TRUE(spinUntil([&] { return kickoffRequests() == 2; }, kPatience));
  ASSERT_TRUE(loginElsewhere());
  ASSERT_TRUE(waitForLoginWindow(true));
  const int again = mOutput.size();
  clickMainButton();
  ASSERT_TRUE(spinUntil(
      [&] { return progressSince(again).contains(QStringLiteral("100 登录成功")); }, kPatience));
  ASSERT_TRUE(waitForLoginWindow(false));
}

// The second login lands while the first still preloads: its kick-off watch reaches the gateway
// only after its login has ended, and must still tell the user. The preload ends once the
// connection is open, so the gateway holds the handshake until the second login is in: pages
// built before the login would otherwise end the preload before the second login lands.
TEST_F(LoginEndToEnd, KickOffDuringThePreloadStillReachesTheUser) {
  startTerminal();
  ASSERT_TRUE(waitForLoginWindow(true));
  mGateway.setFault(TestGateway::HoldHandshake);
  typeIntoLogin(QStringLiteral("demo"), QStringLiteral("demo"));
  xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  ASSERT_TRUE(waitForOutput(QStringLiteral("Login: progress 90")));
  ASSERT_TRUE(spinUntil([&] { return mGateway.heldHandshakeCount() > 0; }, kPatience));
  ASSERT_TRUE(loginElsewhere());
  EXPECT_FALSE(mOutput.contains(QStringLiteral("MainWindow: shown")));
  mGateway.setFault(TestGateway::NoFault);

  ASSERT_TRUE(spinUntil([&] { return kickoffRequests() == 1; }, kPatience));
  ASSERT_TRUE(waitForMainWindow());
  ASSERT_TRUE(waitForLoginWindow(true));
  ASSERT_TRUE(waitForOutput(QStringLiteral("DataChannel onStopDataChannel")));
  EXPECT_TRUE(spinUntil(
      [&] {
        return messageIsRed(screenshot(QStringLiteral("login-kicked-off-while-loading.png")));
      },
      kPatience));

  // Logging in again works, without the preload.
  const int mark = mOutput.size();
  clickMainButton();
  ASSERT_TRUE(spinUntil(
      [&] { return progressSince(mark).contains(QStringLiteral("100 登录成功")); }, kPatience));
  EXPECT_FALSE(progressSince(mark).contains(QStringLiteral("90 资源预加载中……")));
  ASSERT_TRUE(waitForLoginWindow(false));
  EXPECT_TRUE(spinUntil([&] { return kickoffRequests() == 2; }, kPatience));
}

// The request lines the gateway received after the mark that hold text.
int framesWith(const TestGateway& gateway, const QByteArray& text, qint64 from) {
  int count = 0;
  for (const QByteArray& frame : gateway.framesSince(from)) count += frame.contains(text) ? 1 : 0;
  return count;
}

int loginRequests(const TestGateway& gateway) {
  int count = 0;
  for (const QString& target : gateway.httpTargets())
    count += target.contains(QStringLiteral("cmd=login")) ? 1 : 0;
  return count;
}

// A gateway restarted on the same port knows no login: the terminal logs in again by itself and
// the shown screens subscribe again with the new user token.
TEST_F(LoginEndToEnd, GatewayThatForgetsTheSessionIsLoggedInAgain) {
  startTerminal();
  loginWithTypedCredentials();
  ASSERT_TRUE(waitForLoginWindow(false));
  ASSERT_TRUE(spinUntil([&] { return kickoffRequests() == 1; }, kPatience));
  ASSERT_EQ(loginRequests(mGateway), 1);

  const int mark = mOutput.size();
  const qint64 restart = mGateway.recordedFrames();
  mGateway.dropAll();
  mGateway.attachMarket(7, mStartClock, false);
  ASSERT_TRUE(waitForOutput(QStringLiteral("UserService: logged in again"), 60000));
  EXPECT_EQ(loginRequests(mGateway), 2) << "one login again";
  const QByteArray token = "yoxtoken=" + mGateway.lastUserToken().toUtf8();
  ASSERT_TRUE(mGateway.market()->accounts().isLive(mGateway.lastUserToken()));
  // Each refused at the reconnect, then asked again after the login again: the kick-off watch
  // and the status bar's index subscription.
  ASSERT_TRUE(spinUntil(
      [&] {
        return framesWith(mGateway, "/sysmsg/iskickoff", restart) >= 2 &&
               framesWith(mGateway, "SH000001%2CSZ399001%2CSZ399006", restart) >= 2;
      },
      20000));
  const QList<QByteArray> frames = mGateway.frames();
  EXPECT_TRUE(frames.last().contains(token));
  EXPECT_TRUE(mOutput.mid(mark).contains(QStringLiteral("refused the session")));
  EXPECT_FALSE(mOutput.mid(mark).contains(QStringLiteral("Login: progress"))) << "no visible login";
  EXPECT_TRUE(loginWindow().id.isEmpty()) << "the login window stays hidden";
  EXPECT_TRUE(spinUntil([&] { return toolBarDrawn(); }, kPatience)) << "the main window drawn";
  screenshot(QStringLiteral("session-logged-in-again.png"));
}

// The login again fails (the password changed meanwhile): the login window comes with the
// notice in red and the account still filled in, as after a kick-off.
TEST_F(LoginEndToEnd, FailedLoginAgainShowsTheLoginWindowWithTheAccount) {
  startTerminal();
  loginWithTypedCredentials();
  ASSERT_TRUE(waitForLoginWindow(false));
  ASSERT_TRUE(spinUntil([&] { return kickoffRequests() == 1; }, kPatience));

  mGateway.setAccount(QStringLiteral("demo"), md5(QStringLiteral("changed")), QString());
  mGateway.dropAll();
  mGateway.attachMarket(7, mStartClock, false);
  ASSERT_TRUE(waitForLoginWindow(true, 60000));
  ASSERT_TRUE(waitForOutput(QStringLiteral("DataChannel onStopDataChannel")));
  EXPECT_EQ(loginRequests(mGateway), 2) << "one login again";
  EXPECT_FALSE(mainWindow().id.isEmpty()) << "the main window stays behind the login window";
  EXPECT_TRUE(spinUntil(
      [&] { return messageIsRed(screenshot(QStringLiteral("login-after-session-lost.png"))); },
      kPatience));

  // The form still holds the account: one click logs in once the password is right again.
  mGateway.setAccount(QStringLiteral("demo"), md5(QStringLiteral("demo")), QString());
  const int mark = mOutput.size();
  clickMainButton();
  ASSERT_TRUE(spinUntil(
      [&] { return progressSince(mark).contains(QStringLiteral("100 登录成功")); }, 20000));
  ASSERT_TRUE(waitForLoginWindow(false));
}

// The system's close asks nothing: no exit confirmation, the user is logged out, the program ends.
TEST_F(LoginEndToEnd, SystemCloseOfTheMainWindowLogsOutAndEnds) {
  startTerminal();
  loginWithTypedCredentials();
  ASSERT_TRUE(waitForLoginWindow(false));
  EXPECT_EQ(closeMainWindow(), 0);
  bool loggedOut = false;
  for (const QString& target : mGateway.httpTargets())
    loggedOut = loggedOut || target.contains(QStringLiteral("cmd=logout"));
  EXPECT_TRUE(loggedOut);
}

// The demo account has the Level-2 right: "退出登录" from "我的" > "账号切换" takes it from the
// pages made at the login, hidden ones included, and so does the logout at exit. The console stays
// clean through both (checked in TearDown).
TEST_F(LoginEndToEnd, LogoutAndExitOfTheLevel2AccountLeaveTheConsoleClean) {
  startTerminal();
  loginWithTypedCredentials();
  ASSERT_TRUE(waitForLoginWindow(false));
  ASSERT_TRUE(spinUntil([&] { return kickoffRequests() == 1; }, kPatience));

  showAccountSwitch();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(waitForLoginWindow(true)) << "the login window of the account switch";
  int loggedInInk = 0;
  ASSERT_TRUE(spinUntil([&] { return (loggedInInk = mainButtonInk()) > 0; }, kPatience))
      << "the login window drawn";
  screenshot(QStringLiteral("login-before-logout.png"));

  // "退出登录" is the main button while logged in; once logged out it reads "登　录", two
  // characters where there were four.
  const int mark = mOutput.size();
  clickMainButton();
  ASSERT_TRUE(spinUntil(
      [&] {
        for (const QString& target : mGateway.httpTargets())
          if (target.contains(QStringLiteral("cmd=logout"))) return true;
        return false;
      },
      kPatience))
      << "logged out";
  ASSERT_TRUE(spinUntil([&] { return mainButtonInk() * 4 < loggedInInk * 3; }, kPatience))
      << "the main button reads 登　录";
  screenshot(QStringLiteral("login-after-logout.png"));

  // Logged in again with the filled form, then the system's close logs out and ends.
  clickMainButton();
  ASSERT_TRUE(spinUntil(
      [&] { return progressSince(mark).contains(QStringLiteral("100 登录成功")); }, kPatience));
  ASSERT_TRUE(waitForLoginWindow(false));
  EXPECT_EQ(closeMainWindow(), 0);
}

TEST_F(LoginEndToEnd, CloseWhileLoggedOutEnds) {
  startTerminal();
  ASSERT_TRUE(waitForLoginWindow(true));
  clickLogin(kLoginWidth - 10, 10);
  EXPECT_EQ(waitForExit(), 0);
}

TEST_F(LoginEndToEnd, RefusingGatewayEndsInConnectionFailure) {
  startTerminal();
  loginWithTypedCredentials();
  mGateway.setFault(TestGateway::Refuse);
  mGateway.dropAll();
  // Three reconnects a heartbeat apart before the terminal gives up.
  ASSERT_TRUE(waitForLoginWindow(true, 2 * kPatience));
  EXPECT_TRUE(spinUntil(
      [&] { return messageIsRed(screenshot(QStringLiteral("login-connection-failed.png"))); },
      2 * kPatience));
  EXPECT_TRUE(mOutput.contains(QStringLiteral("reconnect"), Qt::CaseInsensitive));
}

TEST_F(LoginEndToEnd, AutoLoginAccountLogsInAtTheNextStart) {
  startTerminal();
  ASSERT_TRUE(waitForLoginWindow(true));
  typeIntoLogin(QStringLiteral("demo"), QStringLiteral("demo"));
  // "自动登录", right of "保存帐号密码" in the row under the password.
  clickLogin(250, 303);
  clickMainButton();
  ASSERT_TRUE(waitForOutput(QStringLiteral("Login: progress 100")));
  ASSERT_TRUE(waitForMainWindow());
  // The first run is ended from outside once the account it saved at the login is on disk.
  QFile settings(home() + QStringLiteral("/Zud Ltd./QYOX3.conf"));
  ASSERT_TRUE(spinUntil(
      [&] {
        if (!settings.open(QIODevice::ReadOnly)) return false;
        const bool saved = settings.readAll().contains("loginUserInfos");
        settings.close();
        return saved;
      },
      kPatience))
      << "the account was not saved for the automatic login";
  mTerminal->terminate();
  ASSERT_GE(waitForExit(), -1);
  ASSERT_EQ(mTerminal->state(), QProcess::NotRunning);
  const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                          QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                          QFileDevice::WriteOther | QFileDevice::ExeOther;
  EXPECT_FALSE(settings.permissions() & others) << "the saved accounts are owner-only";

  startTerminal();
  ASSERT_TRUE(waitForOutput(QStringLiteral("Login: progress 100")));
  ASSERT_TRUE(waitForMainWindow());
}

// A desktop's Secret Service for the terminals this test starts: a private session bus with
// gnome-keyring, its login keyring unlocked by a test password and kept in dataHome.
class PrivateSecretService {
 public:
  explicit PrivateSecretService(const QString& dataHome) : mDataHome(dataHome) {}
  ~PrivateSecretService() {
    for (QProcess* p : {&mKeyring, &mBus}) {
      if (p->state() == QProcess::NotRunning) continue;
      p->terminate();
      if (!p->waitForFinished(5000)) p->kill();
      p->waitForFinished(5000);
    }
    if (mOldAddress.isNull())
      qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
      qputenv("DBUS_SESSION_BUS_ADDRESS", mOldAddress);
  }

  // Returns true iff the Secret Service answers on the bus, whose address the terminals
  // started from now on inherit.
  bool start() {
    mOldAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    mBus.start(QStringLiteral("dbus-daemon"),
               {QStringLiteral("--session"), QStringLiteral("--nofork"),
                QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    if (!mBus.waitForStarted(10000)) return false;
    while (!mBus.canReadLine())
      if (!mBus.waitForReadyRead(10000)) return false;
    mAddress = mBus.readLine().trimmed();
    qputenv("DBUS_SESSION_BUS_ADDRESS", mAddress);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), mDataHome);
    mKeyring.setProcessEnvironment(env);
    mKeyring.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    mKeyring.start(QStringLiteral("gnome-keyring-daemon"),
                   {QStringLiteral("--foreground"), QStringLiteral("--components=secrets"),
                    QStringLiteral("--unlock")});
    if (!mKeyring.waitForStarted(10000)) return false;
    mKeyring.write("fake-keyring-password");
    mKeyring.closeWriteChannel();
    return spinUntil(
        [this] {
          return run(QStringLiteral("dbus-send"),
                     {QStringLiteral("--bus=") + QString::fromUtf8(mAddress),
                      QStringLiteral("--print-reply"),
                      QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/"),
                      QStringLiteral("org.freedesktop.DBus.ListNames")})
              .contains(QStringLiteral("org.freedesktop.secrets"));
        },
        30000);
  }

  // The saved accounts the terminal keeps in the Secret Service, or an empty text. Read over a
  // connection of this process's own: GLib's shared one would end the process as the bus goes.
  QString read() const {
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromUtf8(mAddress),
                                                        QStringLiteral("secret-service-test"));
    const QString service = QStringLiteral("org.freedesktop.secrets");
    QDBusInterface secrets(service, QStringLiteral("/org/freedesktop/secrets"),
                           QStringLiteral("org.freedesktop.Secret.Service"), bus);
    const QDBusMessage session =
        secrets.call(QStringLiteral("OpenSession"), QStringLiteral("plain"),
                     QVariant::fromValue(QDBusVariant(QString())));
    if (session.type() != QDBusMessage::ReplyMessage || session.arguments().size() < 2) return {};
    const QDBusObjectPath sessionPath = session.arguments().at(1).value<QDBusObjectPath>();
    QDBusInterface collection(service, QStringLiteral("/org/freedesktop/secrets/aliases/default"),
                              QStringLiteral("org.freedesktop.Secret.Collection"), bus);
    QString text;
    for (const QDBusObjectPath& item :
         collection.property("Items").value<QList<QDBusObjectPath>>()) {
      QDBusInterface entry(service, item.path(), QStringLiteral("org.freedesktop.Secret.Item"),
                           bus);
      const QDBusMessage secret =
          entry.call(QStringLiteral("GetSecret"), QVariant::fromValue(sessionPath));
      if (secret.type() != QDBusMessage::ReplyMessage || secret.arguments().isEmpty()) continue;
      // (session, parameters, value, content type)
      const QDBusArgument fields = secret.arguments().at(0).value<QDBusArgument>();
      QDBusObjectPath from;
      QByteArray parameters;
      QByteArray value;
      QString type;
      fields.beginStructure();
      fields >> from >> parameters >> value >> type;
      fields.endStructure();
      text += QString::fromUtf8(value);
    }
    QDBusInterface(service, sessionPath.path(), QStringLiteral("org.freedesktop.Secret.Session"),
                   bus)
        .call(QStringLiteral("Close"));
    QDBusConnection::disconnectFromBus(QStringLiteral("secret-service-test"));
    return text;
  }

 private:
  QString mDataHome;
  QByteArray mOldAddress;
  QByteArray mAddress;
  QProcess mBus;
  QProcess mKeyring;
};

// On a desktop with a Secret Service the saved accounts leave the settings file: an account
// saved there the old way is moved at the start, a login with saving leaves no digest in it,
// and the next start still logs in by itself.
TEST_F(LoginEndToEnd, SavedAccountsLiveInTheSecretService) {
  PrivateSecretService secrets(home());
  ASSERT_TRUE(secrets.start());
  const QString digest = md5(QStringLiteral("demo"));
  const QString settingsPath = home() + QStringLiteral("/Zud Ltd./QYOX3.conf");
  {
    QSettings old(settingsPath, QSettings::IniFormat);
    old.setValue(QStringLiteral("loginUserInfos/loginUserInfos"),
                 QStringLiteral("[{\"userName\":\"demo\",\"password\":\"%1\",\"isMd5\":true,"
                                "\"saveUser\":true,\"autoLogin\":true,\"timestamp\":1}]")
                     .arg(digest));
    old.sync();
    ASSERT_EQ(old.status(), QSettings::NoError);
  }
  auto settingsText = [&] {
    QFile file(settingsPath);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  };
  ASSERT_TRUE(settingsText().contains(digest));

  // The old record logs in by itself, and is moved out of the file.
  startTerminal();
  ASSERT_TRUE(waitForOutput(QStringLiteral("Login: progress 100"), 30000));
  ASSERT_TRUE(waitForMainWindow());
  ASSERT_TRUE(spinUntil([&] { return !settingsText().contains(digest); }, 20000))
      << settingsText().toStdString();
  EXPECT_TRUE(settingsText().contains(QStringLiteral("secret-service")));
  EXPECT_FALSE(mOutput.contains(QStringLiteral("no Secret Service")));
  // The login saved its record, a timestamp of its own in place of the old one, before the
  // settings file is read for a digest.
  ASSERT_TRUE(spinUntil(
      [&] {
        const QString text = secrets.read();
        return text.contains(QStringLiteral("\"userName\":\"demo\"")) &&
               !text.contains(QStringLiteral("\"timestamp\":1}"));
      },
      kPatience))
      << "the login's record in the Secret Service";
  mTerminal->terminate();
  ASSERT_TRUE(spinUntil([this] { return mTerminal->state() == QProcess::NotRunning; }, 15000));
  EXPECT_FALSE(settingsText().contains(digest)) << "the login with saving left a digest";

  // The next start reads the account back from the Secret Service and logs in with it.
  startTerminal();
  ASSERT_TRUE(waitForOutput(QStringLiteral("Login: progress 100"), 30000));
  ASSERT_TRUE(waitForMainWindow());
  EXPECT_FALSE(settingsText().contains(digest));
}

TEST_F(LoginEndToEnd, OutsideAccountSignInEndsInTheMainWindow) {
  startTerminal();
  ASSERT_TRUE(waitForLoginWindow(true));
  ASSERT_TRUE(spinUntil([&] { return mainButtonInk() > 0; }, kPatience))
      << "the login window drawn";
  // "QQ" under "其它登录方式：".
  clickLogin(430, 322);
  WindowBox dialog;
  ASSERT_TRUE(spinUntil(
      [&] {
        for (const WindowBox& w : visibleWindows())
          if (w.rect.size() == QSize(700, 500)) dialog = w;
        return !dialog.id.isEmpty();
      },
      kPatience));
  // The sign-in page drawn in the dialog, its link in the page's blue, unless its refresh has
  // already led on to the account's hand-over.
  ASSERT_TRUE(spinUntil(
      [&] {
        for (const QString& t : mGateway.httpTargets())
          if (t.startsWith(QStringLiteral("/UserCenter/page/signed"))) return true;
        const QImage shot = grabScreen().copy(dialog.rect);
        for (int y = 0; y < shot.height(); ++y)
          for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.blue() > 180 && c.red() < 60 && c.green() < 60) return true;
          }
        return false;
      },
      kPatience))
      << "the sign-in page shown";
  screenshot(QStringLiteral("sign-in-dialog.png"));
  ASSERT_TRUE(waitForOutput(QStringLiteral("MainWindow: shown")));
  ASSERT_TRUE(waitForMainWindow());

  const QStringList targets = mGateway.httpTargets();
  auto sent = [&targets](const QString& prefix) {
    for (const QString& t : targets)
      if (t.startsWith(prefix)) return true;
    return false;
  };
  EXPECT_TRUE(sent(QStringLiteral(
      "/UserCenter/account/wechat/login?eypgby=84&edej=ifyuoqedpxke&nqsgh=wmazdaxgkwt")));
  EXPECT_TRUE(sent(QStringLiteral("/UserCenter/account/qqLogin;jsessionid=") +
                   QLatin1String(gateway::kUserCentreSession) + QStringLiteral("?&source=11&_=")));
  EXPECT_TRUE(
      sent(QStringLiteral("/usr/crm?&cmd=login&uname=demo&upass=") + md5(QStringLiteral("demo"))));
  // The dialog is hidden once it handed the account over.
  for (const WindowBox& w : visibleWindows()) EXPECT_NE(w.rect.size(), QSize(700, 500));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
