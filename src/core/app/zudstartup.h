#ifndef ZUDSTARTUP_H
#define ZUDSTARTUP_H

#include <QByteArray>
#include <QString>

#include "app/rendererchoice.h"

class AppLauncher;
class DataChannel;
class QGuiApplication;
class QQmlApplicationEngine;
class QThread;
class QUrl;

// The steps of the client's start-up and teardown that main() and the tests share.
// GUI thread only.

// The folder of the running program, known before the application object exists.
QString programFolder();

// Sets what must be set before the application object exists: high-DPI scaling, OpenGL
// contexts shared with the web engine, software OpenGL and Qt Quick's software renderer when
// zuzavu.ini in the folder asks for it (group ZudClient, isSoftwareOpenGL), the "zud" command
// scheme of the web engine and its one shared renderer (shareWebEngineRenderer()). Returns the
// setting as read, for chooseQuickRenderer().
SoftwareOpenGLSetting prepareApplicationAttributes(const QString& folder = programFolder());

// Returns the web engine's switches flags (the text of QTWEBENGINE_CHROMIUM_FLAGS) with a limit
// of one renderer process added, unless flags already set a renderer limit of their own.
QByteArray withSharedWebEngineRenderer(const QByteArray& flags);

// Makes every web page of the program share one renderer process of the web engine: without
// it each page and window keeps a renderer of its own after it is left. Sets
// QTWEBENGINE_CHROMIUM_FLAGS, which the web engine reads when it starts, at the first web page.
void shareWebEngineRenderer();

// Registers the native parts of the controls and base components, version 1.0: LabelFormat
// (module Zud.LabelFormat) of the Label control, ContextLink and the singleton ContextRelay
// (module Zud.ContextLink) of the context components.
void registerControlTypes();

// Registers the native chart types (module Zud.Chart 1.0: ChartSurface, ChartFigureData).
void registerChartTypes();

// Registers the quote grid's row painter (module Zud.Grid, StockTableRowPainter 1.0).
void registerGridTypes();

// Registers the web views' shared profile type (module Zud.ZUDWebEngineProfile,
// ZUDWebEngineProfile 1.0).
void registerWebProfileType();

// Registers the control parts, the chart items and the grid's row painter, then the six native
// QML types, all version 1.0, in this order: FileSetting, FrameLessWindow, MainWindow, the
// singleton Channel (Zud.Data),
// ZUDWebEngineProfile and the singleton AppLauncher; after them the analytics sender and the
// owner-only settings store and the saved accounts of the login window (Zud.OwnerOnlySettings).
// The singletons hand out the given instances, which stay owned by the caller; the instances
// must outlive every engine that uses them.
void registerZudQmlTypes(DataChannel* channel, AppLauncher* launcher);

// Stops the channel as its stopDataChannel() does (socket closed with code 1000, timers
// stopped, every worker thread quit and waited for), then quits the channel thread object and
// waits for it. Harmless on a stopped channel.
void stopChannel(DataChannel* channel, QThread* channelThread);

// Ends the program as the system's close of its windows does, without the exit question: the
// modal windows shown close (a dialog, the login window over the main window), then the login
// window when it is shown alone, then the main window, whose closing logs the user out. Closing
// the last window shown ends the event loop; when a window is still shown after that, the loop
// is asked to end here.
void closeClientWindows(QQmlApplicationEngine* engine);

// Runs the client in the first instance: sets the application's identity, creates the channel
// (its thread object as parent), the launcher, the block model and the QML engine (the login
// window's pictures read through LoginPictureProvider), registers the QML types, loads the root
// document and runs the event loop. SIGTERM, SIGINT and SIGHUP end the loop as
// closeClientWindows() does (a second one ends the process at once). Once the loop returns, the
// channel is stopped and every thread quit and waited for before the engine is destroyed.
// Returns the event loop's exit code.
int runClient(QGuiApplication& app, const QUrl& rootDocument);

#endif  // ZUDSTARTUP_H
