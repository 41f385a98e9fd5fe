#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QtWebEngine>

int main(int argc, char* argv[]) {
  QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
  QtWebEngine::initialize();
  QGuiApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("QYOX3"));
  QCoreApplication::setOrganizationName(QStringLiteral("Zud Ltd."));
  QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));

  QQmlApplicationEngine engine;
  engine.load(QUrl(QStringLiteral("qrc:/zud/components/Login.qml")));
  if (engine.rootObjects().isEmpty()) return 1;
  return app.exec();
}
