#ifndef ZUDWEBENGINEPROFILE_H
#define ZUDWEBENGINEPROFILE_H

#include <QQuickWebEngineProfile>

class ZUDUrlSchemeHandler;

// The web-engine profile of the client's web views: it knows the "zud" command scheme, so a
// page that navigates to a command URL starts a load that the QML web view sees.
// GUI thread only.
class ZUDWebEngineProfile : public QQuickWebEngineProfile {
  Q_OBJECT

 public:
  explicit ZUDWebEngineProfile(QObject* parent = nullptr);

  ZUDUrlSchemeHandler* schemeHandler() const { return mHandler; }

 private:
  ZUDUrlSchemeHandler* mHandler;  // child of this profile
};

#endif  // ZUDWEBENGINEPROFILE_H
