// Appender: the sink at the end of a log category. Appenders are reference-counted: every
// category that holds one owns one reference, and the last release closes and deletes it.
// Appending happens on the writing thread with the logger's and the category's locks held;
// each kind of appender says what more it guards.
#ifndef ZUD_BASE_LOG_APPENDER_H_
#define ZUD_BASE_LOG_APPENDER_H_

#include <atomic>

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

}  // namespace zud_base

#endif  // ZUD_BASE_LOG_APPENDER_H_
