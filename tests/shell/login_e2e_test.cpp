// The real program against the local test gateway with its market, under Xvfb: a fresh home,
// typed credentials, the post-login sequence, kick-off, logout, system close, a refusing
// gateway and the automatic login at the next start. Input goes through xdotool; screenshots of
// the screen are left as PNGs in this build folder.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QUrlQuery>
#include <functional>
#include <memory>

#include "gatewaytoken.h"
#include "marketclock.h"
#include "testgateway.h"
#include "usercentre.h"

namespace {

bool spinUntil(const std::function<bool()>& pred, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  while (!pred() && t.elapsed() < timeoutMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return pred();
}

void spinFor(int ms) {
  spinUntil([] { return false; }, ms);
}

QString run(const QString& program, const QStringList& arguments) {
  QProcess p;
  p.start(program, arguments);
  p.waitForFinished(10000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

struct WindowBox {
  QString id;
  QRect rect;
};

// Sends WM_DELETE_WINDOW, as a window manager does for its close button or Alt+F4. The request
// is checked before the connection closes: an X server that sees the hang-up first drops the
// requests it has not read yet, and the close request with them.
bool requestClose(const QString& windowId) {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) return false;
  auto atom = [c](const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, strlen(name), name), nullptr);
    const xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
    free(r);
    return a;
  };
  xcb_client_message_event_t e = {};
  e.response_type = XCB_CLIENT_MESSAGE;
  e.format = 32;
  e.window = windowId.toUInt();
  e.type = atom("WM_PROTOCOLS");
  e.data.data32[0] = atom("WM_DELETE_WINDOW");
  e.data.data32[1] = XCB_CURRENT_TIME;
  xcb_generic_error_t* error =
      xcb_request_check(c, xcb_send_event_checked(c, 0, e.window, XCB_EVENT_MASK_NO_EVENT,
                                                  reinterpret_cast<const char*>(&e)));
  const bool sent = error == nullptr;
  free(error);
  xcb_disconnect(c);
  return sent;
}

// The root window's pixels (a 24-bit Xvfb screen).
QImage grabScreen() {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) return QImage();
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  xcb_get_image_reply_t* reply =
      xcb_get_image_reply(c,
                          xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0,
                                        screen->width_in_pixels, screen->height_in_pixels, ~0u),
                          nullptr);
  QImage image;
  if (reply && reply->depth == 24) {
    image = QImage(xcb_get_image_data(reply), screen->width_in_pixels, screen->height_in_pixels,
                   QImage::Format_RGB32)
                .copy();
  }
  free(reply);
  xcb_disconnect(c);
  return image;
}

class LoginEndToEnd : public ::testing::Test {
 protected:
  static constexpr int kLoginWidth = 620;
  static constexpr int kLoginHeight = 366;

  void SetUp() override {
    ASSERT_TRUE(mRoot.isValid());
    mGateway.setCredentials(TestGateway::fakeCredentials());
    mGateway.setAccount(QStringLiteral("demo"), md5(QStringLiteral("demo")), QString());
    mGateway.attachMarket(7, market::MarketClock(QDate(2026, 3, 2), 1800), false);
    ASSERT_TRUE(mGateway.listen());
    ASSERT_TRUE(QDir().mkpath(folder()));
    ASSERT_TRUE(QDir().mkpath(home()));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QZUD3_PROGRAM), folder() + QStringLiteral("/QZud3")));
    QFile ini(folder() + QStringLiteral("/zuzavu.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[ZuzAvu]\nservice=" + mGateway.host().toUtf8() +
              "\n[WEB]\nserviceTelephone=400-000-0000\nuserCenterUrl=http://" +
              mGateway.host().toUtf8() + "\n");
    ini.close();
    ASSERT_TRUE(TestGateway::writeCredentialsFile(
        folder() + QStringLiteral("/zuzavu-credentials.ini"), TestGateway::fakeCredentials()));
  }

  void TearDown() override {
    if (mTerminal && mTerminal->state() != QProcess::NotRunning) {
      mTerminal->kill();
      mTerminal->waitForFinished(5000);
    }
    // The terminal's output beside the screenshots, for a look after a failure.
    QDir().mkpath(QStringLiteral(ZUD_SCREENSHOT_DIR));
    QFile log(QStringLiteral(ZUD_SCREENSHOT_DIR "/") +
              QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
              QStringLiteral(".log"));
    if (log.open(QIODevice::WriteOnly | QIODevice::Truncate)) log.write(mAllOutput.toUtf8());
    // No run may write a credential into its log.
    const QString all = mAllOutput;
    EXPECT_FALSE(all.contains(md5(QStringLiteral("demo")))) << "a password digest was logged";
    if (!mGateway.lastUserToken().isEmpty())
      EXPECT_FALSE(all.contains(mGateway.lastUserToken())) << "a user token was logged";
    EXPECT_FALSE(all.contains(QRegularExpression(QStringLiteral("token=(?!\\*\\*\\*)[^&\\s\"]"))))
        << "a token query item was logged";
    EXPECT_FALSE(all.contains(QStringLiteral("upass="))) << "a password item was logged";
  }

  QString folder() const { return mRoot.path() + QStringLiteral("/program"); }
  QString home() const { return mRoot.path() + QStringLiteral("/home"); }

  static QString md5(const QString& text) {
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
  }

  void startTerminal() {
    mOutput.clear();
    mTerminal = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("QT_QUICK_BACKEND"));
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
      env.insert(QString::fromLatin1(name), home());
    env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    mTerminal->setProcessEnvironment(env);
    mTerminal->setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(mTerminal.get(), &QProcess::readyRead, [this] {
      const QString text = QString::fromUtf8(mTerminal->readAll());
      mOutput += text;
      mAllOutput += text;
    });
    mTerminal->start(folder() + QStringLiteral("/QZud3"), QStringList());
    ASSERT_TRUE(mTerminal->waitForStarted(10000));
  }

  // Waits for the terminal to end; returns its exit code, or -1 when it did not end.
  int waitForExit(int timeoutMs = 15000) {
    if (!spinUntil([this] { return mTerminal->state() == QProcess::NotRunning; }, timeoutMs))
      return -1;
    return mTerminal->exitStatus() == QProcess::NormalExit ? mTerminal->exitCode() : -1;
  }

  bool waitForOutput(const QString& text, int timeoutMs = 20000) {
    return spinUntil([&] { return mOutput.contains(text); }, timeoutMs);
  }

  // The progress the login window reported since the terminal started or the last mark.
  QStringList progressSince(int from = 0) const {
    QStringList steps;
    const QRegularExpression line(QStringLiteral("Login: progress (\\d+) ([^ \\n]*)"));
    auto it = line.globalMatch(mOutput.mid(from));
    while (it.hasNext()) {
      const auto m = it.next();
      steps << m.captured(1) + QLatin1Char(' ') + m.captured(2);
    }
    return steps;
  }

  QList<WindowBox> visibleWindows() const {
    QList<WindowBox> boxes;
    const QStringList ids = run(QStringLiteral("xdotool"),
                                {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                 QStringLiteral("--pid"), QString::number(mTerminal->processId())})
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& id : ids) {
      const QString shell = run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"),
                                                            QStringLiteral("--shell"), id});
      auto value = [&shell](const char* key) {
        const QRegularExpression re(QString::fromLatin1(key) + QStringLiteral("=(-?\\d+)"));
        return re.match(shell).captured(1).toInt();
      };
      boxes << WindowBox{id, QRect(value("X"), value("Y"), value("WIDTH"), value("HEIGHT"))};
    }
    return boxes;
  }

  WindowBox loginWindow() const {
    for (const WindowBox& w : visibleWindows())
      if (w.rect.size() == QSize(kLoginWidth, kLoginHeight)) return w;
    return {};
  }

  WindowBox mainWindow() const {
    for (const WindowBox& w : visibleWindows())
      if (w.rect.width() > 800) return w;
    return {};
  }

  bool waitForLoginWindow(bool shown, int timeoutMs = 20000) {
    return spinUntil([&] { return loginWindow().id.isEmpty() != shown; }, timeoutMs);
  }

  bool waitForMainWindow(int timeoutMs = 20000) {
    return spinUntil([&] { return !mainWindow().id.isEmpty(); }, timeoutMs);
  }

  void xdotool(const QStringList& arguments) { run(QStringLiteral("xdotool"), arguments); }

  void typeIntoLogin(const QString& user, const QString& password) {
    // A window just mapped may not take input yet.
    spinFor(500);
    const WindowBox w = loginWindow();
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), w.id});
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), user});
    xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), password});
  }

  void clickLogin(int x, int y) {
    const WindowBox w = loginWindow();
    xdotool({QStringLiteral("mousemove"), QString::number(w.rect.x() + x),
             QString::number(w.rect.y() + y), QStringLiteral("click"), QStringLiteral("1")});
  }

  // The main button of the login window, at the middle of its 190 x 28 area.
  void clickMainButton() { clickLogin(195, 338); }

  // The whole screen, saved as name in the screenshot folder.
  QImage screenshot(const QString& name) {
    const QImage shot = grabScreen();
    QDir().mkpath(QStringLiteral(ZUD_SCREENSHOT_DIR));
    shot.save(QStringLiteral(ZUD_SCREENSHOT_DIR "/") + name);
    return shot;
  }

  // A second login of the account from elsewhere, straight to the account service.
  bool loginElsewhere() {
    const TestGateway::Credentials set = TestGateway::fakeCredentials().at(2);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("cmd"), QStringLiteral("login"));
    query.addQueryItem(QStringLiteral("uname"), QStringLiteral("demo"));
    query.addQueryItem(QStringLiteral("upass"), md5(QStringLiteral("demo")));
    query.addQueryItem(QStringLiteral("token"),
                       GatewayToken::tokenFor(set.appId, set.appSecret, set.appCode,
                                              QDateTime::currentSecsSinceEpoch() + 86400));
    QUrl url(QStringLiteral("http://") + mGateway.host() + QStringLiteral("/usr/crm"));
    url.setQuery(query);
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(QNetworkRequest(url));
    spinUntil([reply] { return reply->isFinished(); }, 10000);
    const QByteArray body = reply->readAll();
    const bool ok = body.contains("\"Result\":0");
    if (!ok) ADD_FAILURE() << "second login answered: " << body.toStdString();
    reply->deleteLater();
    return ok;
  }

  // Closes the main window as a window manager does and returns the terminal's exit code, or -1.
  int closeMainWindow() {
    const QString id = mainWindow().id;
    if (id.isEmpty() || !requestClose(id)) return -1;
    return waitForExit(10000);
  }

  // The login window's message line, under the fields, shows an error (red text).
  bool messageIsRed(const QImage& shot) const {
    const WindowBox w = loginWindow();
    for (int x = 10; x < 200; ++x)
      for (int y = 182 + 6; y < 182 + 22; ++y) {
        const QColor c = shot.pixelColor(w.rect.x() + x, w.rect.y() + y);
        if (c.red() > 200 && c.green() < 120) return true;
      }
    return false;
  }

  // The kick-off subscriptions the gateway received.
  int kickoffRequests() const {
    int count = 0;
    for (const QByteArray& frame : mGateway.frames())
      count += frame.contains("/sysmsg/iskickoff") ? 1 : 0;
    return count;
  }

  void loginWithTypedCredentials() {
    ASSERT_TRUE(waitForLoginWindow(true));
    typeIntoLogin(QStringLiteral("demo"), QStringLiteral("demo"));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(waitForOutput(QStringLiteral("MainWindow: shown")));
    ASSERT_TRUE(waitForMainWindow());
  }

  QTemporaryDir mRoot;
  TestGateway mGateway;
  std::unique_ptr<QProcess> mTerminal;
  QString mOutput;
  QString mAllOutput;
};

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
  ASSERT_TRUE(spinUntil([&] { return kickoffRequests() == 1; }, 10000));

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
      10000));
  spinFor(300);
  screenshot(QStringLiteral("login-drop-down.png"));

  // The form is filled still: log in again, without the preload this time.
  const int mark = mOutput.size();
  clickMainButton();
  ASSERT_TRUE(spinUntil(
      [&] { return progressSince(mark).contains(QStringLiteral("100 登录成功")); }, 20000));
  EXPECT_EQ(progressSince(mark),
            (QStringList{QStringLiteral("0 登录中"), QStringLiteral("30 初始化中……"),
                         QStringLiteral("50 资源预加载中……"), QStringLiteral("100 登录成功")}));
  ASSERT_TRUE(waitForLoginWindow(false));

  // A new kick-off subscription comes with the new login.
  ASSERT_TRUE(spinUntil([&] { return kickoffRequests() == 2; }, 10000));
  ASSERT_TRUE(loginElsewhere());
  ASSERT_TRUE(waitForLoginWindow(true));
  const int again = mOutput.size();
  clickMainButton();
  ASSERT_TRUE(spinUntil(
      [&] { return progressSince(again).contains(QStringLiteral("100 登录成功")); }, 20000));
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

  ASSERT_TRUE(spinUntil([&] { return kickoffRequests() == 1; }, 30000));
  ASSERT_TRUE(waitForMainWindow());
  ASSERT_TRUE(waitForLoginWindow(true));
  ASSERT_TRUE(waitForOutput(QStringLiteral("DataChannel onStopDataChannel")));
  spinFor(500);
  EXPECT_TRUE(messageIsRed(screenshot(QStringLiteral("login-kicked-off-while-loading.png"))));

  // Logging in again works, without the preload.
  const int mark = mOutput.size();
  clickMainButton();
  ASSERT_TRUE(spinUntil(
      [&] { return progressSince(mark).contains(QStringLiteral("100 登录成功")); }, 20000));
  EXPECT_FALSE(progressSince(mark).contains(QStringLiteral("90 资源预加载中……")));
  ASSERT_TRUE(waitForLoginWindow(false));
  EXPECT_TRUE(spinUntil([&] { return kickoffRequests() == 2; }, 10000));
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
  ASSERT_TRUE(waitForLoginWindow(true, 60000));
  spinFor(500);
  const QImage shot = screenshot(QStringLiteral("login-connection-failed.png"));
  EXPECT_TRUE(mOutput.contains(QStringLiteral("reconnect"), Qt::CaseInsensitive));
  EXPECT_TRUE(messageIsRed(shot));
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
  spinFor(1000);
  // The first run is ended from outside: the account was saved when the login finished.
  mTerminal->terminate();
  ASSERT_TRUE(spinUntil([this] { return mTerminal->state() == QProcess::NotRunning; }, 15000));

  QFile settings(home() + QStringLiteral("/Zud Ltd./QYOX3.conf"));
  ASSERT_TRUE(settings.exists());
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
      30000));
  spinFor(1000);
  screenshot(QStringLiteral("sign-in-dialog.png"));
  ASSERT_TRUE(waitForOutput(QStringLiteral("MainWindow: shown"), 30000));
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
