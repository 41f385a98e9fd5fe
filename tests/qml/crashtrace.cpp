#include "crashtrace.h"

#include <QCoreApplication>
#include <QTimer>
#include <cxxabi.h>
#include <execinfo.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>
#include <typeinfo>

namespace {

void printUncaught() {
  const std::type_info* type = abi::__cxa_current_exception_type();
  const char* what = "";
  if (const std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
  }
  int status = 0;
  char* name = type ? abi::__cxa_demangle(type->name(), nullptr, nullptr, &status) : nullptr;
  std::fprintf(stderr, "\nuncaught exception %s: %s\n",
               name ? name : (type ? type->name() : "(none)"), what);
  std::free(name);
}

void printStack() {
  void* frames[96];
  const int count = backtrace(frames, 96);
  backtrace_symbols_fd(frames, count, STDERR_FILENO);
}

[[noreturn]] void onTerminate() {
  printUncaught();
  std::fflush(stderr);
  // Without a handler the stack is not unwound: the frames below are the ones that threw.
  printStack();
  std::abort();
}

// Longer than any test waits for a condition, shorter than the suites' CTest time-outs.
constexpr std::chrono::seconds kStalledAfter(200);

// The GUI thread's last turn, and the watcher's wake-up when it turns.
struct Turns {
  std::mutex mutex;
  std::condition_variable turned;
  std::chrono::steady_clock::time_point last;  // none yet while it is the epoch
};

// Never destroyed: the watcher still waits on it while the process exits.
Turns& turns() {
  static Turns* const t = new Turns;
  return *t;
}

void onStallSignal(int) {
  static const char kHead[] =
      "\nthe GUI thread's event loop has not turned for minutes; it is in:\n";
  write(STDERR_FILENO, kHead, sizeof kHead - 1);
  printStack();
}

void noteTurn() {
  Turns& t = turns();
  {
    std::lock_guard<std::mutex> lock(t.mutex);
    t.last = std::chrono::steady_clock::now();
  }
  t.turned.notify_one();
}

// The GUI thread notes the time on every turn of a one-second timer; the watcher waits for the
// next turn and signals a GUI thread that stays silent past the limit, whose handler prints
// where it is, once.
void startTurnClock() {
  auto* timer = new QTimer(QCoreApplication::instance());
  QObject::connect(timer, &QTimer::timeout, noteTurn);
  noteTurn();
  timer->start(1000);
}

void watch(pthread_t gui) {
  Turns& t = turns();
  std::unique_lock<std::mutex> lock(t.mutex);
  const std::chrono::steady_clock::time_point none{};
  t.turned.wait(lock, [&] { return t.last != none; });
  for (;;) {
    const std::chrono::steady_clock::time_point last = t.last;
    if (!t.turned.wait_until(lock, last + kStalledAfter, [&] { return t.last != last; })) {
      pthread_kill(gui, SIGUSR2);
      return;
    }
  }
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(startTurnClock)

void installCrashTrace() {
  std::set_terminate(onTerminate);
  signal(SIGUSR2, onStallSignal);
  std::thread(watch, pthread_self()).detach();
}
