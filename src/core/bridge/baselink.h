#ifndef BASELINK_H
#define BASELINK_H

#include <QObject>
#include <QPointer>

// The link of a base component (its parent) to the theme and the configuration tables: the
// current theme of the ThemeManager singleton, followed as it changes, and the
// ApplicationConfigure singleton, each until the component is given another; both are looked up
// on first use, so that creating a component runs no script. GUI thread only.
class BaseLink : public QObject {
  Q_OBJECT
  Q_PROPERTY(QObject* theme READ theme WRITE setTheme NOTIFY themeChanged)
  Q_PROPERTY(QObject* appConfig READ appConfig WRITE setAppConfig NOTIFY appConfigChanged)

 public:
  explicit BaseLink(QObject* parent = nullptr);

  // Returns the theme given to the component, else the current theme.
  QObject* theme() const;
  // Returns the tables given to the component, else ApplicationConfigure.
  QObject* appConfig() const;
  // Stores theme; the current theme is no longer followed.
  void setTheme(QObject* theme);
  void setAppConfig(QObject* appConfig);

 signals:
  void themeChanged();
  void appConfigChanged();

 private:
  // The singleton of the component's own imports named name, looked up once per engine.
  QObject* singleton(const QString& name) const;

  bool mOwnTheme = false;
  bool mOwnAppConfig = false;
  mutable bool mFollowing = false;  // connected to the theme manager's changes
  QPointer<QObject> mTheme;
  QPointer<QObject> mAppConfig;
};

#endif  // BASELINK_H
