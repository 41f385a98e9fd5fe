#include "app/singletonapplication.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>

#include <unistd.h>

namespace {

const int kProbeTimeoutMs = 500;
const int kIncomingWaitMs = 1000;

}  // namespace

SingletonApplication::SingletonApplication(int& argc, char** argv)
    : QGuiApplication(argc, argv), mServerName(serverName()) {
  mRunning = probe(mServerName);
  if (mRunning) return;

  mLocalServer = new QLocalServer(this);
  // Only this user may connect, also where the name lies in the shared temporary folder.
  mLocalServer->setSocketOptions(QLocalServer::UserAccessOption);
  connect(mLocalServer, &QLocalServer::newConnection, this,
          &SingletonApplication::_newLocalConnection);
  if (!mLocalServer->listen(mServerName) &&
      mLocalServer->serverError() == QAbstractSocket::AddressInUseError) {
    // Removing the name of a live server would leave two instances running: an instance
    // started at the same moment may have taken it since the probe.
    if (probe(mServerName)) {
      mRunning = true;
      delete mLocalServer;
      mLocalServer = nullptr;
      return;
    }
    // Nobody answers, so the name is left over from an instance that was killed.
    QLocalServer::removeServer(mServerName);
    mLocalServer->listen(mServerName);
  }
}

bool SingletonApplication::probe(const QString& name) {
  QLocalSocket socket;
  socket.connectToServer(name, QIODevice::ReadWrite);
  return socket.waitForConnected(kProbeTimeoutMs);
}

SingletonApplication::~SingletonApplication() = default;

bool SingletonApplication::isRunning() const { return mRunning; }

QString SingletonApplication::serverName() {
  return serverName(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation),
                    static_cast<uint>(::getuid()));
}

QString SingletonApplication::serverName(const QString& runtimeFolder, uint userId) {
  const QString name = QStringLiteral("QYOX3SERVER-B040617F");
  if (!runtimeFolder.isEmpty()) return runtimeFolder + QLatin1Char('/') + name;
  return name + QLatin1Char('-') + QString::number(userId);
}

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
