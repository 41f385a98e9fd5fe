#include <QCoreApplication>
#include <QFile>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest/quicktest.h>
#include <QtWebEngine/qtwebengineglobal.h>

#include "app/applauncher.h"
#include "app/zudstartup.h"
#include "channel/datachannel.h"
#include "channel/gatewaytoken.h"
#include "crashtrace.h"
#include "gatewaycontrol.h"
#include "settings/configuresetting.h"
#include "testlogcapture.h"
#include "testprocesses.h"
#include "testprograms.h"
#include "testscreengrab.h"
#include "testwindowmanager.h"

namespace {

DataChannel* gChannel = nullptr;
AppLauncher* gLauncher = nullptr;

}  // namespace

// The real native channel against a gateway on 127.0.0.1: the program folder is a temporary
// one whose settings point at the gateway, the channel is registered as the program registers
// it and outlives the engine of every test file. No QML mocks are on the import path.
class EndToEndSetup : public QObject {
  Q_OBJECT

 public:
  EndToEndSetup() {
    installCrashTrace();
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
      qputenv(name, mHome.path().toUtf8());
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qputenv("QT_QUICK_CONTROLS_STYLE", "Base");
    qmlRegisterType<TestLogCapture>("ZudTest", 1, 0, "TestLogCapture");
    // The web pages run on the web engine's processes as in the program.
    shareWebEngineRenderer();
    // The news window and the fundamentals view are web pages.
    QtWebEngine::initialize();
    qmlRegisterType<TestScreenGrab>("ZudTest", 1, 0, "TestScreenGrab");
    qmlRegisterType<TestPrograms>("ZudTest", 1, 0, "TestPrograms");
    qmlRegisterType<TestProcesses>("ZudTest", 1, 0, "TestProcesses");
    qmlRegisterType<TestWindowManager>("ZudTest", 1, 0, "TestWindowManager");
  }

  // A run that ends before the tests (no files, a bad argument) skips cleanupTestCase.
  ~EndToEndSetup() override { cleanupTestCase(); }

 public slots:
  void applicationAvailable() {
    QCoreApplication::setOrganizationName(QStringLiteral("Zud Ltd."));
    QCoreApplication::setApplicationName(QStringLiteral("QYOX3"));
    if (!mGateway.start(TestGateway::fakeCredentials()))
      qFatal("the test gateway cannot listen on 127.0.0.1");
    writeProgramFolder();
    ConfigureSetting::instance()->useApplicationFolder(mFolder.path());
    GatewayToken::instance()->selectCredentials();

    gChannel = new DataChannel;
    QObject::connect(gChannel, &DataChannel::startDataChannel, gChannel,
                     &DataChannel::onStartDataChannel);
    QObject::connect(gChannel, &DataChannel::stopDataChannel, gChannel,
                     &DataChannel::onStopDataChannel);
    gLauncher = new AppLauncher;
    registerZudQmlTypes(gChannel, gLauncher);
  }

  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/"));
    engine->rootContext()->setContextProperty(QStringLiteral("gateway"), &mGateway);
  }

  void cleanupTestCase() {
    if (gChannel) gChannel->onStopDataChannel();
    delete gChannel;
    gChannel = nullptr;
    delete gLauncher;
    gLauncher = nullptr;
  }

 private:
  void writeProgramFolder() {
    QFile ini(mFolder.filePath(QStringLiteral("zuzavu.ini")));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write zuzavu.ini");
    ini.write("[ZuzAvu]\nservice=" + mGateway.host().toUtf8() + "\n");
    // A GUI thread that a starved machine holds past the heartbeat's next tick can judge the
    // pong before it reads it, and reconnects: every shown screen then asks again in the middle
    // of a test. 10 s instead of 3 s needs a far longer stall for that; the tests' reconnect
    // waits allow for the period.
    ini.write("heartTime=10\n");
    // Every web host is the gateway, which serves the news feed and the web pages.
    ini.write("[WEB]\n");
    for (const char* key : {"mobileNewsHost", "newsPageHost", "communityHost", "f10Host",
                            "announcementHost", "searchHost", "topicInvestHost", "webHost"})
      ini.write(QByteArray(key) + "=" + mGateway.host().toUtf8() + "\n");
    ini.write("feedbackAccount=10001\n");
    // The gateway's stand-in user centre, for the login window's outside-account sign-in.
    ini.write("userCenterUrl=http://" + mGateway.host().toUtf8() + "\n");
    ini.close();
    if (!TestGateway::writeCredentialsFile(
            mFolder.filePath(ConfigureSetting::credentialsFileName()),
            TestGateway::fakeCredentials()))
      qFatal("cannot write the credentials file");
  }

  QTemporaryDir mHome;
  QTemporaryDir mFolder;
  GatewayControl mGateway;
};

QUICK_TEST_MAIN_WITH_SETUP(zud_e2e, EndToEndSetup)

#include "main.moc"
