/*
 * Backs the object with a message window whose procedure captures `this` and forwards to the
 * virtual WindowProc; the destructor destroys the window with the object.
 */
#include "compat/cwnd.h"

CWnd::~CWnd() { DestroyWindow(); }

bool CWnd::CreateMessageWindow() {
  if (m_hWnd) return false;
  m_hWnd = zud_base::CreateMessageWindow(
      [this](HWND, unsigned int message, WPARAM wparam, LPARAM lparam) {
        WindowProc(message, wparam, lparam);
      });
  return m_hWnd != nullptr;
}

bool CWnd::DestroyWindow() {
  if (!m_hWnd) return false;
  bool destroyed = zud_base::DestroyMessageWindow(m_hWnd);
  m_hWnd = nullptr;
  return destroyed;
}

void CWnd::WindowProc(unsigned int, WPARAM, LPARAM) {}
