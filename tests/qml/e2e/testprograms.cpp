/*
 * Writes small shell scripts into the object's temporary folder and lets tests look for and delete
 * files by path, so a script's run shows as a marker file.
 */
#include "testprograms.h"

#include <QDir>
#include <QFile>

QString TestPrograms::writeScript(const QString& name) {
  const QString path = QDir(mFolder.path()).filePath(name);
  QFile script(path);
  if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate)) return QString();
  // $0 is the path the script was started by, so starting it by the returned path leaves the file
  // that markerOf() names.
  script.write("#!/bin/sh\ntouch \"$0.ran\"\n");
  script.close();
  if (!script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                             QFileDevice::ExeOwner))
    return QString();
  return path;
}

bool TestPrograms::exists(const QString& path) const { return QFile::exists(path); }

bool TestPrograms::remove(const QString& path) const {
  QFile::remove(path);
  return !QFile::exists(path);
}
