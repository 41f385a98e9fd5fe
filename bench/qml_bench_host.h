// The program's native side for the QML benchmarks: the offscreen platform with the software
// renderer unless the caller chose others, the application attributes, the web engine, the
// application object with the program's names, and the native QML types registered against a
// data channel and a launcher that live as long as the host. The channel stops with the host,
// on every way out of main.
#ifndef ZUD_BENCH_QML_BENCH_HOST_H_
#define ZUD_BENCH_QML_BENCH_HOST_H_

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>
#include <QtWebEngine/qtwebengineglobal.h>
#include <cstdio>
#include <memory>

#include "app/applauncher.h"
#include "app/zudstartup.h"
#include "channel/datachannel.h"

namespace zud_bench {

class QmlBenchHost {
 public:
  QmlBenchHost(int& argc, char** argv)
      : mPrepared(prepare()), mApp(argc, argv), mChannel(new DataChannel(&mChannelThread)) {
    QCoreApplication::setOrganizationName(QStringLiteral("Zud Ltd."));
    QCoreApplication::setApplicationName(QStringLiteral("QYOX3"));
    registerZudQmlTypes(mChannel, &mLauncher);
  }
  ~QmlBenchHost() { stopChannel(mChannel, &mChannelThread); }

  QmlBenchHost(const QmlBenchHost&) = delete;
  QmlBenchHost& operator=(const QmlBenchHost&) = delete;

 private:
  static bool prepare() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
    prepareApplicationAttributes();
    QtWebEngine::initialize();
    return true;
  }

  bool mPrepared;  // settled before the application object exists, as Qt requires
  QGuiApplication mApp;
  QThread mChannelThread;
  DataChannel* mChannel;  // owned by mChannelThread
  AppLauncher mLauncher;
};

// An object of QML source text, named `name` under qrc:/zud/bench/ so that its imports resolve
// as in the program; null, with the reason on standard error, when it does not load.
inline std::unique_ptr<QObject> createFromSource(QQmlEngine* engine, const QByteArray& source,
                                                 const QString& name) {
  QQmlComponent component(engine);
  component.setData(source, QUrl(QStringLiteral("qrc:/zud/bench/") + name));
  std::unique_ptr<QObject> object(component.create());
  if (!object) std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
  return object;
}

// Shows an item in a window of the item's own size.
inline void showInWindow(QQuickWindow* window, QQuickItem* item) {
  window->resize(int(item->width()), int(item->height()));
  item->setParentItem(window->contentItem());
  window->show();
}

}  // namespace zud_bench

#endif  // ZUD_BENCH_QML_BENCH_HOST_H_
