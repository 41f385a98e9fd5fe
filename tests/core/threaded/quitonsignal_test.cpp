// The signals that end the program, turned into one request on the thread of the object: each
// of the three, from whichever thread it reaches. Signals that come while the program quits
// leave its exit alone, but for SIGINT (Ctrl+C pressed again), and the exit is bounded in time.
#include "app/quitonsignal.h"

#include "coreapplication.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QThread>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <thread>

namespace {

struct Case {
  int number;
  const char* name;
};
const Case kCases[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};

bool defaultAction(int number) {
  struct sigaction current = {};
  return sigaction(number, nullptr, &current) == 0 && current.sa_handler == SIG_DFL;
}

class QuitOnSignalTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ensureCoreApplication(); }
  // A signal arms the exit's bound; the process of the suite goes on.
  void TearDown() override { alarm(0); }

  static bool spinUntil(const std::function<bool()>& pred) {
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < 60000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return pred();
  }
};

using QuitOnSignalDeathTest = QuitOnSignalTest;

// Each signal is one request, from the event loop of the object's thread, and the ones after it
// (the pair an ending session sends, a second SIGHUP) are no second request.
TEST_F(QuitOnSignalTest, EachSignalIsOneRequestOnTheObjectsThread) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    QuitOnSignal quit;
    ASSERT_TRUE(quit.isListening());
    QList<int> requests;
    QThread* thread = nullptr;
    QObject::connect(&quit, &QuitOnSignal::quitRequested, [&](int number) {
      requests << number;
      thread = QThread::currentThread();
    });
    // A signal reaches any thread of the process; the handler runs on that one.
    std::thread([&c] { std::raise(c.number); }).join();
    EXPECT_FALSE(quit.isListening());
    EXPECT_TRUE(requests.isEmpty()) << "only from the event loop";
    ASSERT_TRUE(spinUntil([&] { return !requests.isEmpty(); }));
    std::raise(SIGTERM);
    std::thread([] { std::raise(SIGHUP); }).join();
    std::raise(SIGHUP);
    QCoreApplication::processEvents();
    EXPECT_EQ(requests, QList<int>{c.number});
    EXPECT_EQ(thread, QThread::currentThread());
    EXPECT_EQ(QuitOnSignal::nameOf(c.number), QString::fromLatin1(c.name));
    EXPECT_TRUE(defaultAction(SIGINT)) << "Ctrl+C again ends it at once";
    EXPECT_FALSE(defaultAction(SIGTERM));
    EXPECT_FALSE(defaultAction(SIGHUP));
    alarm(0);
  }
}

TEST_F(QuitOnSignalTest, WithoutASignalTheObjectPutsTheDefaultActionsBack) {
  {
    QuitOnSignal quit;
    for (const Case& c : kCases) EXPECT_FALSE(defaultAction(c.number)) << c.name;
  }
  for (const Case& c : kCases) EXPECT_TRUE(defaultAction(c.number)) << c.name;
}

// After any first signal, SIGTERM and SIGHUP leave the exit alone (the process ends as the test
// says), and SIGINT ends it at once.
TEST_F(QuitOnSignalDeathTest, WhileQuittingOnlySigintEndsTheProcessAtOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const Case& first : kCases) {
    SCOPED_TRACE(first.name);
    EXPECT_EXIT(
        {
          QuitOnSignal quit;
          std::raise(first.number);
          std::raise(SIGTERM);
          std::raise(SIGHUP);
          std::raise(SIGHUP);
          std::exit(7);
        },
        ::testing::ExitedWithCode(7), "");
    EXPECT_EXIT(
        {
          QuitOnSignal quit;
          std::raise(first.number);
          std::raise(SIGHUP);
          std::raise(SIGINT);
          std::exit(7);
        },
        ::testing::KilledBySignal(SIGINT), "");
  }
}

// An exit that does not end within its bound is ended by the first signal's default action,
// with a line on standard error; after the object went too, as in the program's teardown.
TEST_F(QuitOnSignalDeathTest, AnExitThatHangsEndsWithinItsBound) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const Case& first : kCases) {
    SCOPED_TRACE(first.name);
    for (const bool objectGone : {false, true}) {
      EXPECT_EXIT(
          {
            QuitOnSignal::setExitBoundSeconds(1);
            auto* quit = new QuitOnSignal;
            std::raise(first.number);
            std::raise(SIGHUP);
            if (objectGone) delete quit;
            for (;;) pause();
          },
          ::testing::KilledBySignal(first.number), "did not end in time");
    }
  }
  EXPECT_EQ(QuitOnSignal::exitBoundSeconds(), QuitOnSignal::kExitBoundSeconds);
}

// Standard error a pipe that nobody reads, full already (standard output and error one pipe
// into a stalled reader, the log's writer blocked on it): the bound still ends the process by
// the first signal's default action, without its notice.
TEST_F(QuitOnSignalDeathTest, AnExitThatHangsEndsWithinItsBoundWhenStandardErrorIsAFullPipe) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const Case& first : kCases) {
    SCOPED_TRACE(first.name);
    EXPECT_EXIT(
        {
          // Should the bound not hold, the child ends with a code of its own, long after it.
          std::thread([] {
            sigset_t all;
            sigfillset(&all);
            pthread_sigmask(SIG_BLOCK, &all, nullptr);
            std::this_thread::sleep_for(std::chrono::seconds(60));
            std::_Exit(9);
          }).detach();
          int pipe[2];
          if (::pipe(pipe) != 0) std::exit(3);
          const int flags = ::fcntl(pipe[1], F_GETFL);
          ::fcntl(pipe[1], F_SETFL, flags | O_NONBLOCK);
          const char block[4096] = {};
          while (::write(pipe[1], block, sizeof block) > 0) {
          }
          ::fcntl(pipe[1], F_SETFL, flags);
          if (::dup2(pipe[1], STDERR_FILENO) < 0) std::exit(3);
          QuitOnSignal::setExitBoundSeconds(1);
          new QuitOnSignal;
          std::raise(first.number);
          for (;;) pause();
        },
        ::testing::KilledBySignal(first.number), "");
  }
}

}  // namespace
