/*
 * Ties callbacks to window timers through the process-wide table. Starting a timer takes a fresh
 * id, stores the callback under it and only then arms the window's timer; each tick looks the id
 * up again to find what to call. Stopping goes the other way: the window timer is killed first,
 * then the table entry is removed.
 */
#include "foundation/zud_timer.h"

namespace zud_base {

unsigned int ZudTimer::m_iTimerID = 10000;

ZudTimer::~ZudTimer() { KillTimer(); }

unsigned int ZudTimer::SetTimer(CWnd* window, void* context, void (*callback)(void*),
                                unsigned int elapse) {
  if (!window) return 0;
  RegisterWnd(window);
  if (m_uCurrentTimerID != 0) return 0;
  unsigned int id = GetTimerID();
  m_uCurrentTimerID = id;
  CreateProcFun(context, reinterpret_cast<void*>(callback), id);
  SetZudTimer(id, elapse);
  return id;
}

void ZudTimer::KillTimer() {
  if (m_uCurrentTimerID == 0) return;
  unsigned int id = m_uCurrentTimerID;
  if (m_pWnd && m_pWnd->GetSafeHwnd()) KillWindowTimer(m_pWnd->GetSafeHwnd(), id);
  DestroyReg(id);
  m_uCurrentTimerID = 0;
}

unsigned int ZudTimer::GetTimerID() { return m_iTimerID++; }

void ZudTimer::RegFunction(S_EXCUTE_FUNC function, unsigned int id) {
  m_mTimer.get().SetAt(id, function);
}

void ZudTimer::CreateProcFun(void* context, void* callback, unsigned int id) {
  if (!context || !callback) return;
  RegFunction({reinterpret_cast<void (*)(void*)>(callback), context}, id);
}

void ZudTimer::SetZudTimer(unsigned int id, unsigned int elapse) {
  if (id <= 9999 || elapse == 0 || !m_pWnd || !m_pWnd->GetSafeHwnd()) return;
  SetWindowTimer(m_pWnd->GetSafeHwnd(), id, elapse, &ZudTimer::TimerProc);
}

int ZudTimer::StopTimer(unsigned int id) {
  if (!m_pWnd || !m_pWnd->GetSafeHwnd()) return 0;
  m_uCurrentTimerID = 0;
  return KillWindowTimer(m_pWnd->GetSafeHwnd(), id) ? 1 : 0;
}

void ZudTimer::DestroyReg(unsigned int id) { m_mTimer.get().RemoveKey(id); }

void ZudTimer::InitTimerGovernor() { m_mTimer.get().RemoveAll(); }

int ZudTimer::RegisterWnd(CWnd* window) {
  // A later call keeps the first window, so a restarted timer is armed there whatever window is
  // passed.
  if (m_pWnd) return 0;
  m_pWnd = window;
  return 1;
}

void ZudTimer::TimerProc(HWND, unsigned int, unsigned int id, unsigned long) {
  S_EXCUTE_FUNC function;
  // A timer started with a null context or callback has no entry, so its ticks end here. The entry
  // is copied out, so the callback may kill its own timer while it runs.
  if (!m_mTimer.get().Lookup(id, function)) return;
  ZudTimerTick tick{function.context, id};
  function.callback(&tick);
}

}  // namespace zud_base
