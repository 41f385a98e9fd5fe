// The HTTP transport's gate on network access.
#include "httprequest.h"

#include <QNetworkReply>
#include <QSignalSpy>

#include "gatewayfixture.h"

namespace {

TEST_F(GatewayFixture, NewsRequestsWaitForTheNetworkToComeBack) {
  gateway.setNewsText(QStringLiteral("/news/1"), QStringLiteral("快讯"));
  HttpRequest http;
  QSignalSpy finished(&http, &HttpRequest::finishedHttpReply);
  const QString url = QStringLiteral("http://") + gateway.host() + QStringLiteral("/news/1");
  EXPECT_FALSE(http.sendNews(url));  // not started

  QSignalSpy opened(&http, &HttpRequest::openToChannel);
  QSignalSpy closed(&http, &HttpRequest::closeToChannel);
  http.start();
  EXPECT_EQ(opened.size(), 1);
  http.onNetworkAccessibleChanged(QNetworkAccessManager::NotAccessible);
  EXPECT_EQ(closed.size(), 1);
  EXPECT_FALSE(http.sendNews(url));
  spin(100);
  EXPECT_TRUE(gateway.httpTargets().isEmpty());

  http.onNetworkAccessibleChanged(QNetworkAccessManager::Accessible);
  EXPECT_EQ(opened.size(), 2);
  EXPECT_TRUE(http.sendNews(url));
  ASSERT_TRUE(waitFor([&] { return finished.size() == 1; }));
  EXPECT_EQ(gateway.httpTargets(), QStringList{QStringLiteral("/news/1")});
  finished[0][0].value<QNetworkReply*>()->deleteLater();
}

}  // namespace
