#include "net/cmd_executor.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

#include "compat/event.h"
#include "compat/message_window.h"
#include "compat/thread.h"
#include "log/zud_log.h"
#include "net/cmd_queue.h"

using zud_base::CDMQueue;
using zud_base::Event;
using zud_base::ZudLog;

// The worker of mode 0. The executor and the running worker share it, so a worker that
// outlives Close (a command that never ends) still has its queue and flags.
class CCmdThread {
 public:
  explicit CCmdThread(ZudLog* log) : log(log ? log : ZudLog::GetInstance()) {}
  virtual ~CCmdThread() {}

  std::atomic<bool> started{false};
  std::atomic<bool> running{false};  // read by the worker loop
  std::atomic<std::thread::id> id{std::thread::id()};
  std::unique_ptr<zud_base::Thread> handle;  // owner thread only
  CDMQueue<CmdBase*> queue;
  ZudLog* log;
};

// The hidden window of mode 1 and the commands posted to it, in posting order. Each posted
// message runs the front command, so DispatchOne may take one early without upsetting the
// order; a message that finds nothing left does nothing.
struct CmdWindow {
  struct Entry {
    CmdBase* cmd;
    bool owned;  // delete after running (asynchronous)
  };
  HWND hwnd = nullptr;
  std::thread::id owner;
  ZudLog* log = nullptr;
  std::mutex mutex;
  std::deque<Entry> pending;  // guarded by mutex
  Event posted{false, false};
};

namespace {

void RunCommand(CmdBase* cmd) {
  Event* event = cmd->syncEvent;
  int* result = cmd->syncResult;
  int r = cmd->Execute();
  if (!event) delete cmd;
  if (result) *result = r;
  if (event) event->Set();
}

// Releases a command that will never run: a waiting caller gets 0, anything else is deleted.
void DropCommand(CmdBase* cmd) {
  if (cmd->syncEvent) {
    cmd->syncEvent->Set();
  } else {
    delete cmd;
  }
}

void DrainQueue(CCmdThread* t) {
  CmdBase* cmd = nullptr;
  while (t->queue.PopHead(&cmd)) DropCommand(cmd);
}

uint32_t WorkerLoop(std::shared_ptr<CCmdThread> t) {
  t->id.store(std::this_thread::get_id());
  while (t->running.load()) {
    t->queue.WaitPushed(zud_base::kWaitInfinite);
    CmdBase* cmd = nullptr;
    while (t->running.load() && t->queue.PopHead(&cmd)) RunCommand(cmd);
  }
  DrainQueue(t.get());
  return 0;
}

// Runs the front command of the window; returns true iff one ran.
bool RunWindowFront(CmdWindow* w) {
  CmdWindow::Entry entry;
  {
    std::lock_guard<std::mutex> lock(w->mutex);
    if (w->pending.empty()) return false;
    entry = w->pending.front();
    w->pending.pop_front();
  }
  if (entry.owned) {
    entry.cmd->Execute();
    delete entry.cmd;
  } else {
    RunCommand(entry.cmd);
  }
  return true;
}

}  // namespace

CCmdExecutor::CCmdExecutor() : mode_(-1), window_(nullptr) {}

CCmdExecutor::~CCmdExecutor() { Close(); }

bool CCmdExecutor::Start(TYPE type, ZudLog* log) {
  if (mode_ != -1) return false;
  if (type == TYPE_WORKER_THREAD) {
    auto t = std::make_shared<CCmdThread>(log);
    t->handle.reset(new zud_base::Thread());
    t->running.store(true);
    std::shared_ptr<CCmdThread> shared = t;
    if (!t->handle->Start([shared] { return WorkerLoop(shared); })) {
      zud_base::LogFormat format{zud_base::kLogError};
      t->log->OutputA(format, "_beginthreadex fail with error: %u", static_cast<unsigned>(errno));
      return false;
    }
    t->started.store(true);
    thread_ = std::move(t);
    mode_ = TYPE_WORKER_THREAD;
    return true;
  }
  if (type == TYPE_MESSAGE_WINDOW) {
    auto* w = new CmdWindow();
    w->owner = std::this_thread::get_id();
    w->log = log ? log : ZudLog::GetInstance();
    w->hwnd = zud_base::CreateMessageWindow([w](HWND, unsigned int message, WPARAM, LPARAM) {
      if (message == kCommandMessage) RunWindowFront(w);
    });
    if (!w->hwnd) {
      delete w;
      return false;
    }
    window_ = w;
    mode_ = TYPE_MESSAGE_WINDOW;
    return true;
  }
  return false;
}

bool CCmdExecutor::Close() {
  if (mode_ == -1) return false;
  if (mode_ == TYPE_WORKER_THREAD && thread_) {
    CCmdThread* t = thread_.get();
    if (t->started.load()) {
      t->started.store(false);
      t->running.store(false);
      t->queue.Wake();
      if (!t->handle->Join(3000)) {
        // The worker is stuck in a command: release what is queued now; it ends on its own
        // later and frees its state then.
        DrainQueue(t);
      }
      t->handle.reset();
    }
    thread_.reset();
  } else if (mode_ == TYPE_MESSAGE_WINDOW && window_) {
    zud_base::DestroyMessageWindow(window_->hwnd);
    std::deque<CmdWindow::Entry> left;
    {
      std::lock_guard<std::mutex> lock(window_->mutex);
      left.swap(window_->pending);
    }
    for (const CmdWindow::Entry& entry : left) {
      if (entry.owned) {
        delete entry.cmd;
      } else {
        DropCommand(entry.cmd);
      }
    }
    delete window_;
    window_ = nullptr;
  }
  mode_ = -1;
  return true;
}

int CCmdExecutor::AsyncExeCmd(CmdBase* cmd, POSITION pos) {
  if (!cmd) return 0;
  if (mode_ == TYPE_WORKER_THREAD) {
    CCmdThread* t = thread_.get();
    if (!t || !t->started.load()) return 0;
    if (pos == POSITION_HEAD) {
      t->queue.PushHead(cmd);
    } else {
      t->queue.PushTail(cmd);
    }
    return 1;
  }
  if (mode_ == TYPE_MESSAGE_WINDOW) {
    CmdWindow* w = window_;
    std::lock_guard<std::mutex> lock(w->mutex);
    w->pending.push_back({cmd, true});
    if (!zud_base::PostWindowMessage(w->hwnd, kCommandMessage, reinterpret_cast<WPARAM>(cmd), 1)) {
      w->pending.pop_back();
      return 0;
    }
    w->posted.Set();
    return 1;
  }
  return 0;
}

int CCmdExecutor::SyncExeCmd(CmdBase* cmd, POSITION pos) {
  if (!cmd) return 0;
  if (mode_ == TYPE_WORKER_THREAD) {
    CCmdThread* t = thread_.get();
    if (!t || !t->started.load()) return 0;
    if (t->id.load() == std::this_thread::get_id()) return cmd->Execute();
    Event done(false, false);
    int result = 0;
    cmd->syncEvent = &done;
    cmd->syncResult = &result;
    if (pos == POSITION_HEAD) {
      t->queue.PushHead(cmd);
    } else {
      t->queue.PushTail(cmd);
    }
    done.Wait(zud_base::kWaitInfinite);
    cmd->syncEvent = nullptr;
    cmd->syncResult = nullptr;
    if (cmd->autoDelete) delete cmd;
    return result;
  }
  if (mode_ == TYPE_MESSAGE_WINDOW) {
    CmdWindow* w = window_;
    // A message sent on the window's own thread runs at once, as the window procedure.
    if (w->owner == std::this_thread::get_id()) return cmd->Execute();
    Event done(false, false);
    int result = 0;
    cmd->syncEvent = &done;
    cmd->syncResult = &result;
    {
      std::lock_guard<std::mutex> lock(w->mutex);
      w->pending.push_back({cmd, false});
      if (!zud_base::PostWindowMessage(w->hwnd, kCommandMessage, reinterpret_cast<WPARAM>(cmd),
                                       0)) {
        w->pending.pop_back();
        cmd->syncEvent = nullptr;
        cmd->syncResult = nullptr;
        return 0;
      }
      w->posted.Set();
    }
    done.Wait(zud_base::kWaitInfinite);
    cmd->syncEvent = nullptr;
    cmd->syncResult = nullptr;
    return result;
  }
  return 0;
}

int CCmdExecutor::DispatchOne(unsigned long ms) {
  if (mode_ == TYPE_WORKER_THREAD) {
    CCmdThread* t = thread_.get();
    if (!t || !t->started.load() || t->id.load() != std::this_thread::get_id()) return 0;
    CmdBase* cmd = nullptr;
    if (!t->queue.PopHeadOrResetEvent(&cmd)) {
      t->queue.WaitPushed(static_cast<uint32_t>(ms));
      if (!t->queue.PopHead(&cmd)) return 0;
    }
    if (!t->running.load()) {
      // Taken while stopping: release it as the stop would have.
      DropCommand(cmd);
      return 0;
    }
    RunCommand(cmd);
    return 1;
  }
  if (mode_ == TYPE_MESSAGE_WINDOW) {
    CmdWindow* w = window_;
    if (w->owner != std::this_thread::get_id()) return 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      if (RunWindowFront(w)) return 1;
      auto now = std::chrono::steady_clock::now();
      if (now >= deadline) return 0;
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
      w->posted.Wait(static_cast<uint32_t>(left.count()) + 1);
    }
  }
  return 0;
}
