#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "testlogcapture.h"

namespace {

// Stands for the handler installed before a capture: counts what reaches it, prints nothing.
std::atomic<int> forwarded{0};

void countMessage(QtMsgType, const QMessageLogContext&, const QString&) { ++forwarded; }

// The end-to-end suites capture the log while the channel's decoding workers write to it from
// their own threads; a suite starts and stops the capture over and over while it polls.
TEST(TestLogCapture, TakesMessagesFromOtherThreadsWhileStartedAndStopped) {
  const QtMessageHandler before = qInstallMessageHandler(countMessage);
  forwarded = 0;
  constexpr int kThreads = 4;
  constexpr int kLines = 20000;
  std::atomic<int> running{kThreads};
  std::vector<std::thread> workers;
  {
    TestLogCapture capture;
    capture.start();
    for (int t = 0; t < kThreads; ++t) {
      workers.emplace_back([t, &running] {
        for (int i = 0; i < kLines; ++i) qWarning("worker %d line %d", t, i);
        --running;
      });
    }
    int captured = 0;
    while (running > 0) {
      const QStringList lines = capture.stop();
      for (const QString& line : lines) EXPECT_TRUE(line.startsWith(QLatin1String("worker ")));
      captured += lines.size();
      capture.start();
    }
    for (std::thread& worker : workers) worker.join();
    captured += capture.stop().size();
    EXPECT_LE(captured, kThreads * kLines);

    // How many of those fell into a capture depends on the scheduler; a line logged by another
    // thread while the capture runs is always taken.
    capture.start();
    std::thread([] { qWarning("worker last line"); }).join();
    EXPECT_EQ(capture.stop(), QStringList{QStringLiteral("worker last line")});
  }
  // Every line went on to the handler that was there before, captured or not.
  EXPECT_EQ(forwarded, kThreads * kLines + 1);
  qInstallMessageHandler(before);
}

}  // namespace
