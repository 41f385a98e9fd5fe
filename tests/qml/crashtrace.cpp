#include "crashtrace.h"

#include <QCoreApplication>
#include <QTimer>
#include <cxxabi.h>
#include <execinfo.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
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
constexpr std::chrono::seconds kPollEvery(5);

std::atomic<long long> gLastTurn{0};  // steady-clock seconds of the GUI thread's last turn

long long steadySeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void onStallSignal(int) {
  static const char kHead[] = "\nthe GUI thread's event loop has not turned for minutes; it is in:\n";
  write(STDERR_FILENO, kHead, sizeof kHead - 1);
  printStack();
}

// The GUI thread notes the time on every turn of a one-second timer; the watcher, which only
// reads that time, signals a GUI thread that stays silent, whose handler prints where it is,
// once.
void startTurnClock() {
  auto* timer = new QTimer(QCoreApplication::instance());
  QObject::connect(timer, &QTimer::timeout, [] { gLastTurn = steadySeconds(); });
  gLastTurn = steadySeconds();
  timer->start(1000);
}

void watch(pthread_t gui) {
  for (;;) {
    std::this_thread::sleep_for(kPollEvery);
    const long long last = gLastTurn.load();
    if (last != 0 && steadySeconds() - last > kStalledAfter.count()) {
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
