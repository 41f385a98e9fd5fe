#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QQmlAbstractUrlInterceptor>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>

#include "analyticssender.h"
#include "configuresetting.h"
#include "filesetting.h"
#include "../testlogcapture.h"
#include "../testscreengrab.h"

// Documents of the screens and pages that other parts of the program deliver and that are not
// in the resource trees yet are read from stubs/, so these suites run before they land and
// keep running once they do.
class StandInInterceptor : public QQmlAbstractUrlInterceptor {
 public:
  QUrl intercept(const QUrl& url, DataType type) override {
    if (type != QmlFile || url.scheme() != QLatin1String("qrc")) return url;
    const QString path = url.path();
    if (QFile::exists(QLatin1Char(':') + path)) return url;
    for (const QString& folder : {QStringLiteral("/zud/components/"), QStringLiteral("/zud/pages/")}) {
      if (path.startsWith(folder))
        return QUrl::fromLocalFile(QStringLiteral(QUICK_TEST_SOURCE_DIR "/stubs/") +
                                   path.mid(5));
    }
    return url;
  }
};

// One engine per test file, over the QML mocks of the native data channel; the program folder
// (where the alert settings file lives) is a temporary one, as are the user's settings.
class QuoteScreenSetup : public QObject {
  Q_OBJECT

 public:
  QuoteScreenSetup() {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
      qputenv(name, mHome.path().toUtf8());
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qputenv("QT_QUICK_CONTROLS_STYLE", "Base");
    qmlRegisterType<TestLogCapture>("ZudTest", 1, 0, "TestLogCapture");
    qmlRegisterType<TestScreenGrab>("ZudTest", 1, 0, "TestScreenGrab");
    qmlRegisterType<AnalyticsSender>("Zud.AnalyticsSender", 1, 0, "AnalyticsSender");
    qmlRegisterType<FileSetting>("Zud.FileSetting", 1, 0, "FileSetting");
  }

 public slots:
  void applicationAvailable() {
    QCoreApplication::setOrganizationName(QStringLiteral("Zud Ltd."));
    QCoreApplication::setApplicationName(QStringLiteral("QYOX3"));
    ConfigureSetting::instance()->useApplicationFolder(mProgramFolder.path());
  }

  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/"));
    engine->addImportPath(QStringLiteral(QUICK_TEST_SOURCE_DIR "/../mocks"));
    engine->setUrlInterceptor(&mStandIns);
    engine->rootContext()->setContextProperty(QStringLiteral("programFolder"),
                                              mProgramFolder.path());
  }

 private:
  QTemporaryDir mHome;
  QTemporaryDir mProgramFolder;
  StandInInterceptor mStandIns;
};

QUICK_TEST_MAIN_WITH_SETUP(zud_quote_screens, QuoteScreenSetup)

#include "main.moc"
