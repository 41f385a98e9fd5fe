// Relational operations over tables: row copy by column name, update and left join on a key,
// column selection, equality filter, sort, grouping with aggregates and column renaming.
// Results are new tables with one reference and an empty name.
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "storage/table.h"
#include "storage/table_data.h"

using zud_base::Table;
using zud_base::TableColumn;
using zud_base::TableKeyValues;
using zud_base::TableSchema;

namespace {

// The text stays owned by the cell, so the pointer is good only until that cell is cleared. A
// column that is not text gives null.
const char* CellText(const Table& table, uint32_t row, const TableColumn& column) {
  if (column.type != zud_base::kTableTypeString || !column.holds_pointer()) return nullptr;
  return zud_base::CellPointer(table.cell(row, column));
}

// Copies one row into another table column by column, matching columns by name.
void CopyRow(Table* dest, uint32_t dest_row, const Table& src, uint32_t src_row) {
  const TableSchema& src_schema = *src.schema();
  const TableSchema& dest_schema = *dest->schema();
  for (uint32_t i = 0; i < src_schema.columns(); ++i) {
    const TableColumn& from = src_schema.column(i);
    int d = dest_schema.ColumnIndex(from.name);
    // Source columns unknown to the destination are skipped, and destination columns without a
    // source keep their contents.
    if (d < 0) continue;
    const TableColumn& to = dest_schema.column(d);
    // Marks are written when either table has them, so copying a value that is not null also
    // clears an old mark in the destination. SetNull creates the destination's marks if only the
    // source had some.
    if (dest->has_nulls() || src.has_nulls()) {
      dest->SetNull(dest_row, d, src.IsNull(src_row, i));
    }
    const char* from_cell = src.cell(src_row, from);
    char* to_cell = dest->cell(dest_row, to);
    if (!to.is_variable()) {
      // Fixed cells are copied as bytes without conversion. A source wider than the destination is
      // skipped, and a narrower one fills just the front: 4 bytes into an 8-byte cell leave the
      // last 4 untouched.
      if (from.len <= to.len && from.len > 0) std::memcpy(to_cell, from_cell, from.len);
      continue;
    }
    if (!to.holds_pointer()) continue;
    // A source cell of another type has no value of the destination's kind.
    const char* p =
        from.type == to.type && from.holds_pointer() ? zud_base::CellPointer(from_cell) : nullptr;
    void* value;
    if (to.type == zud_base::kTableTypeString) {
      value = zud_base::TableStrDup(p);
    } else if (to.type == zud_base::kTableTypeTable) {
      value = p ? reinterpret_cast<const table_handle_cell*>(p)->table->Clone() : nullptr;
    } else {
      // With no source blob this stores an empty blob of length 0 and not a null pointer, unlike
      // the text and table cases.
      value =
          zud_base::TableBlobNew(p ? p + sizeof(int32_t) : nullptr, zud_base::TableBlobLength(p));
    }
    // The old value goes only after the new one is built. If source and destination are the same
    // cell, clearing first would free the very text being copied.
    Table::ClearCell(to_cell, to);
    zud_base::SetCellPointer(to_cell, value);
  }
}

// The bytes two key cells are matched by: a text by its content, a fixed cell by its bytes.
std::string KeyOf(const Table& table, uint32_t row, const TableColumn& column) {
  if (column.holds_pointer()) {
    const char* p = zud_base::CellPointer(table.cell(row, column));
    if (column.type == zud_base::kTableTypeString) {
      // The leading byte keeps an empty text apart from a null one: a null text gives an empty
      // key, an empty text gives a key of one byte.
      return p ? std::string(1, '\1') + p : std::string();
    }
    if (column.type == zud_base::kTableTypeBinary) {
      int32_t n = std::max(zud_base::TableBlobLength(p), 0);
      // A null blob and an empty blob both give just the tag byte and so match each other.
      return std::string(1, '\2') + (p ? std::string(p + sizeof(int32_t), n) : std::string());
    }
  }
  // The key is as long as the cell, so equal numbers stored in different widths do not match: 5 in
  // 4 bytes differs from 5 in 8 bytes. Floating values match by bit pattern too, which makes 0.0
  // and -0.0 different keys.
  std::string key(static_cast<size_t>(column.len), '\0');
  zud_base::ReadRowBytes(table.row(row), table.width(), column.offset, &key[0], key.size());
  return key;
}

// Maps each key to one row. A later duplicate overwrites an earlier one, so a key found in rows 0
// and 4 leads to row 4.
std::map<std::string, uint32_t> IndexRows(const Table& table, const TableColumn& column) {
  std::map<std::string, uint32_t> index;
  for (uint32_t r = 0; r < table.rows(); ++r) index[KeyOf(table, r, column)] = r;
  return index;
}

// Pairs already in `to` are overwritten when the key is the same. The setters' results are not
// checked, so a new key that finds no free slot is left out.
void CopyPairs(const TableKeyValues& from, TableKeyValues& to) {
  for (int i = 0; i < from.StringCount(); ++i)
    to.SetString(from.strings[i].key, from.strings[i].value);
  for (int i = 0; i < from.ValueCount(); ++i) to.SetValue(from.int_keys[i], from.int_values[i]);
}

// Copies the table-level pairs and each column's pairs into the column of the same name.
void CopyAllPairs(const Table& from, Table* to) {
  // kv() creates a group when asked for one, so empty groups are tested first through kv_view,
  // which creates nothing.
  if (from.kv_view(0).StringCount() || from.kv_view(0).ValueCount()) {
    CopyPairs(from.kv_view(0), to->kv(0));
  }
  for (uint32_t c = 0; c < from.columns(); ++c) {
    const TableKeyValues& pairs = from.kv_view(c + 1);
    if (!pairs.StringCount() && !pairs.ValueCount()) continue;
    // Columns are matched by name because their positions may differ between the two tables; the +
    // 1 below steps over the table's own group.
    int d = to->schema()->ColumnIndex(from.schema()->column(c).name);
    if (d >= 0) CopyPairs(pairs, to->kv(d + 1));
  }
}

// Writes a column definition; a name holding ';' is quoted so that it stays one column.
void AppendColumn(std::string* text, const std::string& name, int32_t count, int32_t type) {
  if (name.find(';') != std::string::npos) {
    *text += '\'' + name + '\'';
  } else {
    *text += name;
  }
  *text += ':';
  // A count below 2 is left out: count 5 writes "5" before the type letter, count 1 writes the
  // letter alone.
  if (count >= 2) *text += std::to_string(count);
  *text += zud_base::kTableTypeLetters[type];
}

// Empty parts are kept, so "a,,b" gives three parts and "a," gives two, the last one empty. A null
// list gives no parts.
std::vector<std::string> Split(const char* list) {
  std::vector<std::string> parts;
  if (!list) return parts;
  std::string text(list);
  size_t start = 0;
  while (true) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
}

// Builds the one-column table of row indexes that filter and sort return and that grouping nests
// in its result.
table_handle RowNumbers(const std::vector<uint32_t>& rows) {
  auto* table = new Table(zud_base::TableSchemaRegistry().Intern("sn:i"),
                          static_cast<uint32_t>(rows.size()), "");
  for (size_t i = 0; i < rows.size(); ++i) {
    auto value = static_cast<int32_t>(rows[i]);
    // The table has a single column, so its value starts at the beginning of the row record.
    std::memcpy(table->row(static_cast<uint32_t>(i)), &value, sizeof value);
  }
  return zud_base::NewTableHandle(table);
}

// Epsilon is an absolute bound, not scaled to the operands: with the double bound, 1e-17 and 2e-17
// count as equal although one is twice the other.
int Sign(double difference, double epsilon) {
  if (std::fabs(difference) < epsilon) return 0;
  return difference < 0 ? -1 : 1;
}

// Compares a cell with a value read by the comparison kind: <0, 0 or >0.
int CompareCell(const Table& table, uint32_t row, const TableColumn& column, uint32_t kind,
                const void* value) {
  // The kind, not the column's type, decides how the cell's bytes are read, and `value` must point
  // to the matching type: text for 0, 32-bit for 1, 64-bit for 2, float for 3 and double
  // otherwise.
  switch (kind) {
    case 0: {
      const char* text = CellText(table, row, column);
      const char* other = static_cast<const char*>(value);
      // A null text on either side compares as an empty one, and so does a cell of a column that
      // is not text.
      return std::strcmp(text ? text : "", other ? other : "");
    }
    case 1: {
      int32_t a = zud_base::ReadCellInt(table, row, column);
      int32_t b = *static_cast<const int32_t*>(value);
      // Comparing rather than subtracting avoids overflow, for instance between the smallest
      // integer and 1.
      return a < b ? -1 : (a > b ? 1 : 0);
    }
    case 2: {
      auto a = zud_base::ReadCell<int64_t>(table, row, column);
      int64_t b = *static_cast<const int64_t*>(value);
      return a < b ? -1 : (a > b ? 1 : 0);
    }
    case 3: {
      float difference =
          zud_base::ReadCell<float>(table, row, column) - *static_cast<const float*>(value);
      return Sign(difference, 1.1920929e-7);
    }
    default: {
      double difference =
          zud_base::ReadCell<double>(table, row, column) - *static_cast<const double*>(value);
      return Sign(difference, 2.220446049250313e-16);
    }
  }
}

// Compares two cells of one column by the comparison kind.
int CompareRows(const Table& table, uint32_t a, uint32_t b, const TableColumn& column,
                uint32_t kind) {
  // Row b's cell is read into a local and handed to CompareCell as the value, so sorting and
  // filtering share one set of comparison rules, tolerance included.
  switch (kind) {
    case 0: {
      const char* text = CellText(table, b, column);
      return CompareCell(table, a, column, kind, text ? text : "");
    }
    case 1: {
      int32_t value = zud_base::ReadCellInt(table, b, column);
      return CompareCell(table, a, column, kind, &value);
    }
    case 2: {
      auto value = zud_base::ReadCell<int64_t>(table, b, column);
      return CompareCell(table, a, column, kind, &value);
    }
    case 3: {
      auto value = zud_base::ReadCell<float>(table, b, column);
      return CompareCell(table, a, column, kind, &value);
    }
    default: {
      auto value = zud_base::ReadCell<double>(table, b, column);
      return CompareCell(table, a, column, kind, &value);
    }
  }
}

// Returns true iff the schema built from `text` has the columns the caller laid out.
bool HasColumns(const TableSchema& schema,
                const std::vector<std::pair<std::string, int32_t>>& want) {
  // Order counts: names and types are compared position by position, as callers later address
  // result columns by index.
  if (schema.columns() != want.size()) return false;
  for (uint32_t c = 0; c < schema.columns(); ++c) {
    if (schema.column(c).name != want[c].first || schema.column(c).type != want[c].second) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" {

int32_t table_fill(table_handle dest, uint32_t dest_row, table_handle src, uint32_t src_row) {
  // An index past the end on either side copies nothing and returns 0.
  if (dest_row >= dest->table->rows() || src_row >= src->table->rows()) return 0;
  CopyRow(dest->table, dest_row, *src->table, src_row);
  // This is the number of source columns, including those that had no counterpart in the
  // destination.
  return static_cast<int32_t>(src->table->columns());
}

int32_t table_update(table_handle dest, table_handle src, const char* key) {
  if (!key) return -1;
  int src_key = src->table->schema()->ColumnIndex(key);
  int dest_key = dest->table->schema()->ColumnIndex(key);
  if (src_key < 0 || dest_key < 0) return src_key;
  const TableColumn& src_column = src->table->schema()->column(src_key);
  // The index holds its own copies of the key bytes, so it stays valid while CopyRow frees and
  // replaces key texts in the destination.
  std::map<std::string, uint32_t> index =
      IndexRows(*dest->table, dest->table->schema()->column(dest_key));
  for (uint32_t r = 0; r < src->table->rows(); ++r) {
    auto it = index.find(KeyOf(*src->table, r, src_column));
    // Source rows without a match are ignored; nothing is added to the destination. When several
    // source rows share a key they are applied in order, so the last one's values remain.
    if (it != index.end()) CopyRow(dest->table, it->second, *src->table, r);
  }
  return src_key;
}

table_handle table_join(table_handle left, table_handle right, const char* key) {
  if (!right || !key) return nullptr;
  const Table& l = *left->table;
  const Table& r = *right->table;
  const TableSchema& ls = *l.schema();
  const TableSchema& rs = *r.schema();
  int left_key = ls.ColumnIndex(key);
  int right_key = rs.ColumnIndex(key);
  if (left_key < 0 && right_key < 0) return nullptr;
  // Keys are compared as bytes, so differing types are refused instead of being matched by chance.
  if (ls.column(left_key).type != rs.column(right_key).type) return nullptr;

  // `want` records the intended layout, left columns first and then the right table's new ones, to
  // be checked against what the schema text really produces.
  std::vector<std::pair<std::string, int32_t>> want;
  for (uint32_t c = 0; c < ls.columns(); ++c)
    want.emplace_back(ls.column(c).name, ls.column(c).type);
  std::string added;
  for (uint32_t c = 0; c < rs.columns(); ++c) {
    const TableColumn& column = rs.column(c);
    int same = ls.ColumnIndex(column.name);
    if (same >= 0) {
      // A column present in both tables appears once in the result, which works only if both give
      // it the same type.
      if (ls.column(same).type != column.type) return nullptr;
      continue;
    }
    if (!added.empty()) added += ';';
    AppendColumn(&added, column.name, column.count, column.type);
    want.emplace_back(column.name, column.type);
  }
  std::string text = ls.text();
  if (!added.empty()) {
    // The left text may or may not end in a separator; exactly one must stand before the added
    // columns.
    if (text.empty() || text.back() != ';') text += ';';
    text += added;
  }
  const TableSchema* schema = zud_base::TableSchemaRegistry().Intern(text);
  // Names that a schema text cannot hold would give a table of another shape.
  if (!HasColumns(*schema, want)) return nullptr;

  auto* result = new Table(schema, l.rows(), "");
  // Result row i is left row i, which is why an index built over the left table can be used for
  // the result below.
  for (uint32_t row = 0; row < l.rows(); ++row) CopyRow(result, row, l, row);
  std::map<std::string, uint32_t> index = IndexRows(l, ls.column(left_key));
  const TableColumn& right_column = rs.column(right_key);
  for (uint32_t row = 0; row < r.rows(); ++row) {
    auto it = index.find(KeyOf(r, row, right_column));
    // Matched right rows also overwrite columns that both tables have. Left rows without a match
    // keep zero or null in the added columns, right rows without a match are dropped, and of
    // several left rows with one key just the last receives the right values.
    if (it != index.end()) CopyRow(result, it->second, r, row);
  }
  // The right table's pairs go in first so that the left table's value replaces them where both
  // hold the same key.
  CopyAllPairs(r, result);
  CopyAllPairs(l, result);
  return zud_base::NewTableHandle(result);
}

table_handle table_select(table_handle t, const char* cols, uint32_t first, uint32_t count) {
  const Table& table = *t->table;
  // Starting exactly at the end is allowed and gives a table without rows.
  if (first > table.rows()) return nullptr;
  const std::string& source = table.schema()->text();
  std::vector<std::string> names = Split(cols);
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    size_t at = source.find(names[i] + ':');
    if (at == std::string::npos) continue;
    size_t end = source.find(';', at);
    // The definition is taken verbatim up to the next separator, so the column keeps its type and
    // count. The result's columns follow the order of `cols`, not that of the source.
    text += source.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (i + 1 < names.size()) text += ';';
  }
  // With 10 rows, first 8 and count 5 becomes count 2. The sum is made in 64 bits so that a huge
  // count cannot wrap, and it precedes the table's creation because count sets its size.
  if (static_cast<uint64_t>(first) + count > table.rows()) count = table.rows() - first;
  auto* result = new Table(zud_base::TableSchemaRegistry().Intern(text), count, "");
  for (uint32_t row = 0; row < count; ++row) CopyRow(result, row, table, first + row);
  CopyAllPairs(table, result);
  return zud_base::NewTableHandle(result);
}

table_handle table_filter(table_handle t, uint32_t kind, const table_condition* cond) {
  // Only the text kind accepts a null value, which CompareCell treats as empty text; the numeric
  // kinds read through the pointer.
  if (kind > 4 || !cond || (kind > 0 && !cond->value)) return nullptr;
  const Table& table = *t->table;
  int col = cond->col ? table.schema()->ColumnIndex(cond->col) : -1;
  const TableColumn& column = table.schema()->column(static_cast<uint32_t>(col));
  std::vector<uint32_t> rows;
  for (uint32_t r = 0; r < table.rows(); ++r) {
    // The result lists indexes into the source, not copies of its rows, so it is meaningful only
    // until rows are inserted or deleted there. Floating values match within CompareCell's
    // tolerance.
    if (CompareCell(table, r, column, kind, cond->value) == 0) rows.push_back(r);
  }
  return RowNumbers(rows);
}

// Returns row indexes in ascending order of the column and leaves the table itself unchanged.
// `col` must be a valid column index.
table_handle table_sort(table_handle t, uint32_t kind, uint32_t col) {
  if (kind > 4) return nullptr;
  const Table& table = *t->table;
  const TableColumn& column = table.schema()->column(col);
  uint32_t n = table.rows();
  std::vector<std::pair<uint32_t, uint32_t>> ranked(n);
  for (uint32_t i = 0; i < n; ++i) {
    // The rank is the number of rows that are strictly smaller, so equal rows share one: values 5,
    // 5, 3 get ranks 1, 1, 0. This takes n * n comparisons.
    uint32_t rank = 0;
    for (uint32_t j = 0; j < n; ++j) {
      if (CompareRows(table, j, i, column, kind) < 0) ++rank;
    }
    ranked[i] = {i, rank};
  }
  // This exchange order decides where rows of equal value end up; callers see it.
  for (uint32_t p = 0; p < n; ++p) {
    for (uint32_t q = p + 1; q < n; ++q) {
      // For ranks 1, 1, 0 of rows 0, 1, 2 the first pass swaps row 2 with row 0, giving 2, 1, 0.
      // The equal rows 0 and 1 thus come out reversed, and a stable sort would change the result.
      if (ranked[q].second < ranked[p].second) std::swap(ranked[p], ranked[q]);
    }
  }
  std::vector<uint32_t> rows(n);
  for (uint32_t i = 0; i < n; ++i) rows[i] = ranked[i].first;
  return RowNumbers(rows);
}

table_handle table_group(table_handle t, const char* key) {
  if (!key) return nullptr;
  const Table& table = *t->table;
  const TableSchema& schema = *table.schema();
  int key_col = schema.ColumnIndex(key);
  // A table without rows gives null, not an empty result.
  if (key_col < 0 || table.rows() == 0) return nullptr;
  const TableColumn& key_column = schema.column(key_col);
  if (key_column.type == zud_base::kTableTypeTable ||
      key_column.type == zud_base::kTableTypeBinary) {
    return nullptr;
  }

  // A list searched from the front keeps groups in the order in which their keys first appear; a
  // map would order them by key bytes.
  std::vector<std::pair<std::string, std::vector<uint32_t>>> groups;
  for (uint32_t r = 0; r < table.rows(); ++r) {
    std::string k = KeyOf(table, r, key_column);
    auto it = groups.begin();
    while (it != groups.end() && it->first != k) ++it;
    if (it == groups.end()) {
      groups.emplace_back(std::move(k), std::vector<uint32_t>());
      it = groups.end() - 1;
    }
    it->second.push_back(r);
  }

  std::string text;
  std::vector<std::pair<std::string, int32_t>> want;
  for (uint32_t c = 0; c < schema.columns(); ++c) {
    const TableColumn& column = schema.column(c);
    if (static_cast<int>(c) == key_col) {
      AppendColumn(&text, column.name, column.count, column.type);
      want.emplace_back(column.name, column.type);
    } else {
      // Five doubles hold the count, sum, mean, maximum and minimum of the group, in that order.
      AppendColumn(&text, column.name, 5, zud_base::kTableTypeDouble);
      want.emplace_back(column.name, zud_base::kTableTypeDouble);
    }
    text += ';';
  }
  text += "_ROWS_:t";
  want.emplace_back("_ROWS_", zud_base::kTableTypeTable);
  const TableSchema* result_schema = zud_base::TableSchemaRegistry().Intern(text);
  if (!HasColumns(*result_schema, want)) return nullptr;

  auto* result = new Table(result_schema, static_cast<uint32_t>(groups.size()), "");
  for (uint32_t g = 0; g < groups.size(); ++g) {
    const std::vector<uint32_t>& rows = groups[g].second;
    for (uint32_t c = 0; c < schema.columns(); ++c) {
      const TableColumn& from = schema.column(c);
      const TableColumn& to = result_schema->column(c);
      char* cell = result->cell(g, to);
      if (static_cast<int>(c) == key_col) {
        if (to.holds_pointer()) {
          // Nested tables and blobs were refused as keys, so a pointer here is a text. It is
          // duplicated because source and result each free their own cells.
          zud_base::SetCellPointer(cell, zud_base::TableStrDup(CellText(table, rows[0], from)));
        } else if (!to.is_variable()) {
          // The key value comes from the group's first row; the smaller of the two lengths keeps
          // the write inside the result's cell.
          zud_base::ReadRowBytes(table.row(rows[0]), table.width(), from.offset, cell,
                                 std::min(from.len, to.len));
        }
        continue;
      }
      // The copy at the end of this loop writes 40 bytes, so a smaller cell has to be left alone.
      if (to.len < 5 * static_cast<int32_t>(sizeof(double))) continue;
      // Values 2, 4 and 9 end as 3, 15, 5, 9, 2.
      double aggregate[5] = {0, 0, 0, 0, 0};
      bool summed = true;
      for (size_t i = 0; i < rows.size() && summed; ++i) {
        double value;
        switch (from.type) {
          case zud_base::kTableTypeInt:
            value = zud_base::ReadCellInt(table, rows[i], from);
            break;
          case zud_base::kTableTypeInt64:
            value = static_cast<double>(zud_base::ReadCell<int64_t>(table, rows[i], from));
            break;
          case zud_base::kTableTypeFloat:
            value = zud_base::ReadCell<float>(table, rows[i], from);
            break;
          case zud_base::kTableTypeDouble:
            value = zud_base::ReadCell<double>(table, rows[i], from);
            break;
          default:
            summed = false;
            // This goes back to the loop condition, which ends the loop at the first row, so a
            // column of another type yields five zeros.
            continue;
        }
        aggregate[0] += 1;
        aggregate[1] += value;
        // The first value is taken unconditionally; starting from 0 would give -3 and -1 a maximum
        // of 0 instead of -1.
        if (i == 0 || value > aggregate[3]) aggregate[3] = value;
        if (i == 0 || value < aggregate[4]) aggregate[4] = value;
      }
      // A group has at least one row, so the count is nonzero whenever the loop ran to its end;
      // skipping the division otherwise avoids 0 / 0.
      if (summed) aggregate[2] = aggregate[1] / aggregate[0];
      std::memcpy(cell, aggregate, sizeof aggregate);
    }
    const TableColumn& rows_column = result_schema->column(schema.columns());
    // The cell takes over the new handle's single reference, which is released when the result is
    // destroyed. The result was zero-filled, so no earlier handle is lost.
    zud_base::SetCellPointer(result->cell(g, rows_column), RowNumbers(rows));
  }
  return zud_base::NewTableHandle(result);
}

// Renames in place and returns the same handle without adding a reference. The two lists are
// paired by position, and a null return leaves the table as it was, because the schema is
// exchanged only at the very end.
table_handle table_move_colsname(table_handle t, const char* old_names, const char* new_names) {
  std::vector<std::string> olds = Split(old_names);
  std::vector<std::string> news = Split(new_names);
  // A trailing comma leaves an empty last part, which is dropped so that "a,b," and "x,y" still
  // pair up.
  if (!olds.empty() && olds.back().empty()) olds.pop_back();
  if (!news.empty() && news.back().empty()) news.pop_back();
  if (olds.size() != news.size()) return nullptr;
  Table* table = t->table;
  const TableSchema& schema = *table->schema();

  struct Rename {
    std::string from;
    std::string to;
    int64_t index;
  };
  std::vector<Rename> renames;
  for (size_t i = 0; i < olds.size(); ++i) {
    int index = schema.ColumnIndex(olds[i]);
    // Names that match no column sort behind the real ones. The order matters because the schema
    // text is rebuilt from left to right in one pass.
    renames.push_back({olds[i], news[i], index < 0 ? std::numeric_limits<int64_t>::max() : index});
  }
  // Pass by pass, neighbours exchanged: equal indexes keep their order.
  for (size_t pass = 0; pass + 1 < renames.size(); ++pass) {
    for (size_t i = 0; i + 1 < renames.size() - pass; ++i) {
      if (renames[i].index > renames[i + 1].index) std::swap(renames[i], renames[i + 1]);
    }
  }

  const std::string& source = schema.text();
  std::string text;
  size_t copied = 0;
  for (const Rename& rename : renames) {
    size_t at = source.find(rename.from + ':');
    // A name found before the last replacement lies inside a name already renamed.
    if (at == std::string::npos || at < copied) return nullptr;
    // Renaming a to x and b to y in "a:i;b:i" writes "x", then ":i;" and "y", and the remainder
    // ":i" follows after the loop, giving "x:i;y:i".
    text += source.substr(copied, at - copied);
    text += rename.to;
    copied = at + rename.from.size();
  }
  text += source.substr(copied);

  const TableSchema* renamed = zud_base::TableSchemaRegistry().Intern(text);
  // The rows stay as they are, so the new text must lay them out the same way.
  if (renamed->columns() != schema.columns() || renamed->width() != schema.width()) return nullptr;
  for (uint32_t c = 0; c < schema.columns(); ++c) {
    const TableColumn& a = schema.column(c);
    const TableColumn& b = renamed->column(c);
    if (a.type != b.type || a.len != b.len || a.offset != b.offset) return nullptr;
  }
  // Null marks and pairs are kept by column number, so they stay with their columns without being
  // touched.
  table->set_schema(renamed);
  return t;
}

}  // extern "C"
