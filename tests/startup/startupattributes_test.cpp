#include <QCoreApplication>

#include "app/zudstartup.h"
#include "testfolder.h"

namespace {

using StartupAttributes = ProgramFolderTest;

// The attributes are process-wide and stay set, so one test walks from off to on; each case
// has a folder of its own, as the settings file of one folder is read once.
TEST_F(StartupAttributes, SoftwareOpenGLOnlyWhenTheSettingsAskForIt) {
  prepareApplicationAttributes(folder() + "/none");
  EXPECT_FALSE(QCoreApplication::testAttribute(Qt::AA_UseSoftwareOpenGL)) << "no zuzavu.ini";
  EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_EnableHighDpiScaling));
  EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));

  writeFile(folder() + "/off/zuzavu.ini", "[ZudClient]\nisSoftwareOpenGL=0\n");
  prepareApplicationAttributes(folder() + "/off");
  EXPECT_FALSE(QCoreApplication::testAttribute(Qt::AA_UseSoftwareOpenGL));

  writeFile(folder() + "/on/zuzavu.ini", "[ZudClient]\nisSoftwareOpenGL=1\n");
  prepareApplicationAttributes(folder() + "/on");
  EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_UseSoftwareOpenGL));
}

}  // namespace
