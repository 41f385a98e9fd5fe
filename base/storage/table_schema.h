// The parsed form of a table schema text and the process-wide pool that interns it.
//
// A schema text names an optional table-name part before the first '=', then column
// definitions separated by ';' (an optional key mark '<' or '>', a name, ':', an optional
// count and a type letter). Every table of one schema text shares one immutable TableSchema.
//
// Thread safety: a TableSchema is immutable once interned and may be read from any thread.
// TableSchemaPool::Intern may be called from several threads at once; Clean must not run
// while anything else uses tables.
#ifndef ZUD_BASE_STORAGE_TABLE_SCHEMA_H_
#define ZUD_BASE_STORAGE_TABLE_SCHEMA_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zud_base {

// Type codes: positions of the type letters in kTableTypeLetters.
enum TableType : int32_t {
  kTableTypeNone = 0,
  kTableTypeChar = 1,     // c
  kTableTypeShort = 2,    // h
  kTableTypeInt = 3,      // i
  kTableTypeInt64 = 4,    // q
  kTableTypeFloat = 5,    // f
  kTableTypeDouble = 6,   // d
  kTableTypeString = 7,   // s
  kTableTypeTable = 8,    // t
  kTableTypeUChar = 9,    // C
  kTableTypeUShort = 10,  // H
  kTableTypeUInt = 11,    // I
  kTableTypeUInt64 = 12,  // Q
  kTableTypeBinary = 13,  // b
  kTableTypeTime = 14,    // T
  kTableTypePFloat = 15,  // p
  kTableTypeVFloat = 16,  // v
};

constexpr int kTableTypeCount = 17;
extern const char kTableTypeLetters[kTableTypeCount + 1];

// Returns the element size in bytes of a type code (0 for an unknown code).
int32_t TableTypeSize(int32_t type);

struct TableColumn {
  std::string name;
  int32_t type = 0;
  int32_t size = 0;
  int32_t count = 0;
  int32_t len = 0;     // count * size: the bytes of the cell
  int32_t offset = 0;  // sum of the len of all earlier columns

  // Returns true iff the type is s, t or b.
  bool is_variable() const {
    return type == kTableTypeString || type == kTableTypeTable || type == kTableTypeBinary;
  }
  // Returns true iff the cell holds an owned pointer: a variable type with room for it.
  bool holds_pointer() const { return is_variable() && len >= 8; }
};

class TableSchema {
 public:
  // Parses `text`; parsing never fails (see the schema grammar above).
  explicit TableSchema(std::string text);
  TableSchema(const TableSchema&) = delete;
  TableSchema& operator=(const TableSchema&) = delete;

  const std::string& text() const { return text_; }
  const std::string& table_name() const { return table_name_; }
  uint32_t columns() const { return column_count_; }
  // Returns the column at `index`, or a fixed empty column when the index is out of range.
  const TableColumn& column(uint32_t index) const {
    return index < column_count_ ? columns_[index] : EmptyColumn();
  }
  // Returns the index of the last column named `name`, -1 when there is none.
  int ColumnIndex(const std::string& name) const;

  int32_t width() const { return width_; }
  bool is_pod() const { return is_pod_; }
  int pkcol() const { return pkcol_; }
  int pkorder() const { return pkorder_; }

 private:
  void ParseColumn(std::string definition);
  static const TableColumn& EmptyColumn();

  std::string text_;
  std::string table_name_;
  std::vector<TableColumn> columns_;
  uint32_t column_count_ = 0;
  std::map<std::string, int> index_by_name_;
  int32_t width_ = 0;
  bool is_pod_ = true;
  int pkcol_ = -1;
  int pkorder_ = 0;
};

// The registry of interned schemas, keyed by the schema text as bytes. Its lock is created
// on the first look-up and deleted by Clean (and made again on the next look-up).
class TableSchemaPool {
 public:
  TableSchemaPool() = default;
  ~TableSchemaPool();
  TableSchemaPool(const TableSchemaPool&) = delete;
  TableSchemaPool& operator=(const TableSchemaPool&) = delete;

  // Returns the shared schema of `text`, parsing it when the pool has none yet.
  const TableSchema* Intern(const std::string& text);
  // Frees every schema and the lock. Only when no table exists and nothing else runs.
  void Clean();

 private:
  std::map<std::string, std::unique_ptr<TableSchema>> schemas_;
};

// The one pool of the library: a load-time object (defined with the other load-time objects).
TableSchemaPool& TableSchemaRegistry();

}  // namespace zud_base

#endif  // ZUD_BASE_STORAGE_TABLE_SCHEMA_H_
