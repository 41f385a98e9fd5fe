#ifndef BODYREQUESTINTERCEPTOR_H
#define BODYREQUESTINTERCEPTOR_H

#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

// Tells of every request of the profile's pages that may carry a body (a form posted in any
// frame, a script's fetch, XMLHttpRequest or beacon), which a web view must never send again
// by itself after its renderer ends. The navigation requests a view hears tell neither a
// frame's form from a frame's link nor anything of a script's requests. Changes nothing of a
// request. The web engine calls it on the GUI thread.
class BodyRequestInterceptor : public QWebEngineUrlRequestInterceptor {
  Q_OBJECT

 public:
  explicit BodyRequestInterceptor(QObject* parent = nullptr);

  void interceptRequest(QWebEngineUrlRequestInfo& info) override;

  // Returns true iff a request of `method` for a navigation of `type` sends a body to its
  // server: any method but GET, HEAD and OPTIONS, except in a navigation back or forward in the
  // history, which the engine reads from its cache alone where the entry was a form's.
  static bool sendsBody(const QByteArray& method, QWebEngineUrlRequestInfo::NavigationType type);
  // Returns what sent a request of `type`: "mainFrame", "subFrame" or "script".
  static QString senderOf(QWebEngineUrlRequestInfo::ResourceType type);

 signals:
  // `url` was asked for with a body by `sender` of the page whose top address is `page`.
  void bodyRequestSent(const QUrl& url, const QUrl& page, const QString& sender);
};

#endif  // BODYREQUESTINTERCEPTOR_H
