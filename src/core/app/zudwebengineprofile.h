#ifndef ZUDWEBENGINEPROFILE_H
#define ZUDWEBENGINEPROFILE_H

#include <QQuickWebEngineProfile>

class ZUDUrlSchemeHandler;

// The web-engine profile of the client's web views: it knows the "zud" command scheme, so a
// page that navigates to a command URL starts a load that the QML web view sees, and it tells
// the views of every request with a body that their pages send (bodyRequestSent).
// GUI thread only.
class ZUDWebEngineProfile : public QQuickWebEngineProfile {
  Q_OBJECT

 public:
  explicit ZUDWebEngineProfile(QObject* parent = nullptr);

  ZUDUrlSchemeHandler* schemeHandler() const { return mHandler; }

 signals:
  // `url` was asked for with a body by `sender` ("mainFrame", "subFrame" or "script") of the
  // page whose top address is `page`.
  void bodyRequestSent(const QUrl& url, const QUrl& page, const QString& sender);

 private:
  ZUDUrlSchemeHandler* mHandler;  // child of this profile
};

#endif  // ZUDWEBENGINEPROFILE_H
