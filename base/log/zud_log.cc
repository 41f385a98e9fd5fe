/*
 * Formats log records and distributes them. ZudLog builds a text record once, in a buffer kept per
 * thread, then passes it to its categories, and each Category passes it on to those of its
 * appenders that take the level. Formatting runs outside the locks; output holds the logger's
 * lock, then the category's. Both classes keep their state behind an impl_ pointer that is null
 * when its allocation failed, and their methods then do nothing.
 */
#include "log/zud_log.h"

#include <strings.h>
#include <sys/time.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "compat/critical_section.h"
#include "foundation/singleton.h"
#include "library_globals.h"
#include "log/appender.h"

namespace zud_base {
namespace {

// Record tags: narrow ones in GBK, wide ones as the UTF-16 units of the wide records.
const char* const kNarrowTags[4] = {
    " \xB5\xF7\xCA\xD4 - ",  // 调试
    " \xD0\xC5\xCF\xA2 - ",  // 信息
    " \xBE\xAF\xB8\xE6 - ",  // 警告
    " \xB4\xED\xCE\xF3 - ",  // 错误
};
// Indexed by level like the narrow tags, but entry 1 holds blanks only. The lengths differ, so
// OutputW measures its head instead of assuming a size.
const wchar_t* const kWideTags[4] = {
    L"    \u8C03\u8BD5-",
    L"      ",
    L"  \u8B66\u544A-",
    L"\u9519\u8BEF-",
};

// Sizes count characters, not bytes. Doubling from 2048 to 8388608 allows at most 13 attempts per
// record.
constexpr size_t kFirstBufferSize = 2048;
constexpr size_t kLastBufferSize = 8388608;
// A thread keeps its record buffer between records up to this size.
constexpr size_t kKeptBufferSize = 65536;

// The buffer a thread formats its records into, kept between records.
template <typename Char>
struct ThreadBuffer {
  std::unique_ptr<Char[]> data;
  size_t size = 0;
  bool busy = false;  // a record of this thread is being formatted or written from it
};

// Room for one record: the thread's kept buffer, or a buffer of its own for a record logged
// from inside an appender while the thread's buffer still holds the outer record.
template <typename Char>
class RecordRoom {
 public:
  // owner_ is set from the flag before the body raises it, so only the outermost record of a
  // thread gets the kept buffer.
  explicit RecordRoom(ThreadBuffer<Char>& kept) : kept_(kept), owner_(!kept.busy) {
    kept_.busy = true;
  }
  ~RecordRoom() {
    // A nested room must leave the flag alone, since the outer record still uses the kept buffer.
    // Its own buffer goes with fresh_.
    if (!owner_) return;
    kept_.busy = false;
    // One huge record should not pin its memory for the life of the thread.
    if (kept_.size > kKeptBufferSize) {
      kept_.data.reset();
      kept_.size = 0;
    }
  }
  RecordRoom(const RecordRoom&) = delete;
  RecordRoom& operator=(const RecordRoom&) = delete;

  // Returns room for `size` units, or null without memory; the room of the previous call
  // stays valid when this one fails.
  Char* Get(size_t size) {
    std::unique_ptr<Char[]>& data = owner_ ? kept_.data : fresh_;
    size_t& held = owner_ ? kept_.size : fresh_size_;
    if (held >= size) return data.get();
    // The larger buffer is allocated before the old one is let go, and the old contents are not
    // copied. Callers therefore write the head again on each attempt.
    Char* larger = new (std::nothrow) Char[size];
    if (!larger) return nullptr;
    data.reset(larger);
    held = size;
    return larger;
  }

 private:
  ThreadBuffer<Char>& kept_;
  const bool owner_;
  std::unique_ptr<Char[]> fresh_;
  size_t fresh_size_ = 0;
};

// One buffer per thread and character type lets threads format at the same time without a lock.
thread_local ThreadBuffer<char> t_narrow_buffer;
thread_local ThreadBuffer<wchar_t> t_wide_buffer;

std::atomic<LogClock> g_clock{nullptr};

void ReadLocalTime(std::tm* local, int* millis) {
  // Loaded once, so the test and the call use the same pointer even if SetLogClock runs in
  // between.
  LogClock clock = g_clock.load(std::memory_order_acquire);
  if (clock) {
    clock(local, millis);
    return;
  }
  struct timeval now;
  gettimeofday(&now, nullptr);
  time_t seconds = now.tv_sec;
  localtime_r(&seconds, local);
  *millis = static_cast<int>(now.tv_usec / 1000);
}

// "MM.DD hh:mm:ss.mmm |", written digit by digit: this runs once per record.
constexpr size_t kStampLength = 20;
// `stamp` needs at least 21 bytes: 20 characters and the terminator. July 3rd, 9:05:07 and 42 ms
// gives "07.03 09:05:07.042 |".
void FormatStamp(char* stamp) {
  std::tm local{};
  int millis = 0;
  ReadLocalTime(&local, &millis);
  auto two = [](char* at, int value) {
    // Negative values become 0 and larger ones lose their upper digits, so an odd value from a
    // custom clock cannot break the fixed layout.
    value = value < 0 ? 0 : value % 100;
    at[0] = static_cast<char>('0' + value / 10);
    at[1] = static_cast<char>('0' + value % 10);
  };
  // tm_mon counts from 0.
  two(stamp, local.tm_mon + 1);
  stamp[2] = '.';
  two(stamp + 3, local.tm_mday);
  stamp[5] = ' ';
  two(stamp + 6, local.tm_hour);
  stamp[8] = ':';
  two(stamp + 9, local.tm_min);
  stamp[11] = ':';
  two(stamp + 12, local.tm_sec);
  stamp[14] = '.';
  millis = millis < 0 ? 0 : millis % 1000;
  stamp[15] = static_cast<char>('0' + millis / 100);
  two(stamp + 16, millis % 100);
  stamp[18] = ' ';
  stamp[19] = '|';
  stamp[20] = '\0';
}

bool SameName(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

}  // namespace

struct Category::Impl {
  std::string name;
  std::vector<Appender*> appenders;
  std::map<std::string, std::string> parameters;
  CriticalSection lock{4000};
};

Category::Category(const char* name) : impl_(new (std::nothrow) Impl) {
  if (impl_ && name) impl_->name = name;
}

Category::~Category() {
  if (!impl_) return;
  {
    // The inner scope releases the lock before impl_, which contains it, is deleted.
    CriticalSectionLock lock(&impl_->lock);
    for (auto it = impl_->appenders.rbegin(); it != impl_->appenders.rend(); ++it) {
      (*it)->Release();
    }
    impl_->appenders.clear();
  }
  delete impl_;
}

void Category::AttachAppender(Appender* appender) {
  if (!impl_ || !appender) return;
  CriticalSectionLock lock(&impl_->lock);
  // An appender held twice would write each record twice. Returning before addref also keeps one
  // reference per entry, matching the single Release in the destructor.
  for (Appender* held : impl_->appenders) {
    if (held == appender) return;
  }
  impl_->appenders.push_back(appender);
  appender->addref();
}

// The pointer refers to the category's own string: it lasts until the parameter is set again or
// the category is deleted.
const char* Category::GetParameter(const char* key) {
  if (!impl_ || !key) return nullptr;
  CriticalSectionLock lock(&impl_->lock);
  auto it = impl_->parameters.find(key);
  return it == impl_->parameters.end() ? nullptr : it->second.c_str();
}

void Category::SetParameter(const char* key, const char* value) {
  if (!impl_ || !key) return;
  CriticalSectionLock lock(&impl_->lock);
  // A null value is stored as empty text, so GetParameter can tell it from a key that was not set,
  // which gives null.
  impl_->parameters[key] = value ? value : "";
}

void Category::OutputA(int level, const char* text) {
  if (!impl_) return;
  CriticalSectionLock lock(&impl_->lock);
  // Runs from the last attached appender to the first; LoadLogConfig attaches backwards to suit
  // this order.
  for (auto it = impl_->appenders.rbegin(); it != impl_->appenders.rend(); ++it) {
    if ((*it)->Takes(level)) (*it)->AppendA(text);
  }
}

void Category::OutputW(int level, const wchar_t* text) {
  if (!impl_) return;
  CriticalSectionLock lock(&impl_->lock);
  for (auto it = impl_->appenders.rbegin(); it != impl_->appenders.rend(); ++it) {
    if ((*it)->Takes(level)) (*it)->AppendW(text);
  }
}

void Category::OutputBin(int level, const unsigned char* data, unsigned long len) {
  if (!impl_) return;
  CriticalSectionLock lock(&impl_->lock);
  for (auto it = impl_->appenders.rbegin(); it != impl_->appenders.rend(); ++it) {
    if ((*it)->Takes(level)) (*it)->AppendBin(data, len);
  }
}

struct ZudLog::Impl {
  std::vector<Category*> categories;  // guarded by lock
  std::atomic<size_t> category_count{0};  // lets a logger without categories skip formatting
  CriticalSection lock{4000};

  // The caller holds the lock. Names are compared without letter case, and categories whose
  // allocation failed are passed over.
  Category* Find(const char* name) const {
    for (Category* category : categories) {
      if (category->impl_ && SameName(category->impl_->name, name)) return category;
    }
    return nullptr;
  }
  // The caller holds the lock. The count is stored after the insertion because the output methods
  // read it without locking.
  void Append(Category* category) {
    categories.push_back(category);
    category_count.store(categories.size(), std::memory_order_release);
  }
  // Takes the lock itself, unlike Find and Append, so no output can run over categories being
  // deleted. Pointers that GetCategoryIns returned earlier are invalid afterwards.
  void DeleteAll() {
    CriticalSectionLock guard(&lock);
    for (auto it = categories.rbegin(); it != categories.rend(); ++it) delete *it;
    categories.clear();
    category_count.store(0, std::memory_order_release);
  }
};

ZudLog::ZudLog() : impl_(new (std::nothrow) Impl) {}

// Delegating first makes impl_ ready for AttachXml. The load result is not reported to the
// creator.
ZudLog::ZudLog(const char* file, const char* category, bool fallback) : ZudLog() {
  AttachXml(file, category, fallback);
}

ZudLog::~ZudLog() {
  if (!impl_) return;
  impl_->DeleteAll();
  delete impl_;
}

ZudLog* ZudLog::GetInstance() { return Singleton<ZudLog>::Get(DefaultLoggerCreationLock()); }

Category* ZudLog::GetCategoryIns(const char* name) {
  if (!impl_ || !name) return nullptr;
  // Search and insertion share one lock, so two threads asking for the same new name receive the
  // same category. The logger owns it.
  CriticalSectionLock lock(&impl_->lock);
  Category* category = impl_->Find(name);
  if (category) return category;
  category = new (std::nothrow) Category(name);
  if (!category) return nullptr;
  impl_->Append(category);
  return category;
}

bool ZudLog::ExsitCategory(const char* name) {
  if (!impl_ || !name) return false;
  CriticalSectionLock lock(&impl_->lock);
  return impl_->Find(name) != nullptr;
}

// Once attached, the category belongs to the logger, which deletes it. One that is already held,
// or whose name is taken, is not added.
void ZudLog::AttachCategory(Category* category) {
  if (!impl_ || !category || !category->impl_) return;
  CriticalSectionLock lock(&impl_->lock);
  for (Category* held : impl_->categories) {
    if (held == category) return;
  }
  if (impl_->Find(category->impl_->name.c_str())) return;
  impl_->Append(category);
}

void ZudLog::OutputA(const LogFormat& format, const char* fmt, ...) {
  if (!impl_ || impl_->category_count.load(std::memory_order_acquire) == 0) return;
  // The level indexes the tag tables, so anything outside 0 to 3 must stop here.
  if (format.level < 0 || format.level > 3 || !fmt) return;
  char head_text[64];
  FormatStamp(head_text);
  const char* tag = kNarrowTags[format.level];
  const size_t tag_length = std::strlen(tag);
  std::memcpy(head_text + kStampLength, tag, tag_length + 1);
  const size_t head = kStampLength + tag_length;
  RecordRoom<char> room(t_narrow_buffer);
  char* buffer = nullptr;
  for (size_t size = kFirstBufferSize; size <= kLastBufferSize; size *= 2) {
    // Without memory for a larger attempt the previous, truncated one goes out.
    char* larger = room.Get(size);
    if (!larger) break;
    buffer = larger;
    std::memcpy(buffer, head_text, head + 1);
    va_list args;
    // vsnprintf uses up the argument list, so each attempt has to start it anew.
    va_start(args, fmt);
    int n = vsnprintf(buffer + head, size - head, fmt, args);
    va_end(args);
    // Text that filled the buffer counts as a failed attempt, as a truncating format reports.
    bool formatted = n >= 0 && static_cast<size_t>(n) < size - head;
    // The 3 covers CR, LF and the terminator. With a head of 28 in the first buffer of 2048, up to
    // 2016 characters fit; 2017 lead to an attempt with 4096. If even the last size is too small,
    // the cut text goes out without a line end.
    if (formatted && static_cast<size_t>(n) + head + 3 < size) {
      std::memcpy(buffer + head + n, "\r\n", 3);
      break;
    }
  }
  if (!buffer) return;
  // Taken only now, so a slow format does not hold up other threads.
  CriticalSectionLock lock(&impl_->lock);
  for (auto it = impl_->categories.rbegin(); it != impl_->categories.rend(); ++it) {
    (*it)->OutputA(format.level, buffer);
  }
}

void ZudLog::OutputW(const LogFormat& format, const wchar_t* fmt, ...) {
  if (!impl_ || impl_->category_count.load(std::memory_order_acquire) == 0) return;
  if (format.level < 0 || format.level > 3 || !fmt) return;
  char stamp[64];
  FormatStamp(stamp);
  std::wstring head_text;
  // The stamp is plain ASCII, so widening character by character is exact.
  for (const char* c = stamp; *c; ++c) head_text += static_cast<wchar_t>(*c);
  head_text += kWideTags[format.level];
  const size_t head = head_text.size();
  RecordRoom<wchar_t> room(t_wide_buffer);
  wchar_t* buffer = nullptr;
  for (size_t size = kFirstBufferSize; size <= kLastBufferSize; size *= 2) {
    wchar_t* larger = room.Get(size);
    if (!larger) break;
    buffer = larger;
    head_text.copy(buffer, head);
    buffer[head] = L'\0';
    va_list args;
    va_start(args, fmt);
    // vswprintf gives -1 when the text does not fit, as a truncating format does, and also
    // for an argument that cannot be converted: no larger buffer helps then.
    errno = 0;
    int n = vswprintf(buffer + head, size - head, fmt, args);
    const bool unconvertible = n < 0 && errno == EILSEQ;
    va_end(args);
    if (n < 0) {
      // A failed call may leave no terminator, and this buffer is still written out if no later
      // attempt replaces it.
      buffer[size - 1] = L'\0';
      if (unconvertible) break;
      continue;
    }
    // As in OutputA, text that fits without room for its line end moves on to the next size.
    if (static_cast<size_t>(n) + head + 3 < size) {
      buffer[head + n] = L'\r';
      buffer[head + n + 1] = L'\n';
      buffer[head + n + 2] = L'\0';
      break;
    }
  }
  if (!buffer) return;
  CriticalSectionLock lock(&impl_->lock);
  for (auto it = impl_->categories.rbegin(); it != impl_->categories.rend(); ++it) {
    (*it)->OutputW(format.level, buffer);
  }
}

// The bytes go out without stamp, tag or line end. No table is indexed here, so the level is not
// checked against a range.
void ZudLog::OutputBin(const LogFormat& format, const unsigned char* data, unsigned long len) {
  if (!impl_ || !data || len == 0) return;
  CriticalSectionLock lock(&impl_->lock);
  for (auto it = impl_->categories.rbegin(); it != impl_->categories.rend(); ++it) {
    (*it)->OutputBin(format.level, data, len);
  }
}

void ZudLog::DropCategories() {
  if (impl_) impl_->DeleteAll();
}

const char* ZudLog::GetParameter(const char* category, const char* key) {
  if (!impl_ || !category) return nullptr;
  Category* found;
  {
    CriticalSectionLock lock(&impl_->lock);
    found = impl_->Find(category);
  }
  return found ? found->GetParameter(key) : nullptr;
}

// Null brings back the system time. The release store pairs with the acquire load in
// ReadLocalTime.
void SetLogClock(LogClock clock) { g_clock.store(clock, std::memory_order_release); }

// Letter case is ignored, and a null or empty word means debug. An unknown word such as "warn"
// gives INT_MAX, which lies above the levels 0 to 3 that OutputA and OutputW accept.
int LogLevelFromWord(const char* word) {
  if (!word || !*word || strcasecmp(word, "debug") == 0) return kLogDebug;
  if (strcasecmp(word, "message") == 0) return kLogMessage;
  if (strcasecmp(word, "warning") == 0) return kLogWarning;
  if (strcasecmp(word, "error") == 0) return kLogError;
  return INT_MAX;
}

}  // namespace zud_base
