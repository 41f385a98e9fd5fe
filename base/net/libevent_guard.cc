#include "net/libevent_guard.h"

#include <event2/event.h>
#include <event2/thread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "log/zud_log.h"

namespace zud_base {
namespace {

// libevent's code for a failed internal assertion, after which it aborts.
constexpr int kLibeventAssertion = static_cast<int>(0xdeaddead);

thread_local ZudLog* thread_log = nullptr;
// Armed while this thread makes a base: a fatal error jumps back there.
thread_local std::jmp_buf* fatal_escape = nullptr;

ZudLog* CurrentLog() { return thread_log ? thread_log : ZudLog::GetInstance(); }

void OnLibeventLog(int severity, const char* message) {
  int level = kLogDebug;
  if (severity >= EVENT_LOG_ERR) {
    level = kLogError;
  } else if (severity == EVENT_LOG_WARN) {
    level = kLogWarning;
  } else if (severity == EVENT_LOG_MSG) {
    level = kLogMessage;
  }
  CurrentLog()->OutputA(LogFormat{level}, "libevent: %s", message ? message : "");
}

void OnLibeventFatal(int code) {
  if (fatal_escape) std::longjmp(*fatal_escape, 1);
  // Elsewhere libevent goes on as it would without this callback: it aborts on a broken
  // assertion and exits with the code once this returns.
  if (code == kLibeventAssertion) std::abort();
}

// The jump lands in this frame only, and skips nothing but libevent's own frames.
__attribute__((noinline)) event_base* NewBaseEscapingFatal() {
  std::jmp_buf escape;
  if (setjmp(escape) != 0) {
    // What libevent had made of the base so far is lost.
    fatal_escape = nullptr;
    return nullptr;
  }
  fatal_escape = &escape;
  event_base* base = event_base_new();
  fatal_escape = nullptr;
  return base;
}

}  // namespace

bool SetUpLibevent() {
  static std::once_flag once;
  static bool threads = false;
  std::call_once(once, [] {
    event_set_log_callback(OnLibeventLog);
    event_set_fatal_callback(OnLibeventFatal);
    threads = evthread_use_pthreads() == 0;
  });
  return threads;
}

LibeventLogScope::LibeventLogScope(ZudLog* log) : previous_(thread_log) { thread_log = log; }

LibeventLogScope::~LibeventLogScope() { thread_log = previous_; }

bool DescriptorsAvailable(int count) {
  std::vector<int> held;
  for (int i = 0; i < count; ++i) {
    int fd = ::eventfd(0, EFD_CLOEXEC);
    if (fd < 0) break;
    held.push_back(fd);
  }
  const bool enough = static_cast<int>(held.size()) == count;
  for (int fd : held) ::close(fd);
  return enough;
}

event_base* NewEventBase() {
  SetUpLibevent();
  return NewBaseEscapingFatal();
}

}  // namespace zud_base
