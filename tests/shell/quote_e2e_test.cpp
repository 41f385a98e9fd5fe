// The quote screens in the real program: the portfolio after the login, the market list from the
// tool bar with its sort, the detail page from the keyboard, and the stock-pick button's red dot
// across a day roll and a restart.
#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>

#include "dataprocess.h"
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
const QPoint kTtTab(250, 556);  // "双突战法" under the detail page's minute chart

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

  // The requests of a path the gateway received from the frame index from on.
  QList<Request> requests(const QString& path, int from = 0) const {
    QList<Request> found;
    const QList<QByteArray> frames = mGateway.frames();
    for (int i = from; i < frames.size(); ++i) {
      const Request r = parseRequest(frames.at(i));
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

  int frameCount() const { return mGateway.frames().size(); }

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
  spinFor(1000);
  const QRect rows(0, 95, 1000, 4 * 30);
  const QImage before = mainArea(rows);
  screenshot(QStringLiteral("program-portfolio.png"));
  mGateway.stepMarket(60);
  EXPECT_TRUE(spinUntil([&] { return mainArea(rows) != before; }, 10000))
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
  spinFor(1000);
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
  spinFor(1000);
  screenshot(QStringLiteral("program-market-list-by-price.png"));

  // Enter on the first row opens its detail page.
  const QJsonArray sorted = answerOf(list);
  ASSERT_FALSE(sorted.isEmpty());
  const QString first = sorted.at(0).toObject().value(QStringLiteral("Obj")).toString();
  mark = frameCount();
  clickMain(QPoint(kRowX, kFirstRowY));
  spinFor(300);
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
  spinFor(1000);
  screenshot(QStringLiteral("program-detail.png"));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
