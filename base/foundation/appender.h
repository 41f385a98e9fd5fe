// Appenders: the sinks at the end of a log category. FileAppender writes a size-limited file
// that rolls over to a "_last" copy and is shared per path through a process-wide registry;
// ConsoleAppender writes to standard output; WndAppender queues records for a window owned by
// another thread and posts it a message per record; CallAppender hands records to a callback.
// Appenders are reference-counted: every category that holds one owns one reference, and the
// last release closes and deletes it.
// Thread-safe: a file appender serialises its writes with its own lock and may be shared by
// categories of several loggers and threads; a window appender guards its queue with its own
// lock, taken after the registry lock of the window appenders. Appending happens on the
// writing thread with the logger's and the category's locks held.
#ifndef ZUD_BASE_FOUNDATION_APPENDER_H_
#define ZUD_BASE_FOUNDATION_APPENDER_H_

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>

#include "compat/critical_section.h"
#include "compat/message_window.h"
#include "zud_export.h"

namespace zud_base {

class Category;

class ZUD_BASE_EXPORT Appender {
 public:
  Appender(const Appender&) = delete;
  Appender& operator=(const Appender&) = delete;

 protected:
  Appender() = default;
  // Frees the name.
  virtual ~Appender();

  virtual void Close() = 0;
  virtual void AppendW(const wchar_t* text) = 0;
  virtual void AppendA(const char* text) = 0;
  virtual void AppendBin(const unsigned char* data, unsigned long len) = 0;

  void addref() { count_.fetch_add(1, std::memory_order_relaxed); }
  void relref() { count_.fetch_sub(1, std::memory_order_relaxed); }
  // Drops one reference; the last one closes and deletes the appender.
  void Release();
  int count() const { return count_.load(std::memory_order_relaxed); }
  // Stores a copy of `name` only when there is no name yet.
  void SetName(const char* name);
  const char* GetName() const { return name_; }
  void SetLevel(int level) { level_ = level; }
  int GetLevel() const { return level_; }
  void SetAboveLevel(bool above) { above_ = above; }
  bool GetAboveLevel() const { return above_; }
  // Returns true iff the level rule takes a record of `level`: exactly the appender's level,
  // or that level and above when the above-level flag is set.
  bool Takes(int level) const { return above_ ? level >= level_ : level == level_; }

 private:
  friend class Category;

  char* name_ = nullptr;
  std::atomic<int> count_{0};
  int level_ = 0;
  bool above_ = true;  // every level, for appenders created without a level
};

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

// Writes a log file with a size limit; at the limit the file moves to its "_last" name and a
// new one is started. The file's byte-order mark chooses how text is written.
class ZUD_BASE_EXPORT FileAppender : public Appender {
 public:
  enum CodeType { kAnsi = 1, kUtf16Le = 2, kUtf16Be = 3, kUtf8 = 4 };

  // Returns the appender that writes `path` (relative paths lie under the program folder),
  // creating it when no appender writes it yet. When another writer holds the file, the names
  // with the suffixes _001 to _019 are tried. An existing appender is returned unchanged: the
  // arguments of this call are then ignored. Null when no name can be opened.
  static Appender* CreateAppender(const char* name, int level, bool above, const char* path,
                                  uint64_t limit);

 protected:
  FileAppender() = default;
  ~FileAppender() override;
  void Close() override;
  void AppendW(const wchar_t* text) override;
  void AppendA(const char* text) override;
  void AppendBin(const unsigned char* data, unsigned long len) override;
  virtual bool Init(const char* path);
  virtual void Write(const unsigned char* data, unsigned long len);

  void SetFileName(const char* name);
  const char* GetFileName() const { return file_name_; }
  // A limit below 1024 bytes becomes 1024.
  void SetLimitedSize(uint64_t limit);
  uint64_t GetLimitedSize() const { return limit_; }
  bool OpenFile(const char* path);
  void CloseFile();
  void GetFileCodeType(const char* path);
  // The size of the open file, 0 when it cannot be read.
  uint64_t GetFileSize();
  // Returns true iff a limit is set and the file has reached it.
  bool CheckFile();
  // Moves the file to its name with `tag` before the extension, replacing a file there.
  bool MoveFileWithTag(const char* tag);
  // Closes the file, moves it to its "_last" name and opens `path` again.
  bool ReOpen(const char* path);

 private:
  static constexpr uint64_t file_mini_size_k = 1024;

  bool initialised_ = false;
  int code_type_ = kAnsi;
  char file_name_[260] = {};
  uint64_t limit_ = 0;
  int file_ = -1;  // descriptor, -1 while no file is open
  CriticalSection* lock_ = nullptr;
};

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

  // The living window appenders, guarded by wnd_appenders_cs_; built at load.
  static std::map<WndAppender*, void*> wnd_appenders_;
  static CriticalSection wnd_appenders_cs_;
};

}  // namespace zud_base

#endif  // ZUD_BASE_FOUNDATION_APPENDER_H_
