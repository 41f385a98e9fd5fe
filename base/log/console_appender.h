// ConsoleAppender writes records to standard output, the process's console here.
#ifndef ZUD_BASE_LOG_CONSOLE_APPENDER_H_
#define ZUD_BASE_LOG_CONSOLE_APPENDER_H_

#include <cstddef>

#include "log/appender.h"

namespace zud_base {

// Writes records to the process's console, standard output here, in pieces of at most 1024
// characters.
class ZUD_BASE_EXPORT ConsoleAppender : public Appender {
 public:
  // Returns a new appender with that level rule, or null.
  static Appender* CreateAppender(const char* name, int level, bool above);

 protected:
  ConsoleAppender() = default;
  ~ConsoleAppender() override = default;
  void Close() override;
  void AppendW(const wchar_t* text) override;
  void AppendA(const char* text) override;
  void AppendBin(const unsigned char* data, unsigned long len) override;
  virtual bool Init();

 private:
  // Opens the console on first output; true while output is possible.
  bool ApplyConsole();
  // Writes `len` bytes of UTF-8 text; false when a write fails.
  bool WritePiece(const char* data, size_t len);

  int console_ = -1;  // output descriptor, -1 until the console is opened
};

}  // namespace zud_base

#endif  // ZUD_BASE_LOG_CONSOLE_APPENDER_H_
