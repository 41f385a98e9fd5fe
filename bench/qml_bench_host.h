// The program's native side for the QML benchmarks: the offscreen platform with the software
// renderer unless the caller chose others, the application attributes, the web engine, the
// application object with the program's names, and the native QML types registered against a
// data channel and a launcher that live as long as the host. The channel stops with the host,
// on every way out of main.
#ifndef ZUD_BENCH_QML_BENCH_HOST_H_
#define ZUD_BENCH_QML_BENCH_HOST_H_

#include <QGuiApplication>
#include <QThread>
#include <QtWebEngine>

#include "applauncher.h"
#include "datachannel.h"
#include "zudstartup.h"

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

}  // namespace zud_bench

#endif  // ZUD_BENCH_QML_BENCH_HOST_H_
