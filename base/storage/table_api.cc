// The plain function interface over Table: creation, shape, cells, null marks, key/value
// pairs, rows and allocation.
#include <cmath>
#include <cstdlib>
#include <limits>

#include "storage/table.h"
#include "storage/table_data.h"

using zud_base::Table;
using zud_base::TableColumn;
using zud_base::TableSchema;

namespace {

// A valid cell of `t`, or null.
struct CellRef {
  Table* table;
  const TableColumn* column;
  // Start of the row holding the cell; ReadRaw hands it to ReadRowBytes together with the row
  // width.
  char* row;
  char* cell;
};

// Both indexes are unsigned, so a caller's -1 arrives as 4294967295 and is refused like any other
// index past the end. On false, ref is left unset and must not be read. The handle itself is
// dereferenced first, so it has to be non-null.
bool Locate(table_handle t, uint32_t row, uint32_t col, CellRef* ref) {
  Table* table = t->table;
  if (row >= table->rows() || col >= table->columns()) return false;
  ref->table = table;
  ref->column = &table->schema()->column(col);
  ref->row = table->row(row);
  ref->cell = ref->row + ref->column->offset;
  return true;
}

// Copies the bytes at the cell into a T without looking at the column type, so a double column
// read as int64_t gives its bit pattern. Out of range gives T(), which is zero for the types used
// here. The copy goes through a local value, so the cell needs no alignment.
template <typename T>
T ReadRaw(table_handle t, uint32_t row, uint32_t col) {
  CellRef ref;
  if (!Locate(t, row, col, &ref)) return T();
  T value;
  zud_base::ReadRowBytes(ref.row, ref.table->width(), ref.column->offset, &value, sizeof value);
  return value;
}

// Fixed-type values go only into the cell itself and never over an owned pointer.
void WriteRaw(table_handle t, uint32_t row, uint32_t col, const void* value, size_t n) {
  CellRef ref;
  if (!Locate(t, row, col, &ref) || ref.column->holds_pointer()) return;
  // A value wider than the column is cut to the column: an 8-byte value for a 4-byte cell copies
  // its first 4 bytes, and the neighbouring cell stays intact. A value narrower than the column
  // leaves the remaining bytes as they were.
  size_t room = static_cast<size_t>(ref.column->len);
  if (n > room) n = room;
  if (n) std::memcpy(ref.cell, value, n);
}

// A cell of type `type` that holds a pointer, or null.
char* PointerCell(table_handle t, uint32_t row, uint32_t col, int32_t type) {
  CellRef ref;
  // The type alone is not enough: a column may have the wanted type and still not hold a pointer,
  // and its bytes must then not be followed or freed as one.
  if (!Locate(t, row, col, &ref) || ref.column->type != type || !ref.column->holds_pointer()) {
    return nullptr;
  }
  // This is the address of the cell, not the pointer stored in it; callers load that with
  // CellPointer and replace it with SetCellPointer.
  return ref.cell;
}

// The pattern has all exponent bits set and a nonzero fraction, so the result is a NaN: it
// compares unequal even to itself, and callers have to test it with isnan. Copying the bits with
// memcpy keeps this exact pattern.
double NoValue() {
  uint64_t bits = 0xFFFFFFFFFFFFFF7FULL;
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Standard text-to-integer with the saturation of the platform's atoi.
int32_t TextToInt(const char* text) {
  // Parsing in 64 bits first leaves room to see the overflow: "3000000000" parses whole and is
  // then clamped to 2147483647. Text after the number is ignored, so "12abc" gives 12, and text
  // with no number gives 0.
  long long value = std::strtoll(text, nullptr, 10);
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// Shared by the table and column getters. False means a missing key or a buffer that is too small,
// and dest is then untouched. The value "abc" needs dest_size 4, because the terminator is
// counted; with 3 nothing is copied, not even a part.
bool GetKvString(const zud_base::TableKeyValues& kv, const char* key, char* dest,
                 int32_t dest_size) {
  if (!key) return false;
  const std::string* value = kv.FindString(key);
  if (!value) return false;
  // With no buffer the call only asks whether the key exists. This test has to come before the
  // size test, which would turn a dest_size of 0 into a failure.
  if (!dest || dest_size == 0) return true;
  if (dest_size < 0 || value->size() + 1 > static_cast<size_t>(dest_size)) return false;
  std::memcpy(dest, value->c_str(), value->size() + 1);
  return true;
}

// The terminator is counted, so the result can be used directly as dest_size for GetKvString. An
// empty value gives 1, which keeps it apart from the 0 of a missing key.
int32_t KvStringLength(const zud_base::TableKeyValues& kv, const char* key) {
  if (!key) return 0;
  const std::string* value = kv.FindString(key);
  return value ? static_cast<int32_t>(value->size() + 1) : 0;
}

}  // namespace

extern "C" {

table_handle table_create(const char* schema, int32_t rows, const char* name) {
  // Interning gives tables a schema pointer from the shared registry rather than a parsed copy of
  // their own. A null schema text is taken as an empty one.
  const TableSchema* parsed = zud_base::TableSchemaRegistry().Intern(schema ? schema : "");
  // Clamped before the cast, since -1 would otherwise become a request for 4294967295 rows.
  uint32_t count = rows > 0 ? static_cast<uint32_t>(rows) : 0;
  return zud_base::NewTableHandle(new Table(parsed, count, name ? name : ""));
}

table_handle table_clone(table_handle t) { return t->table->Clone(); }

// Returns the same handle with one more reference, not a copy: a change made through one holder is
// seen by the others. Use table_clone for an independent table.
table_handle table_assign(table_handle t) {
  ++t->table->refcount;
  return t;
}

void table_destory(table_handle t) { zud_base::ReleaseTableHandle(t); }

void table_clean_schema_pool() { zud_base::TableSchemaRegistry().Clean(); }

uint32_t table_rows(table_handle t) { return t->table->rows(); }
uint32_t table_cols(table_handle t) { return t->table->columns(); }
int32_t table_width(table_handle t) { return t->table->width(); }
int64_t table_pod_size(table_handle t) {
  // The row count is widened before the multiplication: 100000 rows of 50000 bytes are 5000000000,
  // which does not fit in 32 bits.
  return static_cast<int64_t>(t->table->rows()) * t->table->width();
}
bool table_is_pod(table_handle t) { return t->table->schema()->is_pod(); }
// The text is borrowed, as are the table and column names below; the caller must not free it.
const char* table_schema(table_handle t) { return t->table->schema()->text().c_str(); }
const char* table_name(table_handle t) { return t->table->name().c_str(); }
int32_t table_col_index(table_handle t, const char* name) {
  return name ? t->table->schema()->ColumnIndex(name) : -1;
}
// The column queries from here down pass col straight to the schema, without the range check that
// Locate makes for cells. Callers keep col below table_cols(t).
const char* table_col_name(table_handle t, uint32_t col) {
  return t->table->schema()->column(col).name.c_str();
}
int32_t table_col_type(table_handle t, uint32_t col) {
  return t->table->schema()->column(col).type;
}
int32_t table_col_size(table_handle t, uint32_t col) { return t->table->schema()->column(col).len; }
int32_t table_col_offset(table_handle t, uint32_t col) {
  return t->table->schema()->column(col).offset;
}
int32_t table_pkcol(table_handle t) { return t->table->schema()->pkcol(); }
int32_t table_pkorder(table_handle t) { return t->table->schema()->pkorder(); }

// Unlike the ReadRaw getters, this hands the column description to ReadCellInt, so the read can
// follow the column's type.
int32_t table_get_int(table_handle t, uint32_t row, uint32_t col) {
  CellRef ref;
  return Locate(t, row, col, &ref) ? zud_base::ReadCellInt(*ref.table, row, *ref.column) : 0;
}

int32_t table_get_short(table_handle t, uint32_t row, uint32_t col) {
  return table_get_int(t, row, col);
}

// The cast keeps the bits: a cell that reads as -1 here gives 4294967295.
uint32_t table_get_uint(table_handle t, uint32_t row, uint32_t col) {
  return static_cast<uint32_t>(table_get_int(t, row, col));
}

// No conversion is made; table_cast_int64 is the call that converts by column type.
int64_t table_get_int64(table_handle t, uint32_t row, uint32_t col) {
  return ReadRaw<int64_t>(t, row, col);
}

uint64_t table_get_uint64(table_handle t, uint32_t row, uint32_t col) {
  return ReadRaw<uint64_t>(t, row, col);
}

// The cell holds the raw 64-bit word of the value, the same word that table_set_pfloat stores from
// ToInt64, so the two must change together. The VFloat pair works alike.
PFloat table_get_pfloat(table_handle t, uint32_t row, uint32_t col) {
  return PFloat(ReadRaw<uint64_t>(t, row, col));
}

VFloat table_get_vfloat(table_handle t, uint32_t row, uint32_t col) {
  return VFloat(ReadRaw<uint64_t>(t, row, col));
}

float table_get_float(table_handle t, uint32_t row, uint32_t col) {
  return ReadRaw<float>(t, row, col);
}

double table_get_double(table_handle t, uint32_t row, uint32_t col) {
  return ReadRaw<double>(t, row, col);
}

// The text still belongs to the cell. It is gone once table_set_str with release_old, or
// table_set_str_raw, replaces it. Null means a bad position, another column type or an empty cell.
const char* table_get_str(table_handle t, uint32_t row, uint32_t col) {
  const char* cell = PointerCell(t, row, col, zud_base::kTableTypeString);
  return cell ? zud_base::CellPointer(cell) : nullptr;
}

// The cell's pointer is itself the nested handle. No reference is added, so a caller that wants to
// keep it longer than the cell does must take one with table_assign.
table_handle table_get_table(table_handle t, uint32_t row, uint32_t col) {
  const char* cell = PointerCell(t, row, col, zud_base::kTableTypeTable);
  return cell ? reinterpret_cast<table_handle>(const_cast<char*>(zud_base::CellPointer(cell)))
              : nullptr;
}

const void* table_get_binary(table_handle t, uint32_t row, uint32_t col) {
  const char* cell = PointerCell(t, row, col, zud_base::kTableTypeBinary);
  const char* blob = cell ? zud_base::CellPointer(cell) : nullptr;
  // A blob begins with its 4-byte length, and callers get the address just after it. That address
  // is not the start of the block, so it must not be passed to table_strdel.
  return blob ? blob + sizeof(int32_t) : nullptr;
}

int32_t table_get_binary_len(table_handle t, uint32_t row, uint32_t col) {
  const char* cell = PointerCell(t, row, col, zud_base::kTableTypeBinary);
  return cell ? zud_base::TableBlobLength(zud_base::CellPointer(cell)) : 0;
}

// Gives the address of the cell for any column type. In a string, table or binary cell the bytes
// found there are the owned pointer, not the content, and writing over them loses the block.
void* table_get_buff(table_handle t, uint32_t row, uint32_t col) {
  CellRef ref;
  return Locate(t, row, col, &ref) ? ref.cell : nullptr;
}

int64_t table_get_time_t(table_handle t, uint32_t row, uint32_t col) {
  CellRef ref;
  if (!Locate(t, row, col, &ref)) return 0;
  int32_t parts[2];
  zud_base::ReadRowBytes(ref.table->row(row), ref.table->width(), ref.column->offset, parts,
                         sizeof parts);
  // A time cell is two 32-bit values, milliseconds first and seconds second, as table_set_time
  // writes them. The seconds are returned signed.
  return parts[1];
}

int64_t table_get_time(table_handle t, uint32_t row, uint32_t col) {
  CellRef ref;
  if (!Locate(t, row, col, &ref)) return 0;
  int32_t parts[2];
  zud_base::ReadRowBytes(ref.table->row(row), ref.table->width(), ref.column->offset, parts,
                         sizeof parts);
  // Seconds are taken as unsigned and widened before the multiplication, which would overflow 32
  // bits. Parts of 250 and 1000 give 1000 * 1000 + 250 = 1000250.
  return static_cast<int64_t>(static_cast<uint32_t>(parts[1])) * 1000 + parts[0];
}

// Converts by column type, unlike table_get_double. A position outside the table gives 0, while a
// column type with no case here gives the NaN of NoValue, so the two can be told apart.
double table_cast_double(table_handle t, uint32_t row, uint32_t col) {
  CellRef ref;
  if (!Locate(t, row, col, &ref)) return 0;
  switch (ref.column->type) {
    case zud_base::kTableTypeChar:
    case zud_base::kTableTypeUChar: {
      // The cell is not terminated: read it as a text of its own.
      std::string text(ref.cell, ref.column->len);
      double value = std::strtod(text.c_str(), nullptr);
      // A text that does not start with a number parses as 0 and is reported as NoValue. The text
      // "0" takes the same path, so a caller cannot tell these two apart.
      return value == 0 ? NoValue() : value;
    }
    case zud_base::kTableTypeShort:
    case zud_base::kTableTypeInt:
      return table_get_int(t, row, col);
    case zud_base::kTableTypeUShort:
    case zud_base::kTableTypeUInt:
      return table_get_uint(t, row, col);
    case zud_base::kTableTypeInt64:
    case zud_base::kTableTypeTime:
    case zud_base::kTableTypePFloat:
    case zud_base::kTableTypeVFloat:
      // These types are converted as their raw 64-bit word, with no scaling for PFloat or VFloat
      // and no joining of the two halves of a time. Words beyond 2^53 in size may be rounded.
      return static_cast<double>(table_get_int64(t, row, col));
    // Kept apart from the signed types so that a value with its top bit set stays positive.
    case zud_base::kTableTypeUInt64:
      return static_cast<double>(table_get_uint64(t, row, col));
    case zud_base::kTableTypeFloat:
      return table_get_float(t, row, col);
    case zud_base::kTableTypeDouble:
      return table_get_double(t, row, col);
    case zud_base::kTableTypeString: {
      const char* text = table_get_str(t, row, col);
      double value = std::strtod(text ? text : "", nullptr);
      return value == 0 ? NoValue() : value;
    }
    default:
      return NoValue();
  }
}

int64_t table_cast_int64(table_handle t, uint32_t row, uint32_t col) {
  CellRef ref;
  if (!Locate(t, row, col, &ref)) return 0;
  switch (ref.column->type) {
    case zud_base::kTableTypeChar:
    case zud_base::kTableTypeUChar:
      // Text goes through TextToInt, so its result stays in the 32-bit range although the function
      // returns 64 bits: "3000000000" gives 2147483647.
      return TextToInt(std::string(ref.cell, ref.column->len).c_str());
    case zud_base::kTableTypeShort:
    case zud_base::kTableTypeInt:
      return table_get_int(t, row, col);
    case zud_base::kTableTypeUShort:
    case zud_base::kTableTypeUInt:
      return table_get_uint(t, row, col);
    case zud_base::kTableTypeInt64:
    // Unsigned values share the signed read, so those from 2^63 upwards come out negative.
    case zud_base::kTableTypeUInt64:
    case zud_base::kTableTypeTime:
    case zud_base::kTableTypePFloat:
    case zud_base::kTableTypeVFloat:
      return table_get_int64(t, row, col);
    case zud_base::kTableTypeFloat:
    case zud_base::kTableTypeDouble: {
      // A float widens to double exactly, so one range check serves both types.
      double value = ref.column->type == zud_base::kTableTypeFloat ? table_get_float(t, row, col)
                                                                   : table_get_double(t, row, col);
      // Out of range (or NaN) has no integer; keep the conversion defined.
      if (!(value > -9.2233720368547758e18 && value < 9.2233720368547758e18)) return 0;
      // The fraction is dropped toward zero: 2.9 gives 2 and -2.9 gives -2.
      return static_cast<int64_t>(value);
    }
    case zud_base::kTableTypeString: {
      const char* text = table_get_str(t, row, col);
      return TextToInt(text ? text : "");
    }
    default:
      return 0;
  }
}

void table_set_int(table_handle t, uint32_t row, uint32_t col, int32_t value) {
  CellRef ref;
  if (!Locate(t, row, col, &ref)) return;
  switch (ref.column->type) {
    case zud_base::kTableTypeChar:
    case zud_base::kTableTypeUChar: {
      // The value is narrowed by type before it is stored, so which bytes are kept does not depend
      // on byte order: 300 leaves 300 - 256 = 44. In a longer char column just the first byte
      // changes.
      auto low = static_cast<uint8_t>(value);
      WriteRaw(t, row, col, &low, sizeof low);
      return;
    }
    case zud_base::kTableTypeShort:
    case zud_base::kTableTypeUShort: {
      auto low = static_cast<uint16_t>(value);
      WriteRaw(t, row, col, &low, sizeof low);
      return;
    }
    default:
      // The four bytes are stored as they are, with no conversion: in a float column they become
      // the bit pattern, not the number.
      WriteRaw(t, row, col, &value, sizeof value);
  }
}

void table_set_uint(table_handle t, uint32_t row, uint32_t col, uint32_t value) {
  table_set_int(t, row, col, static_cast<int32_t>(value));
}

void table_set_short(table_handle t, uint32_t row, uint32_t col, int16_t value) {
  table_set_int(t, row, col, value);
}

void table_set_int64(table_handle t, uint32_t row, uint32_t col, int64_t value) {
  WriteRaw(t, row, col, &value, sizeof value);
}

void table_set_uint64(table_handle t, uint32_t row, uint32_t col, uint64_t value) {
  WriteRaw(t, row, col, &value, sizeof value);
}

void table_set_pfloat(table_handle t, uint32_t row, uint32_t col, PFloat value) {
  uint64_t word = value.ToInt64();
  WriteRaw(t, row, col, &word, sizeof word);
}

void table_set_vfloat(table_handle t, uint32_t row, uint32_t col, VFloat value) {
  uint64_t word = value.ToInt64();
  WriteRaw(t, row, col, &word, sizeof word);
}

// Stores the bytes of a float whatever the column type; a double column does not get the value
// widened.
void table_set_float(table_handle t, uint32_t row, uint32_t col, float value) {
  WriteRaw(t, row, col, &value, sizeof value);
}

void table_set_double(table_handle t, uint32_t row, uint32_t col, double value) {
  WriteRaw(t, row, col, &value, sizeof value);
}

void table_set_str(table_handle t, uint32_t row, uint32_t col, const char* text, bool release_old) {
  char* cell = PointerCell(t, row, col, zud_base::kTableTypeString);
  if (!cell) return;
  // The copy is made before the old text is freed, so text may be the very pointer that
  // table_get_str returned for this cell.
  char* copy = zud_base::TableStrDup(text);
  // With release_old false the old block is left alone, and whoever still holds its pointer has to
  // free it.
  if (release_old) zud_base::TableFree(const_cast<char*>(zud_base::CellPointer(cell)));
  zud_base::SetCellPointer(cell, copy);
}

// Takes over text instead of copying it, so it must be a block that TableFree can free, such as
// one from table_strnew, and not the block already in the cell, which is freed first. If the cell
// is refused, the caller still owns text.
void table_set_str_raw(table_handle t, uint32_t row, uint32_t col, char* text) {
  char* cell = PointerCell(t, row, col, zud_base::kTableTypeString);
  if (!cell) return;
  zud_base::TableFree(const_cast<char*>(zud_base::CellPointer(cell)));
  zud_base::SetCellPointer(cell, text);
}

void table_set_binary(table_handle t, uint32_t row, uint32_t col, int32_t count, const void* bytes,
                      bool release_old) {
  char* cell = PointerCell(t, row, col, zud_base::kTableTypeBinary);
  if (!cell) return;
  // Built before the old blob is freed, so bytes may point into the blob being replaced.
  char* blob = zud_base::TableBlobNew(bytes, count);
  if (release_old) zud_base::TableFree(const_cast<char*>(zud_base::CellPointer(cell)));
  zud_base::SetCellPointer(cell, blob);
}

void table_set_table(table_handle t, uint32_t row, uint32_t col, table_handle value,
                     bool release_old) {
  char* cell = PointerCell(t, row, col, zud_base::kTableTypeTable);
  if (!cell) return;
  // The cell gets its own clone, and value stays with the caller. Cloning before the release
  // allows value to be the table nested in this same cell.
  table_handle copy = value ? value->table->Clone() : nullptr;
  if (release_old) {
    zud_base::ReleaseTableHandle(
        reinterpret_cast<table_handle>(const_cast<char*>(zud_base::CellPointer(cell))));
  }
  zud_base::SetCellPointer(cell, copy);
}

// Moves the caller's reference into the cell without cloning. When the position or column type
// does not fit, nothing is taken and the caller still has to release value.
void table_set_table_raw(table_handle t, uint32_t row, uint32_t col, table_handle value) {
  char* cell = PointerCell(t, row, col, zud_base::kTableTypeTable);
  if (!cell) return;
  zud_base::ReleaseTableHandle(
      reinterpret_cast<table_handle>(const_cast<char*>(zud_base::CellPointer(cell))));
  zud_base::SetCellPointer(cell, value);
}

void table_set_buff(table_handle t, uint32_t row, uint32_t col, const void* bytes, int32_t count,
                    int32_t offset) {
  CellRef ref;
  if (!Locate(t, row, col, &ref) || !bytes || offset < 0) return;
  // A count of -1 means the full cell length, which fits only at offset 0. The 64-bit n keeps
  // offset + n from overflowing.
  int64_t n = count == -1 ? ref.column->len : count;
  // Too long a write is refused whole, not cut as in WriteRaw: in an 8-byte cell, offset 4 with
  // count 5 ends at 9 and changes nothing.
  if (n < 0 || offset + n > ref.column->len) return;
  // The first 8 bytes of an s, t or b cell are its owned pointer.
  if (ref.column->holds_pointer() && offset < 8 && n > 0) return;
  if (n) std::memcpy(ref.cell + offset, bytes, static_cast<size_t>(n));
}

void table_set_time(table_handle t, uint32_t row, uint32_t col, int32_t seconds,
                    int32_t milliseconds) {
  // The arguments come seconds first but are stored milliseconds first, the order both time
  // getters read.
  int32_t parts[2] = {milliseconds, seconds};
  WriteRaw(t, row, col, parts, sizeof parts);
}

void table_col_writenull(table_handle t, uint32_t row, uint32_t col) {
  Table* table = t->table;
  if (row >= table->rows() || col >= table->columns()) return;
  table->WriteNull(row, col);
}

bool table_col_isnull(table_handle t, uint32_t row, uint32_t col) {
  Table* table = t->table;
  // False also covers a position outside the table, so it does not prove that the cell exists.
  if (row >= table->rows() || col >= table->columns()) return false;
  return table->IsNull(row, col);
}

bool table_setkv_string(table_handle t, const char* key, const char* value) {
  if (!key || !value) return false;
  // Group 0 holds the pairs of the table itself; the column functions below use group col + 1.
  return t->table->kv(0).SetString(key, value);
}

bool table_getkv_string(table_handle t, const char* key, char* dest, int32_t dest_size) {
  return GetKvString(t->table->kv_view(0), key, dest, dest_size);
}

int32_t table_kv_string_len(table_handle t, const char* key) {
  return KvStringLength(t->table->kv_view(0), key);
}

bool table_setkv_value(table_handle t, int32_t key, int32_t value) {
  // Key 0 is reserved: setting it reports success but stores nothing, and table_getkv_value does
  // not find it.
  if (key == 0) return true;
  return t->table->kv(0).SetValue(key, value);
}

bool table_getkv_value(table_handle t, int32_t key, int32_t* value) {
  return key != 0 && t->table->kv_view(0).FindValue(key, value);
}

bool table_col_setkv_string(table_handle t, uint32_t col, const char* key, const char* value) {
  // The range check also protects the group number: col 4294967295 plus 1 would wrap to 0 and
  // write into the table's own pairs.
  if (!key || !value || col >= t->table->columns()) return false;
  return t->table->kv(col + 1).SetString(key, value);
}

bool table_col_getkv_string(table_handle t, uint32_t col, const char* key, char* dest,
                            int32_t dest_size) {
  if (col >= t->table->columns()) return false;
  return GetKvString(t->table->kv_view(col + 1), key, dest, dest_size);
}

int32_t table_col_kv_string_len(table_handle t, uint32_t col, const char* key) {
  if (col >= t->table->columns()) return 0;
  return KvStringLength(t->table->kv_view(col + 1), key);
}

bool table_col_setkv_value(table_handle t, uint32_t col, int32_t key, int32_t value) {
  // Tested before the key, so a bad column fails even for key 0.
  if (col >= t->table->columns()) return false;
  if (key == 0) return true;
  return t->table->kv(col + 1).SetValue(key, value);
}

bool table_col_getkv_value(table_handle t, uint32_t col, int32_t key, int32_t* value) {
  if (col >= t->table->columns()) return false;
  return key != 0 && t->table->kv_view(col + 1).FindValue(key, value);
}

int32_t table_append(table_handle t) { return static_cast<int32_t>(t->table->Append()); }

void table_insert(table_handle t, uint32_t position, uint32_t count) {
  t->table->Insert(position, count);
}

void table_delete(table_handle t, uint32_t first, uint32_t count) {
  t->table->Delete(first, count);
}

void table_tidy(table_handle t) { t->table->Tidy(); }

bool table_is_tidy(table_handle t) { return t->table->IsTidy(); }

// A block has to go back to the free function that matches its allocator, so change the hooks only
// while no block from the old pair is live.
void table_set_alloctor(table_alloc_func alloc, table_free_func free) {
  zud_base::TableSetHooks(alloc, free);
}

// The size is the whole block, so a caller storing text adds one for the terminator. A negative
// size counts as 0 instead of turning into a huge size_t.
char* table_strnew(int32_t bytes) {
  return zud_base::TableAlloc(bytes > 0 ? static_cast<size_t>(bytes) : 0);
}

void table_strdel(void* block) { zud_base::TableFree(block); }

char* table_strdup(const char* text) { return zud_base::TableStrDup(text); }

}  // extern "C"
