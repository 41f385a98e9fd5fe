#ifndef ZUDURLSCHEMEHANDLER_H
#define ZUDURLSCHEMEHANDLER_H

#include <QWebEngineUrlSchemeHandler>

// Takes the requests of "zud" command URLs and leaves them unanswered: the web view acts on
// the URL when its load starts, so no content is loaded and the page stays where it was.
class ZUDUrlSchemeHandler : public QWebEngineUrlSchemeHandler {
  Q_OBJECT

 public:
  explicit ZUDUrlSchemeHandler(QObject* parent = nullptr);

  void requestStarted(QWebEngineUrlRequestJob* job) override;

  // Makes "zud" a scheme the web engine knows; must run before the application object exists.
  static void registerScheme();
  static QByteArray schemeName();
};

#endif  // ZUDURLSCHEMEHANDLER_H
