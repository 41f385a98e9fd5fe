/*
 * Sends GET requests through one network access manager and hands finished replies on by signal.
 * start has to come first, since it creates the manager and opens the state that sendNews checks;
 * reachability reports then close and reopen that state.
 */
#include "channel/httprequest.h"

#include <QDebug>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include "channel/timeofday.h"
#include "channel/transportstate.h"
#include "settings/logburstlimit.h"

HttpRequest::HttpRequest(QObject* parent) : QObject(parent), mState(TransportState::Ready) {}

void HttpRequest::start() {
  // A repeated start keeps the manager, so its signals stay connected once and no reply is
  // reported twice.
  if (!mManager) {
    mManager = new QNetworkAccessManager(this);
    connect(mManager, &QNetworkAccessManager::finished, this, &HttpRequest::onFinishedHttpReply);
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    connect(mManager, &QNetworkAccessManager::networkAccessibleChanged, this,
            &HttpRequest::onNetworkAccessibleChanged);
    QT_WARNING_POP
  }
  mState = TransportState::Connected;
  emit openToChannel();
}

bool HttpRequest::sendNews(const QString& url) {
  if (mState != TransportState::Connected || !mManager) return false;
  const QUrl target(url, QUrl::TolerantMode);
  // A relative URL has an empty scheme and is refused too.
  const QString scheme = target.scheme().toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
    qWarning() << "Http Send Request News refused, not an http or https URL:" << url;
    return false;
  }
  mManager->get(QNetworkRequest(target));
  qCInfo(lcRequest) << "Http Send Request News" << timeOfDay() << " Request:" << url << timeOfDay();
  return true;
}

// The reply is passed on undeleted, leaving its release to the signal's receiver.
void HttpRequest::onFinishedHttpReply(QNetworkReply* reply) { emit finishedHttpReply(reply); }

QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
void HttpRequest::onNetworkAccessibleChanged(
    QNetworkAccessManager::NetworkAccessibility accessible) {
  qDebug() << "Http onNetworkAccessibleChanged " << timeOfDay() << " :" << accessible;
  // Unknown accessibility counts as closed too.
  if (accessible == QNetworkAccessManager::Accessible) {
    mState = TransportState::Connected;
    emit openToChannel();
  } else {
    mState = TransportState::DisConnected;
    emit closeToChannel();
  }
}
QT_WARNING_POP
