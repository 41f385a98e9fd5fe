// Lines written from several threads at once arrive whole, one per line, none lost or left
// unaccounted for.
#include "settings/logfile.h"

#include "settings/consolelog.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>
#include <vector>

namespace {

const int kThreads = 6;
const int kLines = 300;
const QDateTime kStart = QDateTime::fromString(QStringLiteral("2024-05-20 12:00:00"),
                                               QStringLiteral("yyyy-MM-dd hh:mm:ss"));

// kThreads threads write kLines lines of about 400 characters each into `log` at once, from
// kStart on. Each thread writes a kind of line of its own once a second, which the burst limit
// never holds back.
void writeFromThreads(LogOutput& log) {
  const QString padding(400, QLatin1Char('x'));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const QMessageLogContext none;
      for (int i = 0; i < kLines; ++i) {
        log.write(QtWarningMsg, none,
                  QStringLiteral("t%1 n%2 %3").arg(QChar('a' + t)).arg(i).arg(padding),
                  kStart.addSecs(i));
      }
    });
  }
  for (std::thread& th : threads) th.join();
}

TEST(LogFileThreaded, LinesFromSeveralThreadsNeverInterleave) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  LogFile log(folder.path());
  writeFromThreads(log);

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

// Bursts from several threads, some of a peer's long texts, while the log's own timer writes
// what they hold back; then the normal exit, or a fatal line, after which nothing else runs:
// every line given is accounted for, as a line or in a count.
TEST(LogFileThreaded, BurstsFromSeveralThreadsWithTheFlushTimerAreAllAccounted) {
  for (const bool fatal : {false, true}) {
    SCOPED_TRACE(fatal ? "a fatal line" : "the normal exit");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    LogFile log(folder.path());
    log.startFlushTimer();
    const int kThreads = 6;
    const int kLines = 3000;
    const QString peerText(2 * kLogMessageChars, QLatin1Char('p'));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        const QMessageLogContext none;
        for (int i = 0; i < kLines; ++i) {
          log.write(QtWarningMsg, none,
                    QStringLiteral("t%1 refused frame %2 %3")
                        .arg(QChar('a' + t))
                        .arg(i)
                        .arg(t % 2 ? peerText : QString()),
                    QDateTime::currentDateTime());
        }
      });
    }
    for (std::thread& th : threads) th.join();
    if (fatal)
      log.write(QtFatalMsg, QMessageLogContext(), QStringLiteral("the end"),
                QDateTime::currentDateTime());
    else
      log.close(QDateTime::currentDateTime());

    const QRegularExpression count(QStringLiteral(" \u2026 and ([0-9,]+) more like it File:"));
    qint64 accounted = 0;
    for (const QString& name : QDir(folder.filePath(QStringLiteral("log"))).entryList({"*.log"})) {
      QFile file(folder.filePath(QStringLiteral("log/") + name));
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty()) continue;
        EXPECT_LT(line.size(), 2 * kLogMessageChars);
        ++accounted;
        const QRegularExpressionMatch m = count.match(QString::fromUtf8(line));
        if (m.hasMatch()) accounted += m.captured(1).remove(QLatin1Char(',')).toLongLong();
      }
    }
    EXPECT_EQ(accounted, qint64(kThreads) * kLines + (fatal ? 1 : 0));
  }
}

// `text`, what writeFromThreads left in an output of `bound` bytes a day whose notices name it
// `subject` and whose lines end with `end`, after its exit: whole lines up to the bound, one line
// that says it is full, and the count of every line it left out.
void expectFilledDay(const QByteArray& text, qint64 bound, const char* subject, const char* end) {
  EXPECT_LE(text.size(), bound);
  QList<QByteArray> lines = text.split('\n');
  ASSERT_TRUE(lines.last().isEmpty());
  lines.removeLast();
  ASSERT_GE(lines.size(), 3);
  const QRegularExpression shape(
      QStringLiteral("^\\(2024-05-20 12:0\\d:\\d\\d Mon\\) Warning: t[a-f] n\\d+ x{400} "
                     "File:\\(\\) Line:\\(0\\)") +
      QRegularExpression::escape(QString::fromLatin1(end).chopped(1)) + QLatin1Char('$'));
  const int kept = lines.size() - 2;
  for (int i = 0; i < kept; ++i)
    ASSERT_TRUE(shape.match(QString::fromLatin1(lines[i])).hasMatch())
        << i << ": " << lines[i].left(120).constData();
  EXPECT_TRUE(lines[kept].contains(QByteArray(" Warning: ") + subject +
                                   " of 2024-05-20 is full (64 KiB): "))
      << lines[kept].constData();
  const QRegularExpression count(QStringLiteral(" Warning: %1 of 2024-05-20 left out ([0-9,]+) "
                                                "lines \\(")
                                     .arg(QLatin1String(subject)));
  const QRegularExpressionMatch m = count.match(QString::fromLatin1(lines.last()));
  ASSERT_TRUE(m.hasMatch()) << lines.last().constData();
  EXPECT_EQ(kept + m.captured(1).remove(QLatin1Char(',')).toInt(), kThreads * kLines);
}

// Several threads fill a day past a small bound: the file keeps whole lines up to it, says once
// that it is full, and at the exit counts every line it left out.
TEST(LogFileThreaded, SeveralThreadsFillingADayLeaveItWithinItsBound) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const qint64 bound = 64 << 10;
  LogFile log(folder.path(), bound);
  writeFromThreads(log);
  log.close(kStart.addSecs(kLines));

  QFile file(folder.filePath(QStringLiteral("log/2024-05-20.log")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  expectFilledDay(file.readAll(), bound, "The log", "\r\n");
}

// The same through standard output.
TEST(LogFileThreaded, SeveralThreadsFillingStandardOutputLeaveItWithinItsBound) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const qint64 bound = 64 << 10;
  const QString name = folder.filePath(QStringLiteral("stdout.txt"));
  std::FILE* stream = std::fopen(QFile::encodeName(name).constData(), "w");
  ASSERT_TRUE(stream);
  {
    ConsoleLog log(bound, stream);
    writeFromThreads(log);
    log.close(kStart.addSecs(kLines));
  }
  std::fclose(stream);

  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  expectFilledDay(file.readAll(), bound, "Standard output", "\n");
}

}  // namespace
