/*
 * Checks three start-up decisions: the Qt attributes taken from a folder's settings file, the
 * renderer picked from that setting and the OpenGL renderer name, and the switches handed to the
 * web engine. The tests on the folder fixture call prepareApplicationAttributes, which changes
 * state of the whole process: attributes, the scene graph backend and an environment variable. The
 * others are tables of inputs and expected results, whose last column is the text shown when a row
 * fails.
 */
#include <QCoreApplication>
#include <QQuickWindow>

#include "app/zudstartup.h"
#include "testfolder.h"

namespace {

using StartupAttributes = ProgramFolderTest;

// The attributes are process-wide and stay set, so one test walks from off to on; each case
// has a folder of its own, as the settings file of one folder is read once.
TEST_F(StartupAttributes, SoftwareOpenGLOnlyWhenTheSettingsAskForIt) {
  // Nothing is written under /none, so the reading is Absent rather than Off; the renderer table
  // below shows that the two lead to different choices on llvmpipe.
  EXPECT_EQ(prepareApplicationAttributes(folder() + "/none"), SoftwareOpenGLSetting::Absent);
  EXPECT_FALSE(QCoreApplication::testAttribute(Qt::AA_UseSoftwareOpenGL)) << "no zuzavu.ini";
  // These two attributes are expected without any settings file, so they must not come to depend
  // on one.
  EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_EnableHighDpiScaling));
  EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));

  writeFile(folder() + "/off/zuzavu.ini", "[ZudClient]\nisSoftwareOpenGL=0\n");
  EXPECT_EQ(prepareApplicationAttributes(folder() + "/off"), SoftwareOpenGLSetting::Off);
  EXPECT_FALSE(QCoreApplication::testAttribute(Qt::AA_UseSoftwareOpenGL));
  EXPECT_NE(QQuickWindow::sceneGraphBackend(), QStringLiteral("software"));

  writeFile(folder() + "/on/zuzavu.ini", "[ZudClient]\nisSoftwareOpenGL=1\n");
  EXPECT_EQ(prepareApplicationAttributes(folder() + "/on"), SoftwareOpenGLSetting::On);
  EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_UseSoftwareOpenGL));
  EXPECT_EQ(QQuickWindow::sceneGraphBackend(), QStringLiteral("software"))
      << "on this platform the setting means Qt Quick's software renderer";
}

// Which renderer the terminal draws with, for each reading of the setting and each OpenGL.
TEST(RendererChoice, SoftwareRendererForTheSettingOrASoftwareRasteriser) {
  // On and Off decide whatever the OpenGL name says. Only with Absent does the name count, and
  // then an empty one means software too.
  const struct {
    SoftwareOpenGLSetting setting;
    const char* glRenderer;
    bool software;
    const char* why;
  } cases[] = {
      {SoftwareOpenGLSetting::On, "AMD Radeon RX 580", true, "the setting asks for it"},
      {SoftwareOpenGLSetting::Off, "llvmpipe (LLVM 15.0.6, 256 bits)", false,
       "the setting forbids it even on a rasteriser"},
      {SoftwareOpenGLSetting::Absent, "llvmpipe (LLVM 15.0.6, 256 bits)", true, "llvmpipe"},
      {SoftwareOpenGLSetting::Absent, "Gallium 0.4 on softpipe", true, "softpipe"},
      {SoftwareOpenGLSetting::Absent, "Software Rasterizer (swrast)", true, "swrast"},
      {SoftwareOpenGLSetting::Absent, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false, "a GPU"},
      {SoftwareOpenGLSetting::Absent, "", true, "no OpenGL at all"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(wantsSoftwareRenderer(c.setting, QString::fromLatin1(c.glRenderer)), c.software)
        << c.why;
}

// The program's web pages share one renderer; a limit that the user gives the web engine stays.
TEST(WebEngineRenderer, OneSharedRendererUnlessTheFlagsSetALimit) {
  // The switch is recognised by its whole name, with or without a value: a plain search for the
  // text would take --renderer-process-limit-x=2 for a limit and add nothing. Blank flags give the
  // switch alone, with no space before it.
  const struct {
    const char* flags;
    const char* expected;
    const char* why;
  } cases[] = {
      {"", "--renderer-process-limit=1", "no flags"},
      {"  ", "--renderer-process-limit=1", "only blanks"},
      {"--enable-logging --v=1", "--enable-logging --v=1 --renderer-process-limit=1",
       "the user's other switches stay"},
      {"--renderer-process-limit=4", "--renderer-process-limit=4", "the user's own limit"},
      {"--v=1 --renderer-process-limit", "--v=1 --renderer-process-limit", "a limit without value"},
      {"--renderer-process-limit-x=2", "--renderer-process-limit-x=2 --renderer-process-limit=1",
       "another switch that begins alike"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(withSharedWebEngineRenderer(c.flags), QByteArray(c.expected)) << c.why;
}

TEST_F(StartupAttributes, WebEngineFlagsAskForTheSharedRenderer) {
  // qgetenv returns an empty array both for an unset and for an empty variable, so whether it was
  // set is kept apart; the end of the test can then restore either state for the tests that
  // follow.
  const bool wasSet = qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS");
  const QByteArray kept = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--enable-logging");
  prepareApplicationAttributes(folder());
  EXPECT_EQ(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"),
            QByteArray("--enable-logging --renderer-process-limit=1"));
  // This call reads back what the first one wrote and must find the limit already there.
  prepareApplicationAttributes(folder());
  EXPECT_EQ(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"),
            QByteArray("--enable-logging --renderer-process-limit=1"))
      << "a second start-up step adds nothing";
  if (wasSet)
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", kept);
  else
    qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
}

}  // namespace
