#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QThread>
#include <QtWebEngine>

#include <memory>

#include "applauncher.h"
#include "datachannel.h"
#include "singletonapplication.h"
#include "sqlmenuentry.h"
#include "zudstartup.h"

int main(int argc, char* argv[]) {
  prepareApplicationAttributes();
  QtWebEngine::initialize();

  SingletonApplication app(argc, argv);
  if (app.isRunning()) {
    // The running instance brings its own window to the front when the probe reaches it.
    raiseRunningInstance();
    return 0;
  }

  QCoreApplication::setApplicationName(QStringLiteral("QYOX3"));
  QCoreApplication::setOrganizationName(QStringLiteral("Zud Ltd."));
  QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));

  QThread channelThread;
  DataChannel* channel = new DataChannel(&channelThread);
  QObject::connect(channel, &DataChannel::startDataChannel, channel, &DataChannel::onStartDataChannel);
  QObject::connect(channel, &DataChannel::stopDataChannel, channel, &DataChannel::onStopDataChannel);
  channelThread.start(QThread::InheritPriority);

  std::unique_ptr<AppLauncher> launcher(new AppLauncher);

  int exitCode = 0;
  {
    SqlMenuEntry blockModel;
    QQmlApplicationEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("blockModel"), &blockModel);
    registerZudQmlTypes(channel, launcher.get());
    engine.load(QUrl(QStringLiteral("qrc:/zud/components/Login.qml")));
    exitCode = app.exec();

    stopChannel(channel, &channelThread);
  }
  return exitCode;
}
