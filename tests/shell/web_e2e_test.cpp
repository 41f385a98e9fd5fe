// The web pages in the real program: the detail page's fundamentals view, served by a loopback
// server of the test, when the renderer of the pages ends.
#include <signal.h>
#include <sys/types.h>

#include <QDir>

#include "marketservice.h"
#include "programfixture.h"
#include "testhttpserver.h"

namespace {

using shell_e2e::ProgramEndToEnd;
using shell_e2e::spinUntil;

const QString kStock = QStringLiteral("SH600000");
const QString kFundamentals = QStringLiteral("/stockDefault.html?IsClient=1&stockCode=SH600000");
const QString kPosted = QStringLiteral("/f10posted");

// Places in the main window, which stays at its first size (1200 x 750) without a window manager.
const int kFirstRowY = 109;  // rows of the portfolio are 30 pixels apart
const int kRowX = 200;
const QPoint kMinuteButton(400, 49);  // "分时" in the chart header
const QPoint kChartMiddle(600, 300);  // inside the chart area, left of the quote side bar

// The colours of the pages, pure so that no chart draws them.
const QColor kFundamentalsColour(0, 255, 0);
const QColor kPostedColour(255, 0, 255);
const QColor kPlainColour(0, 0, 255);

QVariantMap page(const QColor& colour, const QString& body) {
  return {{QStringLiteral("status"), 200},
          {QStringLiteral("type"), QStringLiteral("text/html; charset=utf-8")},
          {QStringLiteral("body"), QStringLiteral("<html><body style=\"margin:0;background:%1\">"
                                                  "%2</body></html>")
                                       .arg(colour.name(), body)}};
}

// The web engine's renderers of the program pid: the processes below it that its zygotes forked.
QList<qint64> renderersOf(qint64 pid) {
  auto commandLine = [](qint64 id) {
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(id));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  QList<QPair<qint64, qint64>> all;  // pid, parent
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool number = false;
    const qint64 id = entry.toLongLong(&number);
    if (!number) continue;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    // "pid (comm) state ppid ...", comm may hold spaces and parentheses.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> rest = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (rest.size() < 2 || rest.at(0) == "Z") continue;
    all.append({id, rest.at(1).toLongLong()});
  }
  QList<qint64> below{pid};
  QList<qint64> found;
  for (int i = 0; i < below.size(); ++i) {
    const bool zygote = i > 0 && commandLine(below.at(i)).contains("--type=zygote");
    for (const auto& p : all) {
      if (p.second != below.at(i)) continue;
      below.append(p.first);
      if (zygote) found.append(p.first);
    }
  }
  return found;
}

class WebEndToEnd : public ProgramEndToEnd {
 protected:
  void SetUp() override {
    ProgramEndToEnd::SetUp();
    if (HasFatalFailure()) return;
    mGateway.market()->accounts().setPortfolio(
        QStringLiteral("demo"), {QStringLiteral("SH000001"), QStringLiteral("SZ399001"),
                                 QStringLiteral("SZ399006"), kStock});
    // The fundamentals page sends a form by its own script as it opens.
    QVariantMap routes;
    QVariantMap fundamentals = page(kFundamentalsColour, QString());
    fundamentals[QStringLiteral("body")] =
        QStringLiteral(
            "<html><body style=\"margin:0;background:%1\" "
            "onload=\"document.forms[0].submit()\"><form method=\"post\" action=\"%2\">"
            "<input name=\"nonce\" value=\"7\"></form></body></html>")
            .arg(kFundamentalsColour.name(), kPosted);
    routes[kFundamentals] = fundamentals;
    // Its answer is still loading an image that never comes.
    routes[kPosted] = page(kPostedColour, QStringLiteral("posted<img src=\"/never.png\">"));
    mPages.setProperty("routes", routes);
    mPages.setProperty("mode", QStringLiteral("silent"));
    QFile ini(folder() + QStringLiteral("/zuzavu.ini"));
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write("f10Host=127.0.0.1:" + QByteArray::number(mPages.port()) + "\n");
    ini.close();
  }

  int sent(const QString& method, const QString& target) const {
    int count = 0;
    for (int i = 0; i < mPages.requests().size(); ++i)
      count += mPages.requests().at(i) == target && mPages.methods().at(i) == method ? 1 : 0;
    return count;
  }

  void clickMain(const QPoint& at) {
    const shell_e2e::WindowBox w = mainWindow();
    xdotool({QStringLiteral("mousemove"), QString::number(w.rect.x() + at.x()),
             QString::number(w.rect.y() + at.y()), QStringLiteral("click"), QStringLiteral("1")});
  }

  void key(const QString& name) { xdotool({QStringLiteral("key"), name}); }

  QColor chartColour() const {
    const shell_e2e::WindowBox w = mainWindow();
    return shell_e2e::grabScreen().pixelColor(w.rect.topLeft() + kChartMiddle);
  }

  // The detail page of the stock, from the portfolio.
  void openDetail() {
    ASSERT_TRUE(spinUntil([&] { return requested("/stkdata?", kStock.toUtf8()); }, kPatience));
    ASSERT_TRUE(spinUntil([&] { return writtenAt(QPoint(kRowX, kFirstRowY + 3 * 30)); }, kPatience))
        << "the row drawn";
    clickMain(QPoint(kRowX, kFirstRowY + 3 * 30));
    ASSERT_TRUE(waitForChosenRow(kFirstRowY + 3 * 30)) << "the row chosen";
    key(QStringLiteral("Return"));
    ASSERT_TRUE(spinUntil([&] { return requested("/quote/min?", kStock.toUtf8()); }, kPatience));
    ASSERT_TRUE(spinUntil([&] { return minutesShown(); }, kPatience)) << "the minute chart drawn";
  }

  // The terminal started and logged in, and F10 pressed on the stock's detail page.
  void openF10() {
    startTerminal();
    loginWithTypedCredentials();
    ASSERT_TRUE(waitForLoginWindow(false));
    openDetail();
    key(QStringLiteral("F10"));
  }

  TestHttpServer mPages;
};

// F10's page sends a form by its own script and its renderer is killed while the answer still
// loads: the page is left as it is, the form not sent again; the minute chart by its button or
// by F5, then F10, shows the page again each time.
TEST_F(WebEndToEnd, F10ReachesThePageAfterAPageAFormLedToWasLeft) {
  ASSERT_NO_FATAL_FAILURE(openF10());
  ASSERT_TRUE(spinUntil(
      [&] { return sent(QStringLiteral("POST"), kPosted) == 1 && chartColour() == kPostedColour; },
      kPatience))
      << "the answer to the page's form shown";

  struct Way {
    const char* name;
    std::function<void()> toMinutes;
  };
  const Way ways[] = {{"the minute button", [&] { clickMain(kMinuteButton); }},
                      {"F5", [&] { key(QStringLiteral("F5")); }}};
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    const int posts = sent(QStringLiteral("POST"), kPosted);
    const int asked = sent(QStringLiteral("GET"), kFundamentals);
    const QString leftLine = QStringLiteral("a form led to it, not sent again");
    const int leftBefore = mOutput.count(leftLine);
    const QList<qint64> renderers = renderersOf(mTerminal->processId());
    ASSERT_FALSE(renderers.isEmpty());
    for (qint64 pid : renderers) ::kill(pid_t(pid), SIGKILL);
    // The form would go again at once, before the view's next load ends.
    ASSERT_TRUE(spinUntil(
        [&] {
          return mOutput.count(leftLine) > leftBefore ||
                 sent(QStringLiteral("POST"), kPosted) > posts;
        },
        kPatience));
    ASSERT_EQ(sent(QStringLiteral("POST"), kPosted), posts) << "the form sent again";
    ASSERT_TRUE(spinUntil([&] { return chartColour() != kPostedColour; }, kPatience))
        << "the page left with the notice";
    screenshot(QStringLiteral("web-f10-left.png"));

    way.toMinutes();
    ASSERT_TRUE(spinUntil([&] { return minutesShown(); }, kPatience)) << "the minute chart shown";
    // At once: the hidden view's blank page starts a renderer, and the engine gives the view
    // the keyboard as it comes up, at a moment nothing outside shows; F10 must reach the detail
    // page whenever it comes.
    key(QStringLiteral("F10"));
    ASSERT_TRUE(spinUntil([&] { return sent(QStringLiteral("GET"), kFundamentals) == asked + 1; },
                          kPatience))
        << "F10 asked for the page";
    EXPECT_TRUE(spinUntil(
        [&] {
          return sent(QStringLiteral("POST"), kPosted) == posts + 1 &&
                 chartColour() == kPostedColour;
        },
        kPatience))
        << "the page shown, its form sent by its script as it opened";
    screenshot(QStringLiteral("web-f10-again.png"));
  }
}

// F10's page, with or without a form its script sends as it opens; a key of the detail page that
// leaves it for the minute chart, as xdotool names it; and whether the user clicks the page, which
// gives its view the keyboard, before each key.
struct PageKey {
  bool form;
  const char* key;
  bool click;
  const char* name;
};

std::string pageKeyName(const ::testing::TestParamInfo<PageKey>& info) { return info.param.name; }

void PrintTo(const PageKey& row, std::ostream* out) { *out << row.name; }

class WebKeysEndToEnd : public WebEndToEnd, public ::testing::WithParamInterface<PageKey> {
 protected:
  void leaveF10() {
    if (GetParam().click) clickMain(kChartMiddle);
    key(QString::fromLatin1(GetParam().key));
  }
};

// The key leaves F10's page for the minute chart, and the renderer of the pages is killed while
// F10 is hidden; F10 shows its page again, and the key leaves it again: whatever gave the view the
// keyboard (the user, or the engine as the renderer comes back) and whatever the hidden view's
// renderer did meanwhile, the key reaches the detail page.
TEST_P(WebKeysEndToEnd, LeavesF10AfterARendererEndWhileF10WasHidden) {
  const PageKey& row = GetParam();
  if (!row.form) {
    QVariantMap routes = mPages.property("routes").toMap();
    routes[kFundamentals] = page(kPlainColour, QStringLiteral("plain"));
    mPages.setProperty("routes", routes);
  }
  const QColor shown = row.form ? kPostedColour : kPlainColour;
  ASSERT_NO_FATAL_FAILURE(openF10());
  ASSERT_TRUE(spinUntil(
      [&] { return sent(QStringLiteral("GET"), kFundamentals) == 1 && chartColour() == shown; },
      kPatience))
      << "F10's page shown";
  leaveF10();
  ASSERT_TRUE(spinUntil([&] { return minutesShown(); }, kPatience)) << "the minute chart shown";

  const QString endLine = QStringLiteral("Web page renderer ended");
  const int ends = mOutput.count(endLine);
  const QList<qint64> renderers = renderersOf(mTerminal->processId());
  ASSERT_FALSE(renderers.isEmpty());
  for (qint64 pid : renderers) ::kill(pid_t(pid), SIGKILL);
  // F10 at once, while the hidden view's page comes back in a new renderer.
  ASSERT_TRUE(spinUntil([&] { return mOutput.count(endLine) > ends; }, kPatience));
  key(QStringLiteral("F10"));
  ASSERT_TRUE(spinUntil([&] { return sent(QStringLiteral("GET"), kFundamentals) == 2; }, kPatience))
      << "F10 asked for the page";
  ASSERT_TRUE(spinUntil([&] { return chartColour() == shown; }, kPatience))
      << "F10's page shown again";
  leaveF10();
  EXPECT_TRUE(spinUntil([&] { return minutesShown(); }, kPatience))
      << "the minute chart shown again";
  screenshot(QStringLiteral("web-f10-key-%1.png").arg(QString::fromLatin1(row.name)));
}

INSTANTIATE_TEST_SUITE_P(Keys, WebKeysEndToEnd,
                         ::testing::Values(PageKey{true, "F5", false, "FormF5"},
                                           PageKey{true, "Return", false, "FormReturn"},
                                           PageKey{true, "KP_Enter", false, "FormEnter"},
                                           PageKey{false, "F5", false, "PlainF5"},
                                           PageKey{false, "Return", false, "PlainReturn"},
                                           PageKey{false, "KP_Enter", false, "PlainEnter"},
                                           PageKey{true, "F5", true, "FormF5Clicked"},
                                           PageKey{false, "Return", true, "PlainReturnClicked"}),
                         pageKeyName);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
