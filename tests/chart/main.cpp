#include <QCoreApplication>
#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest/quicktest.h>
#include <QtWebEngine/qtwebengineglobal.h>

#include "app/analyticssender.h"
#include "app/zudstartup.h"

// Chart suites: the program's resource trees, the native chart items as the program registers
// them with the analytics sender, and the QML stand-ins of the data channel and launcher from
// the QML suites.
class ChartTestSetup : public QObject {
  Q_OBJECT

 public:
  ChartTestSetup() {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
      qputenv(name, mHome.path().toUtf8());
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The application context the charts derive from reaches the web engine.
    QtWebEngine::initialize();
    registerControlTypes();
    registerChartTypes();
    registerWebProfileType();
    qmlRegisterType<AnalyticsSender>("Zud.AnalyticsSender", 1, 0, "AnalyticsSender");
  }

 public slots:
  void applicationAvailable() {
    QCoreApplication::setOrganizationName(QStringLiteral("Zud Ltd."));
    QCoreApplication::setApplicationName(QStringLiteral("QYOX3"));
  }

  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/"));
    engine->addImportPath(QStringLiteral(ZUD_QML_MOCKS_DIR));
    engine->addImportPath(QStringLiteral(CHART_TEST_SHARED_DIR));
    engine->rootContext()->setContextProperty(
        QStringLiteral("requestedScaleFactor"),
        qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble());
    QDir().mkpath(QStringLiteral(CHART_SCREENSHOT_DIR));
    engine->rootContext()->setContextProperty(QStringLiteral("screenshotDir"),
                                              QStringLiteral(CHART_SCREENSHOT_DIR));
  }

 private:
  QTemporaryDir mHome;
};

QUICK_TEST_MAIN_WITH_SETUP(zud_chart, ChartTestSetup)

#include "main.moc"
