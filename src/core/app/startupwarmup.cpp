#include "app/startupwarmup.h"

#include <QDBusConnection>
#include <QThread>

StartupWarmUp::StartupWarmUp() {
  // The first thread Qt meets becomes its main thread: make sure it is this one.
  QThread::currentThread();
  mThread = std::thread([] { QDBusConnection::sessionBus(); });
}

StartupWarmUp::~StartupWarmUp() { wait(); }

void StartupWarmUp::wait() {
  if (mThread.joinable()) mThread.join();
}
