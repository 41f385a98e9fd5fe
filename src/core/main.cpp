#include <QUrl>
#include <QtWebEngine/qtwebengineglobal.h>

#include "app/singletonapplication.h"
#include "app/startupwarmup.h"
#include "app/zudstartup.h"

int main(int argc, char* argv[]) {
  StartupWarmUp warmUp;
  const SoftwareOpenGLSetting softwareOpenGL = prepareApplicationAttributes();
  QtWebEngine::initialize();

  SingletonApplication app(argc, argv);
  warmUp.wait();
  if (app.isRunning()) {
    // The running instance brings its own window to the front when the probe reaches it.
    raiseRunningInstance();
    return 0;
  }
  chooseQuickRenderer(softwareOpenGL);
  return runClient(app, QUrl(QStringLiteral("qrc:/zud/components/Login.qml")));
}
