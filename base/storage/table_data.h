// The table object behind a table_handle: a block of row records with the rows made
// together, a list of rows (each inside the block or allocated on its own), null marks and
// key/value pairs, over a shared TableSchema. Internal to the library; callers use table.h.
//
// Thread safety: none; a table is used from one thread at a time.
#ifndef ZUD_BASE_STORAGE_TABLE_DATA_H_
#define ZUD_BASE_STORAGE_TABLE_DATA_H_

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "storage/table.h"
#include "storage/table_schema.h"

namespace zud_base {

class Table;

// Row storage, texts and blobs go through the allocation hooks (or the array allocator).
char* TableAlloc(size_t bytes);
void TableFree(void* block);
void TableSetHooks(table_alloc_func alloc, table_free_func free);

// Returns a copy of `text` (length + 1 bytes from the hooks); null for null.
char* TableStrDup(const char* text);
// A blob is a 32-bit byte count followed by the bytes.
char* TableBlobNew(const void* bytes, int32_t count);
int32_t TableBlobLength(const char* blob);

// 8 text slots and 8 integer slots; a free slot ends every search.
struct TableKeyValues {
  static constexpr int kSlots = 8;
  struct StringSlot {
    bool used = false;
    std::string key;
    std::string value;
  };
  StringSlot strings[kSlots];
  int32_t int_keys[kSlots] = {};
  int32_t int_values[kSlots] = {};

  // Returns false when every slot holds another key.
  bool SetString(const std::string& key, const std::string& value);
  const std::string* FindString(const std::string& key) const;
  bool SetValue(int32_t key, int32_t value);
  bool FindValue(int32_t key, int32_t* value) const;
  int StringCount() const;
  int ValueCount() const;
};

class Table {
 public:
  // Makes a table of `rows` rows in one block, zero-filled when `zero` is set.
  Table(const TableSchema* schema, uint32_t rows, std::string name, bool zero = true);
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  const TableSchema* schema() const { return schema_; }
  void set_schema(const TableSchema* schema) { schema_ = schema; }
  const std::string& name() const { return name_; }
  uint32_t rows() const {
    return implicit_rows_ ? block_rows_ : static_cast<uint32_t>(rows_.size());
  }
  uint32_t columns() const { return schema_->columns(); }
  int32_t width() const { return schema_->width(); }
  char* row(uint32_t index) const {
    return implicit_rows_ ? block_ + static_cast<size_t>(index) * schema_->width() : rows_[index];
  }
  // Returns the cell of a valid row and column.
  char* cell(uint32_t r, const TableColumn& column) const { return row(r) + column.offset; }

  int refcount = 1;

  // Null marks.
  bool has_nulls() const { return has_nulls_; }
  bool IsNull(uint32_t r, uint32_t c) const;
  void WriteNull(uint32_t r, uint32_t c);
  // Makes the marks exist, all clear.
  void CreateNulls();
  void SetNull(uint32_t r, uint32_t c, bool value);

  // Group 0 is the table's, group c + 1 column c's; a group is made on its first write.
  TableKeyValues& kv(uint32_t group);
  // Returns the group, or an empty one when it was never written.
  const TableKeyValues& kv_view(uint32_t group) const;

  uint32_t Append();
  void Insert(uint32_t position, uint32_t count);
  void Delete(uint32_t first, uint32_t count);
  void Tidy();
  bool IsTidy() const;
  // Returns true iff the rows are exactly the rows of the block, in order.
  bool IsContiguous() const { return implicit_rows_; }
  char* block() const { return block_; }

  // Frees or releases whatever the cell owns and clears it.
  static void ClearCell(char* cell, const TableColumn& column);
  // Returns a deep copy of this table with one reference.
  table_handle Clone() const;

 private:
  void MaterializeRows();
  bool Owned(const char* row) const;
  char* NewRow() const;

  const TableSchema* schema_;
  std::string name_;
  char* block_ = nullptr;
  size_t block_bytes_ = 0;
  uint32_t block_rows_ = 0;
  // While set, row i is block_ + i * width and rows_ is unused: a table made in one piece
  // needs no row list, so cloning it is one block copy.
  bool implicit_rows_ = true;
  std::vector<char*> rows_;
  bool has_nulls_ = false;
  std::vector<bool> nulls_;
  std::vector<std::unique_ptr<TableKeyValues>> kvs_;
};

}  // namespace zud_base

struct table_handle_cell {
  zud_base::Table* table;
};

namespace zud_base {

// Returns a new handle to a new table with one reference.
table_handle NewTableHandle(Table* table);
// Drops one reference of a handle (null ignored).
void ReleaseTableHandle(table_handle handle);

// Reads `n` bytes at `offset` of a row record of `width` bytes; bytes beyond the record
// read as 0.
inline void ReadRowBytes(const char* row, int32_t width, int32_t offset, void* out, size_t n) {
  size_t have = offset < width ? static_cast<size_t>(width - offset) : 0;
  if (have >= n) {
    std::memcpy(out, row + offset, n);
    return;
  }
  if (have) std::memcpy(out, row + offset, have);
  std::memset(static_cast<char*>(out) + have, 0, n - have);
}

// Reads a cell's first bytes as a T, whatever the column's type.
template <typename T>
T ReadCell(const Table& table, uint32_t row, const TableColumn& column) {
  T value;
  ReadRowBytes(table.row(row), table.width(), column.offset, &value, sizeof value);
  return value;
}

// Reads a cell as a 32-bit integer: c and h sign-extended, C and H zero-extended.
int32_t ReadCellInt(const Table& table, uint32_t row, const TableColumn& column);

inline const char* CellPointer(const char* cell) {
  const char* p;
  std::memcpy(&p, cell, sizeof p);
  return p;
}

inline void SetCellPointer(char* cell, const void* p) { std::memcpy(cell, &p, sizeof p); }

}  // namespace zud_base

#endif  // ZUD_BASE_STORAGE_TABLE_DATA_H_
