/*
 * Picks out the requests that count as sending a body and announces each with a signal. For each
 * request interceptRequest asks sendsBody whether to tell, and only then senderOf for the label.
 */
#include "app/bodyrequestinterceptor.h"

BodyRequestInterceptor::BodyRequestInterceptor(QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent) {}

void BodyRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info) {
  if (sendsBody(info.requestMethod(), info.navigationType()))
    emit bodyRequestSent(info.requestUrl(), info.firstPartyUrl(), senderOf(info.resourceType()));
}

bool BodyRequestInterceptor::sendsBody(const QByteArray& method,
                                       QWebEngineUrlRequestInfo::NavigationType type) {
  // Tested before the method, so a POST entry reached through the history is not announced.
  if (type == QWebEngineUrlRequestInfo::NavigationTypeBackForward) return false;
  // Upper case makes "post" and "POST" compare alike.
  const QByteArray name = method.toUpper();
  return !name.isEmpty() && name != "GET" && name != "HEAD" && name != "OPTIONS";
}

QString BodyRequestInterceptor::senderOf(QWebEngineUrlRequestInfo::ResourceType type) {
  switch (type) {
    case QWebEngineUrlRequestInfo::ResourceTypeMainFrame:
    case QWebEngineUrlRequestInfo::ResourceTypeNavigationPreloadMainFrame:
      return QStringLiteral("mainFrame");
    case QWebEngineUrlRequestInfo::ResourceTypeSubFrame:
    case QWebEngineUrlRequestInfo::ResourceTypeNavigationPreloadSubFrame:
      return QStringLiteral("subFrame");
    // Every type that is not a frame navigation ends here, not just scripts.
    default:
      return QStringLiteral("script");
  }
}
