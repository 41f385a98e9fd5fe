#include "app/zudwebengineprofile.h"

#include "app/bodyrequestinterceptor.h"
#include "app/zudurlschemehandler.h"

ZUDWebEngineProfile::ZUDWebEngineProfile(QObject* parent)
    : QQuickWebEngineProfile(parent),
      mHandler(new ZUDUrlSchemeHandler(this)),
      mInterceptor(new BodyRequestInterceptor(this)) {
  installUrlSchemeHandler(ZUDUrlSchemeHandler::schemeName(), mHandler);
  connect(mInterceptor, &BodyRequestInterceptor::bodyRequestSent, this,
          &ZUDWebEngineProfile::bodyRequestSent);
  setUrlRequestInterceptor(mInterceptor);
}
