/*
 * Passes a signal name from script, as Latin-1, to the engine's enrolled components.
 */
#include "bridge/contextrelay.h"

#include <QQmlEngine>

#include "bridge/contextlink.h"

ContextRelay::ContextRelay(QQmlEngine* engine) : mEngine(engine) {}

void ContextRelay::relay(const QString& signalName) {
  ContextLink::relay(mEngine, signalName.toLatin1());
}
