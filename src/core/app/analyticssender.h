#ifndef ANALYTICSSENDER_H
#define ANALYTICSSENDER_H

#include <QObject>
#include <QString>
#include <QVariantList>

class QNetworkAccessManager;

// Sends the usage-analytics GET requests of QML with exactly the headers it names, in its order,
// which QML's own XMLHttpRequest cannot do (it replaces several of them). Answers and failures
// are dropped unread. GUI thread only.
class AnalyticsSender : public QObject {
  Q_OBJECT

 public:
  explicit AnalyticsSender(QObject* parent = nullptr);

  // Sends one GET to url, taken as written (what a URL cannot carry is encoded as UTF-8), with
  // headers, a list of [name, value] pairs sent in list order. Returns false iff url is no http
  // address, in which case nothing is sent.
  Q_INVOKABLE bool send(const QString& url, const QVariantList& headers);

 private:
  QNetworkAccessManager* mNetwork;  // child
};

#endif  // ANALYTICSSENDER_H
