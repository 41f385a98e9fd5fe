// The signals that end the program, turned into one request on the thread of the object: each
// of the three, from whichever thread it reaches, with errno kept and the default actions back,
// so that a second signal while the program quits ends it at once.
#include "app/quitonsignal.h"

#include "coreapplication.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QThread>
#include <cerrno>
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

  static bool spinUntil(const std::function<bool()>& pred) {
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < 60000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return pred();
  }
};

using QuitOnSignalDeathTest = QuitOnSignalTest;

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
    std::thread([&c] {
      errno = EDOM;
      std::raise(c.number);
      EXPECT_EQ(errno, EDOM) << "the handler keeps errno";
    }).join();
    for (const Case& any : kCases)
      EXPECT_TRUE(defaultAction(any.number)) << any.name << ": the default action is back";
    EXPECT_FALSE(quit.isListening());
    EXPECT_TRUE(requests.isEmpty()) << "only from the event loop";
    ASSERT_TRUE(spinUntil([&] { return !requests.isEmpty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(requests, QList<int>{c.number});
    EXPECT_EQ(thread, QThread::currentThread());
    EXPECT_EQ(QuitOnSignal::nameOf(c.number), QString::fromLatin1(c.name));
  }
}

TEST_F(QuitOnSignalTest, WithoutASignalTheObjectPutsTheDefaultActionsBack) {
  {
    QuitOnSignal quit;
    for (const Case& c : kCases) EXPECT_FALSE(defaultAction(c.number)) << c.name;
  }
  for (const Case& c : kCases) EXPECT_TRUE(defaultAction(c.number)) << c.name;
}

// The first signal asks to quit; a second one of any of the three, while the program quits,
// ends the process at once, as it would have without the object.
TEST_F(QuitOnSignalDeathTest, ASecondSignalWhileQuittingEndsTheProcessAtOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const Case& second : kCases) {
    SCOPED_TRACE(second.name);
    EXPECT_EXIT(
        {
          QuitOnSignal quit;
          std::raise(SIGTERM);
          std::raise(second.number);
          std::exit(0);
        },
        ::testing::KilledBySignal(second.number), "");
  }
}

}  // namespace
