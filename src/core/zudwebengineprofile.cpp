/*
 * Builds a web engine profile that sends zud URLs to a handler it owns as parent.
 */
#include "zudwebengineprofile.h"

#include "zudurlschemehandler.h"

ZUDWebEngineProfile::ZUDWebEngineProfile(QObject* parent)
    : QQuickWebEngineProfile(parent), mHandler(new ZUDUrlSchemeHandler(this)) {
  installUrlSchemeHandler(ZUDUrlSchemeHandler::schemeName(), mHandler);
}
