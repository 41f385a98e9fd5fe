// CallAppender hands every record to a callback on the writing thread.
#ifndef ZUD_BASE_LOG_CALL_APPENDER_H_
#define ZUD_BASE_LOG_CALL_APPENDER_H_

#include "log/appender.h"

namespace zud_base {

// The record handed to a CallAppender callback; lives only during the call.
struct LogRespond {
  const void* text;  // const char* or const wchar_t*
  int kind;          // 1 narrow, 2 wide
};

typedef void (*LogCallback)(const LogRespond* record, void* user);

// Hands every record, narrow or wide, to a callback on the writing thread.
class ZUD_BASE_EXPORT CallAppender : public Appender {
 public:
  // Returns a new appender that takes every level, or null.
  static Appender* CreateAppender(const char* name, LogCallback callback, void* user);

 protected:
  CallAppender() = default;
  ~CallAppender() override = default;
  void Close() override;
  void AppendW(const wchar_t* text) override;
  void AppendA(const char* text) override;
  void AppendBin(const unsigned char* data, unsigned long len) override;
  virtual bool Init();

 private:
  LogCallback callback_ = nullptr;
  void* user_ = nullptr;
};

}  // namespace zud_base

#endif  // ZUD_BASE_LOG_CALL_APPENDER_H_
