// The web side of the simulated market: the mobile news feed chains its pages, carries every
// item kind, links stocks with "@min=" and escapes the PDF link of a morning report; every web
// host has its page.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "market.h"
#include "webpages.h"

namespace {

// Asks for pages of the simulated market by calling services::webPage directly, with no server
// running. The host below is the one the pages must write into their links; the tests take such
// links out of one page and request them again, so feed, item text and PDF are checked as a
// connected chain. Other tests cover what must not be found and the escaping of values echoed from
// the query.
const QString kHost = QStringLiteral("127.0.0.1:8000");

class WebPagesTest : public ::testing::Test {
 protected:
  // Built from constants with a fixed date, so the pages do not depend on the day the tests run.
  market::Market m{1, market::MarketClock(QDate(2026, 12, 14), 3600)};

  // The host "gateway" only completes the address. Links inside the pages come from kHost, which
  // is why tests reduce them to their path before calling this again.
  bool get(const QString& target, services::WebPage* page) {
    return services::webPage(m, kHost, QUrl(QStringLiteral("http://gateway") + target), page);
  }
  // A feed page is a JSON array holding one object. If the page is missing, the failure is noted
  // and an empty object comes back, so the caller's own checks go on and fail too.
  QJsonObject newsPage(const QString& target) {
    services::WebPage page;
    EXPECT_TRUE(get(target, &page)) << target.toStdString();
    return QJsonDocument::fromJson(page.body).array().at(0).toObject();
  }
};

TEST_F(WebPagesTest, FilesChainTheirPagesUpToTheLastOne) {
  const QString folder = QStringLiteral("/wap/data/ipad/stock/SZ/01/000001/");
  struct Case {
    QString file;
    // Empty for the last page of a chain.
    QString next;
  } cases[] = {
      {QStringLiteral("gsxw/1.json"), QStringLiteral("gsxw/2.json")},
      {QStringLiteral("gsxw/3.json"), QStringLiteral("gsxw/4.json")},
      {QStringLiteral("gsxw/4.json"), QString()},
      {QStringLiteral("list/zvb1.json"), QStringLiteral("list/zvb2.json")},
  };
  for (const Case& c : cases) {
    const QJsonObject page = newsPage(folder + c.file);
    EXPECT_EQ(page.value("data").toArray().size(), services::kNewsItemsPerPage);
    // isNull is false for a key that is absent, so the last page must state nextPage as null and
    // not leave it out.
    const QJsonValue next = page.value("header").toObject().value("nextPage");
    if (c.next.isEmpty())
      EXPECT_TRUE(next.isNull()) << c.file.toStdString();
    else
      EXPECT_EQ(next.toString(), "http://" + kHost + folder + c.next);
  }
}

TEST_F(WebPagesTest, ItemKindsAndTimesNewestFirst) {
  const QString folder = QStringLiteral("/wap/data/ipad/stock/SZ/01/000001/");
  // Each folder of the feed has its own item type, written as text and not as a number.
  const char* const kinds[][2] = {{"gsxw/1.json", "3"}, {"gsgg/1.json", "4"}, {"yjbg/1.json", "2"}};
  for (const auto& kind : kinds) {
    const QJsonArray data = newsPage(folder + kind[0]).value("data").toArray();
    // Times are 14 digits wide, so comparing them as text orders them by time. Fourteen nines lie
    // above any real time and let the first item pass; after that each must be strictly older than
    // the one before.
    QString previous = QStringLiteral("99999999999999");
    for (const QJsonValue& v : data) {
      const QJsonObject item = v.toObject();
      EXPECT_EQ(item.value("type").toString(), kind[1]);
      EXPECT_EQ(item.value("otime").toString().size(), 14);
      EXPECT_LT(item.value("otime").toString(), previous);
      previous = item.value("otime").toString();
      EXPECT_TRUE(item.value("url").toString().startsWith("http://" + kHost + "/"));
    }
  }
}

TEST_F(WebPagesTest, ItemTextLinksAStockAndTheMorningReportEscapesItsPdf) {
  const QJsonArray news =
      newsPage("/wap/data/ipad/stock/SZ/01/000001/gsxw/1.json").value("data").toArray();
  services::WebPage text;
  ASSERT_TRUE(get(QUrl(news.at(0).toObject().value("url").toString()).path(), &text));
  // The body is raw JSON, so the quote after href= appears with a backslash before it.
  EXPECT_TRUE(text.body.contains("href=\\\"@min="));

  const QJsonArray reports =
      newsPage("/wap/data/ipad/stock/SZ/06/399006/yjbg/1.json").value("data").toArray();
  const QString reportUrl = reports.at(0).toObject().value("url").toString();
  services::WebPage report;
  ASSERT_TRUE(get(QUrl(reportUrl).path(), &report));
  // The raw text holds the link with escaped quotes: \"http://…pdf\".
  const QByteArray link = "\\\"http://" + kHost.toUtf8() + "/reports/";
  EXPECT_TRUE(report.body.contains(link)) << report.body.toStdString();
  services::WebPage pdf;
  // The address ends at the next backslash, the one that escapes the closing quote. Reading to the
  // quote itself would leave that backslash in the link.
  const int start = report.body.indexOf("http://");
  const QByteArray address = report.body.mid(start, report.body.indexOf('\\', start) - start);
  // Requests the link just found, so it has to lead to a real page and not only look right.
  ASSERT_TRUE(get(QUrl(QString::fromUtf8(address)).path(), &pdf));
  EXPECT_EQ(pdf.contentType, "application/pdf");
  EXPECT_TRUE(pdf.body.startsWith("%PDF-"));
}

// An item's text numbers the message as its title does, on every page of the file.
TEST_F(WebPagesTest, ItemTextsCarryTheNumberOfTheirTitles) {
  // Captures the digits between the two characters, the number of the message.
  const QRegularExpression number(QStringLiteral("第(\\d+)条"));
  // A later page of one file and the last page of another are included, since numbers that restart
  // on each page would look right on the first.
  for (const char* file : {"gsxw/1.json", "gsxw/2.json", "gsgg/4.json"}) {
    const QJsonArray items =
        newsPage(QStringLiteral("/wap/data/ipad/stock/SZ/01/000001/") + QLatin1String(file))
            .value("data")
            .toArray();
    ASSERT_FALSE(items.isEmpty()) << file;
    for (const QJsonValue& v : items) {
      const QString title = v.toObject().value("title").toString();
      const QString n = number.match(title).captured(1);
      // Without this, a title and a text that both lack a number would compare as equal.
      ASSERT_FALSE(n.isEmpty()) << title.toStdString();
      services::WebPage text;
      ASSERT_TRUE(get(QUrl(v.toObject().value("url").toString()).path(), &text));
      const QString content =
          QJsonDocument::fromJson(text.body).array().at(0).toObject().value("content").toString();
      EXPECT_EQ(number.match(content).captured(1).toStdString(), n.toStdString())
          << title.toStdString() << " / " << content.toStdString();
    }
  }
}

TEST_F(WebPagesTest, UnknownInstrumentsAndPagesBeyondTheChainAreNotThere) {
  services::WebPage page;
  // An unknown code in a well-formed path.
  EXPECT_FALSE(get("/wap/data/ipad/stock/SZ/99/999999/gsxw/1.json", &page));
  // The chain ends at page 4, so 5 is the first page past it.
  EXPECT_FALSE(get("/wap/data/ipad/stock/SZ/01/000001/gsxw/5.json", &page));
  // The folder before the code holds its last two digits, 01 for 000001 and 06 for 399006. The
  // code exists, but not under 02.
  EXPECT_FALSE(get("/wap/data/ipad/stock/SZ/02/000001/gsxw/1.json", &page));
  EXPECT_FALSE(get("/nothing.html", &page));
}

TEST_F(WebPagesTest, EveryHostHasItsPageAndEchoedValuesAreEscaped) {
  const char* const targets[] = {"/news/dianbao?from=ZVB",
                                 "/news/kuaixun?from=ZVB",
                                 "/news/ggjb?from=ZVB",
                                 "/top?client=9&dataType=html&token=x",
                                 "/user/otherHome/10001?client=9",
                                 "/platform/search_new?from=ZVB&userid=1&system=windows",
                                 "/wfn",
                                 "/stzb/index.html?type=2",
                                 "/stzb/instruction/hjxg.html",
                                 "/fundDefault.html?IsClient=1&stockCode=SH510050",
                                 "/files/SZ000001_1.pdf"};
  // Only asks that a page exists for each target; the contents are checked for the two pages
  // below.
  for (const char* target : targets) {
    services::WebPage page;
    EXPECT_TRUE(get(QString::fromLatin1(target), &page)) << target;
  }
  services::WebPage f10;
  // The parameter decodes to <b>. It must come back as &lt;b&gt; and nowhere as a tag.
  ASSERT_TRUE(get("/stockDefault.html?IsClient=1&stockCode=%3Cb%3E", &f10));
  EXPECT_TRUE(f10.body.contains("class=\"close_btn\""));
  EXPECT_TRUE(f10.body.contains("B14.html"));
  EXPECT_TRUE(f10.body.contains("&lt;b&gt;"));
  EXPECT_FALSE(f10.body.contains("<b>"));
  services::WebPage b14;
  ASSERT_TRUE(get("/B14.html?stockCode=SZ000001", &b14));
  // The download names /files/SZ000001_1.pdf, built from the stock code in the query and also
  // among the targets above, so the link has a page behind it.
  EXPECT_TRUE(b14.body.contains("window.external.download('#ZUD2DATA#0#/files/SZ000001_1.pdf')"));
}

}  // namespace
