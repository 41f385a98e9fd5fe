// The stand-in user centre: what each address answers.
#include "usercentre.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Calls answerUserCentre directly, with a request head made by hand and no network, and checks the
// raw HTTP response. This helper fixes the host, the user name and the id, so a test varies only
// the target and the mark, and it expects the address to be accepted; a refused address has to be
// tested without it.
QByteArray answer(const QByteArray& target, bool marked = false) {
  gateway::HttpHead head;
  head.method = "GET";
  head.target = target;
  head.fields.insert("host", "127.0.0.1:4321");
  if (marked) head.fields.insert("x-requested-mark", "1");
  QByteArray response;
  EXPECT_TRUE(gateway::answerUserCentre(
      head, QStringLiteral("demo"), QStringLiteral("fe01ce2a7fbac8fafaed7c982a04e229"), &response));
  return response;
}

// The body starts 4 bytes after the start of the first blank line.
QByteArray bodyOf(const QByteArray& response) {
  return response.mid(response.indexOf("\r\n\r\n") + 4);
}

TEST(UserCentre, ProbeLeadsToAnAddressWithTheSession) {
  const QByteArray r = answer("/UserCenter/account/wechat/login?eypgby=84&edej=x");
  EXPECT_TRUE(r.startsWith("HTTP/1.1 302"));
  EXPECT_TRUE(r.contains("\r\nLocation: /UserCenter/account/wechat/login;jsessionid=" +
                         QByteArray(gateway::kUserCentreSession) + "?"));
  // An address that already carries a session gets a page, so the redirect is followed once and
  // does not loop.
  EXPECT_TRUE(answer("/UserCenter/account/wechat/login;jsessionid=5D1E0C7A9B?error=1")
                  .startsWith("HTTP/1.1 200"));
}

TEST(UserCentre, SignInRequestsAnswerOnlyWithTheMark) {
  // The second path has a session parameter attached, which must not keep the address from being
  // recognised.
  for (const QByteArray& path : {QByteArray("/UserCenter/account/qqLogin"),
                                 QByteArray("/UserCenter/account/wechatOauth;jsessionid=S")}) {
    EXPECT_EQ(bodyOf(answer(path + "?&source=11&_=1")), "1") << path.constData();
    const QJsonObject json =
        QJsonDocument::fromJson(bodyOf(answer(path + "?&source=11&_=1", true))).object();
    EXPECT_EQ(json.value(QStringLiteral("code")).toString(), QStringLiteral("200"));
    // Host and port come from the request's host field.
    EXPECT_TRUE(json.value(QStringLiteral("data"))
                    .toString()
                    .startsWith(QStringLiteral("http://127.0.0.1:4321/UserCenter/page/signin?")));
  }
}

TEST(UserCentre, SignInPageHandsTheAccountOver) {
  const QByteArray body = bodyOf(answer("/UserCenter/page/signin?type=qq"));
  EXPECT_TRUE(
      body.contains("/UserCenter/page/signed?uname=demo&u=fe01ce2a7fbac8fafaed7c982a04e229"));
}

TEST(UserCentre, OtherAddressesAreNotItsOwn) {
  gateway::HttpHead head;
  head.target = "/usr/crm?cmd=login";
  QByteArray response;
  // False leaves the request to the caller; an unknown address under /UserCenter/ is claimed and
  // answered with 404.
  EXPECT_FALSE(gateway::answerUserCentre(head, QString(), QString(), &response));
  EXPECT_TRUE(answer("/UserCenter/nothing").startsWith("HTTP/1.1 404"));
}

}  // namespace
