// CWnd: the MFC window as the library's timers need it, a hidden message window owned by
// the thread that creates it (see message_window.h). One object belongs to one thread.
#ifndef ZUD_BASE_COMPAT_CWND_H_
#define ZUD_BASE_COMPAT_CWND_H_

#include "compat/message_window.h"
#include "zud_export.h"

class ZUD_BASE_EXPORT CWnd {
 public:
  CWnd() = default;
  // Destroys the window when it still exists.
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  // Returns true iff a hidden window owned by the calling thread now backs this object.
  bool CreateMessageWindow();
  // Returns true iff the window existed and is destroyed; the handle is cleared.
  bool DestroyWindow();
  HWND GetSafeHwnd() const { return m_hWnd; }

  HWND m_hWnd = nullptr;  // MFC's public handle member

 protected:
  // Receives the messages posted to the window, on its owning thread.
  virtual void WindowProc(unsigned int message, WPARAM wparam, LPARAM lparam);
};

#endif  // ZUD_BASE_COMPAT_CWND_H_
