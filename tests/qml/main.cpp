#include <QCoreApplication>
#include <QFile>
#include <QQmlAbstractUrlInterceptor>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>
#include <QtWebEngine>

#include "analyticssender.h"
#include "ownersettings.h"
#include "qframelesswindow.h"
#include "testfileinfo.h"
#include "testhttpserver.h"
#include "testlogcapture.h"
#include "testscreengrab.h"

// Pages of the resource trees that are not there yet are read from stubs/pages/, and so are the
// pages named in ZUD_QML_STUB_PAGES (file names, comma-separated), so that the navigator and tool
// bar suites keep their stand-ins once the real pages land. Components with a stand-in in
// stubs/components/ are always read from there: their real versions need native parts these
// suites do not load.
class StubPageInterceptor : public QQmlAbstractUrlInterceptor {
 public:
  QUrl intercept(const QUrl& url, DataType type) override {
    if (type != QmlFile || url.scheme() != QLatin1String("qrc")) return url;
    const QString path = url.path();
    const QString components = QStringLiteral("/zud/components/");
    if (path.startsWith(components)) {
      const QString stub =
          stubFolder() + QStringLiteral("components/") + path.mid(components.size());
      return QFile::exists(stub) ? QUrl::fromLocalFile(stub) : url;
    }
    const QString pages = QStringLiteral("/zud/pages/");
    if (!path.startsWith(pages)) return url;
    const QString stub = stubFolder() + QStringLiteral("pages/") + path.mid(pages.size());
    const bool preferStubs = qEnvironmentVariable("ZUD_QML_STUB_PAGES")
                                 .split(QLatin1Char(','))
                                 .contains(path.mid(pages.size())) &&
                             QFile::exists(stub);
    if (!preferStubs && QFile::exists(QLatin1Char(':') + path)) return url;
    return QUrl::fromLocalFile(stub);
  }

 private:
  static QString stubFolder() { return QStringLiteral(QUICK_TEST_SOURCE_DIR "/stubs/"); }
};

// One engine per test file: everything the tests see is set up here, before and after the
// application object exists. QML mocks of the native modules lie in mocks/ on the import path.
class QmlTestSetup : public QObject {
  Q_OBJECT

 public:
  QmlTestSetup() {
    // Settings written by one run never reach the next, nor the user's own.
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
      qputenv(name, mHome.path().toUtf8());
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qputenv("QT_QUICK_CONTROLS_STYLE", "Base");
    QtWebEngine::initialize();
    qmlRegisterType<TestHttpServer>("ZudTest", 1, 0, "TestHttpServer");
    qmlRegisterType<TestFileInfo>("ZudTest", 1, 0, "TestFileInfo");
    qmlRegisterType<TestLogCapture>("ZudTest", 1, 0, "TestLogCapture");
    qmlRegisterType<TestScreenGrab>("ZudTest", 1, 0, "TestScreenGrab");
    qmlRegisterType<AnalyticsSender>("Zud.AnalyticsSender", 1, 0, "AnalyticsSender");
    qmlRegisterType<OwnerOnlySettings>("Zud.OwnerOnlySettings", 1, 0, "OwnerOnlySettings");
    qmlRegisterType<QFrameLessWindow>("Zud.FrameLessWindow", 1, 0, "FrameLessWindow");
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
  StubPageInterceptor mStubPages;
};

QUICK_TEST_MAIN_WITH_SETUP(zud_qml, QmlTestSetup)

#include "main.moc"
