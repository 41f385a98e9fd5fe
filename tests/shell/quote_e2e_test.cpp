// The quote screens in the real program: the portfolio after the login, the market list from the
// tool bar with its sort, the detail page from the keyboard, and the stock-pick button's red dot
// across a day roll and a restart.
#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>
#include <algorithm>

#include "channel/dataprocess.h"
#include "marketservice.h"
#include "programfixture.h"
#include "yoxua.pb.h"

namespace {

using shell_e2e::ProgramEndToEnd;
using shell_e2e::spinFor;
using shell_e2e::spinUntil;
using shell_e2e::WindowBox;

const QStringList kDefaultCodes = {QStringLiteral("SH000001"), QStringLiteral("SZ399001"),
                                   QStringLiteral("SZ399006"), QStringLiteral("SH600000")};

// Places in the main window, which stays at its first size (1200 x 750) without a window manager.
const QPoint kMarketListButton(157, 17);  // "沪深" in the tool bar
const QPoint kLatestHeader(322, 79);      // "最新" in the header of the quote table
const int kFirstRowY = 109;               // rows are 30 pixels apart
const int kRowX = 200;
const QPoint kNineTurnTab(364, 556);     // "九转指标(主图)" under the daily candles
const QPoint kRedNineButton(744, 49);    // "红九选股" in the chart header
const QPoint kGreenNineButton(820, 49);  // "绿九选股"

struct Request {
  QString path;
  QUrlQuery query;
  QString value(const QString& key) const { return query.queryItemValue(key, QUrl::FullyDecoded); }
};

Request parseRequest(const QByteArray& frame) {
  const int mark = frame.indexOf('?');
  Request r;
  r.path = QString::fromUtf8(frame.left(mark));
  r.query = QUrlQuery(QString::fromUtf8(frame.mid(mark + 1)));
  return r;
}

class QuoteEndToEnd : public ProgramEndToEnd {
 protected:
  void SetUp() override {
    ProgramEndToEnd::SetUp();
    mGateway.market()->accounts().setPortfolio(QStringLiteral("demo"), kDefaultCodes);
  }

  // The requests of a path the gateway received after the mark from frameCount.
  QList<Request> requests(const QString& path, int from = 0) const {
    QList<Request> found;
    for (const QByteArray& frame : mGateway.framesSince(from)) {
      const Request r = parseRequest(frame);
      if (r.path == path) found << r;
    }
    return found;
  }

  // Waits for a request of path, from the frame index from on, that pred accepts.
  bool waitForRequest(const QString& path, const std::function<bool(const Request&)>& pred,
                      int from = 0, Request* found = nullptr, int timeoutMs = 20000) {
    return spinUntil(
        [&] {
          for (const Request& r : requests(path, from)) {
            if (!pred(r)) continue;
            if (found) *found = r;
            return true;
          }
          return false;
        },
        timeoutMs);
  }

  int frameCount() const { return int(mGateway.recordedFrames()); }

  void clickMain(const QPoint& at) {
    const WindowBox w = mainWindow();
    xdotool({QStringLiteral("mousemove"), QString::number(w.rect.x() + at.x()),
             QString::number(w.rect.y() + at.y()), QStringLiteral("click"), QStringLiteral("1")});
  }

  void key(const QString& name) { xdotool({QStringLiteral("key"), name}); }

  // The rows of a list request as the gateway answers it now (the market moves only when
  // stepped), in the client's decoded form.
  QJsonArray answerOf(const Request& r) {
    QUrlQuery query = r.query;
    query.removeAllQueryItems(QStringLiteral("sub"));
    query.removeAllQueryItems(QStringLiteral("yoxtoken"));
    query.addQueryItem(QStringLiteral("yoxtoken"), mGateway.lastUserToken());
    const services::ServiceReply reply = mGateway.market()->answer(
        services::ServiceRequest::parse((r.path + QLatin1Char('?') + query.query()).toUtf8()), 0);
    zuzavu::UAResponse ua;
    ua.set_qid("1");
    ua.set_err(reply.err);
    ua.set_counter(1);
    ua.set_data(reply.data.toStdString());
    return DataProcess::replyEnvelope(&ua, true).toObject().value(QStringLiteral("Data")).toArray();
  }

  // Waits until the table shows the rows of a list answer: it asks for their values, first row
  // first, once the list's codes are its rows.
  bool waitForRowsOf(const QString& firstCode, int from) {
    return waitForRequest(
        QStringLiteral("/stkdata"),
        [&](const Request& r) {
          return !r.query.hasQueryItem(QStringLiteral("gql")) &&
                 r.value(QStringLiteral("obj")).startsWith(firstCode + QLatin1Char(','));
        },
        from, nullptr, kPatience);
  }

  // The screen inside a rectangle of the main window.
  QImage mainArea(const QRect& area) {
    const WindowBox w = mainWindow();
    return shell_e2e::grabScreen().copy(area.translated(w.rect.topLeft()));
  }
};

TEST_F(QuoteEndToEnd, PortfolioMarketListSortAndDetailInTheProgram) {
  startTerminal();
  loginWithTypedCredentials();
  ASSERT_TRUE(waitForLoginWindow(false));

  // The portfolio: downloaded, then its rows subscribed and kept live.
  EXPECT_TRUE(waitForRequest(QStringLiteral("/selfstocksync"), [](const Request& r) {
    return r.value(QStringLiteral("type")) == QLatin1String("106") &&
           r.value(QStringLiteral("username")) == QLatin1String("demo");
  }));
  ASSERT_TRUE(waitForRequest(QStringLiteral("/stkdata"), [](const Request& r) {
    return r.value(QStringLiteral("sub")) == QLatin1String("1") &&
           r.value(QStringLiteral("obj")) == kDefaultCodes.join(QLatin1Char(','));
  }));
  // Each row's name comes with the answer's values.
  for (int row = 0; row < kDefaultCodes.size(); ++row)
    ASSERT_TRUE(
        spinUntil([&] { return writtenAt(QPoint(kRowX, kFirstRowY + 30 * row)); }, kPatience))
        << "row " << row << " drawn";
  const QRect rows(0, 95, 1000, 4 * 30);
  const QImage before = mainArea(rows);
  screenshot(QStringLiteral("program-portfolio.png"));
  mGateway.stepMarket(60);
  EXPECT_TRUE(spinUntil([&] { return mainArea(rows) != before; }, kPatience))
      << "the portfolio rows follow the market";

  // "沪深": 沪深A股 sorted by the gateway by 涨幅%, falling.
  int mark = frameCount();
  clickMain(kMarketListButton);
  Request list;
  auto marketList = [](const Request& r) {
    return r.value(QStringLiteral("gql")) == QStringLiteral("block=市场/沪深市场/沪深A股") &&
           r.value(QStringLiteral("mode")) == QLatin1String("2") &&
           r.value(QStringLiteral("sub")) == QLatin1String("1");
  };
  ASSERT_TRUE(waitForRequest(QStringLiteral("/stkdata"), marketList, mark, &list));
  EXPECT_EQ(list.value(QStringLiteral("orderBy")), QStringLiteral("ZhangFu"));
  EXPECT_EQ(list.value(QStringLiteral("desc")), QStringLiteral("true"));
  const QJsonArray byRise = answerOf(list);
  ASSERT_FALSE(byRise.isEmpty());
  ASSERT_TRUE(waitForRowsOf(byRise.at(0).toObject().value(QStringLiteral("Obj")).toString(), mark));
  ASSERT_TRUE(spinUntil([&] { return writtenAt(QPoint(kRowX, kFirstRowY)); }, kPatience))
      << "the list drawn";
  screenshot(QStringLiteral("program-market-list.png"));

  // A click on "最新" sorts by the price: a new list request.
  mark = frameCount();
  clickMain(kLatestHeader);
  ASSERT_TRUE(waitForRequest(
      QStringLiteral("/stkdata"),
      [&](const Request& r) {
        return marketList(r) && r.value(QStringLiteral("orderBy")) == QLatin1String("ZuiXinJia");
      },
      mark, &list));
  const QJsonArray sorted = answerOf(list);
  ASSERT_FALSE(sorted.isEmpty());
  const QString first = sorted.at(0).toObject().value(QStringLiteral("Obj")).toString();
  // The rows in the new order, the first one under the click to come.
  ASSERT_TRUE(waitForRowsOf(first, mark));
  ASSERT_TRUE(spinUntil([&] { return writtenAt(QPoint(kRowX, kFirstRowY)); }, kPatience))
      << "the list drawn";
  screenshot(QStringLiteral("program-market-list-by-price.png"));

  // Enter on the first row opens its detail page.
  mark = frameCount();
  clickMain(QPoint(kRowX, kFirstRowY));
  ASSERT_TRUE(waitForChosenRow(kFirstRowY)) << "the first row chosen";
  key(QStringLiteral("Return"));
  EXPECT_TRUE(waitForRequest(
      QStringLiteral("/quote/min"),
      [&](const Request& r) { return r.value(QStringLiteral("obj")) == first; }, mark));
  EXPECT_TRUE(waitForRequest(
      QStringLiteral("/stkdata"),
      [&](const Request& r) {
        return r.value(QStringLiteral("obj")) == first &&
               r.value(QStringLiteral("field")).split(QLatin1Char(',')).size() == 72;
      },
      mark));
  EXPECT_TRUE(spinUntil([&] { return minutesShown(); }, kPatience)) << "the minute chart drawn";
  screenshot(QStringLiteral("program-detail.png"));
}

// "是" in the exit question after a detail page ends the program; while it ends, the windows go
// before the theme they read, so its console shows no script error (checked in TearDown).
TEST_F(QuoteEndToEnd, ExitQuestionAfterTheDetailPageEndsCleanly) {
  startTerminal();
  loginWithTypedCredentials();
  ASSERT_TRUE(waitForLoginWindow(false));
  ASSERT_TRUE(waitForRequest(QStringLiteral("/stkdata"), [](const Request& r) {
    return r.value(QStringLiteral("obj")) == kDefaultCodes.join(QLatin1Char(','));
  }));
  ASSERT_TRUE(spinUntil([&] { return writtenAt(QPoint(kRowX, kFirstRowY + 3 * 30)); }, kPatience))
      << "the row drawn";
  const int mark = frameCount();
  clickMain(QPoint(kRowX, kFirstRowY + 3 * 30));
  ASSERT_TRUE(waitForChosenRow(kFirstRowY + 3 * 30)) << "the row chosen";
  key(QStringLiteral("Return"));
  ASSERT_TRUE(waitForRequest(
      QStringLiteral("/quote/min"),
      [](const Request& r) { return r.value(QStringLiteral("obj")) == kDefaultCodes.at(3); },
      mark));
  const QString main = mainWindow().id;
  clickMain(QPoint(mainWindow().rect.width() - 15, 17));
  WindowBox question;
  ASSERT_TRUE(spinUntil(
      [&] {
        for (const WindowBox& w : visibleWindows())
          if (w.id != main) question = w;
        return !question.id.isEmpty();
      },
      kPatience))
      << "the exit question";
  ASSERT_TRUE(waitForKeysTo(question.id)) << "the exit question takes the keys";
  key(QStringLiteral("Return"));
  EXPECT_EQ(waitForExit(), 0);
}

// Monday 14:50 exchange time: no nine-turn signal of the day yet.
class PickDotEndToEnd : public QuoteEndToEnd {
 protected:
  PickDotEndToEnd() { mStartClock = market::MarketClock(QDate(2026, 3, 2), 13800); }

  // SH600000's daily candles with the nine-turn chart, from the portfolio, whose header then
  // holds the buttons "红九选股" and "绿九选股".
  void openNineTurnChart() {
    ASSERT_TRUE(waitForRequest(QStringLiteral("/stkdata"), [](const Request& r) {
      return r.value(QStringLiteral("obj")) == kDefaultCodes.join(QLatin1Char(','));
    }));
    ASSERT_TRUE(spinUntil([&] { return writtenAt(QPoint(kRowX, kFirstRowY + 3 * 30)); }, kPatience))
        << "the row drawn";
    int mark = frameCount();
    clickMain(QPoint(kRowX, kFirstRowY + 3 * 30));
    ASSERT_TRUE(waitForChosenRow(kFirstRowY + 3 * 30)) << "the row chosen";
    key(QStringLiteral("Return"));
    ASSERT_TRUE(waitForRequest(
        QStringLiteral("/quote/min"),
        [](const Request& r) {
          return r.value(QStringLiteral("obj")) == QLatin1String("SH600000");
        },
        mark));
    // Enter again, on the detail page drawn: from the minutes to the daily candles.
    ASSERT_TRUE(spinUntil([&] { return minutesShown(); }, kPatience)) << "the minute chart drawn";
    key(QStringLiteral("Return"));
    ASSERT_TRUE(waitForRequest(
        QStringLiteral("/quote/kline"),
        [](const Request& r) { return r.value(QStringLiteral("period")) == QLatin1String("1day"); },
        mark));
    // The candles' tabs drawn in place of the minutes'.
    ASSERT_TRUE(spinUntil([&] { return !minutesShown() && writtenAt(kNineTurnTab); }, kPatience))
        << "the daily candles' tabs drawn";
    mark = frameCount();
    clickMain(kNineTurnTab);
    ASSERT_TRUE(waitForRequest(
        QStringLiteral("/selectstock"),
        [](const Request& r) { return r.value(QStringLiteral("type")) == QLatin1String("ts"); },
        mark));
  }

  // The red dot over the right end of a header button's text: pure red pixels.
  bool redDot(const QPoint& button) {
    const QImage area = mainArea(QRect(button.x() - 45, 36, 90, 26));
    for (int y = 0; y < area.height(); ++y)
      for (int x = 0; x < area.width(); ++x) {
        const QColor c = area.pixelColor(x, y);
        if (c.red() > 230 && c.green() < 40 && c.blue() < 40) return true;
      }
    return false;
  }

  // Both stock-pick buttons asked for their lists after the mark, and the header shows them.
  // Their answers could only turn a dot on, and reading them shows nothing else on the screen:
  // the dots are looked at after a bounded time for that.
  void waitForTheButtonsAnswers(int from) {
    ASSERT_TRUE(spinUntil(
        [&] {
          int asked = 0;
          for (const Request& r : requests(QStringLiteral("/selectstock"), from))
            asked += r.value(QStringLiteral("type")) == QLatin1String("ts") ? 1 : 0;
          return asked >= 2;
        },
        kPatience))
        << "the buttons' requests";
    ASSERT_TRUE(spinUntil([&] { return writtenAt(kGreenNineButton); }, kPatience))
        << "the buttons drawn";
    spinFor(3000);
  }

  struct Stored {
    QString stocks;
    bool hasChanged = false;
  };

  // What the program stored for a nine-turn list ("hongjiu", "lvjiu").
  Stored stored(const QString& name) const {
    QSettings settings(home() + QStringLiteral("/Zud Ltd./QYOX3.conf"), QSettings::IniFormat);
    for (const QString& group : settings.childGroups()) {
      if (!group.startsWith(QLatin1String("selectstock_")) ||
          !group.contains(QLatin1String("\"ts\"")))
        continue;
      settings.beginGroup(group + QLatin1Char('/') + name);
      return Stored{settings.value(QStringLiteral("stocks")).toString(),
                    settings.value(QStringLiteral("hasChanged")).toBool()};
    }
    return Stored{};
  }

  // Today's picks of a nine-turn kind (1 red, -1 green) as the gateway answers now, as the
  // button's text: sorted codes joined by "|".
  QString picksToday(int kind) {
    QStringList codes;
    const QJsonArray all =
        answerOf(parseRequest(QByteArrayLiteral("/selectstock?type=ts&start=-1")));
    for (const QJsonValue& v : all) {
      const QJsonObject first =
          v.toObject().value(QStringLiteral("ShuJu")).toArray().at(0).toObject();
      if (first.value(QStringLiteral("ShiJianLeiXing")).toInt() == -1 &&
          first.value(QStringLiteral("XinHaoLeiXing")).toInt() * kind > 0)
        codes << v.toObject().value(QStringLiteral("DaiMa")).toString();
    }
    codes.sort();
    return codes.join(QLatin1Char('|'));
  }

  // The market on by seconds in steps, the event loop running between them so that the
  // channel's heartbeat goes on.
  void roll(int seconds) {
    for (int done = 0; done < seconds; done += 120) {
      mGateway.stepMarket(qMin(120, seconds - done));
      spinFor(100);
    }
  }

  // Clicks a stock-pick button, which opens its list in the stock selection window; that window
  // is closed again, as a user would, so that later picks count as unseen.
  void clickPickButton(const QPoint& button) {
    const QString main = mainWindow().id;
    clickMain(button);
    WindowBox selection;
    ASSERT_TRUE(spinUntil(
        [&] {
          for (const WindowBox& w : visibleWindows())
            if (w.id != main) selection = w;
          return !selection.id.isEmpty();
        },
        kPatience))
        << "the stock selection window";
    // Its title bar drawn in the theme's dark blue.
    EXPECT_TRUE(spinUntil(
        [&] {
          const QColor c =
              shell_e2e::grabScreen().pixelColor(selection.rect.topLeft() + QPoint(5, 5));
          return c.blue() > 100 && c.blue() > c.red() + 40;
        },
        kPatience))
        << "the stock selection window drawn";
    screenshot(QStringLiteral("program-stock-selection.png"));
    ASSERT_TRUE(shell_e2e::requestClose(selection.id));
    ASSERT_TRUE(spinUntil(
        [&] {
          for (const WindowBox& w : visibleWindows())
            if (w.id == selection.id) return false;
          return true;
        },
        kPatience));
  }

  void loginWithTheSavedAccount() {
    ASSERT_TRUE(waitForLoginWindow(true));
    ASSERT_TRUE(spinUntil([&] { return mainButtonInk() > 0; }, kPatience))
        << "the login window drawn";
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), loginWindow().id});
    key(QStringLiteral("Return"));
    ASSERT_TRUE(waitForOutput(QStringLiteral("MainWindow: shown")));
    ASSERT_TRUE(waitForLoginWindow(false));
  }
};

TEST_F(PickDotEndToEnd, RedDotAfterADayRollOffOnClickAndKeptAcrossARestart) {
  startTerminal();
  loginWithTypedCredentials();
  ASSERT_TRUE(waitForLoginWindow(false));
  openNineTurnChart();
  const QString monday = picksToday(1);
  ASSERT_FALSE(monday.isEmpty()) << "the market's Monday has red nines";
  ASSERT_TRUE(spinUntil([&] { return stored(QStringLiteral("hongjiu")).stocks == monday; }, 20000));
  EXPECT_TRUE(spinUntil([&] { return redDot(kRedNineButton); }, kPatience)) << "new to the user";
  clickPickButton(kRedNineButton);
  EXPECT_TRUE(spinUntil([&] { return !redDot(kRedNineButton); }, kPatience));

  // Into Tuesday 10:00: the day's red nines light the dot again.
  roll(600 + 1800);
  const QString tuesday = picksToday(1);
  ASSERT_FALSE(tuesday.isEmpty());
  ASSERT_NE(tuesday, monday);
  ASSERT_TRUE(
      spinUntil([&] { return stored(QStringLiteral("hongjiu")).stocks == tuesday; }, 20000));
  EXPECT_TRUE(stored(QStringLiteral("hongjiu")).hasChanged);
  EXPECT_TRUE(spinUntil([&] { return redDot(kRedNineButton); }, kPatience));
  screenshot(QStringLiteral("program-pick-dot-after-day-roll.png"));

  // A click clears it and opens the list in the stock selection window.
  clickPickButton(kRedNineButton);
  EXPECT_TRUE(spinUntil([&] { return !redDot(kRedNineButton); }, kPatience));
  EXPECT_TRUE(spinUntil([&] { return !stored(QStringLiteral("hongjiu")).hasChanged; }, kPatience));

  // Kicked off and logged in again, which shows the portfolio; back on the detail page the
  // buttons subscribe anew and the dot stays off.
  ASSERT_TRUE(loginElsewhere());
  ASSERT_TRUE(waitForLoginWindow(true));
  int mark = frameCount();
  clickMainButton();
  ASSERT_TRUE(waitForLoginWindow(false));
  // The portfolio asked for and drawn; the click gives the main window the keys back.
  ASSERT_TRUE(waitForRequest(
      QStringLiteral("/stkdata"),
      [](const Request& r) {
        return r.value(QStringLiteral("obj")) == kDefaultCodes.join(QLatin1Char(','));
      },
      mark, nullptr, kPatience));
  ASSERT_TRUE(spinUntil([&] { return writtenAt(QPoint(kRowX, kFirstRowY + 3 * 30)); }, kPatience))
      << "the portfolio drawn";
  mark = frameCount();
  clickMain(QPoint(600, 500));
  ASSERT_TRUE(waitForKeysTo(mainWindow().id));
  key(QStringLiteral("BackSpace"));
  EXPECT_TRUE(waitForRequest(
      QStringLiteral("/selectstock"),
      [](const Request& r) { return r.value(QStringLiteral("type")) == QLatin1String("ts"); },
      mark));
  waitForTheButtonsAnswers(mark);
  screenshot(QStringLiteral("program-pick-dot-after-login-again.png"));
  EXPECT_FALSE(redDot(kRedNineButton));
  const bool greenOn = stored(QStringLiteral("lvjiu")).hasChanged;
  EXPECT_EQ(redDot(kGreenNineButton), greenOn);
  ASSERT_EQ(closeMainWindow(), 0);

  // The next start: the same picks keep the seen list's dot off and the unseen one's on.
  startTerminal();
  loginWithTheSavedAccount();
  mark = frameCount();
  openNineTurnChart();
  waitForTheButtonsAnswers(mark);
  screenshot(QStringLiteral("program-pick-dot-after-restart.png"));
  EXPECT_FALSE(redDot(kRedNineButton)) << "kept off across the restart";
  EXPECT_EQ(redDot(kGreenNineButton), greenOn) << "the green nine's dot kept as it was";
  EXPECT_EQ(stored(QStringLiteral("hongjiu")).stocks, tuesday);

  // Wednesday brings other red nines: on again.
  roll(14400);
  const QString wednesday = picksToday(1);
  ASSERT_FALSE(wednesday.isEmpty());
  ASSERT_NE(wednesday, tuesday);
  EXPECT_TRUE(spinUntil([&] { return redDot(kRedNineButton); }, 20000));
  // Every red nine of the day as the market has it when the stored list is read is stored; a
  // later trade may still change the picks.
  const auto holdsTodaysPicks = [&] {
    const QStringList kept = stored(QStringLiteral("hongjiu")).stocks.split(QLatin1Char('|'));
    const QStringList today = picksToday(1).split(QLatin1Char('|'));
    return kept != tuesday.split(QLatin1Char('|')) &&
           std::all_of(today.begin(), today.end(),
                       [&](const QString& c) { return kept.contains(c); });
  };
  EXPECT_TRUE(spinUntil(holdsTodaysPicks, 20000))
      << "stored " << qPrintable(stored(QStringLiteral("hongjiu")).stocks) << " against "
      << qPrintable(picksToday(1)) << ", wednesday's first " << qPrintable(wednesday);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
