#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QThread>
#include <QtQuickTest/quicktest.h>
#include <QtWebEngine/qtwebengineglobal.h>

#include "../crashtrace.h"
#include "../testlogcapture.h"
#include "app/applauncher.h"
#include "app/zudstartup.h"
#include "bridge/sqlmenuentry.h"
#include "channel/datachannel.h"
#include "settings/configuresetting.h"

// Registers the native QML types exactly as main() does, with one channel and one launcher
// that outlive the engine of every test file. The program folder is a temporary one holding
// a program whose path has spaces.
class NativeTestSetup : public QObject {
  Q_OBJECT

 public:
  NativeTestSetup() {
    installCrashTrace();
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
      qputenv(name, mScratch.path().toUtf8());
    prepareApplicationAttributes();
    QtWebEngine::initialize();
    qmlRegisterType<TestLogCapture>("ZudTest", 1, 0, "TestLogCapture");
  }

  // A run that ends before the tests (no files, a bad argument) skips cleanupTestCase.
  ~NativeTestSetup() override {
    mChannelThread.quit();
    mChannelThread.wait();
  }

 public slots:
  void applicationAvailable() {
    QCoreApplication::setOrganizationName(QStringLiteral("Zud Ltd."));
    QCoreApplication::setApplicationName(QStringLiteral("QYOX3"));
    const QString folder = mScratch.path() + QStringLiteral("/program");
    QDir().mkpath(folder + QStringLiteral("/trade app"));
    mTrader = folder + QStringLiteral("/trade app/my trader.sh");
    QFile trader(mTrader);
    trader.open(QIODevice::WriteOnly);
    trader.write("#!/bin/sh\necho started > \"$(dirname \"$0\")/marker\"\n");
    trader.close();
    trader.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ConfigureSetting::instance()->useApplicationFolder(folder);

    mChannel = new DataChannel(&mChannelThread);
    mChannelThread.start(QThread::InheritPriority);
    mLauncher = new AppLauncher;
    registerZudQmlTypes(mChannel, mLauncher);
  }

  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/"));
    engine->rootContext()->setContextProperty(QStringLiteral("programFolder"),
                                              ConfigureSetting::instance()->applicationFolder());
    engine->rootContext()->setContextProperty(QStringLiteral("traderProgram"), mTrader);
    engine->rootContext()->setContextProperty(QStringLiteral("blockModel"), &mBlockModel);
  }

  void cleanupTestCase() {
    stopChannel(mChannel, &mChannelThread);
    delete mChannel;
    mChannel = nullptr;
    delete mLauncher;
    mLauncher = nullptr;
  }

 private:
  QTemporaryDir mScratch;
  QString mTrader;
  QThread mChannelThread;
  DataChannel* mChannel = nullptr;  // child of mChannelThread
  AppLauncher* mLauncher = nullptr;
  SqlMenuEntry mBlockModel;
};

QUICK_TEST_MAIN_WITH_SETUP(zud_native_qml, NativeTestSetup)

#include "main.moc"
