// The floor of the start-up benchmark: a Qt Quick program that initialises the web engine as
// the terminal does and shows one empty window.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QtWebEngine/qtwebengineglobal.h>

int main(int argc, char* argv[]) {
  QtWebEngine::initialize();
  QGuiApplication app(argc, argv);
  QQmlApplicationEngine engine;
  engine.loadData(
      "import QtQuick 2.15\n"
      "import QtQuick.Window 2.15\n"
      "Window { visible: true; width: 800; height: 600; title: \"minimal\" }\n");
  if (engine.rootObjects().isEmpty()) return 1;
  return app.exec();
}
