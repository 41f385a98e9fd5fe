// The owner-only settings store of the login window: a first save creates the folder and the
// file owner-only, and later writes of other groups keep them so.
#include "settings/ownersettings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {

// The mask 07777 keeps the set-id and sticky bits too, so a folder with mode 02700 would not pass
// for 0700. A path that cannot be examined gives -1, which matches no mode.
int modeOf(const QString& path) {
  struct stat st;
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
  return static_cast<int>(st.st_mode & 07777);
}

class OwnerOnlySettingsTest : public ::testing::Test {
 protected:
  // QSettings builds its path from the organization and application names, so they are set before
  // the file name is asked for. The organization is one used for this test only, because the whole
  // folder is deleted before and after each case.
  void SetUp() override {
    mOrganization = QCoreApplication::organizationName();
    mApplication = QCoreApplication::applicationName();
    QCoreApplication::setOrganizationName(QStringLiteral("Zud Ltd. owner-only test"));
    QCoreApplication::setApplicationName(QStringLiteral("QYOX3"));
    mFile = OwnerOnlySettings().fileName();
    QDir(QFileInfo(mFile).absolutePath()).removeRecursively();
  }
  void TearDown() override {
    QDir(QFileInfo(mFile).absolutePath()).removeRecursively();
    QCoreApplication::setOrganizationName(mOrganization);
    QCoreApplication::setApplicationName(mApplication);
  }

  QString mFile;
  QString mOrganization;
  QString mApplication;
};

// Reading comes before the first save to show that a missing file yields the given default, "[]".
// After the save, the same call without a default must return the stored text.
TEST_F(OwnerOnlySettingsTest, FirstSaveCreatesAnOwnerOnlyFolderAndFile) {
  ASSERT_FALSE(QFileInfo::exists(mFile));
  OwnerOnlySettings store;
  EXPECT_EQ(store.value(QStringLiteral("loginUserInfos"), QStringLiteral("loginUserInfos"),
                        QStringLiteral("[]")),
            QStringLiteral("[]"));
  ASSERT_TRUE(store.setValue(QStringLiteral("loginUserInfos"), QStringLiteral("loginUserInfos"),
                             QStringLiteral("[{\"userName\":\"a\"}]")));
  EXPECT_EQ(modeOf(mFile), 0600);
  EXPECT_EQ(modeOf(QFileInfo(mFile).absolutePath()), 0700);
  EXPECT_EQ(store.value(QStringLiteral("loginUserInfos"), QStringLiteral("loginUserInfos")),
            QStringLiteral("[{\"userName\":\"a\"}]"));
}

TEST_F(OwnerOnlySettingsTest, OtherGroupsWrittenLaterKeepTheFileOwnerOnly) {
  OwnerOnlySettings store;
  ASSERT_TRUE(store.setValue(QStringLiteral("loginUserInfos"), QStringLiteral("loginUserInfos"),
                             QStringLiteral("[]")));
  {
    // A plain QSettings under the same two names stands for the rest of the program writing its
    // own groups. sync() forces the write to disk, so the mode checked below is the one left by
    // that write.
    QSettings other;
    other.setValue(QStringLiteral("global/theme"), QStringLiteral("light"));
    other.sync();
    ASSERT_EQ(other.status(), QSettings::NoError);
  }
  EXPECT_EQ(modeOf(mFile), 0600);
}

TEST_F(OwnerOnlySettingsTest, LooseModesAreTightenedAtTheNextSave) {
  OwnerOnlySettings store;
  ASSERT_TRUE(store.setValue(QStringLiteral("loginUserInfos"), QStringLiteral("loginUserInfos"),
                             QStringLiteral("[]")));
  // The modes are loosened by hand to 0644 and 0755. The next save stores "[1]" instead of "[]",
  // so there is a real change to write, and it must bring both modes back.
  ASSERT_EQ(::chmod(QFile::encodeName(mFile).constData(), 0644), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(QFileInfo(mFile).absolutePath()).constData(), 0755), 0);
  ASSERT_TRUE(store.setValue(QStringLiteral("loginUserInfos"), QStringLiteral("loginUserInfos"),
                             QStringLiteral("[1]")));
  EXPECT_EQ(modeOf(mFile), 0600);
  EXPECT_EQ(modeOf(QFileInfo(mFile).absolutePath()), 0700);
}

}  // namespace
