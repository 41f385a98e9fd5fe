// CmdBase: a unit of work handed to a command executor (cmd_executor.h) and run there by
// Execute. Clients derive their own commands from it. The three fields belong to the executor
// while the command is queued; a new command has them cleared.
#ifndef ZUD_BASE_NET_CMD_BASE_H_
#define ZUD_BASE_NET_CMD_BASE_H_

namespace zud_base {
class Event;
}

class CmdBase {
 public:
  CmdBase() : syncEvent(nullptr), syncResult(nullptr), autoDelete(false) {}
  virtual ~CmdBase() {}
  // Runs the command on the executor's thread; the result goes to a synchronous caller.
  virtual int Execute() = 0;

  zud_base::Event* syncEvent;  // set only while a caller on another thread waits for this
  int* syncResult;             // where that caller wants the result
  bool autoDelete;             // that caller deletes the command after it has run
};

#endif  // ZUD_BASE_NET_CMD_BASE_H_
