#include "bridge/contextlink.h"

#include <QHash>
#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QVector>
#include <algorithm>

namespace {

struct Enrolled {
  QQmlEngine* engine;
  QPointer<QObject> component;
};

// Every enrolled component of every engine, in enrolment order; destroyed ones are dropped
// when relaying or when the list has doubled since it was last cleaned.
QVector<Enrolled>& enrolled() {
  static QVector<Enrolled> list;
  return list;
}
int gCleanAt = 1024;

void dropDestroyed() {
  QVector<Enrolled>& list = enrolled();
  list.erase(std::remove_if(list.begin(), list.end(),
                            [](const Enrolled& entry) { return entry.component.isNull(); }),
             list.end());
  gCleanAt = std::max(1024, 2 * list.size());
}

// The application context of each engine, looked up once; a context that has gone with its
// engine reads as null and is looked up again.
QHash<QQmlEngine*, QPointer<QObject>>& contexts() {
  static QHash<QQmlEngine*, QPointer<QObject>> map;
  return map;
}

}  // namespace

ContextLink::ContextLink(QObject* parent) : QObject(parent) {}

QObject* ContextLink::context() const {
  QQmlContext* own = qmlContext(this);
  if (!own) return nullptr;
  QPointer<QObject>& known = contexts()[own->engine()];
  if (known.isNull()) {
    // The singleton of the component's own imports.
    QQmlExpression lookup(own, nullptr, QStringLiteral("ApplicationContext"));
    known = lookup.evaluate().value<QObject*>();
  }
  return known.data();
}

QJSValue ContextLink::readyMadeMenuItem(const QString& name) const {
  QObject* applicationContext = context();
  if (!applicationContext) return QJSValue();
  return applicationContext->property("_readyMadeMenuItems").value<QJSValue>().property(name);
}

QJSValue ContextLink::portfolioContextMenuItem() const {
  return readyMadeMenuItem(QStringLiteral("portfolio"));
}

QJSValue ContextLink::f10ContextMenuItem() const {
  return readyMadeMenuItem(QStringLiteral("f10"));
}

void ContextLink::componentComplete() {
  QObject* component = parent();
  QQmlEngine* engine = qmlEngine(this);
  if (!component || !engine) return;
  QVector<Enrolled>& list = enrolled();
  list.append({engine, component});
  if (list.size() >= gCleanAt) dropDestroyed();
}

void ContextLink::relay(QQmlEngine* engine, const QByteArray& signalName) {
  dropDestroyed();
  // A copy: a component's handler may create or destroy others.
  const QVector<Enrolled> live = enrolled();
  const QByteArray signature = signalName + "()";
  for (const Enrolled& entry : live) {
    QObject* component = entry.component.data();
    if (!component || entry.engine != engine) continue;
    const int index = component->metaObject()->indexOfMethod(signature.constData());
    if (index >= 0) component->metaObject()->method(index).invoke(component, Qt::DirectConnection);
  }
}
