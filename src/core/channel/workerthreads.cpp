#include "channel/workerthreads.h"

#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

struct Threads {
  std::mutex lock;                // guards running
  std::vector<QThread*> running;  // not owned
};

// Never destroyed: the exit's stop reads it after the statics made later are gone.
Threads& threads() {
  static Threads& instance = *new Threads;
  return instance;
}

void stopAtExit() { WorkerThreads::stopAll(WorkerThreads::kExitWait); }

}  // namespace

void WorkerThreads::add(QThread* thread) {
  // Registered after Qt's statics that the workers use have been made, so it runs before their
  // destruction.
  static const bool sRegistered = std::atexit(stopAtExit) == 0;
  Q_UNUSED(sRegistered);
  Threads& t = threads();
  std::lock_guard<std::mutex> locker(t.lock);
  t.running.push_back(thread);
}

void WorkerThreads::remove(QThread* thread) {
  Threads& t = threads();
  std::lock_guard<std::mutex> locker(t.lock);
  t.running.erase(std::remove(t.running.begin(), t.running.end(), thread), t.running.end());
}

bool WorkerThreads::stopAll(std::chrono::milliseconds bound) {
  std::vector<QThread*> running;
  {
    Threads& t = threads();
    std::lock_guard<std::mutex> locker(t.lock);
    running.swap(t.running);
  }
  const auto deadline = std::chrono::steady_clock::now() + bound;
  for (QThread* thread : running)
    if (thread != QThread::currentThread()) thread->quit();
  bool stopped = true;
  for (QThread* thread : running) {
    if (thread == QThread::currentThread()) continue;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    stopped =
        thread->wait(static_cast<unsigned long>(std::max<long long>(left.count(), 0))) && stopped;
  }
  return stopped;
}
