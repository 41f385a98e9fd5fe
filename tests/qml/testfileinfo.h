#ifndef TESTFILEINFO_H
#define TESTFILEINFO_H

#include <QObject>
#include <QString>

// What QML tests need to know of files that the code under test writes.
class TestFileInfo : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // The permission bits of the file or folder (0644 and the like), or -1 when it does not exist.
  Q_INVOKABLE int mode(const QString& path) const;
  // The folder that holds path.
  Q_INVOKABLE QString folderOf(const QString& path) const;
  // Sets the permission bits; returns true iff that worked.
  Q_INVOKABLE bool setMode(const QString& path, int mode) const;
};

#endif  // TESTFILEINFO_H
