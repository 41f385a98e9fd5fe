// Hidden message windows, posted messages and window timers, as Win32 gives them: a window
// belongs to the thread that created it; messages posted to it and its timer callbacks run
// only on that thread, and only while that thread pumps (PumpWindowMessages). Handles are
// never reused, so a stale handle simply names no window.
// Thread-safe: PostWindowMessage and IsWindow may be called from any thread; creating,
// destroying and pumping belong to the owning thread, as do the timer calls.
#ifndef ZUD_BASE_COMPAT_MESSAGE_WINDOW_H_
#define ZUD_BASE_COMPAT_MESSAGE_WINDOW_H_

#include <cstdint>
#include <functional>

#include "zud_export.h"

struct HWND__;
typedef HWND__* HWND;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;

// The window timer procedure: window, message number (the timer message), timer id, tick.
typedef void (*TIMERPROC)(HWND, unsigned int, unsigned int, unsigned long);

namespace zud_base {

// The message number a timer procedure receives (WM_TIMER).
constexpr unsigned int kTimerMessage = 0x0113;

// Receives every posted message of one window on its owning thread.
using WindowProcedure = std::function<void(HWND, unsigned int, WPARAM, LPARAM)>;

// Creates a hidden window owned by the calling thread; null when `procedure` is empty.
ZUD_BASE_EXPORT HWND CreateMessageWindow(WindowProcedure procedure);
// Destroys the window with its timers and its pending messages; false when it is no window.
ZUD_BASE_EXPORT bool DestroyMessageWindow(HWND window);
// Returns true iff `window` names a window that exists.
ZUD_BASE_EXPORT bool IsWindow(HWND window);
// Queues a message for the window's owning thread; false when the window does not exist.
ZUD_BASE_EXPORT bool PostWindowMessage(HWND window, unsigned int message, WPARAM wparam,
                                       LPARAM lparam);

// Arms (or re-arms) timer `id` of the window: every `elapse` ms `procedure` runs on the owning
// thread while it pumps; a tick that falls due several times between pumps runs once.
// Returns `id`, or 0 when the window does not exist, `id` is 0 or `procedure` is null.
ZUD_BASE_EXPORT unsigned int SetWindowTimer(HWND window, unsigned int id, unsigned int elapse,
                                            TIMERPROC procedure);
// Returns true iff timer `id` of the window existed and is now stopped.
ZUD_BASE_EXPORT bool KillWindowTimer(HWND window, unsigned int id);

// Runs the posted messages and due timers of the calling thread's windows. When none is
// ready, waits up to `timeout_ms` for one (0: do not wait). Returns how many ran.
ZUD_BASE_EXPORT int PumpWindowMessages(uint32_t timeout_ms);

// The millisecond clock that timers follow; null restores the steady clock. Tests drive
// timers with a clock of their own and pump with no wait.
using WindowTimerClock = uint64_t (*)();
ZUD_BASE_EXPORT void SetWindowTimerClock(WindowTimerClock clock);

}  // namespace zud_base

#endif  // ZUD_BASE_COMPAT_MESSAGE_WINDOW_H_
