/*
 * Turns an address and header pairs from QML into one GET request whose reply disposes of itself,
 * so the caller learns only whether a request was issued.
 */
#include "app/analyticssender.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

AnalyticsSender::AnalyticsSender(QObject* parent)
    : QObject(parent), mNetwork(new QNetworkAccessManager(this)) {}

bool AnalyticsSender::send(const QString& url, const QVariantList& headers) {
  const QUrl target(url, QUrl::TolerantMode);
  if (!target.isValid() || target.scheme() != QLatin1String("http") || target.host().isEmpty())
    return false;
  QNetworkRequest request(target);
  for (const QVariant& header : headers) {
    const QVariantList pair = header.toList();
    // A malformed entry is skipped without stopping the request.
    if (pair.size() != 2) continue;
    request.setRawHeader(pair.at(0).toString().toUtf8(), pair.at(1).toString().toUtf8());
  }
  QNetworkReply* reply = mNetwork->get(request);
  connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
  return true;
}
