#include "singletonapplication.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QWindow>

namespace {

const int kProbeTimeoutMs = 500;
const int kIncomingWaitMs = 1000;

}  // namespace

SingletonApplication::SingletonApplication(int& argc, char** argv)
    : QGuiApplication(argc, argv), mServerName(serverName()) {
  {
    QLocalSocket probe;
    probe.connectToServer(mServerName, QIODevice::ReadWrite);
    mRunning = probe.waitForConnected(kProbeTimeoutMs);
  }
  if (mRunning) return;

  mLocalServer = new QLocalServer(this);
  connect(mLocalServer, &QLocalServer::newConnection, this,
          &SingletonApplication::_newLocalConnection);
  if (!mLocalServer->listen(mServerName) &&
      mLocalServer->serverError() == QAbstractSocket::AddressInUseError) {
    // The probe found nobody, so the name is left over from an instance that was killed.
    QLocalServer::removeServer(mServerName);
    mLocalServer->listen(mServerName);
  }
}

SingletonApplication::~SingletonApplication() = default;

bool SingletonApplication::isRunning() const { return mRunning; }

QString SingletonApplication::serverName() { return QStringLiteral("QYOX3SERVER-B040617F"); }

void SingletonApplication::_newLocalConnection() {
  QLocalSocket* socket = mLocalServer->nextPendingConnection();
  if (!socket) return;
  raiseRunningInstance();
  // A probe writes nothing and hangs up at once; the connection goes when it does, or after
  // the wait, without blocking the event loop meanwhile.
  connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
  QTimer::singleShot(kIncomingWaitMs, socket, &QObject::deleteLater);
}

void raiseRunningInstance() {
  const QString title = QStringLiteral("岚湾-星桨版");
  QWindow* found = nullptr;
  for (QWindow* window : QGuiApplication::topLevelWindows()) {
    if (window->title() != title) continue;
    // The hidden main window shares the title with the login window; take the shown one.
    if (!found || (window->isVisible() && !found->isVisible())) found = window;
  }
  if (!found || !found->isVisible()) return;

  if (found->windowStates() & Qt::WindowMaximized)
    found->showMaximized();
  else
    found->showNormal();
  found->raise();
  found->requestActivate();
}
