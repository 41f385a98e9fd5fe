/*
 * Stores table rows as raw byte records, together with null marks and small key/value groups. A
 * table starts with its rows packed in one block, found by multiplying the index by the width. The
 * first append, insert or delete switches it to a list of row pointers, and tidying packs it back
 * when separately allocated rows are in the list. Pointer cells own what they point to, so
 * deleting rows, cloning and destruction go through the column descriptions to free or copy texts,
 * blobs and nested tables. Row memory, texts and blobs share one replaceable pair of allocation
 * functions.
 */
#include "storage/table_data.h"

#include <algorithm>
#include <limits>
#include <new>
#include <utility>

#include "foundation/library_end.h"

namespace zud_base {

// CellPointer and SetCellPointer copy sizeof(void*) bytes, so another pointer size would not fit
// the cells.
static_assert(sizeof(void*) == 8, "pointer cells are 8 bytes wide");

namespace {

table_alloc_func g_alloc = nullptr;
table_free_func g_free = nullptr;

}  // namespace

// Never returns null: a failing hook is turned into std::bad_alloc. The hook takes a 32-bit size,
// so a larger request is refused before the cast could change it.
char* TableAlloc(size_t bytes) {
  if (!g_alloc) return new char[bytes];
  if (bytes > static_cast<size_t>(std::numeric_limits<int32_t>::max())) throw std::bad_alloc();
  void* block = g_alloc(static_cast<int32_t>(bytes));
  if (!block) throw std::bad_alloc();
  return static_cast<char*>(block);
}

void TableFree(void* block) {
  if (!block) return;
  if (g_free) {
    g_free(block);
  } else {
    delete[] static_cast<char*>(block);
  }
}

// Blocks carry no record of their allocator, and TableFree uses whichever hook is set at that
// moment. Hooks must therefore change only while no block is outstanding.
void TableSetHooks(table_alloc_func alloc, table_free_func free) {
  g_alloc = alloc;
  g_free = free;
}

char* TableStrDup(const char* text) {
  if (!text) return nullptr;
  size_t length = std::strlen(text);
  char* copy = TableAlloc(length + 1);
  std::memcpy(copy, text, length + 1);
  return copy;
}

// A negative count is taken as 0, and null bytes with a positive count give zeros. A count of 3
// makes a 7-byte block, 4 for the length and 3 for the content.
char* TableBlobNew(const void* bytes, int32_t count) {
  if (count < 0) count = 0;
  char* blob = TableAlloc(sizeof(int32_t) + static_cast<size_t>(count));
  std::memcpy(blob, &count, sizeof count);
  if (count && bytes) {
    std::memcpy(blob + sizeof count, bytes, count);
  } else if (count) {
    std::memset(blob + sizeof count, 0, count);
  }
  return blob;
}

int32_t TableBlobLength(const char* blob) {
  if (!blob) return 0;
  int32_t count;
  std::memcpy(&count, blob, sizeof count);
  return count;
}

// Slots fill from the front and no method empties one, so reaching a free slot proves that the key
// is absent and the pair can go there.
bool TableKeyValues::SetString(const std::string& key, const std::string& value) {
  for (StringSlot& slot : strings) {
    if (!slot.used) {
      slot.used = true;
      slot.key = key;
      slot.value = value;
      return true;
    }
    if (slot.key == key) {
      slot.value = value;
      return true;
    }
  }
  return false;
}

// The result points into the slot, so a later SetString on the same key changes the text it refers
// to.
const std::string* TableKeyValues::FindString(const std::string& key) const {
  for (const StringSlot& slot : strings) {
    if (!slot.used) return nullptr;
    if (slot.key == key) return &slot.value;
  }
  return nullptr;
}

// Key 0 marks a free slot, so callers must use nonzero keys.
bool TableKeyValues::SetValue(int32_t key, int32_t value) {
  for (int i = 0; i < kSlots; ++i) {
    if (int_keys[i] == 0 || int_keys[i] == key) {
      int_keys[i] = key;
      int_values[i] = value;
      return true;
    }
  }
  return false;
}

// `value` may be null when only the key's presence matters.
bool TableKeyValues::FindValue(int32_t key, int32_t* value) const {
  for (int i = 0; i < kSlots && int_keys[i] != 0; ++i) {
    if (int_keys[i] == key) {
      if (value) *value = int_values[i];
      return true;
    }
  }
  return false;
}

int TableKeyValues::StringCount() const {
  int n = 0;
  while (n < kSlots && strings[n].used) ++n;
  return n;
}

int TableKeyValues::ValueCount() const {
  int n = 0;
  while (n < kSlots && int_keys[n] != 0) ++n;
  return n;
}

// The schema is borrowed and must outlive the table. With `zero` false the caller has to fill the
// rows itself, because the destructor reads pointer cells and would free whatever bytes it finds
// there.
Table::Table(const TableSchema* schema, uint32_t rows, std::string name, bool zero)
    : schema_(schema), name_(std::move(name)), kvs_(schema->columns() + 1) {
  if (rows > 0) {
    size_t bytes = static_cast<size_t>(rows) * schema_->width();
    // A block of width-0 rows still gets a byte, so that every row has an address in it.
    block_bytes_ = std::max<size_t>(bytes, 1);
    block_ = TableAlloc(block_bytes_);
    if (zero) std::memset(block_, 0, block_bytes_);
    block_rows_ = rows;
  }
}

Table::~Table() {
  uint32_t n = rows();
  for (uint32_t c = 0; c < columns(); ++c) {
    const TableColumn& column = schema_->column(c);
    if (!column.holds_pointer()) continue;
    // Cells are cleared while their rows still exist; once the block is freed their pointers could
    // no longer be read.
    for (uint32_t r = 0; r < n; ++r) ClearCell(cell(r, column), column);
  }
  TableFree(block_);
  if (!implicit_rows_) {
    for (char* r : rows_) {
      if (Owned(r)) TableFree(r);
    }
  }
}

// Leaves the cell null, so clearing it twice does no harm. A nested table loses one reference and
// survives if others remain.
void Table::ClearCell(char* cell, const TableColumn& column) {
  if (!column.holds_pointer()) return;
  char* p = const_cast<char*>(CellPointer(cell));
  if (!p) return;
  if (column.type == kTableTypeTable) {
    ReleaseTableHandle(reinterpret_cast<table_handle>(p));
  } else {
    TableFree(p);
  }
  SetCellPointer(cell, nullptr);
}

// Tells whether a row has to be freed on its own; a row inside the block goes with the block.
// Addresses are compared as integers because ordering pointers into different allocations is not
// defined by the language.
bool Table::Owned(const char* r) const {
  if (!r) return false;
  auto p = reinterpret_cast<uintptr_t>(r);
  auto begin = reinterpret_cast<uintptr_t>(block_);
  return !block_ || p < begin || p >= begin + block_bytes_;
}

char* Table::NewRow() const {
  size_t bytes = std::max<int32_t>(width(), 1);
  char* r = TableAlloc(bytes);
  // Zeroed pointer cells read as null, which ClearCell relies on when such a row is deleted
  // unwritten.
  std::memset(r, 0, bytes);
  return r;
}

void Table::MaterializeRows() {
  if (!implicit_rows_) return;
  rows_.resize(block_rows_);
  // row(i) still computes addresses from the block here, so the flag may be cleared only after the
  // loop.
  for (uint32_t i = 0; i < block_rows_; ++i) rows_[i] = row(i);
  implicit_rows_ = false;
}

TableKeyValues& Table::kv(uint32_t group) {
  std::unique_ptr<TableKeyValues>& slot = kvs_[group];
  if (!slot) slot.reset(new TableKeyValues());
  return *slot;
}

const TableKeyValues& Table::kv_view(uint32_t group) const {
  static KeptUntilUnload<const TableKeyValues> empty;
  return kvs_[group] ? *kvs_[group] : empty.get();
}

bool Table::IsNull(uint32_t r, uint32_t c) const {
  if (!has_nulls_) return false;
  // Marks lie row by row: with 3 columns, row 2, column 1 is bit 2 * 3 + 1 = 7. A bit past the end
  // reads as not null.
  size_t bit = static_cast<size_t>(r) * columns() + c;
  return bit < nulls_.size() && nulls_[bit];
}

void Table::CreateNulls() {
  if (has_nulls_) return;
  has_nulls_ = true;
  nulls_.assign(static_cast<size_t>(rows()) * columns(), false);
}

void Table::WriteNull(uint32_t r, uint32_t c) { SetNull(r, c, true); }

void Table::SetNull(uint32_t r, uint32_t c, bool value) {
  // Even clearing a mark brings the whole set into being.
  CreateNulls();
  size_t bit = static_cast<size_t>(r) * columns() + c;
  if (bit < nulls_.size()) nulls_[bit] = value;
}

uint32_t Table::Append() {
  // Allocating first means that a failed allocation leaves the table as it was.
  char* r = NewRow();
  MaterializeRows();
  rows_.push_back(r);
  if (has_nulls_) nulls_.insert(nulls_.end(), columns(), false);
  return static_cast<uint32_t>(rows_.size() - 1);
}

void Table::Insert(uint32_t position, uint32_t count) {
  // A position equal to rows() is valid and adds at the end.
  if (position > rows() || count == 0) return;
  MaterializeRows();
  std::vector<char*> fresh(count);
  for (char*& r : fresh) r = NewRow();
  rows_.insert(rows_.begin() + position, fresh.begin(), fresh.end());
  if (has_nulls_) {
    // With 3 columns, inserting 2 rows at position 1 puts 6 clear marks at bit 3, which keeps
    // later marks with their rows.
    size_t at = static_cast<size_t>(position) * columns();
    nulls_.insert(nulls_.begin() + at, static_cast<size_t>(count) * columns(), false);
  }
}

void Table::Delete(uint32_t first, uint32_t count) {
  // The sum is taken in 64 bits; in 32 bits, first 4294967295 with count 2 would wrap to 1 and
  // pass.
  if (count == 0 || static_cast<uint64_t>(first) + count > rows()) return;
  MaterializeRows();
  for (uint32_t r = first; r < first + count; ++r) {
    for (uint32_t c = 0; c < columns(); ++c)
      ClearCell(cell(r, schema_->column(c)), schema_->column(c));
    // A row inside the block just leaves the list; its bytes stay until the block itself is freed.
    if (Owned(rows_[r])) TableFree(rows_[r]);
  }
  rows_.erase(rows_.begin() + first, rows_.begin() + first + count);
  if (has_nulls_) {
    size_t at = static_cast<size_t>(first) * columns();
    nulls_.erase(nulls_.begin() + at, nulls_.begin() + at + static_cast<size_t>(count) * columns());
  }
}

// Looks only for separately allocated rows, so a table that has merely lost rows counts as tidy
// although it is not contiguous.
bool Table::IsTidy() const {
  if (implicit_rows_) return true;
  return std::none_of(rows_.begin(), rows_.end(), [this](const char* r) { return Owned(r); });
}

void Table::Tidy() {
  if (IsTidy()) return;
  uint32_t n = rows();
  size_t w = width();
  size_t bytes = std::max<size_t>(static_cast<size_t>(n) * w, 1);
  char* fresh = TableAlloc(bytes);
  for (uint32_t i = 0; i < n; ++i) {
    // Pointer cells move as plain bytes: ownership passes to the new block, so the old rows are
    // freed below without ClearCell.
    if (w) std::memcpy(fresh + i * w, rows_[i], w);
  }
  // This must run before block_ changes, since Owned tests addresses against the old block.
  for (char* r : rows_) {
    if (Owned(r)) TableFree(r);
  }
  TableFree(block_);
  block_ = fresh;
  block_bytes_ = bytes;
  block_rows_ = n;
  rows_.clear();
  rows_.shrink_to_fit();
  implicit_rows_ = true;
}

table_handle Table::Clone() const {
  uint32_t n = rows();
  auto* copy = new Table(schema_, n, name_, false);
  size_t w = width();
  if (implicit_rows_) {
    if (n && w) std::memcpy(copy->block_, block_, static_cast<size_t>(n) * w);
  } else {
    for (uint32_t i = 0; i < n; ++i) {
      if (w) std::memcpy(copy->row(i), row(i), w);
    }
  }
  // The copied bytes still hold this table's pointers. They are overwritten with SetCellPointer,
  // not ClearCell, which would free the originals.
  if (!schema_->is_pod()) {
    for (uint32_t c = 0; c < columns(); ++c) {
      const TableColumn& column = schema_->column(c);
      if (!column.holds_pointer()) continue;
      for (uint32_t r = 0; r < n; ++r) {
        const char* p = CellPointer(cell(r, column));
        char* target = copy->cell(r, column);
        if (column.type == kTableTypeString) {
          SetCellPointer(target, TableStrDup(p));
        } else if (column.type == kTableTypeTable) {
          SetCellPointer(
              target, p ? reinterpret_cast<const table_handle_cell*>(p)->table->Clone() : nullptr);
        } else {
          // A null blob becomes an empty one in the copy, while null texts and nested tables stay
          // null.
          SetCellPointer(target,
                         TableBlobNew(p ? p + sizeof(int32_t) : nullptr, TableBlobLength(p)));
        }
      }
    }
  }
  copy->has_nulls_ = has_nulls_;
  copy->nulls_ = nulls_;
  for (size_t g = 0; g < kvs_.size(); ++g) {
    if (kvs_[g]) copy->kvs_[g].reset(new TableKeyValues(*kvs_[g]));
  }
  return NewTableHandle(copy);
}

int32_t ReadCellInt(const Table& table, uint32_t row, const TableColumn& column) {
  switch (column.type) {
    case kTableTypeChar:
      return ReadCell<int8_t>(table, row, column);
    case kTableTypeShort:
      return ReadCell<int16_t>(table, row, column);
    case kTableTypeUChar:
      return ReadCell<uint8_t>(table, row, column);
    case kTableTypeUShort:
      return ReadCell<uint16_t>(table, row, column);
    default:
      // Other types give their first four bytes as they stand, without conversion.
      return ReadCell<int32_t>(table, row, column);
  }
}

table_handle NewTableHandle(Table* table) { return new table_handle_cell{table}; }

// The count lives in the table, not in the handle. Deleting a table can come back here through
// ClearCell for the tables nested in its cells.
void ReleaseTableHandle(table_handle handle) {
  if (!handle) return;
  if (--handle->table->refcount > 0) return;
  delete handle->table;
  delete handle;
}

}  // namespace zud_base
