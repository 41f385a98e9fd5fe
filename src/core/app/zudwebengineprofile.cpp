#include "app/zudwebengineprofile.h"

#include "app/bodyrequestinterceptor.h"
#include "app/zudurlschemehandler.h"

ZUDWebEngineProfile::ZUDWebEngineProfile(QObject* parent)
    : QQuickWebEngineProfile(parent), mHandler(new ZUDUrlSchemeHandler(this)) {
  installUrlSchemeHandler(ZUDUrlSchemeHandler::schemeName(), mHandler);
  // A child of this profile, which the engine asks for as long as the profile lives.
  auto* interceptor = new BodyRequestInterceptor(this);
  connect(interceptor, &BodyRequestInterceptor::bodyRequestSent, this,
          &ZUDWebEngineProfile::bodyRequestSent);
  setUrlRequestInterceptor(interceptor);
}
