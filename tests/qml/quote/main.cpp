/*
 * Runs the quote screens' QML tests inside an environment of their own. The setup's constructor
 * prepares environment variables and type registrations before the application object exists,
 * applicationAvailable then names the application and moves its program folder, and
 * qmlEngineAvailable fits out each new engine. The temporary folders belong to the one setup
 * object, so what one test file writes there stays for the next.
 */
#include <QCoreApplication>
#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest/quicktest.h>

#include "../crashtrace.h"
#include "../standininterceptor.h"
#include "../testhttpserver.h"
#include "../testlogcapture.h"
#include "../testscreengrab.h"
#include "app/analyticssender.h"
#include "app/zudstartup.h"
#include "settings/configuresetting.h"
#include "settings/filesetting.h"

// One engine per test file, over the QML mocks of the native data channel; the program folder
// (where the alert settings file lives) is a temporary one, as are the user's settings.
class QuoteScreenSetup : public QObject {
  Q_OBJECT

 public:
  QuoteScreenSetup() {
    installCrashTrace();
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
      qputenv(name, mHome.path().toUtf8());
    // Qt heeds this attribute only when it is set before the application object is made.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qputenv("QT_QUICK_CONTROLS_STYLE", "Base");
    qmlRegisterType<TestLogCapture>("ZudTest", 1, 0, "TestLogCapture");
    qmlRegisterType<TestScreenGrab>("ZudTest", 1, 0, "TestScreenGrab");
    qmlRegisterType<TestHttpServer>("ZudTest", 1, 0, "TestHttpServer");
    registerControlTypes();
    registerWebProfileType();
    qmlRegisterType<AnalyticsSender>("Zud.AnalyticsSender", 1, 0, "AnalyticsSender");
    qmlRegisterType<FileSetting>("Zud.FileSetting", 1, 0, "FileSetting");
    registerGridTypes();
  }

 public slots:
  void applicationAvailable() {
    QCoreApplication::setOrganizationName(QStringLiteral("Zud Ltd."));
    QCoreApplication::setApplicationName(QStringLiteral("QYOX3"));
    ConfigureSetting::instance()->useApplicationFolder(mProgramFolder.path());
  }

  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/"));
    // The path added last is searched first, so a mock wins over a module of the same name under
    // qrc:/.
    engine->addImportPath(QStringLiteral(QUICK_TEST_SOURCE_DIR "/../mocks"));
    engine->setUrlInterceptor(&mStandIns);
    engine->rootContext()->setContextProperty(QStringLiteral("programFolder"),
                                              mProgramFolder.path());
  }

 private:
  QTemporaryDir mHome;
  QTemporaryDir mProgramFolder;
  // The closing slash is needed, because the interceptor appends "pages/" and the like directly.
  StandInInterceptor mStandIns{QStringLiteral(QUICK_TEST_SOURCE_DIR "/stubs/")};
};

QUICK_TEST_MAIN_WITH_SETUP(zud_quote_screens, QuoteScreenSetup)

#include "main.moc"
