// CCmdExecutor: runs commands (CmdBase) handed over from any thread one at a time on one
// thread: either a worker thread of its own (TYPE_WORKER_THREAD) or, through a hidden message
// window, the thread that started it while that thread pumps window messages
// (TYPE_MESSAGE_WINDOW).
// Thread-safe: AsyncExeCmd and SyncExeCmd may be called from any thread, from inside a
// running command too. Start, Close and DispatchOne belong to the owning thread (in window
// mode the window's thread); Close must not be called from a command of the same executor.
#ifndef ZUD_BASE_NET_CMD_EXECUTOR_H_
#define ZUD_BASE_NET_CMD_EXECUTOR_H_

#include <memory>

#include "net/cmd_base.h"
#include "zud_export.h"

namespace zud_base {
class ZudLog;
}

class CCmdThread;
struct CmdWindow;

class ZUD_BASE_EXPORT CCmdExecutor {
 public:
  // Both take any int (a fixed underlying type), as callers may pass other values.
  enum TYPE : int { TYPE_WORKER_THREAD = 0, TYPE_MESSAGE_WINDOW = 1 };
  // Every non-zero position counts as POSITION_TAIL.
  enum POSITION : int { POSITION_HEAD = 0, POSITION_TAIL = 1 };

  // The window message that carries a command in window mode.
  static const unsigned int kCommandMessage = 15206;

  CCmdExecutor();
  // Closes the executor.
  virtual ~CCmdExecutor();
  // Two copies would stop one worker twice.
  CCmdExecutor(const CCmdExecutor&) = delete;
  CCmdExecutor& operator=(const CCmdExecutor&) = delete;

  // Returns true iff the executor was not started and now runs in mode `type`; `log` (null:
  // the default logger) receives its failures.
  bool Start(TYPE type, zud_base::ZudLog* log);
  // Stops the executor: queued commands are deleted unrun and synchronous callers get 0. A
  // worker still running a command after 3000 ms is left to finish on its own. Returns false
  // iff it was not started.
  bool Close();
  // Queues `cmd`, which belongs to the executor from then on. Returns non-zero iff queued;
  // on 0 the caller keeps the command.
  int AsyncExeCmd(CmdBase* cmd, POSITION pos);
  // Runs `cmd` (the caller keeps it unless its autoDelete is set) and returns its result; 0
  // when the executor is not running.
  int SyncExeCmd(CmdBase* cmd, POSITION pos);
  // Runs at most one pending command on the calling thread, waiting up to `ms` ms for one.
  // Returns 1 iff one ran; 0 on any other thread than the executor's.
  int DispatchOne(unsigned long ms);

 private:
  int mode_;                            // -1 not started, 0 worker thread, 1 message window
  std::shared_ptr<CCmdThread> thread_;  // mode 0; shared with the worker while it runs
  CmdWindow* window_;                   // mode 1
};

#endif  // ZUD_BASE_NET_CMD_EXECUTOR_H_
