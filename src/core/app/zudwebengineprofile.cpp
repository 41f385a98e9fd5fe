#include "app/zudwebengineprofile.h"

#include "app/zudurlschemehandler.h"

ZUDWebEngineProfile::ZUDWebEngineProfile(QObject* parent)
    : QQuickWebEngineProfile(parent), mHandler(new ZUDUrlSchemeHandler(this)) {
  installUrlSchemeHandler(ZUDUrlSchemeHandler::schemeName(), mHandler);
}
