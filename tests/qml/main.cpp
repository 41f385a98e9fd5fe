#include <QCoreApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest/quicktest.h>
#include <QtWebEngine/qtwebengineglobal.h>

#include "app/analyticssender.h"
#include "app/qframelesswindow.h"
#include "app/zudstartup.h"
#include "app/zudurlschemehandler.h"
#include "crashtrace.h"
#include "settings/filesetting.h"
#include "settings/ownersettings.h"
#include "settings/savedaccounts.h"
#include "standininterceptor.h"
#include "testfileinfo.h"
#include "testhttpserver.h"
#include "testlogcapture.h"
#include "testpointer.h"
#include "testprocesskiller.h"
#include "testscreengrab.h"

// One engine per test file: everything the tests see is set up here, before and after the
// application object exists. QML mocks of the native modules lie in mocks/ on the import path.
class QmlTestSetup : public QObject {
  Q_OBJECT

 public:
  QmlTestSetup() {
    installCrashTrace();
    // Settings written by one run never reach the next, nor the user's own.
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
      qputenv(name, mHome.path().toUtf8());
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qputenv("QT_QUICK_CONTROLS_STYLE", "Base");
    // The web pages run on the web engine's processes and profile as in the program.
    ZUDUrlSchemeHandler::registerScheme();
    shareWebEngineRenderer();
    QtWebEngine::initialize();
    qmlRegisterType<TestHttpServer>("ZudTest", 1, 0, "TestHttpServer");
    qmlRegisterType<TestFileInfo>("ZudTest", 1, 0, "TestFileInfo");
    qmlRegisterType<TestLogCapture>("ZudTest", 1, 0, "TestLogCapture");
    qmlRegisterType<TestPointer>("ZudTest", 1, 0, "TestPointer");
    qmlRegisterType<TestProcessKiller>("ZudTest", 1, 0, "TestProcessKiller");
    qmlRegisterType<TestScreenGrab>("ZudTest", 1, 0, "TestScreenGrab");
    registerControlTypes();
    registerWebProfileType();
    qmlRegisterType<AnalyticsSender>("Zud.AnalyticsSender", 1, 0, "AnalyticsSender");
    qmlRegisterType<OwnerOnlySettings>("Zud.OwnerOnlySettings", 1, 0, "OwnerOnlySettings");
    qmlRegisterType<SavedAccounts>("Zud.OwnerOnlySettings", 1, 0, "SavedAccounts");
    qmlRegisterType<QFrameLessWindow>("Zud.FrameLessWindow", 1, 0, "FrameLessWindow");
    // The detail page's alert feed keeps its choice in a file.
    qmlRegisterType<FileSetting>("Zud.FileSetting", 1, 0, "FileSetting");
    registerGridTypes();
  }

 public slots:
  void applicationAvailable() {
    QCoreApplication::setOrganizationName(QStringLiteral("Zud Ltd."));
    QCoreApplication::setApplicationName(QStringLiteral("QYOX3"));
  }

  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/"));
    engine->addImportPath(QStringLiteral(QUICK_TEST_SOURCE_DIR "/mocks"));
    engine->setUrlInterceptor(&mStubPages);
    // The pixel ratio a run asks for, so that a test can tell that it really got it.
    engine->rootContext()->setContextProperty(
        QStringLiteral("requestedScaleFactor"),
        qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble());
  }

 private:
  QTemporaryDir mHome;
  StandInInterceptor mStubPages{QStringLiteral(QUICK_TEST_SOURCE_DIR "/stubs/")};
};

QUICK_TEST_MAIN_WITH_SETUP(zud_qml, QmlTestSetup)

#include "main.moc"
