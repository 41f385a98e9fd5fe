// Helpers shared by the logging suites: a scratch folder, whole-file reads, a capturing call
// appender and a fixed record stamp.
#ifndef ZUD_TESTS_BASE_LOG_TEST_UTIL_H_
#define ZUD_TESTS_BASE_LOG_TEST_UTIL_H_

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "log/call_appender.h"
#include "log/zud_log.h"

namespace zud_base {
namespace testing_log {

// A fresh folder under /tmp, removed with its content at the end of the test.
class ScratchFolder {
 public:
  ScratchFolder() {
    char pattern[] = "/tmp/zud_log_XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~ScratchFolder() { std::system(("rm -rf '" + path_ + "'").c_str()); }
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

inline void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// Collects every record a CallAppender hands over.
struct Captured {
  std::mutex mutex;
  std::vector<std::string> narrow;
  std::vector<std::wstring> wide;
  std::vector<std::string> order;  // the tag of each capture, in arrival order
  static void Take(const LogRespond* record, void* user) {
    auto* self = static_cast<Captured*>(user);
    std::lock_guard<std::mutex> lock(self->mutex);
    if (record->kind == 1) self->narrow.emplace_back(static_cast<const char*>(record->text));
    if (record->kind == 2) self->wide.emplace_back(static_cast<const wchar_t*>(record->text));
  }
};

// 5 March, 09:07:02.045.
inline void FixedClock(std::tm* local, int* millis) {
  *local = std::tm{};
  local->tm_mon = 2;
  local->tm_mday = 5;
  local->tm_hour = 9;
  local->tm_min = 7;
  local->tm_sec = 2;
  *millis = 45;
}

class FixedStamp {
 public:
  FixedStamp() { SetLogClock(&FixedClock); }
  ~FixedStamp() { SetLogClock(nullptr); }
};

}  // namespace testing_log
}  // namespace zud_base

#endif  // ZUD_TESTS_BASE_LOG_TEST_UTIL_H_
