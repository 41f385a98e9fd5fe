// The typed table: rows of fixed-width records laid out by a schema text, reached only
// through the plain functions below. A table is held by a reference-counted table_handle;
// every holder of one table holds the same handle.
//
// Thread safety: tables carry no lock. All calls on one table, and on the tables nested in
// it, must come from one thread at a time. table_set_alloctor and table_clean_schema_pool
// change process-wide state and must not race with any other table work.
//
// Bad row or column indexes make getters return 0 or null and setters write nothing.
#ifndef ZUD_BASE_STORAGE_TABLE_H_
#define ZUD_BASE_STORAGE_TABLE_H_

#include <cstdint>

#include "foundation/pfloat.h"
#include "foundation/vfloat.h"
#include "zud_export.h"

struct table_handle_cell;
typedef table_handle_cell* table_handle;

// Allocation hooks for row storage, texts and blobs.
typedef void* (*table_alloc_func)(int32_t bytes);
typedef void (*table_free_func)(void* block);

// The condition of table_filter: a column name and a pointer to the value (a text for kind
// 0, int32_t for 1, int64_t for 2, float for 3, double for 4).
struct table_condition {
  const char* col;
  const void* value;
};

// The PFloat and VFloat functions hand the decimal types over by value.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif

extern "C" {

// Creation, sharing and destruction.
// Returns a new table of `rows` zero-filled rows; `name` must not be null.
ZUD_BASE_EXPORT table_handle table_create(const char* schema, int32_t rows, const char* name);
// Returns a new table holding a deep copy of `t`.
ZUD_BASE_EXPORT table_handle table_clone(table_handle t);
// Adds a holder to `t` and returns `t` itself.
ZUD_BASE_EXPORT table_handle table_assign(table_handle t);
// Drops one holder; the last one frees the table and its handle. Null is ignored.
ZUD_BASE_EXPORT void table_destory(table_handle t);
// Frees every interned schema; only when no table exists.
ZUD_BASE_EXPORT void table_clean_schema_pool();

// Shape and schema.
ZUD_BASE_EXPORT uint32_t table_rows(table_handle t);
ZUD_BASE_EXPORT uint32_t table_cols(table_handle t);
ZUD_BASE_EXPORT int32_t table_width(table_handle t);
ZUD_BASE_EXPORT int64_t table_pod_size(table_handle t);
ZUD_BASE_EXPORT bool table_is_pod(table_handle t);
ZUD_BASE_EXPORT const char* table_schema(table_handle t);
ZUD_BASE_EXPORT const char* table_name(table_handle t);
// Returns the index of the last column named `name`, -1 when absent.
ZUD_BASE_EXPORT int32_t table_col_index(table_handle t, const char* name);
ZUD_BASE_EXPORT const char* table_col_name(table_handle t, uint32_t col);
ZUD_BASE_EXPORT int32_t table_col_type(table_handle t, uint32_t col);
ZUD_BASE_EXPORT int32_t table_col_size(table_handle t, uint32_t col);
ZUD_BASE_EXPORT int32_t table_col_offset(table_handle t, uint32_t col);
ZUD_BASE_EXPORT int32_t table_pkcol(table_handle t);
ZUD_BASE_EXPORT int32_t table_pkorder(table_handle t);

// Getters. The integer getters widen c, h, C and H by type; the others read the cell's
// bytes as they stand (bytes beyond the row record read as 0).
ZUD_BASE_EXPORT int32_t table_get_int(table_handle t, uint32_t row, uint32_t col);
ZUD_BASE_EXPORT int32_t table_get_short(table_handle t, uint32_t row, uint32_t col);
ZUD_BASE_EXPORT uint32_t table_get_uint(table_handle t, uint32_t row, uint32_t col);
ZUD_BASE_EXPORT int64_t table_get_int64(table_handle t, uint32_t row, uint32_t col);
ZUD_BASE_EXPORT uint64_t table_get_uint64(table_handle t, uint32_t row, uint32_t col);
ZUD_BASE_EXPORT PFloat table_get_pfloat(table_handle t, uint32_t row, uint32_t col);
ZUD_BASE_EXPORT VFloat table_get_vfloat(table_handle t, uint32_t row, uint32_t col);
ZUD_BASE_EXPORT float table_get_float(table_handle t, uint32_t row, uint32_t col);
ZUD_BASE_EXPORT double table_get_double(table_handle t, uint32_t row, uint32_t col);
// Returns the cell's text, borrowed; null when it holds none.
ZUD_BASE_EXPORT const char* table_get_str(table_handle t, uint32_t row, uint32_t col);
// Returns the nested table, borrowed (no new reference); null when the cell holds none.
ZUD_BASE_EXPORT table_handle table_get_table(table_handle t, uint32_t row, uint32_t col);
// Returns the bytes of the cell's blob, borrowed; null when the cell holds no blob.
ZUD_BASE_EXPORT const void* table_get_binary(table_handle t, uint32_t row, uint32_t col);
ZUD_BASE_EXPORT int32_t table_get_binary_len(table_handle t, uint32_t row, uint32_t col);
// Returns the cell itself inside the row record.
ZUD_BASE_EXPORT void* table_get_buff(table_handle t, uint32_t row, uint32_t col);
// The seconds part of a T cell.
ZUD_BASE_EXPORT int64_t table_get_time_t(table_handle t, uint32_t row, uint32_t col);
// A T cell in milliseconds.
ZUD_BASE_EXPORT int64_t table_get_time(table_handle t, uint32_t row, uint32_t col);

// Casts by the column's type; the no-value NaN where there is no number.
ZUD_BASE_EXPORT double table_cast_double(table_handle t, uint32_t row, uint32_t col);
ZUD_BASE_EXPORT int64_t table_cast_int64(table_handle t, uint32_t row, uint32_t col);

// Setters. Fixed-type setters never write outside the cell, nor over the pointer of an s,
// t or b cell; the pointer setters write only cells of their own type.
ZUD_BASE_EXPORT void table_set_int(table_handle t, uint32_t row, uint32_t col, int32_t value);
ZUD_BASE_EXPORT void table_set_uint(table_handle t, uint32_t row, uint32_t col, uint32_t value);
ZUD_BASE_EXPORT void table_set_short(table_handle t, uint32_t row, uint32_t col, int16_t value);
ZUD_BASE_EXPORT void table_set_int64(table_handle t, uint32_t row, uint32_t col, int64_t value);
ZUD_BASE_EXPORT void table_set_uint64(table_handle t, uint32_t row, uint32_t col, uint64_t value);
ZUD_BASE_EXPORT void table_set_pfloat(table_handle t, uint32_t row, uint32_t col, PFloat value);
ZUD_BASE_EXPORT void table_set_vfloat(table_handle t, uint32_t row, uint32_t col, VFloat value);
ZUD_BASE_EXPORT void table_set_float(table_handle t, uint32_t row, uint32_t col, float value);
ZUD_BASE_EXPORT void table_set_double(table_handle t, uint32_t row, uint32_t col, double value);
// Stores a copy of `text` (null stays null); with `release_old` the present text is freed.
ZUD_BASE_EXPORT void table_set_str(table_handle t, uint32_t row, uint32_t col, const char* text,
                                   bool release_old);
// Frees the present text and stores `text`, which must come from table_strnew, table_strdup
// or the alloc hook; the cell owns it from then on.
ZUD_BASE_EXPORT void table_set_str_raw(table_handle t, uint32_t row, uint32_t col, char* text);
ZUD_BASE_EXPORT void table_set_binary(table_handle t, uint32_t row, uint32_t col, int32_t count,
                                      const void* bytes, bool release_old);
// Stores a clone of `value` (null stays null).
ZUD_BASE_EXPORT void table_set_table(table_handle t, uint32_t row, uint32_t col, table_handle value,
                                     bool release_old);
// Stores `value` itself; the cell takes over the caller's reference.
ZUD_BASE_EXPORT void table_set_table_raw(table_handle t, uint32_t row, uint32_t col,
                                         table_handle value);
// Copies `count` bytes (-1: the whole cell) into the cell at byte `offset`.
ZUD_BASE_EXPORT void table_set_buff(table_handle t, uint32_t row, uint32_t col, const void* bytes,
                                    int32_t count, int32_t offset);
ZUD_BASE_EXPORT void table_set_time(table_handle t, uint32_t row, uint32_t col, int32_t seconds,
                                    int32_t milliseconds);

// Null marks; a mark is independent of the cell's value and is never cleared.
ZUD_BASE_EXPORT void table_col_writenull(table_handle t, uint32_t row, uint32_t col);
ZUD_BASE_EXPORT bool table_col_isnull(table_handle t, uint32_t row, uint32_t col);

// Key/value pairs: 8 text slots and 8 integer slots for the table and for each column.
// Returns false when all 8 slots hold other keys.
ZUD_BASE_EXPORT bool table_setkv_string(table_handle t, const char* key, const char* value);
// Returns true iff the key is present and the value, with its NUL, fits the destination
// (a null destination or a size of 0 asks only for presence).
ZUD_BASE_EXPORT bool table_getkv_string(table_handle t, const char* key, char* dest,
                                        int32_t dest_size);
// Returns the value's length + 1, 0 when the key is absent.
ZUD_BASE_EXPORT int32_t table_kv_string_len(table_handle t, const char* key);
ZUD_BASE_EXPORT bool table_setkv_value(table_handle t, int32_t key, int32_t value);
ZUD_BASE_EXPORT bool table_getkv_value(table_handle t, int32_t key, int32_t* value);
ZUD_BASE_EXPORT bool table_col_setkv_string(table_handle t, uint32_t col, const char* key,
                                            const char* value);
ZUD_BASE_EXPORT bool table_col_getkv_string(table_handle t, uint32_t col, const char* key,
                                            char* dest, int32_t dest_size);
ZUD_BASE_EXPORT int32_t table_col_kv_string_len(table_handle t, uint32_t col, const char* key);
ZUD_BASE_EXPORT bool table_col_setkv_value(table_handle t, uint32_t col, int32_t key,
                                           int32_t value);
ZUD_BASE_EXPORT bool table_col_getkv_value(table_handle t, uint32_t col, int32_t key,
                                           int32_t* value);

// Rows. Positions and ranges outside the rows are ignored.
// Adds one zero-filled row at the end and returns its index.
ZUD_BASE_EXPORT int32_t table_append(table_handle t);
ZUD_BASE_EXPORT void table_insert(table_handle t, uint32_t position, uint32_t count);
ZUD_BASE_EXPORT void table_delete(table_handle t, uint32_t first, uint32_t count);
// Gathers rows allocated one by one back into one block.
ZUD_BASE_EXPORT void table_tidy(table_handle t);
// Returns true iff no row is allocated on its own.
ZUD_BASE_EXPORT bool table_is_tidy(table_handle t);

// Allocation and texts.
ZUD_BASE_EXPORT void table_set_alloctor(table_alloc_func alloc, table_free_func free);
ZUD_BASE_EXPORT char* table_strnew(int32_t bytes);
ZUD_BASE_EXPORT void table_strdel(void* block);
ZUD_BASE_EXPORT char* table_strdup(const char* text);

// Binary form of a table and of single rows.
// Returns the bytes table_tobuff writes.
ZUD_BASE_EXPORT int32_t table_size(table_handle t);
ZUD_BASE_EXPORT int32_t table_size_extra(table_handle t);
// Writes the table into `buffer`, which must hold table_size bytes.
ZUD_BASE_EXPORT void table_tobuff(table_handle t, void* buffer);
// As table_tobuff with an extra text; `buffer` must hold table_size + strlen(extra) bytes.
ZUD_BASE_EXPORT void table_tobuff_extra(table_handle t, void* buffer, const char* extra);
// Returns a new table read from the `length` bytes at `buffer`; null for a length of 0 or
// for bytes that do not hold a whole table.
ZUD_BASE_EXPORT table_handle table_frombuff(const void* buffer, int32_t length);
ZUD_BASE_EXPORT table_handle table_frombuff_extra(const void* buffer, int32_t length);
// Returns the bytes table_row_tobuff writes for `row`, 0 for a bad row.
ZUD_BASE_EXPORT int32_t table_row_size(table_handle t, uint32_t row);
ZUD_BASE_EXPORT void table_row_tobuff(table_handle t, uint32_t row, void* buffer);
// Replaces the cells of `row` by the row buffer. Returns true iff it did: false for a length
// of 0, a bad row or bytes that do not hold a whole row (the row is then unchanged).
ZUD_BASE_EXPORT bool table_row_frombuff(table_handle t, uint32_t row, const void* buffer,
                                        int32_t length);

// Queries. New tables come with one reference and an empty name.
// Copies the source row into the destination row by column name; returns the number of
// source columns (0 when a row is bad).
ZUD_BASE_EXPORT int32_t table_fill(table_handle dest, uint32_t dest_row, table_handle src,
                                   uint32_t src_row);
// Copies every source row whose key matches a destination row; returns the key column's
// index in the source, -1 when absent.
ZUD_BASE_EXPORT int32_t table_update(table_handle dest, table_handle src, const char* key);
// Left join on `key`; null when right is null, the key is missing or the types clash.
ZUD_BASE_EXPORT table_handle table_join(table_handle left, table_handle right, const char* key);
// The named columns of rows first .. first + count - 1; null when first is beyond the rows.
ZUD_BASE_EXPORT table_handle table_select(table_handle t, const char* cols, uint32_t first,
                                          uint32_t count);
// A row-number table ("sn:i") of the rows equal to the condition; null for a kind above 4.
ZUD_BASE_EXPORT table_handle table_filter(table_handle t, uint32_t kind,
                                          const table_condition* cond);
// A row-number table of all rows in ascending order of column `col`; null for a kind above 4.
ZUD_BASE_EXPORT table_handle table_sort(table_handle t, uint32_t kind, uint32_t col);
// One row per distinct key with the aggregates of the other columns; null for no rows, a
// missing key or a key of type t or b.
ZUD_BASE_EXPORT table_handle table_group(table_handle t, const char* key);
// Renames columns in place and returns `t`; null, with nothing changed, on a bad list.
ZUD_BASE_EXPORT table_handle table_move_colsname(table_handle t, const char* old_names,
                                                 const char* new_names);

}  // extern "C"

#if defined(__clang__)
#pragma clang diagnostic pop
#endif

#endif  // ZUD_BASE_STORAGE_TABLE_H_
