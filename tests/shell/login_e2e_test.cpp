// The login window and the main window's life cycle in the real program: a fresh home, typed
// credentials, the post-login sequence, kick-off, logout, system close, a refusing gateway and
// the automatic login at the next start.
#include "programfixture.h"
#include "usercentre.h"

namespace {

using shell_e2e::ProgramEndToEnd;
using shell_e2e::run;
using shell_e2e::spinFor;
using shell_e2e::spinUntil;
using shell_e2e::WindowBox;

class LoginEndToEnd : public ProgramEndToEnd {};

TEST_F(LoginEndToEnd, TypedLoginReachesTheMainWindowAfterThePreload) {
  startTerminal();
  ASSERT_TRUE(waitForLoginWindow(true));
  spinFor(500);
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
  spinFor(500);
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
  spinFor(500);
  screenshot(QStringLiteral("login-after-kickoff.png"));

  // The first login saved the account: the list under the user name shows it.
  clickLogin(275, 231);
  ASSERT_TRUE(spinUntil(
      [&] {
        for (const WindowBox& w : visibleWindows())
          if (w.rect.size() == QSize(190, 32)) return true;
        return false;
      },
      kPatience));
  spinFor(300);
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
// only after its login has ended, and must still tell the user.
TEST_F(LoginEndToEnd, KickOffDuringThePreloadStillReachesTheUser) {
  startTerminal();
  ASSERT_TRUE(waitForLoginWindow(true));
  typeIntoLogin(QStringLiteral("demo"), QStringLiteral("demo"));
  xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  ASSERT_TRUE(waitForOutput(QStringLiteral("Login: progress 90")));
  ASSERT_TRUE(loginElsewhere());
  ASSERT_EQ(kickoffRequests(), 0) << "the watch started before the second login";

  ASSERT_TRUE(spinUntil([&] { return kickoffRequests() == 1; }, kPatience));
  ASSERT_TRUE(waitForMainWindow());
  ASSERT_TRUE(waitForLoginWindow(true));
  ASSERT_TRUE(waitForOutput(QStringLiteral("DataChannel onStopDataChannel")));
  EXPECT_TRUE(spinUntil(
      [&] { return messageIsRed(screenshot(QStringLiteral("login-kicked-off-while-loading.png"))); },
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
  ASSERT_TRUE(waitForLoginWindow(true));
  EXPECT_TRUE(spinUntil(
      [&] { return messageIsRed(screenshot(QStringLiteral("login-connection-failed.png"))); },
      kPatience));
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

TEST_F(LoginEndToEnd, OutsideAccountSignInEndsInTheMainWindow) {
  startTerminal();
  ASSERT_TRUE(waitForLoginWindow(true));
  spinFor(500);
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
  spinFor(1000);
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
