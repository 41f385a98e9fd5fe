/*
 * Flat function layer over DMKernel: clients hold an opaque void* handle, and the calls turn it
 * back into the kernel and forward to it or to its executor. A null handle is tolerated throughout
 * and gives the call's failure value, except that setting the message procedure still returns 1.
 * DMInitKernel makes the handle and DMUninitKernel ends it, so no other call may use the handle
 * once that one has begun.
 */
#include "net/dm_socket.h"

#include "net/dm_commands.h"
#include "net/dm_kernel.h"

namespace zud_base {
namespace {

// The handle was made from a CDMEvent*, so the void* must go back through that same type before
// the downcast. Casting straight to DMKernel* would be right only if both had the same address.
DMKernel* K(void* kernel) { return static_cast<DMKernel*>(static_cast<CDMEvent*>(kernel)); }

// Any nonzero value, 1 or -1 alike, picks the head of the queue; 0 picks the tail.
CCmdExecutor::POSITION Position(int urgent) {
  return urgent ? CCmdExecutor::POSITION_HEAD : CCmdExecutor::POSITION_TAIL;
}

}  // namespace

void* DMInitKernel(ZudLog* log, int mode) {
  DMKernel* kernel = new DMKernel(log);
  // The executor starts first because the loop thread hands it commands as soon as the network
  // runs.
  kernel->StartExecutor(mode);
  kernel->StartNetwork();
  return static_cast<CDMEvent*>(kernel);
}

void DMUninitKernel(void* kernel) {
  if (!kernel) return;
  // A loop thread that would not stop still uses the kernel: it is left alive then.
  if (K(kernel)->Shutdown()) delete K(kernel);
}

unsigned int DMSocketConnect(void* kernel, const char* address, unsigned short port,
                             DMReadCallback read, DMStatusCallback status, void* context) {
  return kernel ? K(kernel)->Connect(address, port, read, status, context) : kDMInvalidSocket;
}

unsigned int DMCreateListener(void* kernel, unsigned short port, DMAcceptCallback accept,
                              void* context) {
  return kernel ? K(kernel)->Listen(port, accept, context) : kDMInvalidSocket;
}

bool DMCreateConnection(void* kernel, unsigned int socket, DMReadCallback read,
                        DMStatusCallback status, void* context) {
  return kernel && K(kernel)->Attach(socket, read, status, context);
}

bool DMCloseSocket(void* kernel, unsigned int socket) {
  return kernel && K(kernel)->CloseSocket(socket);
}

bool DMSend(void* kernel, unsigned int socket, int type, const char* data, unsigned int length) {
  return kernel && K(kernel)->Send(socket, type, data, length);
}

// Timer numbers count up from 1, which leaves 0 free to mean that there is no timer.
int DMCreateTimer(void* kernel, DMTimerCallback callback, void* context, unsigned long interval,
                  int activate) {
  return kernel ? K(kernel)->CreateTimer(callback, context, interval, activate) : 0;
}

int DMAssignTimer(void* kernel, int timer, DMTimerCallback callback, void* context,
                  unsigned long interval) {
  return kernel ? K(kernel)->AssignTimer(timer, callback, context, interval) : 0;
}

int DMActiveTimer(void* kernel, int timer, int active) {
  return kernel ? K(kernel)->ActiveTimer(timer, active) : 0;
}

int DMDestroyTimer(void* kernel, int timer) { return kernel ? K(kernel)->DestroyTimer(timer) : 0; }

int DMKernelLoopOnce(void* kernel, unsigned long ms) {
  return kernel ? K(kernel)->executor().DispatchOne(ms) : 0;
}

int DMAsyncCommand(void* kernel, CmdBase* command, int urgent) {
  return kernel ? K(kernel)->executor().AsyncExeCmd(command, Position(urgent)) : 0;
}

int DMSyncCommand(void* kernel, CmdBase* command, int urgent) {
  return kernel ? K(kernel)->executor().SyncExeCmd(command, Position(urgent)) : 0;
}

// A null procedure puts DMDefMsgProc back, so the kernel always has one to call.
int DMSetMsgProcFunc(void* kernel, DMMsgProc proc) {
  if (kernel) K(kernel)->SetMsgProc(proc);
  return 1;
}

int DMSendMessage(void* kernel, unsigned int message, unsigned int wparam, long lparam) {
  if (!kernel) return 0;
  // The command lives on this stack frame, so the executor must be done with it when SyncExeCmd
  // returns.
  MsgCmd cmd(K(kernel), message, wparam, lparam);
  return K(kernel)->executor().SyncExeCmd(&cmd, CCmdExecutor::POSITION_TAIL);
}

int DMPostMessage(void* kernel, unsigned int message, unsigned int wparam, long lparam) {
  if (!kernel) return 0;
  MsgCmd* cmd = new MsgCmd(K(kernel), message, wparam, lparam);
  int queued = K(kernel)->executor().AsyncExeCmd(cmd, CCmdExecutor::POSITION_TAIL);
  // A command that was not queued still belongs to this function; once queued it must not be
  // touched here.
  if (!queued) delete cmd;
  return queued;
}

int DMDefMsgProc(unsigned int, unsigned int, long) { return 0; }

}  // namespace zud_base
