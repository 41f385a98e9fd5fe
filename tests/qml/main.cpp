#include <QCoreApplication>
#include <QQmlEngine>
#include <QtQuickTest>
#include <QtWebEngine>

// One engine per test file: everything the tests see is set up here, before and after the
// application object exists.
class QmlTestSetup : public QObject {
  Q_OBJECT

 public:
  QmlTestSetup() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qputenv("QT_QUICK_CONTROLS_STYLE", "Base");
    QtWebEngine::initialize();
  }

 public slots:
  void applicationAvailable() {
    QCoreApplication::setOrganizationName(QStringLiteral("Zud Ltd."));
    QCoreApplication::setApplicationName(QStringLiteral("QYOX3"));
  }

  void qmlEngineAvailable(QQmlEngine* engine) { engine->addImportPath(QStringLiteral("qrc:/")); }
};

QUICK_TEST_MAIN_WITH_SETUP(zud_qml, QmlTestSetup)

#include "main.moc"
