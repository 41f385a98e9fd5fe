// The socket kernel's plain function interface: TCP connections over IPv4 that carry
// DM_HEAD_V1 packets, listeners, periodic timers, commands and messages, all on an opaque
// kernel handle from DMInitKernel. Every callback and the message procedure run on the
// kernel's executor thread (a worker for mode 0, else the thread that called DMInitKernel
// while it pumps window messages or calls DMKernelLoopOnce), one at a time.
// Thread-safe: every function may be called from any thread and from the kernel's callbacks,
// except DMUninitKernel, which must not run in a callback or concurrently with any other use
// of the handle (for a non-zero mode: on the thread that called DMInitKernel).
#ifndef ZUD_BASE_NET_DM_SOCKET_H_
#define ZUD_BASE_NET_DM_SOCKET_H_

#include "net/cmd_base.h"
#include "zud_export.h"

enum SOCKET_STATUS { SOCKET_CONNECTED = 0, SOCKET_CLOSED = 1, SOCKET_BAD_PACKET = 2 };

namespace zud_base {

class ZudLog;

// One received packet; `data` is valid only during the call.
typedef void (*DMReadCallback)(unsigned int socket, int type, const char* data, unsigned int length,
                               void* context);
typedef void (*DMStatusCallback)(unsigned int socket, SOCKET_STATUS status, void* context);
typedef void (*DMAcceptCallback)(unsigned int listener, unsigned int socket, void* context);
typedef void (*DMTimerCallback)(int timer, void* context);
typedef int (*DMMsgProc)(unsigned int message, unsigned int wparam, long lparam);

// The id that means failure.
constexpr unsigned int kDMInvalidSocket = 0xFFFFFFFFu;

// Returns a new kernel; when its network side cannot start, its socket and timer functions
// fail while commands and messages still work.
ZUD_BASE_EXPORT void* DMInitKernel(ZudLog* log, int mode);
// Releases everything of the kernel; the handle becomes invalid.
ZUD_BASE_EXPORT void DMUninitKernel(void* kernel);
// Starts a connection to a dotted IPv4 address; its outcome arrives as a status callback.
// Returns the socket id, or kDMInvalidSocket.
ZUD_BASE_EXPORT unsigned int DMSocketConnect(void* kernel, const char* address, unsigned short port,
                                             DMReadCallback read, DMStatusCallback status,
                                             void* context);
// Listens on every IPv4 address at `port`; returns the listener id, or kDMInvalidSocket.
ZUD_BASE_EXPORT unsigned int DMCreateListener(void* kernel, unsigned short port,
                                              DMAcceptCallback accept, void* context);
// Returns true iff the socket (one handed to an accept callback) is now watched as a
// connection; it may send once its first packet has arrived.
ZUD_BASE_EXPORT bool DMCreateConnection(void* kernel, unsigned int socket, DMReadCallback read,
                                        DMStatusCallback status, void* context);
// Returns true iff the id was in use; the socket is closed and reports nothing more.
ZUD_BASE_EXPORT bool DMCloseSocket(void* kernel, unsigned int socket);
// Returns true iff the whole packet was queued for sending.
ZUD_BASE_EXPORT bool DMSend(void* kernel, unsigned int socket, int type, const char* data,
                            unsigned int length);
// Returns the new timer's id, or 0; a non-zero `activate` starts it at once.
ZUD_BASE_EXPORT int DMCreateTimer(void* kernel, DMTimerCallback callback, void* context,
                                  unsigned long interval, int activate);
// Replaces callback, context and interval (from the next activation on); 1, or 0.
ZUD_BASE_EXPORT int DMAssignTimer(void* kernel, int timer, DMTimerCallback callback, void* context,
                                  unsigned long interval);
// Starts (non-zero `active`) or stops the timer; 1, or 0.
ZUD_BASE_EXPORT int DMActiveTimer(void* kernel, int timer, int active);
// Stops and releases the timer; 1, or 0 for an id not in use.
ZUD_BASE_EXPORT int DMDestroyTimer(void* kernel, int timer);
// Runs at most one pending callback or command on the calling thread, waiting up to `ms`.
ZUD_BASE_EXPORT int DMKernelLoopOnce(void* kernel, unsigned long ms);
// Queues `command` (the kernel owns it from then on) at the front when `urgent`.
ZUD_BASE_EXPORT int DMAsyncCommand(void* kernel, CmdBase* command, int urgent);
// Runs `command` and returns its result; 0 when the executor is not running.
ZUD_BASE_EXPORT int DMSyncCommand(void* kernel, CmdBase* command, int urgent);
// Makes `proc` the kernel's message procedure (null restores DMDefMsgProc); always 1.
ZUD_BASE_EXPORT int DMSetMsgProcFunc(void* kernel, DMMsgProc proc);
// Runs the message procedure with the message and returns its result, waiting for it.
ZUD_BASE_EXPORT int DMSendMessage(void* kernel, unsigned int message, unsigned int wparam,
                                  long lparam);
// Queues the message; non-zero iff queued.
ZUD_BASE_EXPORT int DMPostMessage(void* kernel, unsigned int message, unsigned int wparam,
                                  long lparam);
// The initial message procedure of every kernel: always 0.
ZUD_BASE_EXPORT int DMDefMsgProc(unsigned int message, unsigned int wparam, long lparam);

}  // namespace zud_base

#endif  // ZUD_BASE_NET_DM_SOCKET_H_
