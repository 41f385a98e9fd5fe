// ZudTimer runs a callback periodically on the thread of a window, through that window's
// timer. All timers of the process share one table from timer id to callback; ids come from
// one counter that starts at 10000 and only grows, so they never collide with the small ids
// windows use for their own timers.
// Not thread-safe: every ZudTimer of a process is used from the thread that owns the windows,
// where the callbacks also run (while it pumps).
#ifndef ZUD_BASE_FOUNDATION_ZUD_TIMER_H_
#define ZUD_BASE_FOUNDATION_ZUD_TIMER_H_

#include "compat/cwnd.h"
#include "compat/mfc_map.h"
#include "foundation/library_end.h"
#include "zud_export.h"

namespace zud_base {

struct S_EXCUTE_FUNC {
  void (*callback)(void*);
  void* context;
};

// What a timer callback receives: valid only during the call.
struct ZudTimerTick {
  void* context;    // the context given to SetTimer
  unsigned int id;  // the timer's id
};

typedef CMap<unsigned int, unsigned int, S_EXCUTE_FUNC, S_EXCUTE_FUNC> ZudTimerTable;

class ZUD_BASE_EXPORT ZudTimer {
 public:
  ZudTimer() = default;
  // Stops the timer.
  virtual ~ZudTimer();
  // A copy refers to the same timer (same id and window).
  ZudTimer(const ZudTimer&) = default;
  ZudTimer& operator=(const ZudTimer&) = default;

  // Starts this object's timer on `window` (the first window given is kept): every `elapse`
  // ms `callback` receives a ZudTimerTick. Returns the new id; an id is handed out also when
  // nothing can be armed (zero period, window without a handle). Returns 0 for a null window
  // or when the object has a timer already.
  unsigned int SetTimer(CWnd* window, void* context, void (*callback)(void*),
                        unsigned int elapse);
  // Stops the timer and forgets its registration.
  void KillTimer();
  // Returns the current id, 0 when there is none.
  unsigned int GetCurrentTimerID() const { return m_uCurrentTimerID; }

 private:
  friend class ZudTimerTest;

  unsigned int GetTimerID();
  void RegFunction(S_EXCUTE_FUNC function, unsigned int id);
  void CreateProcFun(void* context, void* callback, unsigned int id);
  void SetZudTimer(unsigned int id, unsigned int elapse);
  int StopTimer(unsigned int id);
  void DestroyReg(unsigned int id);
  void InitTimerGovernor();
  int RegisterWnd(CWnd* window);
  static void TimerProc(HWND window, unsigned int message, unsigned int id, unsigned long tick);

  unsigned int m_uCurrentTimerID = 0;
  CWnd* m_pWnd = nullptr;

  static unsigned int m_iTimerID;  // the next id to hand out
  // Every timer of the process; built at load, kept at the C library's exit, where the thread
  // that owns the windows may still pump them.
  static KeptUntilUnload<ZudTimerTable> m_mTimer;
};

}  // namespace zud_base

#endif  // ZUD_BASE_FOUNDATION_ZUD_TIMER_H_
