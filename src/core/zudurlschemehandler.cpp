/*
 * Names the zud URL scheme and registers it with QtWebEngine.
 */
#include "zudurlschemehandler.h"

#include <QWebEngineUrlScheme>

ZUDUrlSchemeHandler::ZUDUrlSchemeHandler(QObject* parent) : QWebEngineUrlSchemeHandler(parent) {}

void ZUDUrlSchemeHandler::requestStarted(QWebEngineUrlRequestJob*) {}

QByteArray ZUDUrlSchemeHandler::schemeName() { return QByteArrayLiteral("zud"); }

void ZUDUrlSchemeHandler::registerScheme() {
  // An unknown scheme comes back with an empty name, so a match means it is registered already and
  // a repeated call does nothing.
  if (QWebEngineUrlScheme::schemeByName(schemeName()).name() == schemeName()) return;
  QWebEngineUrlScheme scheme(schemeName());
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  QWebEngineUrlScheme::registerScheme(scheme);
}
