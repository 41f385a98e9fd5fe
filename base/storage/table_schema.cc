#include "storage/table_schema.h"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <utility>

#include "compat/critical_section.h"
#include "foundation/library_end.h"

namespace zud_base {

const char kTableTypeLetters[kTableTypeCount + 1] = " chiqfdstCHIQbTpv";

namespace {

constexpr int32_t kTypeSizes[kTableTypeCount] = {0, 1, 2, 4, 8, 4, 8, 8, 8, 1, 2, 4, 8, 8, 8, 8, 8};

// The pool's lock: a plain critical section made by the first look-up, deleted at unload (kept
// at the C library's exit, where other threads may still look up).
std::atomic<CriticalSection*> g_pool_lock{nullptr};

void DeletePoolLock() {
  if (LibraryUnloading()) delete g_pool_lock.exchange(nullptr);
}

CriticalSection* PoolLock() {
  CriticalSection* lock = g_pool_lock.load(std::memory_order_acquire);
  if (lock) return lock;
  auto* made = new CriticalSection(0);
  if (g_pool_lock.compare_exchange_strong(lock, made, std::memory_order_acq_rel)) {
    std::atexit(&DeletePoolLock);
    return made;
  }
  delete made;
  return lock;
}

int32_t TypeCode(char letter) {
  for (int32_t code = 0; code < kTableTypeCount; ++code) {
    if (kTableTypeLetters[code] == letter) return code;
  }
  return kTableTypeNone;
}

}  // namespace

int32_t TableTypeSize(int32_t type) {
  return type >= 0 && type < kTableTypeCount ? kTypeSizes[type] : 0;
}

TableSchema::TableSchema(std::string text) : text_(std::move(text)) {
  size_t start = 0;
  size_t eq = text_.find('=');
  if (eq != std::string::npos) {
    table_name_ = text_.substr(0, eq);
    start = eq + 1;
  }
  // The character right after a separator is tested only for a quote, so the second of two
  // semicolons in a row opens the next column.
  bool quoted = false;
  size_t column_start = start;
  size_t unseparable = std::string::npos;
  for (size_t i = start; i < text_.size(); ++i) {
    char c = text_[i];
    if (c == '\'') {
      quoted = !quoted;
    } else if (c == ';' && !quoted && i != unseparable) {
      ParseColumn(text_.substr(column_start, i - column_start));
      column_start = i + 1;
      unseparable = i + 1;
    }
  }
  if (column_start < text_.size()) ParseColumn(text_.substr(column_start));
}

void TableSchema::ParseColumn(std::string definition) {
  int index = static_cast<int>(columns_.size());
  if (!definition.empty() && (definition[0] == '<' || definition[0] == '>')) {
    pkcol_ = index;
    pkorder_ = definition[0] == '<' ? 0 : 1;
    definition.erase(0, 1);
  }
  TableColumn column;
  column.offset = width_;
  size_t colon = definition.rfind(':');
  if (colon == std::string::npos) {
    // A definition without ':' names nothing: an unnamed column that takes no bytes.
    column.count = 1;
  } else {
    column.name = definition.substr(0, colon);
    if (column.name.size() >= 2 && column.name.front() == '\'' && column.name.back() == '\'') {
      column.name = column.name.substr(1, column.name.size() - 2);
    }
    size_t pos = colon + 1;
    int64_t count = 1;
    if (pos < definition.size() && definition[pos] >= '0' && definition[pos] <= '9') {
      count = 0;
      for (; pos < definition.size() && definition[pos] >= '0' && definition[pos] <= '9'; ++pos) {
        if (count <= std::numeric_limits<int32_t>::max())
          count = count * 10 + (definition[pos] - '0');
      }
    }
    column.type = pos < definition.size() ? TypeCode(definition[pos]) : kTableTypeNone;
    column.size = kTypeSizes[column.type];
    int64_t len = count * column.size;
    // A row record never exceeds the 32-bit offsets; a column that would is given no bytes.
    if (count > std::numeric_limits<int32_t>::max() ||
        width_ + len > std::numeric_limits<int32_t>::max()) {
      column.type = kTableTypeNone;
      column.size = 0;
      count = 0;
      len = 0;
    }
    column.count = static_cast<int32_t>(count);
    column.len = static_cast<int32_t>(len);
  }
  if (column.is_variable()) is_pod_ = false;
  width_ += column.len;
  index_by_name_[column.name] = index;
  columns_.push_back(std::move(column));
  column_count_ = static_cast<uint32_t>(columns_.size());
}

const TableColumn& TableSchema::EmptyColumn() {
  // Made on first use; its destruction joins the exit list then, to end it at unload.
  static KeptUntilUnload<const TableColumn> empty;
  return empty.get();
}

int TableSchema::ColumnIndex(const std::string& name) const {
  auto it = index_by_name_.find(name);
  return it == index_by_name_.end() ? -1 : it->second;
}

TableSchemaPool::~TableSchemaPool() = default;

const TableSchema* TableSchemaPool::Intern(const std::string& text) {
  CriticalSectionLock lock(PoolLock());
  std::unique_ptr<TableSchema>& slot = schemas_[text];
  if (!slot) slot.reset(new TableSchema(text));
  return slot.get();
}

void TableSchemaPool::Clean() {
  schemas_.clear();
  DeletePoolLock();
}

}  // namespace zud_base
