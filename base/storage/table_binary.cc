// The binary form of tables and rows. The writer trusts its table; the reader trusts
// nothing: every length and offset is checked against the bytes it is given, and a buffer
// that does not hold a whole table gives null.
#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "storage/table.h"
#include "storage/table_data.h"

using zud_base::Table;
using zud_base::TableColumn;
using zud_base::TableKeyValues;

namespace {

// Nested tables deeper than this are refused by the reader: each level is a recursion.
constexpr int kMaxNesting = 100;

// Writes in the machine's byte order and moves the caller's pointer on. The Put functions check no
// bounds: the buffer must already have the size that TableBytes computed.
inline void Put32(char*& out, int32_t value) {
  std::memcpy(out, &value, sizeof value);
  out += sizeof value;
}

inline void PutBytes(char*& out, const void* bytes, size_t n) {
  // The source may be null when n is 0, as with an absent extra text, and memcpy must not be given
  // a null pointer even for no bytes.
  if (n) std::memcpy(out, bytes, n);
  out += n;
}

// The length excludes any terminator, and none is written: "abc" takes 4 + 3 = 7 bytes.
inline void PutText(char*& out, const std::string& text) {
  Put32(out, static_cast<int32_t>(text.size()));
  PutBytes(out, text.data(), text.size());
}

// Declared early because a nested table makes this function and VariablePayload call each other.
int64_t TableBytes(const Table& table, size_t extra);

// Bytes of one variable cell after its length field.
int64_t VariablePayload(const char* cell, const TableColumn& column) {
  // A variable column without a pointer has just its length field in the output. Each case here
  // must give the same count as WriteVariable writes, or the buffer size will be wrong.
  if (!column.holds_pointer()) return 0;
  const char* p = zud_base::CellPointer(cell);
  if (!p) return 0;
  switch (column.type) {
    case zud_base::kTableTypeString:
      return static_cast<int64_t>(std::strlen(p));
    case zud_base::kTableTypeTable:
      return TableBytes(*reinterpret_cast<const table_handle_cell*>(p)->table, 0);
    default:
      // A negative stored length counts as empty, as it does in WriteVariable.
      return std::max(zud_base::TableBlobLength(p), 0);
  }
}

int64_t KeyValueBytes(const TableKeyValues& kv) {
  // The 8 bytes are the two pair counts. Each text pair adds two length fields and its characters,
  // each integer pair 8 bytes: one pair "a" and "bc" plus two integer pairs make 8 + 11 + 16 = 35.
  int64_t bytes = 8;
  for (int i = 0; i < kv.StringCount(); ++i) {
    bytes += 8 + kv.strings[i].key.size() + kv.strings[i].value.size();
  }
  return bytes + 8 * kv.ValueCount();
}

// Must follow WriteTable field by field, because callers allocate by this result and the writer
// does not check.
int64_t TableBytes(const Table& table, size_t extra) {
  const zud_base::TableSchema& schema = *table.schema();
  uint32_t columns = table.columns();
  uint32_t rows = table.rows();
  // The 28 bytes are seven 32-bit fields: format, total size, row count offset, the lengths of
  // schema, name and extra, and the row count.
  int64_t bytes = 28 + static_cast<int64_t>(schema.text().size() + table.name().size() + extra);
  for (uint32_t g = 0; g <= columns; ++g) bytes += KeyValueBytes(table.kv_view(g));
  // One bit per cell, rounded up to whole bytes: 3 rows of 3 columns are 9 bits and take 2 bytes.
  if (table.has_nulls()) bytes += (static_cast<int64_t>(rows) * columns + 7) / 8;
  for (uint32_t c = 0; c < columns; ++c) {
    const TableColumn& column = schema.column(c);
    if (!column.is_variable()) {
      bytes += static_cast<int64_t>(rows) * column.len;
      continue;
    }
    for (uint32_t r = 0; r < rows; ++r) bytes += 4 + VariablePayload(table.cell(r, column), column);
  }
  return bytes;
}

char* WriteTable(const Table& table, char* out, const char* extra, size_t extra_len);

// Writes one variable cell: its length, then its bytes.
char* WriteVariable(const char* cell, const TableColumn& column, char* out) {
  const char* p = column.holds_pointer() ? zud_base::CellPointer(cell) : nullptr;
  if (!p) {
    // A null pointer is written as length 0, the same as an empty text. ReadVariable makes an
    // empty text of it, so a null string cell does not come back as null.
    Put32(out, 0);
    return out;
  }
  switch (column.type) {
    case zud_base::kTableTypeString: {
      size_t n = std::strlen(p);
      Put32(out, static_cast<int32_t>(n));
      PutBytes(out, p, n);
      return out;
    }
    case zud_base::kTableTypeTable: {
      // The nested size is known only after the nested table is written, so its 4 bytes are
      // skipped and filled in afterwards. If the nested table takes 50 bytes, out moves by 54 and
      // the field gets 50.
      char* length_at = out;
      out = WriteTable(*reinterpret_cast<const table_handle_cell*>(p)->table, out + 4, nullptr, 0);
      Put32(length_at, static_cast<int32_t>(out - (length_at + 4)));
      return out;
    }
    default: {
      int32_t n = std::max(zud_base::TableBlobLength(p), 0);
      Put32(out, n);
      // The blob's own length prefix is skipped, since the field just written replaces it.
      PutBytes(out, p + sizeof(int32_t), n);
      return out;
    }
  }
}

// Rows of a plain table are moved in chunks of this many, all columns of a chunk at once,
// so that the row block is read from memory once rather than once per column.
constexpr uint32_t kChunkRows = 2048;

// Copies `n` cells of `kLen` bytes lying `width` bytes apart into consecutive bytes.
template <size_t kLen>
void GatherCells(const char* cell, size_t width, uint32_t n, char* out) {
  // With kLen known at compile time, the copy can become a single load and store. For 4-byte cells
  // 12 bytes apart, sources 0, 12 and 24 go to 0, 4 and 8.
  for (uint32_t i = 0; i < n; ++i, cell += width, out += kLen) std::memcpy(out, cell, kLen);
}

// Picks a fixed-size loop for the common cell lengths; other lengths take the general loop with
// the same result.
void Gather(const char* cell, size_t width, uint32_t n, int32_t len, char* out) {
  switch (len) {
    case 0:
      return;
    case 1:
      return GatherCells<1>(cell, width, n, out);
    case 2:
      return GatherCells<2>(cell, width, n, out);
    case 4:
      return GatherCells<4>(cell, width, n, out);
    case 8:
      return GatherCells<8>(cell, width, n, out);
    default:
      for (uint32_t i = 0; i < n; ++i, cell += width, out += len) std::memcpy(out, cell, len);
  }
}

// The reverse of Gather.
template <size_t kLen>
void ScatterCells(char* cell, size_t width, uint32_t n, const char* in) {
  for (uint32_t i = 0; i < n; ++i, cell += width, in += kLen) std::memcpy(cell, in, kLen);
}

// The length cases match those of Gather. Bytes of the row outside this column are not touched, so
// columns can be filled one after another.
void Scatter(char* cell, size_t width, uint32_t n, int32_t len, const char* in) {
  switch (len) {
    case 0:
      return;
    case 1:
      return ScatterCells<1>(cell, width, n, in);
    case 2:
      return ScatterCells<2>(cell, width, n, in);
    case 4:
      return ScatterCells<4>(cell, width, n, in);
    case 8:
      return ScatterCells<8>(cell, width, n, in);
    default:
      for (uint32_t i = 0; i < n; ++i, cell += width, in += len) std::memcpy(cell, in, len);
  }
}

// Writes the fixed columns of a plain table whose rows are its block, chunk by chunk.
char* WritePlainColumns(const Table& table, char* out) {
  const zud_base::TableSchema& schema = *table.schema();
  uint32_t rows = table.rows();
  size_t width = table.width();
  // The output is column after column, but chunks fill all columns in turn, so each column's start
  // is worked out first. For 3000 rows with columns of 4 and 8 bytes the starts are 0 and 12000,
  // and the end is 36000.
  std::vector<char*> starts(schema.columns());
  for (uint32_t c = 0; c < schema.columns(); ++c) {
    starts[c] = out;
    out += static_cast<size_t>(rows) * schema.column(c).len;
  }
  for (uint32_t begin = 0; begin < rows && width; begin += kChunkRows) {
    // The last chunk may be short: 3000 rows give one of 2048 and one of 952.
    uint32_t n = std::min(kChunkRows, rows - begin);
    const char* chunk = table.block() + static_cast<size_t>(begin) * width;
    for (uint32_t c = 0; c < schema.columns(); ++c) {
      const TableColumn& column = schema.column(c);
      Gather(chunk + column.offset, width, n, column.len,
             starts[c] + static_cast<size_t>(begin) * column.len);
    }
  }
  return out;
}

char* WriteFixed(const Table& table, const TableColumn& column, char* out) {
  uint32_t rows = table.rows();
  if (rows == 0 || column.len == 0) return out;
  // With contiguous rows the column can be walked by row width from the block; otherwise each cell
  // has to be looked up through its row.
  if (table.IsContiguous()) {
    Gather(table.block() + column.offset, table.width(), rows, column.len, out);
    return out + static_cast<size_t>(rows) * column.len;
  }
  for (uint32_t r = 0; r < rows; ++r) PutBytes(out, table.cell(r, column), column.len);
  return out;
}

char* WriteTable(const Table& table, char* out, const char* extra, size_t extra_len) {
  const zud_base::TableSchema& schema = *table.schema();
  uint32_t columns = table.columns();
  uint32_t rows = table.rows();
  char* start = out;
  Put32(out, 1);
  // The total size and the row count offset are not known yet; their places are kept and filled in
  // below.
  char* total_at = out;
  out += 4;
  char* row_count_offset_at = out;
  out += 4;
  PutText(out, schema.text());
  PutText(out, table.name());
  Put32(out, static_cast<int32_t>(extra_len));
  PutBytes(out, extra, extra_len);
  // One group for the table, then one per column. Both counts are written even when a group is
  // empty, since ReadKeyValues expects them.
  for (uint32_t g = 0; g <= columns; ++g) {
    const TableKeyValues& kv = table.kv_view(g);
    int n = kv.StringCount();
    Put32(out, n);
    for (int i = 0; i < n; ++i) {
      PutText(out, kv.strings[i].key);
      PutText(out, kv.strings[i].value);
    }
    int m = kv.ValueCount();
    Put32(out, m);
    for (int i = 0; i < m; ++i) {
      Put32(out, kv.int_keys[i]);
      Put32(out, kv.int_values[i]);
    }
  }
  // No flag says that the bitmap is present: ReadTable infers it from bytes left before the row
  // count. Nothing else may be written between the pairs and the row count.
  if (table.has_nulls()) {
    size_t bits = static_cast<size_t>(rows) * columns;
    size_t bytes = (bits + 7) / 8;
    // Cleared first, because the loop below just sets bits.
    std::memset(out, 0, bytes);
    for (size_t k = 0; k < bits; ++k) {
      if (table.IsNull(static_cast<uint32_t>(k / columns), static_cast<uint32_t>(k % columns))) {
        // Bits run row by row, highest bit first. With 3 columns, row 2 and column 1 is k = 7,
        // which sets 0x01 in byte 0.
        out[k / 8] = static_cast<char>(out[k / 8] | (0x80 >> (k % 8)));
      }
    }
    out += bytes;
  }
  // Measured from the start of this table, not of the whole buffer, so a nested table can be read
  // from its own bytes alone.
  Put32(row_count_offset_at, static_cast<int32_t>(out - start));
  Put32(out, static_cast<int32_t>(rows));
  // A faster path for the same layout: the bytes equal those the column loop below would write.
  if (schema.is_pod() && table.IsContiguous()) {
    out = WritePlainColumns(table, out);
    Put32(total_at, static_cast<int32_t>(out - start));
    return out;
  }
  for (uint32_t c = 0; c < columns; ++c) {
    const TableColumn& column = schema.column(c);
    if (!column.is_variable()) {
      out = WriteFixed(table, column, out);
      continue;
    }
    for (uint32_t r = 0; r < rows; ++r) out = WriteVariable(table.cell(r, column), column, out);
  }
  Put32(total_at, static_cast<int32_t>(out - start));
  return out;
}

// Walks a byte range; every read is checked against its end.
class ByteReader {
 public:
  // The position never passes the size, which keeps the unsigned subtraction in remaining from
  // wrapping.
  ByteReader(const char* begin, size_t size) : begin_(begin), pos_(0), size_(size) {}

  size_t position() const { return pos_; }
  size_t remaining() const { return size_ - pos_; }
  const char* at(size_t position) const { return begin_ + position; }
  bool Seek(size_t position) {
    // Seeking exactly to the end is allowed; the next read then fails.
    if (position > size_) return false;
    pos_ = position;
    return true;
  }
  bool Int(int32_t* value) {
    // On failure neither the value nor the position changes.
    if (remaining() < sizeof *value) return false;
    std::memcpy(value, begin_ + pos_, sizeof *value);
    pos_ += sizeof *value;
    return true;
  }
  // A length field that must be followed by that many bytes.
  bool Length(int32_t* value) { return Int(value) && *value >= 0 && Fits(*value); }
  bool Fits(uint64_t n) const { return n <= remaining(); }
  // Makes no check itself: callers first establish with Length or Fits that n bytes are left.
  const char* Take(size_t n) {
    const char* p = begin_ + pos_;
    pos_ += n;
    return p;
  }
  bool Text(std::string* text) {
    int32_t n;
    if (!Length(&n)) return false;
    text->assign(Take(n), n);
    return true;
  }

 private:
  const char* begin_;
  size_t pos_;
  size_t size_;
};

// A text as the table functions store it: up to its first NUL.
std::string CText(const char* bytes, size_t n) {
  // Key and text cells are handled as C strings elsewhere, so bytes after a NUL would be out of
  // reach: the five bytes of "ab", NUL, "cd" give "ab".
  const void* nul = std::memchr(bytes, 0, n);
  return std::string(bytes, nul ? static_cast<const char*>(nul) - bytes : n);
}

Table* ReadTable(const char* bytes, size_t size, int depth);

// Reads one variable cell into a fresh owned value (a text, a table handle or a blob);
// `*value` stays null for nothing to own. False on bad bytes.
bool ReadVariable(ByteReader& in, const TableColumn& column, int depth, void** value) {
  *value = nullptr;
  int32_t n;
  if (!in.Length(&n)) return false;
  const char* p = in.Take(n);
  // The bytes have been taken already, so the reader stays in step with the next cell even though
  // nothing is kept.
  if (!column.holds_pointer()) return true;
  switch (column.type) {
    case zud_base::kTableTypeString: {
      size_t length = CText(p, n).size();
      char* text = zud_base::TableAlloc(length + 1);
      if (length) std::memcpy(text, p, length);
      text[length] = '\0';
      *value = text;
      return true;
    }
    case zud_base::kTableTypeTable: {
      // Length 0 is how a null handle is written. ReadTable would refuse zero bytes and make the
      // whole read fail.
      if (n == 0) return true;
      // The nested reader sees just its own n bytes, so no offset inside it can reach the rest of
      // the buffer. The raised depth limits the recursion.
      Table* nested = ReadTable(p, n, depth + 1);
      if (!nested) return false;
      *value = zud_base::NewTableHandle(nested);
      return true;
    }
    default:
      *value = zud_base::TableBlobNew(p, n);
      return true;
  }
}

bool ReadKeyValues(ByteReader& in, Table* table, uint32_t group) {
  int32_t n;
  // The count needs no check against the remaining bytes: nothing is allocated by it, and each
  // pair uses at least 8 bytes, so too large a count soon fails in Text.
  if (!in.Int(&n) || n < 0) return false;
  for (int32_t i = 0; i < n; ++i) {
    std::string key, value;
    if (!in.Text(&key) || !in.Text(&value)) return false;
    key = CText(key.data(), key.size());
    value = CText(value.data(), value.size());
    table->kv(group).SetString(key, value);
  }
  int32_t m;
  // All pairs are checked at once, in 64 bits so that the product cannot overflow. That is why the
  // reads in the loop ignore their results.
  if (!in.Int(&m) || m < 0 || !in.Fits(static_cast<uint64_t>(m) * 8)) return false;
  for (int32_t i = 0; i < m; ++i) {
    int32_t key, value;
    in.Int(&key);
    in.Int(&value);
    // Key 0 is reserved and dropped, as in table_setkv_value.
    if (key != 0) table->kv(group).SetValue(key, value);
  }
  return true;
}

// Reads the columns of a plain table chunk by chunk; the bytes were checked to be there.
void ReadPlainColumns(Table* table, const char* in) {
  const zud_base::TableSchema& schema = *table->schema();
  uint32_t rows = table->rows();
  size_t width = table->width();
  // The same column starts as in WritePlainColumns, here as places to read from.
  std::vector<const char*> starts(schema.columns());
  for (uint32_t c = 0; c < schema.columns(); ++c) {
    starts[c] = in;
    in += static_cast<size_t>(rows) * schema.column(c).len;
  }
  for (uint32_t begin = 0; begin < rows && width; begin += kChunkRows) {
    uint32_t n = std::min(kChunkRows, rows - begin);
    char* chunk = table->block() + static_cast<size_t>(begin) * width;
    for (uint32_t c = 0; c < schema.columns(); ++c) {
      const TableColumn& column = schema.column(c);
      Scatter(chunk + column.offset, width, n, column.len,
              starts[c] + static_cast<size_t>(begin) * column.len);
    }
  }
}

Table* ReadTable(const char* bytes, size_t size, int depth) {
  // The outermost table has depth 0, so depths 0 to 100 are accepted.
  if (depth > kMaxNesting) return nullptr;
  ByteReader in(bytes, size);
  int32_t format, total, row_count_offset;
  std::string schema_text, name, extra;
  // The format number and the total size are not relied on.
  if (!in.Int(&format) || !in.Int(&total) || !in.Int(&row_count_offset)) return nullptr;
  if (!in.Text(&schema_text) || !in.Text(&name) || !in.Text(&extra)) return nullptr;
  size_t sections = in.position();
  // An offset inside the header or the texts would make their bytes pass for a row count. An
  // offset past the end is refused by Seek below.
  if (row_count_offset < 0 || static_cast<size_t>(row_count_offset) < sections) return nullptr;
  // When the row count follows the texts directly there are no pairs and no null marks. WriteTable
  // does not produce this form, as it writes two counts for at least one group.
  bool has_sections = static_cast<size_t>(row_count_offset) != sections;

  int32_t rows;
  if (!in.Seek(row_count_offset) || !in.Int(&rows) || rows < 0) return nullptr;
  const zud_base::TableSchema* schema =
      zud_base::TableSchemaRegistry().Intern(CText(schema_text.data(), schema_text.size()));
  uint32_t columns = schema->columns();

  // The cells must be in the bytes before any row is made for them.
  int64_t row_bytes = 0;
  for (uint32_t c = 0; c < columns; ++c) {
    const TableColumn& column = schema->column(c);
    // This is the least a row can take: a variable cell needs at least its length field. An int
    // and a string column make 4 + 4 = 8, so 10 rows need 80 bytes.
    row_bytes += column.is_variable() ? 4 : column.len;
  }
  if (static_cast<uint64_t>(rows) * row_bytes > in.remaining()) return nullptr;
  // Rows are made before their cells are read; a counted variable column must not make a
  // block far larger than the bytes that describe it.
  if (static_cast<uint64_t>(rows) * schema->width() >
      2 * static_cast<uint64_t>(in.remaining()) + (1u << 20)) {
    // The limit is twice the remaining bytes plus 1 MiB: 1000 bytes allow a row block of at most
    // 2000 + 1048576 = 1050576 bytes.
    return nullptr;
  }
  size_t cells_at = in.position();

  // The unique_ptr deletes the half-filled table on each early return below; release hands it over
  // once all cells are in.
  std::unique_ptr<Table> table(new Table(schema, static_cast<uint32_t>(rows),
                                         CText(name.data(), name.size()), !schema->is_pod()));

  if (has_sections) {
    // A second reader that ends at the row count, so a wrong count or length among the pairs
    // cannot run on into the rows.
    ByteReader head(bytes, row_count_offset);
    head.Seek(sections);
    for (uint32_t g = 0; g <= columns; ++g) {
      if (!ReadKeyValues(head, table.get(), g)) return nullptr;
    }
    // Whatever is left after the pairs is the null bitmap. It must cover every cell; surplus bytes
    // after it are ignored.
    if (head.remaining() > 0) {
      uint64_t bits = static_cast<uint64_t>(rows) * columns;
      if (!head.Fits((bits + 7) / 8)) return nullptr;
      const char* bitmap = head.Take((bits + 7) / 8);
      table->CreateNulls();
      for (uint64_t k = 0; k < bits; ++k) {
        if (bitmap[k / 8] & (0x80 >> (k % 8))) {
          table->SetNull(static_cast<uint32_t>(k / columns), static_cast<uint32_t>(k % columns),
                         true);
        }
      }
    }
  }

  in.Seek(cells_at);
  if (schema->is_pod()) {
    // Every cell is fixed: the check of rows against the bytes above covers them all.
    ReadPlainColumns(table.get(), in.Take(static_cast<size_t>(rows) * row_bytes));
    return table.release();
  }
  for (uint32_t c = 0; c < columns; ++c) {
    const TableColumn& column = schema->column(c);
    if (!column.is_variable()) {
      size_t n = static_cast<size_t>(rows) * column.len;
      // The earlier check counted only 4 bytes for each variable cell. Longer ones may have used
      // up the bytes meant for this column, so it is checked again.
      if (!in.Fits(n)) return nullptr;
      if (rows > 0)
        Scatter(table->block() + column.offset, table->width(), rows, column.len, in.Take(n));
      continue;
    }
    for (uint32_t r = 0; r < static_cast<uint32_t>(rows); ++r) {
      void* value;
      if (!ReadVariable(in, column, depth, &value)) return nullptr;
      // Stored at once, so the table holds the value if a later cell turns out bad.
      if (column.holds_pointer()) zud_base::SetCellPointer(table->cell(r, column), value);
    }
  }
  return table.release();
}

// Lays out the row buffer of one row; `values` receives the owned values of its variable
// cells (null where there is nothing to own). False, with nothing left owned, on bad bytes.
bool ReadRow(ByteReader& in, const zud_base::TableSchema& schema, std::vector<const char*>* fixed,
             std::vector<void*>* values) {
  // Both vectors get one entry per column, so an index is a column number in either. The entries
  // of fixed point into the input, which must stay alive until the caller has copied them.
  for (uint32_t c = 0; c < schema.columns(); ++c) {
    const TableColumn& column = schema.column(c);
    void* value = nullptr;
    const char* bytes = nullptr;
    bool ok;
    if (column.is_variable()) {
      ok = ReadVariable(in, column, 0, &value);
    } else {
      ok = in.Fits(column.len);
      if (ok) bytes = in.Take(column.len);
    }
    if (!ok) {
      // Frees the values of the columns before the failing one, which has added no entry yet.
      // Nested tables are handles and need a release; the rest are plain blocks.
      for (uint32_t d = 0; d < values->size(); ++d) {
        const TableColumn& owner = schema.column(d);
        if (owner.type == zud_base::kTableTypeTable) {
          zud_base::ReleaseTableHandle(static_cast<table_handle>((*values)[d]));
        } else {
          zud_base::TableFree((*values)[d]);
        }
      }
      // Emptied so that the caller is not left with freed pointers.
      values->clear();
      return false;
    }
    fixed->push_back(bytes);
    values->push_back(value);
  }
  return true;
}

}  // namespace

extern "C" {

// The buffer for table_tobuff must have at least this size, and the table must not change between
// the two calls.
int32_t table_size(table_handle t) { return static_cast<int32_t>(TableBytes(*t->table, 0)); }

int32_t table_size_extra(table_handle t) { return table_size(t); }

void table_tobuff(table_handle t, void* buffer) {
  if (!t || !buffer) return;
  WriteTable(*t->table, static_cast<char*>(buffer), nullptr, 0);
}

// Extra bytes are written in addition to those table_size counts, so the buffer needs
// table_size(t) plus the length of extra.
void table_tobuff_extra(table_handle t, void* buffer, const char* extra) {
  if (!t || !buffer) return;
  WriteTable(*t->table, static_cast<char*>(buffer), extra, extra ? std::strlen(extra) : 0);
}

// The caller owns the returned handle. Bytes after the last cell are not looked at, so length may
// exceed the table's size.
table_handle table_frombuff(const void* buffer, int32_t length) {
  if (!buffer || length <= 0) return nullptr;
  Table* table = ReadTable(static_cast<const char*>(buffer), static_cast<size_t>(length), 0);
  return table ? zud_base::NewTableHandle(table) : nullptr;
}

table_handle table_frombuff_extra(const void* buffer, int32_t length) {
  // The plain reader already steps over the extra text, which is read but not kept in the table.
  return table_frombuff(buffer, length);
}

// A row is its cells in column order, without schema, row count or null marks. An int and the
// string "ab" take 4 + (4 + 2) = 10 bytes.
int32_t table_row_size(table_handle t, uint32_t row) {
  const Table& table = *t->table;
  if (row >= table.rows()) return 0;
  int64_t bytes = 0;
  for (uint32_t c = 0; c < table.columns(); ++c) {
    const TableColumn& column = table.schema()->column(c);
    bytes +=
        column.is_variable() ? 4 + VariablePayload(table.cell(row, column), column) : column.len;
  }
  return static_cast<int32_t>(bytes);
}

// Writes exactly table_row_size bytes and does not check the buffer's room.
void table_row_tobuff(table_handle t, uint32_t row, void* buffer) {
  const Table& table = *t->table;
  if (row >= table.rows() || !buffer) return;
  char* out = static_cast<char*>(buffer);
  for (uint32_t c = 0; c < table.columns(); ++c) {
    const TableColumn& column = table.schema()->column(c);
    if (column.is_variable()) {
      out = WriteVariable(table.cell(row, column), column, out);
    } else {
      PutBytes(out, table.cell(row, column), column.len);
    }
  }
}

// The bytes carry no schema, so they must come from a table with the same columns in the same
// order.
bool table_row_frombuff(table_handle t, uint32_t row, const void* buffer, int32_t length) {
  Table* table = t->table;
  if (!buffer || length <= 0 || row >= table->rows()) return false;
  const zud_base::TableSchema& schema = *table->schema();
  ByteReader in(static_cast<const char*>(buffer), static_cast<size_t>(length));
  std::vector<const char*> fixed;
  std::vector<void*> values;
  // The whole row is read before any cell changes, so bad bytes leave the old row as it was.
  if (!ReadRow(in, schema, &fixed, &values)) return false;
  for (uint32_t c = 0; c < schema.columns(); ++c) {
    const TableColumn& column = schema.column(c);
    char* cell = table->cell(row, column);
    if (!column.is_variable()) {
      if (column.len) std::memcpy(cell, fixed[c], column.len);
    } else if (column.holds_pointer()) {
      // The old value is released before its pointer is overwritten; the cell then owns the new
      // one, and the vector must not free it.
      Table::ClearCell(cell, column);
      zud_base::SetCellPointer(cell, values[c]);
    }
  }
  return true;
}

}  // extern "C"
