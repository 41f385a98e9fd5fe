// Logging: a logger (ZudLog) holds named categories (Category); a category holds parameters
// and appenders (appender.h). A record is stamped once with the local time and a level tag and
// handed to every category, which passes it to the appenders whose level rule accepts it.
// Categories and appenders come from XML files in cfg/log/ under the program folder
// (AttachXml) or are built through this interface.
// Thread-safe: any thread may log to any logger at any time. Lock order: logger, category,
// appender. A Category pointer stays valid until its logger is destroyed or a failed
// AttachXml drops the logger's categories.
#ifndef ZUD_BASE_LOG_ZUD_LOG_H_
#define ZUD_BASE_LOG_ZUD_LOG_H_

#include <ctime>

#include "zud_export.h"

namespace zud_base {

class Appender;
class ZudLog;

// Levels of a record; any other value is dropped by the text outputs.
enum LogLevel { kLogDebug = 0, kLogMessage = 1, kLogWarning = 2, kLogError = 3 };

// The record descriptor every output call takes; the library reads only the level.
struct LogFormat {
  int level;
};

class ZUD_BASE_EXPORT Category {
 public:
  Category(const Category&) = delete;
  Category& operator=(const Category&) = delete;

  // Appends `appender` and takes one reference on it, unless it is attached already; null is
  // ignored.
  void AttachAppender(Appender* appender);
  // Returns the value stored under `key`, or null; valid until the key is set again or the
  // category is deleted.
  const char* GetParameter(const char* key);
  // Stores `value` under `key`, replacing an earlier value.
  void SetParameter(const char* key, const char* value);

 protected:
  explicit Category(const char* name);
  // Releases every appender reference, the last attached first.
  ~Category();

  void OutputA(int level, const char* text);
  void OutputW(int level, const wchar_t* text);
  void OutputBin(int level, const unsigned char* data, unsigned long len);

 private:
  friend class ZudLog;
  struct Impl;
  Impl* impl_;  // null when it could not be allocated: the category then does nothing
};

class ZUD_BASE_EXPORT ZudLog {
 public:
  ZudLog();
  // An empty logger, then AttachXml(file, category, fallback); its result is not reported.
  ZudLog(const char* file, const char* category, bool fallback);
  // Deletes every category (each releases its appenders).
  ~ZudLog();

  // The process-wide default logger, created empty on first use and deleted at unload.
  static ZudLog* GetInstance();

  // Returns the category of that name (case-insensitive), created empty and appended when
  // missing; null for a null name.
  Category* GetCategoryIns(const char* name);
  // Returns true iff a category of that name exists (case-insensitive).
  bool ExsitCategory(const char* name);
  // Appends `category` and owns it, unless one of the same name is attached already; null is
  // ignored.
  void AttachCategory(Category* category);
  // Loads categories from the file `file` in cfg/log/ under the program folder: the names in
  // `category` (comma-separated), or the file's own `load` list when `category` is null, or
  // as a fallback when loading the given names fails and `fallback` is true. Returns true
  // iff the last load succeeded.
  bool AttachXml(const char* file, const char* category, bool fallback);

  // Writes one record; `fmt` and the arguments follow printf. Nothing is written for a level
  // outside 0..3 or a logger without categories.
  void OutputA(const LogFormat& format, const char* fmt, ...)
      __attribute__((format(printf, 3, 4)));
  void OutputW(const LogFormat& format, const wchar_t* fmt, ...);
  // Hands `len` raw bytes to the appenders whose level rule accepts the format's level.
  void OutputBin(const LogFormat& format, const unsigned char* data, unsigned long len);

  // Returns the value of `key` in the named category (case-insensitive), or null.
  const char* GetParameter(const char* category, const char* key);

 protected:
  ZudLog(const ZudLog&) = delete;
  ZudLog& operator=(const ZudLog&) = delete;

 private:
  // Deletes every category, as a configuration that names an undefined category demands.
  void DropCategories();

  struct Impl;
  Impl* impl_;  // null when it could not be allocated: the logger then does nothing
};

// The clock that stamps records: fills the local time and the milliseconds. Null restores the
// system clock. Not exported; the library's tests fix the stamp with it.
using LogClock = void (*)(std::tm* local, int* millis);
void SetLogClock(LogClock clock);

// The level of a level word of a log configuration file: "debug" or empty 0, "message" 1,
// "warning" 2, "error" 3 (letter case ignored); anything else 2147483647, which no record
// reaches.
int LogLevelFromWord(const char* word);

}  // namespace zud_base

#endif  // ZUD_BASE_LOG_ZUD_LOG_H_
