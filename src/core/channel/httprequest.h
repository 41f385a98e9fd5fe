#ifndef HTTPREQUEST_H
#define HTTPREQUEST_H

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>

class QNetworkReply;

// A small HTTP GET transport over Qt's network access manager: the data channel holds one
// that reports network access and one that fetches news texts. Lives on the GUI thread.
class HttpRequest : public QObject {
  Q_OBJECT

 public:
  explicit HttpRequest(QObject* parent = nullptr);

  void start();
  // Issues a GET of an absolute http or https URL; false, and nothing sent, unless connected
  // or when the URL is of another scheme.
  bool sendNews(const QString& url);

  int state() const { return mState; }

 signals:
  void finishedHttpReply(QNetworkReply* reply);
  void openToChannel();
  void closeToChannel();

 public slots:
  void onFinishedHttpReply(QNetworkReply* reply);
  // The platform's reachability report is deprecated in Qt 5.15 but still what tells us that
  // the network went away.
#ifndef Q_MOC_RUN
  QT_WARNING_PUSH
  QT_WARNING_DISABLE_DEPRECATED
#endif
  void onNetworkAccessibleChanged(QNetworkAccessManager::NetworkAccessibility accessible);
#ifndef Q_MOC_RUN
  QT_WARNING_POP
#endif

 private:
  int mState;
  QNetworkAccessManager* mManager = nullptr;  // created once, reused by every start
};

#endif  // HTTPREQUEST_H
