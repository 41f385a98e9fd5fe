#include "testlogcapture.h"

namespace {

QtMessageHandler previousHandler = nullptr;
QStringList* captured = nullptr;

void captureMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (captured) captured->append(message);
  if (previousHandler) previousHandler(type, context, message);
}

}  // namespace

TestLogCapture::TestLogCapture(QObject* parent) : QObject(parent) {}

TestLogCapture::~TestLogCapture() { stop(); }

void TestLogCapture::start() {
  if (captured) return;
  captured = new QStringList;
  previousHandler = qInstallMessageHandler(captureMessage);
}

QStringList TestLogCapture::stop() {
  if (!captured) return QStringList();
  qInstallMessageHandler(previousHandler);
  previousHandler = nullptr;
  QStringList messages = *captured;
  delete captured;
  captured = nullptr;
  return messages;
}
