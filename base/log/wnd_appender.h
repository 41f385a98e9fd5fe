// WndAppender queues records for a window owned by another thread and posts it a message per
// record. Thread-safe: its queue is guarded by its own lock, taken after the registry lock of
// the window appenders.
#ifndef ZUD_BASE_LOG_WND_APPENDER_H_
#define ZUD_BASE_LOG_WND_APPENDER_H_

#include <deque>
#include <map>

#include "compat/critical_section.h"
#include "compat/message_window.h"
#include "foundation/library_end.h"
#include "log/appender.h"

namespace zud_base {

// A record queued by a WndAppender for its window; the receiver owns it.
struct MsgInfo {
  void* text;  // char[] or wchar_t[], freed with delete[] of that type
  int kind;    // 1 narrow, 2 wide; -1 once the library freed it itself
};

// Frees a queued record: its text, then the record. Callers outside the library free what
// GetMsgInfo hands them themselves (array delete of the text, then the record).
void FreeMsgInfo(MsgInfo* info);

// Queues records for a window and posts it `message` (WPARAM 0, LPARAM the appender) per
// record; the window takes them on its own thread with GetMsgInfo.
class ZUD_BASE_EXPORT WndAppender : public Appender {
 public:
  // Returns a new appender that takes every level, or null.
  static Appender* CreateAppender(const char* name, HWND window, unsigned int message);
  // The receiving side: the oldest queued record of the window appender named by `lparam`,
  // or null when it is gone or has nothing queued. The caller frees the record (FreeMsgInfo).
  static MsgInfo* GetMsgInfo(unsigned int wparam, long lparam);

 protected:
  WndAppender();
  ~WndAppender() override;
  void Close() override;
  void AppendW(const wchar_t* text) override;
  void AppendA(const char* text) override;
  void AppendBin(const unsigned char* data, unsigned long len) override;
  virtual bool Init();

  // Takes the oldest queued record, null when the queue is empty.
  MsgInfo* GetMsgInfo();
  // Frees every queued record.
  void RemoveOtherMsg();

 private:
  void Queue(MsgInfo* info);

  HWND window_ = nullptr;
  unsigned int message_ = 0;
  std::deque<MsgInfo*> queue_;  // guarded by lock_
  CriticalSection lock_;

  // The living window appenders, guarded by wnd_appenders_cs_; built at load, kept at the C
  // library's exit, where other threads may still log or take their records.
  static KeptUntilUnload<std::map<WndAppender*, void*>> wnd_appenders_;
  static CriticalSection wnd_appenders_cs_;
};

}  // namespace zud_base

#endif  // ZUD_BASE_LOG_WND_APPENDER_H_
