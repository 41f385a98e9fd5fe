/*
 * Resolves a component's theme and configuration tables: an object set on the link wins, otherwise
 * a QML singleton is evaluated by name in the component's own context and cached per engine. The
 * own flags decide, not the pointers, so a null that was set still counts as given.
 */
#include "bridge/baselink.h"

#include <QHash>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>

BaseLink::BaseLink(QObject* parent) : QObject(parent) {}

QObject* BaseLink::singleton(const QString& name) const {
  // Singletons of each engine by name; one that has gone with its engine reads as null and is
  // looked up again.
  static QHash<QPair<QQmlEngine*, QString>, QPointer<QObject>> known;
  QQmlContext* own = qmlContext(this);
  if (!own) return nullptr;
  QPointer<QObject>& found = known[qMakePair(own->engine(), name)];
  if (found.isNull()) {
    QQmlExpression lookup(own, nullptr, name);
    found = lookup.evaluate().value<QObject*>();
  }
  return found.data();
}

QObject* BaseLink::theme() const {
  if (mOwnTheme) return mTheme.data();
  QObject* manager = singleton(QStringLiteral("ThemeManager"));
  if (!manager) return nullptr;
  // Connected at the first read that finds the manager; without the flag each read would add a
  // connection and themeChanged would repeat.
  if (!mFollowing) {
    mFollowing = true;
    connect(manager, SIGNAL(currentThemeChanged()), this, SIGNAL(themeChanged()));
  }
  return manager->property("currentTheme").value<QObject*>();
}

QObject* BaseLink::appConfig() const {
  if (mOwnAppConfig) return mAppConfig.data();
  return singleton(QStringLiteral("ApplicationConfigure"));
}

void BaseLink::setTheme(QObject* theme) {
  if (mOwnTheme && mTheme == theme) return;
  mOwnTheme = true;
  mTheme = theme;
  emit themeChanged();
}

void BaseLink::setAppConfig(QObject* appConfig) {
  if (mOwnAppConfig && mAppConfig == appConfig) return;
  mOwnAppConfig = true;
  mAppConfig = appConfig;
  emit appConfigChanged();
}
