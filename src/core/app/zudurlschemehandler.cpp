#include "app/zudurlschemehandler.h"

#include <QWebEngineUrlScheme>

ZUDUrlSchemeHandler::ZUDUrlSchemeHandler(QObject* parent) : QWebEngineUrlSchemeHandler(parent) {}

void ZUDUrlSchemeHandler::requestStarted(QWebEngineUrlRequestJob*) {}

QByteArray ZUDUrlSchemeHandler::schemeName() { return QByteArrayLiteral("zud"); }

void ZUDUrlSchemeHandler::registerScheme() {
  if (QWebEngineUrlScheme::schemeByName(schemeName()).name() == schemeName()) return;
  // The path syntax keeps a command URL as the page wrote it ("zud://close", no added "/").
  QWebEngineUrlScheme::registerScheme(QWebEngineUrlScheme(schemeName()));
}
