#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

// The suites need an application object and an event loop, but no windows; settings of one
// run never reach the next, nor the user's own.
int main(int argc, char** argv) {
  QTemporaryDir home;
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
    qputenv(name, home.path().toUtf8());
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
