#include "app/zudstartup.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJSValue>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSettings>
#include <QThread>
#include <QUrl>
#include <QWindow>
#include <memory>

#include "app/analyticssender.h"
#include "app/applauncher.h"
#include "app/loginpictures.h"
#include "app/qframelesswindow.h"
#include "app/quitonsignal.h"
#include "app/zudmainwindow.h"
#include "app/zudurlschemehandler.h"
#include "app/zudwebengineprofile.h"
#include "bridge/baselink.h"
#include "bridge/contextlink.h"
#include "bridge/contextrelay.h"
#include "bridge/labelformat.h"
#include "bridge/sqlmenuentry.h"
#include "channel/datachannel.h"
#include "chart/chartfiguredata.h"
#include "chart/chartsurface.h"
#include "grid/stocktablecells.h"
#include "grid/stocktablerowpainter.h"
#include "settings/configuresetting.h"
#include "settings/filesetting.h"
#include "settings/ownersettings.h"
#include "settings/savedaccounts.h"

namespace {

DataChannel* gChannel = nullptr;
AppLauncher* gLauncher = nullptr;

QObject* provideChannel(QQmlEngine*, QJSEngine*) {
  QQmlEngine::setObjectOwnership(gChannel, QQmlEngine::CppOwnership);
  return gChannel;
}

QObject* provideLauncher(QQmlEngine*, QJSEngine*) {
  QQmlEngine::setObjectOwnership(gLauncher, QQmlEngine::CppOwnership);
  return gLauncher;
}

QObject* provideContextRelay(QQmlEngine* engine, QJSEngine*) { return new ContextRelay(engine); }

}  // namespace

QString programFolder() {
  const QFileInfo self(QStringLiteral("/proc/self/exe"));
  const QString folder = self.canonicalPath();
  return folder.isEmpty() ? QStringLiteral(".") : folder;
}

SoftwareOpenGLSetting prepareApplicationAttributes(const QString& folder) {
  QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // The settings reader needs the application object; this one key is needed before it.
  const QSettings ini(folder + QStringLiteral("/zuzavu.ini"), QSettings::IniFormat);
  const QVariant softwareOpenGL = ini.value(QStringLiteral("ZudClient/isSoftwareOpenGL"));
  SoftwareOpenGLSetting setting = SoftwareOpenGLSetting::Absent;
  if (softwareOpenGL.isValid())
    setting = softwareOpenGL.toInt() != 0 ? SoftwareOpenGLSetting::On : SoftwareOpenGLSetting::Off;
  if (setting == SoftwareOpenGLSetting::On) {
    QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL);
    // Software OpenGL here is Mesa's rasteriser, which redraws whole windows on the CPU; Qt
    // Quick's own software renderer is what the setting means on this platform.
    QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
  }
  ZUDUrlSchemeHandler::registerScheme();
  shareWebEngineRenderer();
  return setting;
}

QByteArray withSharedWebEngineRenderer(const QByteArray& flags) {
  static const QByteArray kLimit = QByteArrayLiteral("--renderer-process-limit");
  const QList<QByteArray> switches = flags.simplified().split(' ');
  for (const QByteArray& given : switches)
    if (given == kLimit || given.startsWith(kLimit + '=')) return flags;
  const QByteArray shared = kLimit + QByteArrayLiteral("=1");
  return flags.trimmed().isEmpty() ? shared : flags.trimmed() + ' ' + shared;
}

void shareWebEngineRenderer() {
  static const char kFlags[] = "QTWEBENGINE_CHROMIUM_FLAGS";
  qputenv(kFlags, withSharedWebEngineRenderer(qgetenv(kFlags)));
}

void registerChartTypes() {
  qmlRegisterType<ChartSurface>("Zud.Chart", 1, 0, "ChartSurface");
  qmlRegisterType<ChartFigureData>("Zud.Chart", 1, 0, "ChartFigureData");
}

void registerGridTypes() {
  qmlRegisterType<StockTableRowPainter>("Zud.Grid", 1, 0, "StockTableRowPainter");
  qmlRegisterType<StockTableCells>("Zud.Grid", 1, 0, "StockTableCells");
}

void registerWebProfileType() {
  qmlRegisterType<ZUDWebEngineProfile>("Zud.ZUDWebEngineProfile", 1, 0, "ZUDWebEngineProfile");
}

void registerControlTypes() {
  qmlRegisterType<LabelFormat>("Zud.LabelFormat", 1, 0, "LabelFormat");
  qmlRegisterType<BaseLink>("Zud.ContextLink", 1, 0, "BaseLink");
  qmlRegisterType<ContextLink>("Zud.ContextLink", 1, 0, "ContextLink");
  qmlRegisterSingletonType<ContextRelay>("Zud.ContextLink", 1, 0, "ContextRelay",
                                         provideContextRelay);
}

void registerZudQmlTypes(DataChannel* channel, AppLauncher* launcher) {
  registerControlTypes();
  registerChartTypes();
  registerGridTypes();
  gChannel = channel;
  gLauncher = launcher;
  // The controls are drawn for the plain style; a platform style would change their looks.
  if (qEnvironmentVariableIsEmpty("QT_QUICK_CONTROLS_STYLE"))
    qputenv("QT_QUICK_CONTROLS_STYLE", "Base");
  qmlRegisterType<FileSetting>("Zud.FileSetting", 1, 0, "FileSetting");
  qmlRegisterType<QFrameLessWindow>("Zud.FrameLessWindow", 1, 0, "FrameLessWindow");
  qmlRegisterType<ZUDMainWindow>("Zud.MainWindow", 1, 0, "MainWindow");
  qmlRegisterSingletonType<DataChannel>("Zud.Data", 1, 0, "Channel", provideChannel);
  registerWebProfileType();
  qmlRegisterSingletonType<AppLauncher>("Zud.AppLauncher", 1, 0, "AppLauncher", provideLauncher);
  qmlRegisterType<AnalyticsSender>("Zud.AnalyticsSender", 1, 0, "AnalyticsSender");
  qmlRegisterType<OwnerOnlySettings>("Zud.OwnerOnlySettings", 1, 0, "OwnerOnlySettings");
  qmlRegisterType<SavedAccounts>("Zud.OwnerOnlySettings", 1, 0, "SavedAccounts");
}

void stopChannel(DataChannel* channel, QThread* channelThread) {
  if (channel) channel->onStopDataChannel();
  if (channelThread) {
    channelThread->quit();
    channelThread->wait();
  }
}

namespace {

// Destroys the windows that the screens' scripts made, with no parent or over the main window
// (the news window, the stock-picking window and the like), each as its own destroy() does,
// once the event loop has ended. Left to the engine, they would go after its singletons, the
// theme among them, and their bindings would read a theme that is gone. Windows declared inside
// another window go with it, and the main window goes with the engine.
void destroyScriptWindows(QQmlApplicationEngine* engine) {
  const QList<QObject*> roots = engine->rootObjects();
  QList<QWindow*> windows;
  for (QWindow* window : QGuiApplication::topLevelWindows()) {
    // The object that owns the window, not the window it is embedded in.
    QObject* parent = static_cast<QObject*>(window)->parent();
    if (qmlEngine(window) == engine && !roots.contains(window) &&
        !dynamic_cast<ZUDMainWindow*>(window) && (!parent || dynamic_cast<ZUDMainWindow*>(parent)))
      windows << window;
  }
  QJSValue destroy = engine->evaluate(QStringLiteral("(function (window) { window.destroy() })"));
  for (QWindow* window : windows) destroy.call({engine->newQObject(window)});
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

void closeClientWindows(QQmlApplicationEngine* engine) {
  bool lastClosed = false;
  const QMetaObject::Connection watch = QObject::connect(
      qGuiApp, &QGuiApplication::lastWindowClosed, [&lastClosed] { lastClosed = true; });
  // A window behind a modal one takes no close: the modal ones go first, the topmost first (a
  // dialog, the login window over the main window), then a login window shown alone.
  for (QWindow* modal = QGuiApplication::modalWindow(); modal;) {
    modal->close();
    QWindow* next = QGuiApplication::modalWindow();
    if (next == modal) break;  // it stays: nothing behind it closes either
    modal = next;
  }
  for (QObject* root : engine->rootObjects()) {
    auto* window = qobject_cast<QWindow*>(root);
    if (window && window->isVisible()) window->close();
  }
  for (QWindow* window : QGuiApplication::topLevelWindows())
    if (dynamic_cast<ZUDMainWindow*>(window)) window->close();
  QObject::disconnect(watch);
  if (!lastClosed || !QGuiApplication::quitOnLastWindowClosed())
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                              Qt::QueuedConnection);
}

int runClient(QGuiApplication& app, const QUrl& rootDocument) {
  // Read before the application object existed, when it could not be logged; logged here, in
  // its place in the start-up.
  ConfigureSetting::instance()->getIsSoftwareOpenGL();
  QCoreApplication::setApplicationName(QStringLiteral("QYOX3"));
  QCoreApplication::setOrganizationName(QStringLiteral("Zud Ltd."));
  QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));
  // Kept through the teardown: a signal that comes then is taken, and the teardown goes on.
  QuitOnSignal quitOnSignal;

  QThread channelThread;
  DataChannel* channel = new DataChannel(&channelThread);
  QObject::connect(channel, &DataChannel::startDataChannel, channel,
                   &DataChannel::onStartDataChannel);
  QObject::connect(channel, &DataChannel::stopDataChannel, channel,
                   &DataChannel::onStopDataChannel);
  channelThread.start(QThread::InheritPriority);

  std::unique_ptr<AppLauncher> launcher(new AppLauncher);

  int exitCode = 0;
  {
    SqlMenuEntry blockModel;
    LoginPictureInterceptor loginPictures;
    QQmlApplicationEngine engine;
    engine.setUrlInterceptor(&loginPictures);
    engine.addImageProvider(LoginPictureProvider::kName, new LoginPictureProvider);
    engine.rootContext()->setContextProperty(QStringLiteral("blockModel"), &blockModel);
    registerZudQmlTypes(channel, launcher.get());
    engine.load(rootDocument);
    QObject::connect(&quitOnSignal, &QuitOnSignal::quitRequested, &engine, [&engine](int number) {
      qInfo().noquote() << "Quitting on" << QuitOnSignal::nameOf(number);
      closeClientWindows(&engine);
    });
    exitCode = app.exec();

    destroyScriptWindows(&engine);
    stopChannel(channel, &channelThread);
  }
  return exitCode;
}
