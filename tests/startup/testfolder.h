#ifndef TESTFOLDER_H
#define TESTFOLDER_H

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "settings/configuresetting.h"

// A temporary program folder that the settings reader points at for one test.
class ProgramFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mRoot.isValid());
    ASSERT_TRUE(QDir().mkpath(folder()));
    ConfigureSetting::instance()->useApplicationFolder(folder());
  }
  void TearDown() override {
    ConfigureSetting::instance()->useApplicationFolder(QCoreApplication::applicationDirPath());
  }

  // The program folder lies one level down, so that escapes from it can be seen.
  QString folder() const { return mRoot.path() + QStringLiteral("/program"); }
  QString root() const { return mRoot.path(); }

  void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }

  static QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

 private:
  QTemporaryDir mRoot;
};

// Runs the event loop until pred holds or timeoutMs passes; returns pred(). The default limit
// is one only a fault reaches, also on a machine whose every core is busy.
inline bool spinUntil(const std::function<bool()>& pred, int timeoutMs = 60000) {
  QElapsedTimer t;
  t.start();
  while (!pred() && t.elapsed() < timeoutMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return pred();
}

#endif  // TESTFOLDER_H
