// The HTTP transport's gate on network access.
#include "channel/httprequest.h"

#include <QNetworkReply>
#include <QSignalSpy>

#include "gatewayfixture.h"

namespace {

TEST_F(GatewayFixture, NewsRequestsWaitForTheNetworkToComeBack) {
  gateway.setNewsText(QStringLiteral("/news/1"), QStringLiteral("快讯"));
  HttpRequest http;
  QList<QNetworkReply*> finished;
  QObject::connect(&http, &HttpRequest::finishedHttpReply,
                   [&finished](QNetworkReply* reply) { finished << reply; });
  const QString url = QStringLiteral("http://") + gateway.host() + QStringLiteral("/news/1");
  EXPECT_FALSE(http.sendNews(url));  // not started

  QSignalSpy opened(&http, &HttpRequest::openToChannel);
  QSignalSpy closed(&http, &HttpRequest::closeToChannel);
  http.start();
  EXPECT_EQ(opened.size(), 1);
  http.onNetworkAccessibleChanged(QNetworkAccessManager::NotAccessible);
  EXPECT_EQ(closed.size(), 1);
  EXPECT_FALSE(http.sendNews(url));
  EXPECT_TRUE(gateway.httpTargets().isEmpty());
  // The one request the gateway ends up with, below, is the later one: the refused one never
  // went out after all.

  http.onNetworkAccessibleChanged(QNetworkAccessManager::Accessible);
  EXPECT_EQ(opened.size(), 2);
  EXPECT_TRUE(http.sendNews(url));
  ASSERT_TRUE(waitFor([&] { return finished.size() == 1; }));
  EXPECT_EQ(gateway.httpTargets(), QStringList{QStringLiteral("/news/1")});
  EXPECT_EQ(finished[0]->readAll(), TestGateway::newsBody(QStringLiteral("快讯")));
  finished[0]->deleteLater();
}

}  // namespace
