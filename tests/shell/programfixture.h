// The real program against the local test gateway with its market, under Xvfb: the program
// folder, a fresh home, the program's windows found with xdotool and driven from outside, and
// screenshots of the screen saved as PNGs in the build folder.
#ifndef TESTS_SHELL_PROGRAMFIXTURE_H
#define TESTS_SHELL_PROGRAMFIXTURE_H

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
#include <QUrlQuery>
#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>

#include "channel/gatewaytoken.h"
#include "marketclock.h"
#include "testgateway.h"

namespace shell_e2e {

inline bool spinUntil(const std::function<bool()>& pred, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  while (!pred() && t.elapsed() < timeoutMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return pred();
}

inline void spinFor(int ms) {
  spinUntil([] { return false; }, ms);
}

inline QString run(const QString& program, const QStringList& arguments) {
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
inline bool requestClose(const QString& windowId) {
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
inline QImage grabScreen() {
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

// A run of the program itself: a program folder with its settings and credentials, a fresh home,
// the local gateway with its market, and the program's windows found and driven from outside.
class ProgramEndToEnd : public ::testing::Test {
 protected:
  static constexpr int kLoginWidth = 620;
  static constexpr int kLoginHeight = 366;
  // How long a wait for something the program does may take: only a fault, never a slow
  // machine, reaches it.
  static constexpr int kPatience = 60000;

  // A killed terminal can take minutes to end on a loaded machine, giving back its memory, and
  // may still run here: its QProcess ends it after the members below are gone, and what it still
  // says must not reach them.
  ~ProgramEndToEnd() override {
    if (mTerminal) QObject::disconnect(mTerminal.get(), nullptr, nullptr, nullptr);
  }

  void SetUp() override {
    ASSERT_TRUE(mRoot.isValid());
    mGateway.setCredentials(TestGateway::fakeCredentials());
    mGateway.setRecording(true);
    mGateway.setAccount(QStringLiteral("demo"), md5(QStringLiteral("demo")), QString());
    mGateway.attachMarket(7, mStartClock, false);
    ASSERT_TRUE(mGateway.listen());
    ASSERT_TRUE(QDir().mkpath(folder()));
    ASSERT_TRUE(QDir().mkpath(home()));
    // A runtime folder of the test's own: the one-instance check of a terminal started by
    // another run on this machine cannot turn this run's terminal away.
    ASSERT_TRUE(QDir().mkpath(runtime()));
    ASSERT_TRUE(QFile::setPermissions(
        runtime(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QZUD3_PROGRAM), folder() + QStringLiteral("/QZud3")));
    QFile ini(folder() + QStringLiteral("/zuzavu.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The gateway answers on this thread, which a starved machine or a blocking call can hold
    // past a 3 s heartbeat's pong: the terminal would reconnect in the middle of a test. 10 s
    // needs a far longer stall; the reconnect waits allow for the period.
    ini.write("[ZuzAvu]\nservice=" + mGateway.host().toUtf8() +
              "\nheartTime=10\n[WEB]\nserviceTelephone=400-000-0000\nuserCenterUrl=http://" +
              mGateway.host().toUtf8() + "\n");
    ini.close();
    ASSERT_TRUE(TestGateway::writeCredentialsFile(
        folder() + QStringLiteral("/zuzavu-credentials.ini"), TestGateway::fakeCredentials()));
  }

  void TearDown() override {
    // What the program said and showed, for a failure seen only in a CI log.
    if (HasFailure() && mTerminal) {
      const QStringList lines = mAllOutput.split(QLatin1Char('\n'));
      std::string windows;
      if (mTerminal->state() != QProcess::NotRunning) {
        for (const WindowBox& w : visibleWindows())
          windows += " " + w.id.toStdString() + "@" + std::to_string(w.rect.width()) + "x" +
                     std::to_string(w.rect.height());
      }
      std::cout << "program state " << mTerminal->state() << ", exit code " << mTerminal->exitCode()
                << ", visible windows:" << windows << "\n"
                << "its last output:\n"
                << lines.mid(std::max(0, lines.size() - 60)).join(QLatin1Char('\n')).toStdString()
                << std::endl;
    }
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
    // A clean run of the program prints no binding loop, no script error and no failed
    // assignment of its own QML.
    const QRegularExpression consoleFault(
        QStringLiteral("qrc:/zud/[^ :]+[.](qml|js):[0-9:]* (QML [^:]*: Binding loop "
                       "detected|TypeError|Unable to assign).*"));
    EXPECT_FALSE(all.contains(consoleFault))
        << "the console shows: " << consoleFault.match(all).captured(0).toStdString();
  }

  QString folder() const { return mRoot.path() + QStringLiteral("/program"); }
  QString home() const { return mRoot.path() + QStringLiteral("/home"); }
  QString runtime() const { return mRoot.path() + QStringLiteral("/runtime"); }

  static QString md5(const QString& text) {
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
  }

  // The terminal's environment: the display's platform, and folders of the test's own.
  QProcessEnvironment programEnvironment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("QT_QUICK_BACKEND"));
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
      env.insert(QString::fromLatin1(name), home());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
    env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    return env;
  }

  void startTerminal() {
    mOutput.clear();
    mTerminal = std::make_unique<QProcess>();
    mTerminal->setProcessEnvironment(programEnvironment());
    mTerminal->setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(mTerminal.get(), &QProcess::readyRead, [this] {
      const QString text = QString::fromUtf8(mTerminal->readAll());
      mOutput += text;
      mAllOutput += text;
    });
    // An X server that refuses the terminal's connection at its start (seen once in loaded runs,
    // between two terminals of one suite) says nothing about the terminal: it starts again.
    QObject::connect(mTerminal.get(), QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished),
                     [this] {
                       if (mDisplayRetries >= 2 ||
                           !mOutput.contains(QStringLiteral("could not connect to display")))
                         return;
                       ++mDisplayRetries;
                       std::cerr << "the display refused the terminal; starting it again\n";
                       mOutput.clear();
                       mTerminal->start(folder() + QStringLiteral("/QZud3"), QStringList());
                     });
    mTerminal->start(folder() + QStringLiteral("/QZud3"), QStringList());
    ASSERT_TRUE(mTerminal->waitForStarted(10000));
  }

  // Waits for the terminal to end; returns its exit code, or -1 when it did not end.
  int waitForExit(int timeoutMs = kPatience) {
    if (!spinUntil([this] { return mTerminal->state() == QProcess::NotRunning; }, timeoutMs))
      return -1;
    return mTerminal->exitStatus() == QProcess::NormalExit ? mTerminal->exitCode() : -1;
  }

  bool waitForOutput(const QString& text, int timeoutMs = kPatience) {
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

  bool waitForLoginWindow(bool shown, int timeoutMs = kPatience) {
    return spinUntil([&] { return loginWindow().id.isEmpty() != shown; }, timeoutMs);
  }

  bool waitForMainWindow(int timeoutMs = kPatience) {
    return spinUntil([&] { return !mainWindow().id.isEmpty(); }, timeoutMs);
  }

  void xdotool(const QStringList& arguments) { run(QStringLiteral("xdotool"), arguments); }

  // The window that keys go to now.
  static QString focusedWindow() {
    return run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).trimmed();
  }

  // A window shown, activated or clicked gets the keys from the display some time after the
  // request.
  bool waitForKeysTo(const QString& windowId, int timeoutMs = kPatience) {
    return !windowId.isEmpty() && spinUntil([&] { return focusedWindow() == windowId; }, timeoutMs);
  }

  void typeIntoLogin(const QString& user, const QString& password) {
    // A window just mapped takes input once it is drawn; its user field has the focus from then.
    ASSERT_TRUE(spinUntil([&] { return mainButtonInk() > 0; }, kPatience))
        << "the login window drawn";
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

  // The white pixels of the main button's label on the screen: the label's length, 0 while the
  // login window is not painted.
  int mainButtonInk() const {
    const WindowBox w = loginWindow();
    if (w.id.isEmpty()) return 0;
    const QImage shot = grabScreen();
    int ink = 0;
    for (int x = 100; x < 290; ++x)
      for (int y = 326; y < 350; ++y) {
        const QColor c = shot.pixelColor(w.rect.x() + x, w.rect.y() + y);
        if (c.red() > 230 && c.green() > 230 && c.blue() > 230) ++ink;
      }
    return ink;
  }

  // The main window's pixel at a place in it.
  QColor mainPixel(const QPoint& at) const {
    const WindowBox w = mainWindow();
    return w.id.isEmpty() ? QColor() : grabScreen().pixelColor(w.rect.topLeft() + at);
  }

  // The tool bar drawn: "我的", left of the three window buttons, no longer the black of a
  // window the display has not painted.
  QPoint mineButton() const {
    const WindowBox main = mainWindow();
    return QPoint(main.rect.width() - 130, 17);
  }
  bool toolBarDrawn() const {
    const QColor c = mainPixel(mineButton());
    return c.isValid() && c != QColor(Qt::black);
  }

  // Text written in the main window around a place: dark pixels beside the light ones of the
  // ground, as a table row's name or a tab's title is drawn.
  bool writtenAt(const QPoint& at) const {
    const WindowBox w = mainWindow();
    if (w.id.isEmpty()) return false;
    const QImage area =
        grabScreen().copy(QRect(w.rect.topLeft() + at - QPoint(30, 8), QSize(60, 16)));
    bool dark = false;
    bool light = false;
    for (int y = 0; y < area.height(); ++y)
      for (int x = 0; x < area.width(); ++x) {
        const int grey = qGray(area.pixel(x, y));
        dark = dark || grey < 110;
        light = light || grey > 220;
      }
    return dark && light;
  }

  // A quote table's row at y drawn chosen, with the keys going to the main window, where the
  // table that was clicked has the focus.
  bool waitForChosenRow(int y) {
    return spinUntil([&] { return mainPixel(QPoint(10, y)) == QColor(QStringLiteral("#d0e1f1")); },
                     kPatience) &&
           waitForKeysTo(mainWindow().id);
  }

  // The price axis of the detail page's minute chart, left of the chart: its labels in red or
  // green.
  bool minutesShown() const {
    const WindowBox w = mainWindow();
    if (w.id.isEmpty()) return false;
    const QImage axis =
        grabScreen().copy(QRect(w.rect.topLeft() + QPoint(236, 95), QSize(40, 270)));
    for (int y = 0; y < axis.height(); ++y)
      for (int x = 0; x < axis.width(); ++x) {
        const QColor c = axis.pixelColor(x, y);
        if ((c.red() > 180 && c.green() < 90 && c.blue() < 90) ||
            (c.green() > 120 && c.red() < 60 && c.blue() < 90))
          return true;
      }
    return false;
  }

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
    return waitForExit();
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

  // The gateway received a request line of the path that names the item.
  bool requested(const QByteArray& path, const QByteArray& item) const {
    for (const QByteArray& frame : mGateway.frames())
      if (frame.startsWith(path) && frame.contains(item)) return true;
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

  // "我的" > "账号切换" from the keyboard, as a user shows the login window over the main window
  // while logged in; returns once the item is chosen (the login window comes after it).
  void showAccountSwitch() {
    // "我的", once the tool bar is drawn there; its menu is a window of its own, and its second
    // item is "账号切换".
    ASSERT_TRUE(spinUntil([&] { return toolBarDrawn(); }, kPatience)) << "the tool bar drawn";
    const QPoint mine = mainWindow().rect.topLeft() + mineButton();
    QStringList before;
    for (const WindowBox& w : visibleWindows()) before << w.id;
    xdotool({QStringLiteral("mousemove"), QString::number(mine.x()), QString::number(mine.y()),
             QStringLiteral("click"), QStringLiteral("1")});
    WindowBox menu;
    ASSERT_TRUE(spinUntil(
        [&] {
          for (const WindowBox& w : visibleWindows())
            if (!before.contains(w.id)) menu = w;
          return !menu.id.isEmpty();
        },
        kPatience))
        << "the menu of 我的";
    // The menu takes the keys by a grab, not the focus, which stays with the main window; the
    // grab is made as the menu is shown, so it holds once the menu is drawn: its frame in the
    // theme's menu border colour around a white inside. The items are 28 pixels high under the
    // 1-pixel frame; the one the keys chose is drawn in the selection colour.
    auto menuDrawn = [&] {
      const QImage shot = grabScreen();
      const QRect& r = menu.rect;
      const QColor frame(QStringLiteral("#6693cd"));
      return shot.pixelColor(r.x(), r.center().y()) == frame &&
             shot.pixelColor(r.right(), r.center().y()) == frame &&
             shot.pixelColor(r.x() + 5, r.y() + 5) == QColor(Qt::white);
    };
    auto selected = [&](int item) {
      return grabScreen().pixelColor(menu.rect.x() + 10, menu.rect.y() + 15 + 28 * item) ==
             QColor(QStringLiteral("#ecf2ff"));
    };
    ASSERT_TRUE(spinUntil(menuDrawn, kPatience)) << "the menu's items drawn";
    for (int item : {0, 1}) {
      xdotool({QStringLiteral("key"), QStringLiteral("Down")});
      ASSERT_TRUE(spinUntil([&] { return selected(item) && !selected(1 - item); }, kPatience))
          << "item " << item << " chosen by the keys";
    }
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  }

  // The market's time when the gateway starts; it moves only when a test steps it.
  market::MarketClock mStartClock{QDate(2026, 3, 2), 1800};
  QTemporaryDir mRoot;
  TestGateway mGateway;
  std::unique_ptr<QProcess> mTerminal;
  QString mOutput;
  QString mAllOutput;
  int mDisplayRetries = 0;
};

}  // namespace shell_e2e

#endif  // TESTS_SHELL_PROGRAMFIXTURE_H
