// The settings reader: fallbacks of every typed getter, the per-user copy of zuzavu.ini and
// re-reading the file for the log level.
#include "settings/configuresetting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The tests reach the reader through ConfigureSetting::instance(), so the folder it was last given
// stays in force after a test ends. Each test therefore begins with useIni.
class ConfigureSettingTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(mFolder.isValid()); }

  // Moves the reader off mFolder first, because QTemporaryDir deletes the folder and its files
  // when the fixture is destroyed.
  void TearDown() override { settings()->useApplicationFolder(QDir::tempPath()); }

  // Returns void because ASSERT_TRUE leaves the function with a plain return. The file closes at
  // the end of the scope, so the content is on disk before a getter reads it.
  void writeFile(const QString& relative, const QByteArray& content) {
    QFile file(mFolder.filePath(relative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
  }

  // Writes zuzavu.ini into a program folder of its own and points the reader at it. Qt caches
  // parsed files by path and notices a rewrite by size and time, which a rewrite within the
  // same millisecond can defeat, so each case gets a fresh folder.
  void useIni(const QByteArray& content) {
    // Counts up before use, so the first call in a test makes folder "1". The tests below spell
    // out paths such as "1/zuzavu.ini" and depend on this.
    const QString sub = QString::number(++mCases);
    QDir(mFolder.path()).mkdir(sub);
    writeFile(sub + QStringLiteral("/zuzavu.ini"), content);
    mProgramFolder = mFolder.filePath(sub);
    settings()->useApplicationFolder(mProgramFolder);
  }

  static ConfigureSetting* settings() { return ConfigureSetting::instance(); }

  QTemporaryDir mFolder;
  QString mProgramFolder;
  int mCases = 0;
};

// One row of the getter table. The member pointer lets one loop call getters of different keys, as
// they share the signature int().
struct IntCase {
  const char* reason;
  const char* ini;
  int (ConfigureSetting::*getter)();
  int expected;
};

// The limits differ by key: checkUpdateInterval takes 86400 but turns 86401, 0 and -1 into 1800,
// while heartTime replaces 0 and lets -5 through.
TEST_F(ConfigureSettingTest, IntegerGettersFallBackAsDocumented) {
  const IntCase cases[] = {
      {"heartTime missing gives 3", "", &ConfigureSetting::getHeartTime, 3},
      {"heartTime 0 gives 3", "[ZuzAvu]\nheartTime=0\n", &ConfigureSetting::getHeartTime, 3},
      {"a negative heartTime is returned as it is", "[ZuzAvu]\nheartTime=-5\n",
       &ConfigureSetting::getHeartTime, -5},
      {"checkUpdateInterval 0", "[ZuzAvu]\ncheckUpdateInterval=0\n",
       &ConfigureSetting::getCheckUpdateInterval, 1800},
      {"checkUpdateInterval -1", "[ZuzAvu]\ncheckUpdateInterval=-1\n",
       &ConfigureSetting::getCheckUpdateInterval, 1800},
      {"checkUpdateInterval above a day", "[ZuzAvu]\ncheckUpdateInterval=86401\n",
       &ConfigureSetting::getCheckUpdateInterval, 1800},
      {"checkUpdateInterval of a day", "[ZuzAvu]\ncheckUpdateInterval=86400\n",
       &ConfigureSetting::getCheckUpdateInterval, 86400},
      {"threadCount 0 gives 1", "[ZuzAvu]\nthreadCount=0\n", &ConfigureSetting::getThreadCount, 1},
      {"threadCount 4", "[ZuzAvu]\nthreadCount=4\n", &ConfigureSetting::getThreadCount, 4},
      {"threadCount letters read as 0 give 1", "[ZuzAvu]\nthreadCount=abc\n",
       &ConfigureSetting::getThreadCount, 1},
      {"isNoCompress missing", "", &ConfigureSetting::getIsNoCompress, 0},
      {"isNoCompress on", "[ZuzAvu]\nisNoCompress=1\n", &ConfigureSetting::getIsNoCompress, 1},
      {"yuntype", "[ZuzAvu]\nyuntype=2\n", &ConfigureSetting::getZuzAvuType, 2},
      {"isOutputLogToFile", "[ZudLog]\nisOutputLogToFile=1\n",
       &ConfigureSetting::getIsOutputLogToFile, 1},
      {"isSoftwareOpenGL", "[ZudClient]\nisSoftwareOpenGL=1\n",
       &ConfigureSetting::getIsSoftwareOpenGL, 1},
      {"logOutputLevel missing gives 3", "", &ConfigureSetting::getLogOutputLevel, 3},
      {"logOutputLevel letters give 0", "[ZudLog]\nlogOutputLevel=abc\n",
       &ConfigureSetting::getLogOutputLevel, 0},
      {"logOutputLevel -1 gives 3", "[ZudLog]\nlogOutputLevel=-1\n",
       &ConfigureSetting::getLogOutputLevel, 3},
      {"logOutputLevel has no upper bound", "[ZudLog]\nlogOutputLevel=9\n",
       &ConfigureSetting::getLogOutputLevel, 9},
  };
  for (const IntCase& c : cases) {
    useIni(c.ini);
    // The parentheses around the member access are needed, since a call binds tighter than ->*.
    // EXPECT lets the remaining rows run after a mismatch.
    EXPECT_EQ((settings()->*c.getter)(), c.expected) << c.reason;
  }
}

TEST_F(ConfigureSettingTest, HostFallsBackToTheDefaultGateway) {
  // A key with an empty value and a missing key must give the same host.
  useIni("[ZuzAvu]\nservice=\n");
  EXPECT_EQ(settings()->getHost(), ConfigureSetting::defaultHost());
  useIni("");
  EXPECT_EQ(settings()->getHost(), ConfigureSetting::defaultHost());
  useIni("[ZuzAvu]\nservice=127.0.0.1:8080\n");
  EXPECT_EQ(settings()->getHost(), QStringLiteral("127.0.0.1:8080"));
}

TEST_F(ConfigureSettingTest, AnyKeyReadsAsTextAndAMissingFileGivesDefaults) {
  useIni("[WEB]\nwebHost=tools.example\n");
  EXPECT_EQ(settings()->getConfigValue(QStringLiteral("WEB"), QStringLiteral("webHost")),
            QStringLiteral("tools.example"));
  EXPECT_EQ(settings()->getConfigValue(QStringLiteral("WEB"), QStringLiteral("none")), QString());
  QDir(mFolder.path()).mkdir(QStringLiteral("empty"));
  settings()->useApplicationFolder(mFolder.filePath(QStringLiteral("empty")));
  EXPECT_EQ(settings()->getHeartTime(), 3);
  // The folder is handed over without a trailing slash and comes back with one.
  EXPECT_EQ(settings()->getFileFullPathBySystem(), mFolder.filePath(QStringLiteral("empty/")));
}

TEST_F(ConfigureSettingTest, LogLevelReReadsTheFileAndOtherGettersThenSeeTheEdit) {
  useIni("[ZuzAvu]\nthreadCount=2\n[ZudLog]\nlogOutputLevel=2\n");
  EXPECT_EQ(settings()->getThreadCount(), 2);
  // Changing 2 to 3 and 2 to 4 keeps the length, so the added "; edited" line is what makes the
  // size differ and lets Qt notice the rewrite.
  writeFile(QStringLiteral("1/zuzavu.ini"),
            "[ZuzAvu]\nthreadCount=3\n[ZudLog]\nlogOutputLevel=4\n; edited\n");
  // The order of these three checks is the test: getThreadCount still gives the old 2,
  // getLogOutputLevel re-reads the whole file, and only then does getThreadCount give 3.
  EXPECT_EQ(settings()->getThreadCount(), 2);
  EXPECT_EQ(settings()->getLogOutputLevel(), 4);
  EXPECT_EQ(settings()->getThreadCount(), 3);
}

TEST_F(ConfigureSettingTest, UserGetsACopyOfTheSharedFileThatIsNeverOverwritten) {
  useIni("[ZuzAvu]\nthreadCount=2\n");
  // Lies beside the shared file so that the check below can show that only zuzavu.ini is copied
  // into the user's folder.
  writeFile(QStringLiteral("1/") + ConfigureSetting::credentialsFileName(),
            "[Credentials3]\nappSecret=FakeSecret03\n");
  settings()->setSettingUserInfo(QStringLiteral("alice"));
  EXPECT_TRUE(QFile::exists(mFolder.filePath(QStringLiteral("1/alice/zuzavu.ini"))));
  EXPECT_FALSE(QFile::exists(
      mFolder.filePath(QStringLiteral("1/alice/") + ConfigureSetting::credentialsFileName())));
  EXPECT_EQ(settings()->getThreadCount(), 2);

  writeFile(QStringLiteral("1/alice/zuzavu.ini"), "[ZuzAvu]\nthreadCount=5\n; own copy\n");
  // Choosing the same user again must leave the existing copy alone. Copying the shared file once
  // more would turn threadCount from 5 back into 2.
  settings()->setSettingUserInfo(QStringLiteral("alice"));
  EXPECT_EQ(settings()->getLogOutputLevel(), 3);  // re-reads the user's file
  EXPECT_EQ(settings()->getThreadCount(), 5);

  // A name that differs only in case is another user with a folder of its own.
  settings()->setSettingUserInfo(QStringLiteral("Alice"));
  // The new folder is filled from the shared file, hence 2. A 5 here would mean that both
  // spellings lead to the same folder.
  EXPECT_EQ(settings()->getThreadCount(), 2);
  EXPECT_TRUE(QFile::exists(mFolder.filePath(QStringLiteral("1/Alice/zuzavu.ini"))));
}

TEST_F(ConfigureSettingTest, UserNamesThatAreNotOneFolderNameUseTheSharedFile) {
  useIni("[ZuzAvu]\nthreadCount=2\n");
  for (const char* name : {"../outside", "a/b", "..", "a\\b"}) {
    settings()->setSettingUserInfo(QString::fromLatin1(name));
    EXPECT_EQ(settings()->getThreadCount(), 2) << name;
  }
  // Seen from program folder "1", "../outside" would land next to it and "a/b" would create "1/a".
  EXPECT_FALSE(QDir(mFolder.filePath(QStringLiteral("outside"))).exists());
  EXPECT_FALSE(QDir(mFolder.filePath(QStringLiteral("1/a"))).exists());
  // The system would read a folder name only up to a NUL.
  const QString nul(QChar(0));
  // These names differ from ".." and "alice" when compared as strings, yet would reach the parent
  // folder or alice's folder once cut at the NUL.
  for (const QString& name : {".." + nul, "alice" + nul + "x", nul}) {
    settings()->setSettingUserInfo(name);
    EXPECT_EQ(settings()->getThreadCount(), 2) << name.toStdString();
  }
  const QDir program(mFolder.filePath(QStringLiteral("1")));
  // Catches a folder made under any name, including "a\b", which is a legal single folder name on
  // some systems.
  EXPECT_EQ(program.entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(ConfigureSettingTest, CredentialSetsComeFromTheirOwnFile) {
  // A decoy: set 1 exists only in zuzavu.ini, so the empty secret expected at the end proves that
  // this file is not searched for credentials.
  useIni("[Credentials1]\nappSecret=NotHere\n");
  writeFile(QStringLiteral("1/") + ConfigureSetting::credentialsFileName(),
            "[Credentials2]\nappId=00000000000000000000000000000002\nappSecret=FakeSecret02\n"
            "appCode=fa4efa02\n");
  const GatewayCredentials two = settings()->getGatewayCredentials(2);
  EXPECT_EQ(two.appId, QStringLiteral("00000000000000000000000000000002"));
  EXPECT_EQ(two.appSecret, QStringLiteral("FakeSecret02"));
  EXPECT_EQ(two.appCode, QStringLiteral("fa4efa02"));
  EXPECT_TRUE(settings()->getGatewayCredentials(1).appSecret.isEmpty());
}

}  // namespace
