/*
 * Exercises AppLauncher against real shell scripts written into a folder of the test, and checks
 * the product texts it reports, both the built-in ones and those read from the ini file. The
 * scripts leave files beside themselves, so a test learns from the disk what was really started
 * and with which arguments. Starting happens in other processes, which is why results are waited
 * for with spinUntil instead of being read at once.
 */
#include "app/applauncher.h"

#include <QFile>
#include <QThread>

#include "testfolder.h"

namespace {

class AppLauncherTest : public ProgramFolderTest {
 protected:
  // A shell script at path that runs body; the path may hold spaces.
  QString script(const QString& path, const QByteArray& body) {
    writeFile(path, "#!/bin/sh\n" + body + "\n");
    // The file is started by its own path, not handed to sh, so it needs the execute permission as
    // well as its #! line.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
  }

  AppLauncher launcher;
};

TEST_F(AppLauncherTest, Identity) {
  EXPECT_EQ(launcher.getProductId(), QStringLiteral("322"));
  EXPECT_EQ(launcher.getApplicationVersion(), QStringLiteral("1.3.0.0"));
  EXPECT_EQ(launcher.getApplicationName(), QStringLiteral("岚湾星桨版"));
  EXPECT_EQ(launcher.getApplicationPath(), QCoreApplication::applicationDirPath());
  EXPECT_EQ(launcher.getApplicationCopyright(), AppLauncher::defaultCopyright());
  EXPECT_TRUE(AppLauncher::defaultCopyright().contains(QStringLiteral("©")));
  EXPECT_EQ(launcher.getApplicationWebSite(), AppLauncher::defaultWebSite());
  EXPECT_FALSE(AppLauncher::defaultWebSite().contains(QStringLiteral("://")));
}

TEST_F(AppLauncherTest, CopyrightAndWebSiteComeFromTheSettings) {
  writeFile(
      folder() + "/zuzavu.ini",
      "[ZudClient]\ncopyright=\"Copyright 2020-2021 Example Co.\"\nwebSite=www.example.test\n");
  // The launcher was built with the fixture, before this ini file existed, so the getters must
  // pick up values loaded after construction.
  ConfigureSetting::instance()->useApplicationFolder(folder());
  EXPECT_EQ(launcher.getApplicationCopyright(), QStringLiteral("Copyright 2020-2021 Example Co."));
  EXPECT_EQ(launcher.getApplicationWebSite(), QStringLiteral("www.example.test"));
}

TEST_F(AppLauncherTest, ChineseCopyrightIsReadAsWritten) {
  writeFile(folder() + "/zuzavu.ini",
            QStringLiteral("[ZudClient]\ncopyright=\"版权所有 © 2021 示例公司\"\n").toUtf8());
  ConfigureSetting::instance()->useApplicationFolder(folder());
  EXPECT_EQ(launcher.getApplicationCopyright(), QStringLiteral("版权所有 © 2021 示例公司"));
}

TEST_F(AppLauncherTest, DetachedProgramWithSpacesInItsPathStarts) {
  // The script finds its folder from $0, so the marker appears in "trade app" only if the path
  // arrived in one piece despite its two spaces.
  const QString program =
      script(folder() + "/trade app/my trader.sh", "echo started > \"$(dirname \"$0\")/marker\"");
  EXPECT_TRUE(launcher.isFileExits(program));
  EXPECT_TRUE(launcher.lauchDetached(program));
  EXPECT_FALSE(launcher.isRunning()) << "only lauch is tracked";
  EXPECT_TRUE(spinUntil([&] { return QFileInfo::exists(folder() + "/trade app/marker"); }));
}

TEST_F(AppLauncherTest, MissingProgramIsNotStarted) {
  EXPECT_FALSE(launcher.lauchDetached(folder() + "/no such/program.exe"));
  EXPECT_FALSE(launcher.isFileExits(folder() + "/no such/program.exe"));
  EXPECT_FALSE(launcher.isFileExits(folder())) << "a folder is no file";
}

// The program text is one program name: nothing in it reaches a shell.
TEST_F(AppLauncherTest, ProgramTextIsNeverSplitOrInterpreted) {
  const QString marker = root() + "/injected";
  EXPECT_FALSE(launcher.lauchDetached("/bin/echo x; touch " + marker));
  launcher.lauch("/bin/echo x && touch " + marker);
  // The condition never holds, so this waits out its whole limit, giving a wrongly started touch
  // time to create the marker before its absence is checked.
  spinUntil([] { return false; }, 300);
  EXPECT_FALSE(QFileInfo::exists(marker));
}

TEST_F(AppLauncherTest, LauchedProgramRunsUntilItEndsAndGetsItsArguments) {
  const QString program =
      script(folder() + "/slow trader.sh", "echo \"$1|$2\" > \"$(dirname \"$0\")/args\"\nsleep 1");
  launcher.lauch(program, {QStringLiteral("--user"), QStringLiteral("a b")});
  // The script's final sleep keeps it alive long enough for the running state to be seen; "a b"
  // must stay one argument, giving "--user|a b" in the file.
  ASSERT_TRUE(spinUntil([&] { return launcher.isRunning(); }));
  EXPECT_TRUE(spinUntil([&] { return !launcher.isRunning(); }));
  EXPECT_EQ(readFile(folder() + "/args"), QByteArray("--user|a b\n"));
}

}  // namespace
