// The request line and the request text of the log and the qid registry.
#include "channel/websocketrequest.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include "channel/qidregistry.h"

namespace {

TEST(RequestLine, QidIsTakenTrimmedAndTheLastOneWins) {
  QString qid;
  WebSocketRequest::requestLine(QStringLiteral("/stkdata"), {{"qid", " 42 "}}, 0, &qid);
  EXPECT_EQ(qid, QStringLiteral("42"));
  // Clearing matters: a leftover "42" would look like a qid taken from the key `Qid`, which must
  // yield none.
  qid.clear();
  WebSocketRequest::requestLine(QStringLiteral("/stkdata"), {{"Qid", 3}}, 0, &qid);
  EXPECT_EQ(qid, QString());
}

TEST(RequestLine, TextForTheLogHidesTheUserTokenAndGatewayToken) {
  // QJsonObject keeps its keys sorted, so the expected text lists obj, qid, token and yoxtoken,
  // whatever the order here.
  const QJsonObject params{
      {"qid", 7}, {"yoxtoken", "fake-user-token"}, {"token", "fa4e:1:ab"}, {"obj", "SH600000"}};
  const QString text = WebSocketRequest::requestText(QStringLiteral("/stkdata"), params, 0);
  EXPECT_EQ(text,
            QStringLiteral("/stkdata?output=pb&compresser=snappy&obj=SH600000&qid=7&token=***&"
                           "yoxtoken=***"));
  // Masking belongs to the log text alone; the line for the gateway must still carry the real user
  // token.
  EXPECT_TRUE(WebSocketRequest::requestLine(QStringLiteral("/stkdata"), params, 0)
                  .contains("yoxtoken=fake-user-token"));
}

TEST(RequestLine, TextIsFullyDecoded) {
  // The last argument 1 leaves out `compresser=snappy`, and `%2C` in the value comes out as a
  // comma.
  const QString text = WebSocketRequest::requestText(
      QStringLiteral("/stkdata"), {{"field", "ZuiXinJia%2CZhangFu"}, {"qid", 1}}, 1);
  EXPECT_EQ(text, QStringLiteral("/stkdata?output=pb&field=ZuiXinJia,ZhangFu&qid=1"));
}

}  // namespace
