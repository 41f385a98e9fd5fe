/*
 * Turns a parsed request into a complete HTTP response by comparing its bare path with a fixed set
 * of addresses. Nothing is kept between requests, so what the steps share travels in the addresses
 * themselves. A sign-in starts at qqLogin or wechatOauth, which names the signin page; that page
 * leads on to signed, whose query carries the account name and digest. The session probe stands
 * apart: without a session parameter it is redirected to the same path with one, and with it gets
 * a page.
 */
#include "usercentre.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace gateway {

const char kUserCentreSession[] = "5D1E0C7A9B";

namespace {

// Title, body and head enter the markup as they are, so a caller escapes whatever is not fixed
// text.
QByteArray page(const QString& title, const QString& body, const QByteArray& head = {}) {
  const QString html = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">") +
                       QString::fromUtf8(head) + QStringLiteral("<title>") + title +
                       QStringLiteral(
                           "</title></head><body style=\"font-family:sans-serif;"
                           "text-align:center;padding-top:80px\">") +
                       body + QStringLiteral("</body></html>");
  return httpResponse(200, "OK", html.toUtf8(), "text/html; charset=utf-8");
}

// The zero length tells the client that no body follows the header.
QByteArray redirect(const QByteArray& location) {
  return "HTTP/1.1 302 Found\r\nLocation: " + location +
         "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

}  // namespace

bool answerUserCentre(const HttpHead& request, const QString& userName, const QString& passwordMd5,
                      QByteArray* response) {
  // The query is cut off before the path parameter is sought, so a ';' inside a query does not
  // count. "/UserCenter/page/signin;jsessionid=AB?type=qq" gives the base
  // "/UserCenter/page/signin" and hasSession true.
  const QByteArray target = request.target;
  const int queryAt = target.indexOf('?');
  const QByteArray path = queryAt < 0 ? target : target.left(queryAt);
  const int paramsAt = path.indexOf(';');
  const QByteArray base = paramsAt < 0 ? path : path.left(paramsAt);
  const bool hasSession = paramsAt >= 0 && path.mid(paramsAt).startsWith(";jsessionid=");
  // Here *response is still untouched; past this point it is always filled, if only with a 404.
  if (!base.startsWith("/UserCenter/")) return false;

  if (base == "/UserCenter/account/wechat/login") {
    // The probe's code is refused with an address that shows the session.
    *response = hasSession
                    ? page(QStringLiteral("授权失败"), QStringLiteral("授权码无效"))
                    : redirect(base + ";jsessionid=" + kUserCentreSession + "?error=invalid_code");
  } else if (base == "/UserCenter/account/qqLogin" || base == "/UserCenter/account/wechatOauth") {
    if (request.fields.value("x-requested-mark") != "1") {
      *response = httpResponse(200, "OK", "1", "text/plain");
    } else {
      const QByteArray type = base.endsWith("qqLogin") ? "qq" : "wechat";
      // Built from the request's own Host field, so the address leads back to the host and port
      // the client used.
      const QString signIn =
          QStringLiteral("http://") + QString::fromUtf8(request.fields.value("host")) +
          QStringLiteral("/UserCenter/page/signin?type=") + QString::fromLatin1(type);
      const QJsonObject answer{{QStringLiteral("code"), QStringLiteral("200")},
                               {QStringLiteral("data"), signIn}};
      *response = httpResponse(200, "OK", QJsonDocument(answer).toJson(QJsonDocument::Compact),
                               "application/json; charset=utf-8");
    }
  } else if (base == "/UserCenter/page/signin") {
    if (userName.isEmpty()) {
      *response = page(QStringLiteral("岚湾帐号授权"), QStringLiteral("没有可授权的帐号"));
    } else {
      // Percent-encoding keeps a name such as "a&b" one query value ("a%26b") and leaves pure
      // ASCII, fit for the link and the refresh header. The page moves on by a click or by itself
      // after two seconds.
      const QByteArray done = "/UserCenter/page/signed?uname=" + QUrl::toPercentEncoding(userName) +
                              "&u=" + passwordMd5.toLatin1();
      *response = page(QStringLiteral("岚湾帐号授权"),
                       QStringLiteral("<p>以帐号 ") + userName.toHtmlEscaped() +
                           QStringLiteral(" 登录岚湾</p><p><a href=\"") +
                           QString::fromLatin1(done) + QStringLiteral("\">同意授权</a></p>"),
                       "<meta http-equiv=\"refresh\" content=\"2;url=" + done + "\">");
    }
  } else if (base == "/UserCenter/page/signed") {
    *response = page(QStringLiteral("授权完成"), QStringLiteral("授权完成"));
  } else if (base == "/UserCenter/page/account/forgetPass") {
    *response = page(QStringLiteral("找回密码"), QStringLiteral("找回密码"));
  } else if (base == "/UserCenter/page/account/register") {
    *response = page(QStringLiteral("注册"), QStringLiteral("注册岚湾帐号"));
  } else {
    *response = httpResponse(404, "Not Found", QByteArray(), "text/plain");
  }
  return true;
}

}  // namespace gateway
