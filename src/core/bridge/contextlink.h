#ifndef CONTEXTLINK_H
#define CONTEXTLINK_H

#include <QJSValue>
#include <QObject>
#include <QQmlParserStatus>

class QQmlEngine;

// The link of a context component (its parent) to the application context: hands out the
// application context and its ready-made menu items without a binding, and enrols the component
// for the data channel's connection events once the component is complete, so that creating a
// component runs no script. GUI thread only.
class ContextLink : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(QObject* context READ context CONSTANT)
  Q_PROPERTY(QJSValue portfolioContextMenuItem READ portfolioContextMenuItem CONSTANT)
  Q_PROPERTY(QJSValue f10ContextMenuItem READ f10ContextMenuItem CONSTANT)

 public:
  explicit ContextLink(QObject* parent = nullptr);

  // Returns the ApplicationContext singleton of the link's engine, created on first use; null
  // outside an engine.
  QObject* context() const;
  // Returns the shared item descriptions the application context keeps for every component.
  QJSValue portfolioContextMenuItem() const;
  QJSValue f10ContextMenuItem() const;

  void classBegin() override {}
  // Enrols the parent, the context component.
  void componentComplete() override;

  // Emits the parameterless signal signalName ("disconnect", "reconnect" or "open") of every
  // live context component of engine, in the order the components were completed.
  static void relay(QQmlEngine* engine, const QByteArray& signalName);

 private:
  QJSValue readyMadeMenuItem(const QString& name) const;
};

#endif  // CONTEXTLINK_H
