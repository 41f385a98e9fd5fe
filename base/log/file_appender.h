// FileAppender writes a size-limited file that rolls over to a "_last" copy and is shared per
// path through a process-wide registry. Thread-safe: it serialises its writes with its own lock
// (which also guards the file and its byte count) and may be shared by categories of several
// loggers and threads.
#ifndef ZUD_BASE_LOG_FILE_APPENDER_H_
#define ZUD_BASE_LOG_FILE_APPENDER_H_

#include <cstdint>

#include "compat/critical_section.h"
#include "log/appender.h"

namespace zud_base {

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
  // Returns true iff a limit is set and the bytes of the open file have reached it.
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
  int file_ = -1;      // descriptor, -1 while no file is open
  uint64_t size_ = 0;  // bytes in the open file: its size when opened plus those written since
  CriticalSection* lock_ = nullptr;
};

}  // namespace zud_base

#endif  // ZUD_BASE_LOG_FILE_APPENDER_H_
