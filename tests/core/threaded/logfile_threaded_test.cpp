// Lines written from several threads at once arrive whole, one per line, none lost.
#include "settings/logfile.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(LogFileThreaded, LinesFromSeveralThreadsNeverInterleave) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  LogFile log(folder.path());
  const QDateTime start = QDateTime::fromString(QStringLiteral("2024-05-20 12:00:00"),
                                                QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  const int kThreads = 6;
  const int kLines = 300;
  const QString padding(400, QLatin1Char('x'));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const QMessageLogContext none;
      // Each thread writes a kind of line of its own once a second, which the burst limit
      // never holds back.
      for (int i = 0; i < kLines; ++i) {
        log.write(QtWarningMsg, none,
                  QStringLiteral("t%1 n%2 %3").arg(QChar('a' + t)).arg(i).arg(padding),
                  start.addSecs(i));
      }
    });
  }
  for (std::thread& th : threads) th.join();

  QFile file(folder.filePath(QStringLiteral("log/2024-05-20.log")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QList<QByteArray> lines = file.readAll().split('\n');
  ASSERT_TRUE(lines.last().isEmpty());
  lines.removeLast();
  ASSERT_EQ(lines.size(), kThreads * kLines);
  const QRegularExpression shape(QStringLiteral(
      "^\\(2024-05-20 12:0\\d:\\d\\d Mon\\) Warning: t([a-f]) n(\\d+) x{400} File:\\(\\) "
      "Line:\\(0\\)\r$"));
  std::vector<int> next(kThreads, 0);
  for (const QByteArray& line : lines) {
    const QRegularExpressionMatch m = shape.match(QString::fromLatin1(line));
    ASSERT_TRUE(m.hasMatch()) << line.left(80).constData();
    const int t = m.captured(1).at(0).unicode() - 'a';
    EXPECT_EQ(m.captured(2).toInt(), next[size_t(t)]++);
  }
}

}  // namespace
