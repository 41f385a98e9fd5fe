/*
 * Reads and changes permission bits through the POSIX calls stat and chmod.
 */
#include "testfileinfo.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>

int TestFileInfo::mode(const QString& path) const {
  struct stat st;
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
  // The mask drops the file type, so 0100644 becomes 0644.
  return static_cast<int>(st.st_mode & 07777);
}

QString TestFileInfo::folderOf(const QString& path) const { return QFileInfo(path).absolutePath(); }

bool TestFileInfo::setMode(const QString& path, int mode) const {
  return ::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(mode)) == 0;
}
