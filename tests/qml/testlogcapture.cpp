#include "testlogcapture.h"

#include <mutex>

namespace {

// Messages come from any thread (the channel's decoding workers log from theirs), so the list
// and the handler that messages go on to are only touched under this lock.
std::mutex captureLock;
QtMessageHandler previousHandler = nullptr;
QStringList* captured = nullptr;

void captureMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  QtMessageHandler previous;
  {
    std::lock_guard<std::mutex> locker(captureLock);
    // A copy of its own: the logging thread releases the message's data inside Qt, where
    // thread checkers cannot see the reference count.
    if (captured) captured->append(QString(message.unicode(), message.size()));
    previous = previousHandler;
  }
  // Outside the lock: the handler may log itself. A message that reaches this handler after
  // stop() still goes on to the handler that was there before.
  if (previous) previous(type, context, message);
}

}  // namespace

TestLogCapture::TestLogCapture(QObject* parent) : QObject(parent) {}

TestLogCapture::~TestLogCapture() { stop(); }

void TestLogCapture::start() {
  std::lock_guard<std::mutex> locker(captureLock);
  if (captured) return;
  captured = new QStringList;
  previousHandler = qInstallMessageHandler(captureMessage);
}

QStringList TestLogCapture::stop() {
  std::lock_guard<std::mutex> locker(captureLock);
  if (!captured) return QStringList();
  qInstallMessageHandler(previousHandler);
  QStringList messages = std::move(*captured);
  delete captured;
  captured = nullptr;
  return messages;
}
