// The client log: line format, level filter, daily file names and pruning.
#include "settings/logfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QDateTime at(const char* text) {
  return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mFolder.isValid());
    mSavedLevel = gLogOutputLevel.load();
    gLogOutputLevel = 3;
  }
  void TearDown() override { gLogOutputLevel = mSavedLevel; }

  QString path(const QString& relative) const { return mFolder.filePath(relative); }

  void touch(const QString& relative) {
    QFile file(path(relative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }

  QByteArray read(const QString& relative) const {
    QFile file(path(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QMessageLogContext none;
  QTemporaryDir mFolder;

 private:
  int mSavedLevel = 3;
};

TEST(LogLine, HasTimeLevelMessageAndEmptySourceInOnePass) {
  const QMessageLogContext none;
  EXPECT_EQ(formatLogLine(at("2024-05-20 09:08:07"), "Info:", none,
                          QStringLiteral("rate %2 of %1 \"q\"")),
            QStringLiteral("(2024-05-20 09:08:07 Mon) Info: rate %2 of %1 \"q\" File:() Line:(0)"));
  const QMessageLogContext withSource("quote.cpp", 12, "f", "default");
  EXPECT_EQ(formatLogLine(at("2024-05-21 21:00:00"), "Warning:", withSource, QStringLiteral("x")),
            QStringLiteral("(2024-05-21 21:00:00 Tue) Warning: x File:(quote.cpp) Line:(12)"));
}

TEST(LogLevel, WordsAndTheFilter) {
  const int saved = gLogOutputLevel.load();
  const struct {
    QtMsgType type;
    const char* word;
    int level;
  } cases[] = {{QtFatalMsg, "Fatal:", 0},
               {QtCriticalMsg, "Critical:", 1},
               {QtWarningMsg, "Warning:", 2},
               {QtInfoMsg, "Info:", 3},
               {QtDebugMsg, "Debug:", 4}};
  for (int variable : {0, 3, 4, 9}) {
    gLogOutputLevel = variable;
    for (const auto& c : cases) {
      const LogLevel l = logLevelOf(c.type);
      EXPECT_STREQ(l.word, c.word);
      EXPECT_EQ(l.passes, c.level <= variable) << c.word << " at " << variable;
    }
  }
  gLogOutputLevel = saved;
}

TEST_F(LogFileTest, FilteredMessageTouchesNothing) {
  LogFile log(mFolder.path());
  log.write(QtDebugMsg, none, QStringLiteral("quiet"), at("2024-05-20 10:00:00"));
  EXPECT_FALSE(QDir(path(QStringLiteral("log"))).exists());
  EXPECT_TRUE(log.folder().isEmpty());
}

TEST_F(LogFileTest, LinesGoToTheDaysFileWithCrLf) {
  LogFile log(mFolder.path());
  log.write(QtInfoMsg, none, QStringLiteral("first"), at("2024-05-20 10:00:00"));
  log.write(QtWarningMsg, none, QStringLiteral("second"), at("2024-05-20 10:00:01"));
  EXPECT_EQ(log.folder(), mFolder.path() + QStringLiteral("/log/"));
  EXPECT_EQ(read(QStringLiteral("log/2024-05-20.log")),
            QByteArray("(2024-05-20 10:00:00 Mon) Info: first File:() Line:(0)\r\n"
                       "(2024-05-20 10:00:01 Mon) Warning: second File:() Line:(0)\r\n"));
}

TEST_F(LogFileTest, FirstLineOfADayPrunesFilesElevenOrMoreDaysOld) {
  ASSERT_TRUE(QDir(mFolder.path()).mkpath(QStringLiteral("log/2024-05-01")));
  for (const char* name : {"log/2024-05-09.log", "log/2024-05-10.log", "log/notes.txt",
                           "log/2024-05-02.old.log", "log/2024-13-01.log"}) {
    touch(QString::fromLatin1(name));
  }
  LogFile log(mFolder.path());
  log.write(QtInfoMsg, none, QStringLiteral("a"), at("2024-05-20 08:00:00"));
  EXPECT_FALSE(QFile::exists(path(QStringLiteral("log/2024-05-09.log"))));
  EXPECT_FALSE(QFile::exists(path(QStringLiteral("log/2024-05-02.old.log"))));
  EXPECT_TRUE(QFile::exists(path(QStringLiteral("log/2024-05-10.log"))));
  EXPECT_TRUE(QFile::exists(path(QStringLiteral("log/notes.txt"))));
  EXPECT_TRUE(QFile::exists(path(QStringLiteral("log/2024-13-01.log"))));
  EXPECT_TRUE(QDir(path(QStringLiteral("log/2024-05-01"))).exists());

  // The next day's first line opens a new file and prunes again.
  log.write(QtInfoMsg, none, QStringLiteral("b"), at("2024-05-20 23:59:59"));
  log.write(QtInfoMsg, none, QStringLiteral("c"), at("2024-05-21 00:00:01"));
  EXPECT_FALSE(QFile::exists(path(QStringLiteral("log/2024-05-10.log"))));
  EXPECT_EQ(read(QStringLiteral("log/2024-05-21.log")),
            QByteArray("(2024-05-21 00:00:01 Tue) Info: c File:() Line:(0)\r\n"));
  EXPECT_TRUE(read(QStringLiteral("log/2024-05-20.log")).endsWith("Info: b File:() Line:(0)\r\n"));
}

// A peer that provokes a warning per frame: 2,000 frames in a second, then one more.
TEST_F(LogFileTest, ABurstOfOneKindKeepsItsFirstLinesAndThenCountsWhatWasLeftOut) {
  LogFile log(mFolder.path());
  const QDateTime start = at("2024-05-20 10:00:00");
  for (int i = 0; i < 2000; ++i) {
    log.write(QtWarningMsg, none,
              QStringLiteral("DataChannel ParseFromString false. qid: none size: %1").arg(i),
              start.addMSecs(i / 2));
  }
  log.write(QtWarningMsg, none,
            QStringLiteral("DataChannel ParseFromString false. qid: none size: 2000"),
            start.addSecs(1));
  const QList<QByteArray> lines = read(QStringLiteral("log/2024-05-20.log")).split('\n');
  ASSERT_EQ(lines.size(), 12) << "ten lines of the burst, one with the count, the end";
  EXPECT_EQ(lines[9],
            "(2024-05-20 10:00:00 Mon) Warning: DataChannel ParseFromString false. qid: none "
            "size: 9 File:() Line:(0)\r");
  EXPECT_EQ(lines[10],
            "(2024-05-20 10:00:01 Mon) Warning: DataChannel ParseFromString false. qid: none "
            "size: 2000 \xE2\x80\xA6 and 1,990 more like it File:() Line:(0)\r");
}

TEST_F(LogFileTest, WithoutALogFolderTheProgramFolderIsUsed) {
  touch(QStringLiteral("log"));  // a file where the folder should be
  LogFile log(mFolder.path());
  log.write(QtCriticalMsg, none, QStringLiteral("x"), at("2024-05-20 08:00:00"));
  EXPECT_EQ(log.folder(), mFolder.path() + QLatin1Char('/'));
  EXPECT_EQ(read(QStringLiteral("2024-05-20.log")),
            QByteArray("(2024-05-20 08:00:00 Mon) Critical: x File:() Line:(0)\r\n"));
}

}  // namespace
