/*
 * Wraps each narrow or wide text in a record on the stack and passes it to the callback with the
 * user pointer. The kind, 1 or 2, tells the callback which character type to cast the text to;
 * binary data is not passed on.
 */
#include "log/call_appender.h"

#include <new>

#include "compat/debug_output.h"

namespace zud_base {

Appender* CallAppender::CreateAppender(const char* name, LogCallback callback, void* user) {
  CallAppender* appender = new (std::nothrow) CallAppender;
  if (!appender) {
    OutputDebugText("***Error:failed to new a CallAppender!***\n");
    return nullptr;
  }
  if (!appender->Init()) {
    OutputDebugText("***Error:failed to initialize a CallAppender!***\n");
    delete appender;
    return nullptr;
  }
  appender->SetName(name);
  appender->callback_ = callback;
  appender->user_ = user;
  return appender;
}

bool CallAppender::Init() { return true; }

// With the callback cleared, later text is dropped and the user pointer is not handed out again.
void CallAppender::Close() {
  callback_ = nullptr;
  user_ = nullptr;
}

void CallAppender::AppendA(const char* text) {
  if (!callback_) return;
  LogRespond record{text, 1};
  callback_(&record, user_);
}

void CallAppender::AppendW(const wchar_t* text) {
  if (!callback_) return;
  LogRespond record{text, 2};
  callback_(&record, user_);
}

void CallAppender::AppendBin(const unsigned char*, unsigned long) {
  OutputDebugText("Cannot output bytes data!\n");
}

}  // namespace zud_base
