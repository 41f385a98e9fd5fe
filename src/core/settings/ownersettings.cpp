/*
 * Reads and writes text values in the application's QSettings store while keeping that store
 * private to its owner. A write first creates or tightens the folder and file, then stores the
 * value and syncs, then tightens again, because the sync may put a new file in place. A read goes
 * straight to QSettings and changes no permissions.
 */
#include "settings/ownersettings.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QtDebug>

namespace {

constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOwnerFolder = kOwnerFile | QFileDevice::ExeOwner |
                                                  QFileDevice::ReadUser | QFileDevice::WriteUser |
                                                  QFileDevice::ExeUser;

// Creates the folder and an empty file, both owner-only from the start, and tightens them when
// they already exist.
bool prepareOwnerOnly(const QString& path) {
  const QString folder = QFileInfo(path).absolutePath();
  if (!QDir().mkpath(folder)) return false;
  if (!QFile::setPermissions(folder, kOwnerFolder)) return false;
  const QByteArray local = QFile::encodeName(path);
  // Without O_TRUNC an existing store keeps its contents. The mode 0600 counts only when the file
  // is created, so an older file gets its rights from the setPermissions call below.
  const int fd = ::open(local.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return QFile::setPermissions(path, kOwnerFile | QFileDevice::ReadUser | QFileDevice::WriteUser);
}

}  // namespace

OwnerOnlySettings::OwnerOnlySettings(QObject* parent) : QObject(parent) {}

QString OwnerOnlySettings::fileName() const { return QSettings().fileName(); }

QString OwnerOnlySettings::value(const QString& group, const QString& key,
                                 const QString& defaultValue) const {
  QSettings settings;
  settings.beginGroup(group);
  return settings.value(key, defaultValue).toString();
}

bool OwnerOnlySettings::setValue(const QString& group, const QString& key, const QString& text) {
  QSettings settings;
  const QString path = settings.fileName();
  if (!prepareOwnerOnly(path)) {
    qWarning() << "OwnerOnlySettings: cannot make the settings file owner-only:" << path;
    return false;
  }
  settings.beginGroup(group);
  settings.setValue(key, text);
  settings.endGroup();
  // Flushes now, so that status() covers this write and the second tightening sees the file it
  // produced.
  settings.sync();
  // The store may have been written through a new file: tighten what is there now.
  const bool tight = prepareOwnerOnly(path);
  if (settings.status() != QSettings::NoError || !tight) {
    qWarning() << "OwnerOnlySettings: the settings file could not be written:" << path;
    return false;
  }
  return true;
}
