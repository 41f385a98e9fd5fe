#ifndef CONTEXTRELAY_H
#define CONTEXTRELAY_H

#include <QObject>
#include <QString>

class QQmlEngine;

// The script side of ContextLink::relay: one per engine, as a QML singleton, called by the
// application context when the data channel's connection changes. GUI thread only.
class ContextRelay : public QObject {
  Q_OBJECT

 public:
  explicit ContextRelay(QQmlEngine* engine);

  // Emits signalName of every live context component of the engine; see ContextLink::relay.
  Q_INVOKABLE void relay(const QString& signalName);

 private:
  QQmlEngine* mEngine;  // the singleton's owner
};

#endif  // CONTEXTRELAY_H
