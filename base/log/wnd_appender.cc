/*
 * Hands log records to a window's thread: each one is copied, queued and announced by a posted
 * message that carries the appender's address. The receiver passes that address to the static
 * GetMsgInfo, which looks it up in a registry of living appenders before using it. Constructor and
 * destructor keep the registry current.
 */
#include "log/wnd_appender.h"

#include <new>
#include <string>

#include "compat/debug_output.h"

namespace zud_base {
namespace {

// A record of `kind` holding its own copy of `text`; null for no text or when memory runs out.
template <typename Char>
MsgInfo* CopyMsgInfo(const Char* text, int kind) {
  if (!text) return nullptr;
  size_t length = std::char_traits<Char>::length(text);
  Char* copy = new (std::nothrow) Char[length + 1];
  if (!copy) return nullptr;
  std::char_traits<Char>::copy(copy, text, length + 1);
  MsgInfo* info = new (std::nothrow) MsgInfo{copy, kind};
  if (!info) delete[] copy;
  return info;
}

}  // namespace

void FreeMsgInfo(MsgInfo* info) {
  if (!info) return;
  // The text was allocated as an array of its character type and has to be deleted as that same
  // type.
  if (info->kind == 2) {
    delete[] static_cast<wchar_t*>(info->text);
  } else {
    delete[] static_cast<char*>(info->text);
  }
  delete info;
}

Appender* WndAppender::CreateAppender(const char* name, HWND window, unsigned int message) {
  WndAppender* appender = new (std::nothrow) WndAppender;
  if (!appender) {
    OutputDebugText("***Error:failed to new a WndAppender!***\n");
    return nullptr;
  }
  if (!appender->Init()) {
    OutputDebugText("***Error:failed to initialize a WndAppender!***\n");
    delete appender;
    return nullptr;
  }
  appender->SetName(name);
  appender->window_ = window;
  appender->message_ = message;
  return appender;
}

MsgInfo* WndAppender::GetMsgInfo(unsigned int, long lparam) {
  CriticalSectionLock lock(&wnd_appenders_cs_);
  // The address serves only as a lookup key until it is found, so a late message for a destroyed
  // appender gives null. The registry lock stays held during the call, which keeps the destructor
  // from finishing meanwhile.
  auto found = wnd_appenders_.get().find(reinterpret_cast<WndAppender*>(lparam));
  if (found == wnd_appenders_.get().end()) return nullptr;
  return found->first->GetMsgInfo();
}

WndAppender::WndAppender() {
  CriticalSectionLock lock(&wnd_appenders_cs_);
  wnd_appenders_.get()[this] = nullptr;
}

WndAppender::~WndAppender() {
  CriticalSectionLock lock(&wnd_appenders_cs_);
  wnd_appenders_.get().erase(this);
  RemoveOtherMsg();
}

bool WndAppender::Init() { return true; }

// Records already queued stay available to GetMsgInfo; a zero message makes Queue free later ones.
void WndAppender::Close() {
  CriticalSectionLock lock(&lock_);
  window_ = nullptr;
  message_ = 0;
}

void WndAppender::AppendA(const char* text) {
  if (MsgInfo* info = CopyMsgInfo(text, 1)) Queue(info);
}

void WndAppender::AppendW(const wchar_t* text) {
  if (MsgInfo* info = CopyMsgInfo(text, 2)) Queue(info);
}

void WndAppender::Queue(MsgInfo* info) {
  CriticalSectionLock lock(&lock_);
  if (!message_ || !IsWindow(window_)) {
    FreeMsgInfo(info);
    return;
  }
  queue_.push_back(info);
  // The lock is held from push to post, so on failure the last entry is still this record and can
  // be taken back.
  if (!PostWindowMessage(window_, message_, 0, reinterpret_cast<LPARAM>(this))) {
    queue_.pop_back();
    FreeMsgInfo(info);
  }
}

void WndAppender::AppendBin(const unsigned char*, unsigned long) {
  OutputDebugText("Cannot output bytes data!\n");
}

MsgInfo* WndAppender::GetMsgInfo() {
  CriticalSectionLock lock(&lock_);
  if (queue_.empty()) return nullptr;
  MsgInfo* info = queue_.front();
  queue_.pop_front();
  return info;
}

void WndAppender::RemoveOtherMsg() {
  CriticalSectionLock lock(&lock_);
  for (MsgInfo* info : queue_) FreeMsgInfo(info);
  queue_.clear();
}

}  // namespace zud_base
