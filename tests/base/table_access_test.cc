/*
 * Exercises tables through their handle calls: a schema text such as a:i;b:s gives column names
 * and types, and values go in and out by row and column. Rows are packed, so the tests can predict
 * which bytes a wide or narrow access touches. Number cells hold their bytes, while text, blob and
 * nested-table cells hold pointers the table owns, which is why setters are tied to column types.
 * Null marks and key-value pairs live beside the cells. Handles are counted, and the holder
 * returned by Make releases its table at the end of a test.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "storage/table.h"
#include "table_test_util.h"

namespace {

using table_test::Make;
using table_test::TablePtr;

// The pattern is a NaN, and a NaN compares unequal even to itself, so the raw bits have to be
// compared.
bool IsNoValue(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits == 0xFFFFFFFFFFFFFF7FULL;
}

TEST(TableAccess, CreateGivesZeroedCompactRows) {
  auto t = Make("a:i;b:s", 3, "x");
  EXPECT_EQ(table_rows(t.get()), 3u);
  EXPECT_EQ(table_cols(t.get()), 2u);
  // Four bytes for i and eight for the pointer of s make 12, without alignment padding; three rows
  // take 36.
  EXPECT_EQ(table_width(t.get()), 12);
  EXPECT_EQ(table_pod_size(t.get()), 36);
  EXPECT_FALSE(table_is_pod(t.get()));
  EXPECT_TRUE(table_is_tidy(t.get()));
  EXPECT_STREQ(table_name(t.get()), "x");
  for (uint32_t r = 0; r < 3; ++r) {
    EXPECT_EQ(table_get_int(t.get(), r, 0), 0);
    EXPECT_EQ(table_get_str(t.get(), r, 1), nullptr);
  }
}

// Creation counts as one holder and table_assign adds another, so the value is still readable
// after the first release, and the handle must not be used after the second. Releasing null is
// accepted.
TEST(TableAccess, AssignSharesTheHandleUntilTheLastHolderDrops) {
  table_handle t = table_create("a:i", 1, "");
  EXPECT_EQ(table_assign(t), t);
  table_set_int(t, 0, 0, 9);
  table_destory(t);
  EXPECT_EQ(table_get_int(t, 0, 0), 9);
  table_destory(t);
  table_destory(nullptr);
}

struct IntCase {
  const char* why;
  const char* schema;
  int32_t stored;
  int32_t read;
};

// 300 is 0x12C, so a one-byte cell keeps 0x2C, which is 44. The unsigned getter still extends by
// the column's own sign: -1 in a c column comes back as 0xFFFFFFFF.
TEST(TableAccess, IntegersWidenAndNarrowByType) {
  const IntCase cases[] = {
      {"c keeps the low 8 bits", "v:c", 300, 44},
      {"c sign-extends", "v:c", 0xFF, -1},
      {"C zero-extends", "v:C", 0xFF, 255},
      {"h sign-extends", "v:h", 0xFFFF, -1},
      {"H zero-extends", "v:H", 0x1FFFF, 0xFFFF},
      {"i keeps 32 bits", "v:i", -123456, -123456},
      {"q takes 4 bytes, the rest stays", "v:q", -1, -1},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(c.why);
    auto t = Make(c.schema, 1);
    table_set_int(t.get(), 0, 0, c.stored);
    EXPECT_EQ(table_get_int(t.get(), 0, 0), c.read);
    EXPECT_EQ(table_get_uint(t.get(), 0, 0), static_cast<uint32_t>(c.read));
  }
  auto q = Make("v:q", 1);
  table_set_int(q.get(), 0, 0, -1);
  // Only the low four bytes were written and the upper four kept their zeroes, so the full word is
  // 4294967295 and not -1.
  EXPECT_EQ(table_get_int64(q.get(), 0, 0), 0xFFFFFFFFLL);
  auto h = Make("v:i", 1);
  table_set_short(h.get(), 0, 0, -2);
  EXPECT_EQ(table_get_int(h.get(), 0, 0), -2);
}

TEST(TableAccess, WordsFloatsAndDecimalsKeepTheirBytes) {
  auto t = Make("q:q;Q:Q;f:f;d:d;p:p;v:v", 1);
  table_set_int64(t.get(), 0, 0, INT64_MIN);
  table_set_uint64(t.get(), 0, 1, UINT64_MAX);
  table_set_float(t.get(), 0, 2, 1.5f);
  table_set_double(t.get(), 0, 3, -2.25);
  PFloat p(12345, 2);
  VFloat v(678, 1);
  table_set_pfloat(t.get(), 0, 4, p);
  table_set_vfloat(t.get(), 0, 5, v);
  EXPECT_EQ(table_get_int64(t.get(), 0, 0), INT64_MIN);
  EXPECT_EQ(table_get_uint64(t.get(), 0, 1), UINT64_MAX);
  EXPECT_EQ(table_get_float(t.get(), 0, 2), 1.5f);
  EXPECT_EQ(table_get_double(t.get(), 0, 3), -2.25);
  EXPECT_EQ(table_get_pfloat(t.get(), 0, 4).ToInt64(), p.ToInt64());
  EXPECT_EQ(table_get_vfloat(t.get(), 0, 5).ToInt64(), v.ToInt64());
  // Read as an integer, a p cell gives its packed word, not the number it represents.
  EXPECT_EQ(table_get_uint64(t.get(), 0, 4), p.ToInt64());
}

TEST(TableAccess, TimeCellsHoldMillisecondsThenSeconds) {
  auto t = Make("t:T", 1);
  // The cell is two four-byte halves. With 1000 seconds and 5 milliseconds the combined time is
  // 1000 times 1000 plus 5, and a plain integer read sees the first half, 5.
  table_set_time(t.get(), 0, 0, 1000, 5);
  EXPECT_EQ(table_get_time_t(t.get(), 0, 0), 1000);
  EXPECT_EQ(table_get_time(t.get(), 0, 0), 1000005);
  EXPECT_EQ(table_get_int(t.get(), 0, 0), 5);
  // Seconds count as unsigned for the milliseconds but signed on their own.
  table_set_time(t.get(), 0, 0, -1, 0);
  EXPECT_EQ(table_get_time_t(t.get(), 0, 0), -1);
  // The seconds are taken as 4294967295 here and then multiplied by 1000.
  EXPECT_EQ(table_get_time(t.get(), 0, 0), 4294967295000LL);
}

TEST(TableAccess, BadRowsAndColumnsReadZeroAndWriteNothing) {
  // One row and three columns make row 1 and column 3 the first indexes out of range. The blob
  // cell read below is within range but was never set, and gives null with length 0.
  auto t = Make("a:i;s:s;b:b", 1);
  table_set_int(t.get(), 1, 0, 5);
  table_set_int(t.get(), 0, 3, 5);
  table_set_str(t.get(), 1, 1, "x", true);
  EXPECT_EQ(table_get_int(t.get(), 1, 0), 0);
  EXPECT_EQ(table_get_int(t.get(), 0, 3), 0);
  EXPECT_EQ(table_get_double(t.get(), 5, 0), 0);
  EXPECT_EQ(table_get_str(t.get(), 0, 3), nullptr);
  EXPECT_EQ(table_get_buff(t.get(), 1, 0), nullptr);
  EXPECT_EQ(table_get_binary(t.get(), 0, 2), nullptr);
  EXPECT_EQ(table_get_binary_len(t.get(), 0, 2), 0);
  EXPECT_EQ(table_get_time(t.get(), 2, 0), 0);
}

// Fixed-width reads past a short last cell stop at the row's end; writes stay in their cell.
TEST(TableAccess, WideAccessStaysInsideTheRow) {
  auto t = Make("a:i;b:i", 1);
  table_set_int(t.get(), 0, 0, 1);
  table_set_int(t.get(), 0, 1, 2);
  // Eight bytes from a cover both cells, with b as the high half: 2 times 2^32, plus 1. From b
  // only four bytes are left in the row, and the missing half counts as zero.
  EXPECT_EQ(table_get_int64(t.get(), 0, 0), (2LL << 32) | 1);
  EXPECT_EQ(table_get_int64(t.get(), 0, 1), 2);
  table_set_int64(t.get(), 0, 0, -1);
  EXPECT_EQ(table_get_int(t.get(), 0, 0), -1);
  EXPECT_EQ(table_get_int(t.get(), 0, 1), 2);
}

// A number written over a pointer cell would lose the old block and leave a false address to be
// freed later, so value setters do nothing on s, t and b columns, even when the size would fit.
TEST(TableAccess, ValueSettersLeaveOwnedPointersAlone) {
  auto t = Make("s:s;n:t;b:b", 1);
  table_set_str(t.get(), 0, 0, "keep", true);
  table_set_int64(t.get(), 0, 0, 1);
  table_set_double(t.get(), 0, 1, 1);
  table_set_int(t.get(), 0, 2, 1);
  uint64_t junk = 1;
  table_set_buff(t.get(), 0, 0, &junk, 8, 0);
  EXPECT_STREQ(table_get_str(t.get(), 0, 0), "keep");
  EXPECT_EQ(table_get_table(t.get(), 0, 1), nullptr);
  EXPECT_EQ(table_get_binary(t.get(), 0, 2), nullptr);
  // A pointer setter writes only its own type.
  auto fixed = Make("q:q", 1);
  table_set_str(fixed.get(), 0, 0, "x", true);
  EXPECT_EQ(table_get_int64(fixed.get(), 0, 0), 0);
}

TEST(TableAccess, StringsAreCopiedAndReplaced) {
  auto t = Make("s:s", 2);
  std::string text = "abc";
  table_set_str(t.get(), 0, 0, text.c_str(), true);
  text[0] = 'X';
  EXPECT_STREQ(table_get_str(t.get(), 0, 0), "abc");
  table_set_str(t.get(), 0, 0, "second", true);
  EXPECT_STREQ(table_get_str(t.get(), 0, 0), "second");
  table_set_str(t.get(), 0, 0, nullptr, true);
  EXPECT_EQ(table_get_str(t.get(), 0, 0), nullptr);
  char* owned = table_strdup("raw");
  // The raw setter stores this very pointer instead of a copy. The text comes from table_strdup,
  // so it was allocated in the table's own way, and the test does not free it.
  table_set_str_raw(t.get(), 1, 0, owned);
  EXPECT_EQ(table_get_str(t.get(), 1, 0), owned);
  EXPECT_EQ(table_strdup(nullptr), nullptr);
}

TEST(TableAccess, BlobsCarryTheirLength) {
  auto t = Make("b:b", 1);
  const unsigned char bytes[] = {0, 1, 2, 0xFF};
  table_set_binary(t.get(), 0, 0, 4, bytes, true);
  EXPECT_EQ(table_get_binary_len(t.get(), 0, 0), 4);
  EXPECT_EQ(std::memcmp(table_get_binary(t.get(), 0, 0), bytes, 4), 0);
  table_set_binary(t.get(), 0, 0, 0, nullptr, true);
  EXPECT_EQ(table_get_binary_len(t.get(), 0, 0), 0);
  // An empty blob is a real block of length 0, unlike a cell that was never set, which reads as
  // null.
  EXPECT_NE(table_get_binary(t.get(), 0, 0), nullptr);
}

TEST(TableAccess, CastsFollowTheColumnType) {
  auto t = Make("s:s;c:4c;t:t;d:d;f:f;H:H;Q:Q;h:h;p:p", 1);
  table_set_str(t.get(), 0, 0, "0", true);
  // The text 0 gives the no-value mark just as unreadable text does, so a cast to double cannot
  // tell the two apart.
  EXPECT_TRUE(IsNoValue(table_cast_double(t.get(), 0, 0)));
  table_set_str(t.get(), 0, 0, "not a number", true);
  EXPECT_TRUE(IsNoValue(table_cast_double(t.get(), 0, 0)));
  EXPECT_EQ(table_cast_int64(t.get(), 0, 0), 0);
  table_set_str(t.get(), 0, 0, "2.5", true);
  EXPECT_EQ(table_cast_double(t.get(), 0, 0), 2.5);
  EXPECT_EQ(table_cast_int64(t.get(), 0, 0), 2);
  table_set_str(t.get(), 0, 0, "-99999999999", true);
  // Text becomes an integer within 32 bits, so a number below that range stops at the lowest
  // int32_t.
  EXPECT_EQ(table_cast_int64(t.get(), 0, 0), INT32_MIN);
  // A fixed text cell is read only as far as the cell goes.
  table_set_buff(t.get(), 0, 1, "1234", 4, 0);
  EXPECT_EQ(table_cast_double(t.get(), 0, 1), 1234);
  EXPECT_EQ(table_cast_int64(t.get(), 0, 1), 1234);
  EXPECT_TRUE(IsNoValue(table_cast_double(t.get(), 0, 2)));
  EXPECT_EQ(table_cast_int64(t.get(), 0, 2), 0);
  table_set_double(t.get(), 0, 3, -2.7);
  EXPECT_EQ(table_cast_int64(t.get(), 0, 3), -2);
  EXPECT_EQ(table_cast_double(t.get(), 0, 3), -2.7);
  table_set_float(t.get(), 0, 4, 3.9f);
  EXPECT_EQ(table_cast_int64(t.get(), 0, 4), 3);
  table_set_int(t.get(), 0, 5, 0xFFFF);
  EXPECT_EQ(table_cast_double(t.get(), 0, 5), 65535);
  table_set_uint64(t.get(), 0, 6, UINT64_MAX);
  EXPECT_EQ(table_cast_double(t.get(), 0, 6), 18446744073709551615.0);
  // The integer cast keeps the 64 bits and reads them as signed, while the double cast above
  // respects the unsigned type.
  EXPECT_EQ(table_cast_int64(t.get(), 0, 6), -1);
  table_set_int(t.get(), 0, 7, -3);
  EXPECT_EQ(table_cast_int64(t.get(), 0, 7), -3);
  // A decimal word is cast as its raw bits, not its value.
  table_set_pfloat(t.get(), 0, 8, PFloat(uint64_t{77}));
  EXPECT_EQ(table_cast_int64(t.get(), 0, 8), 77);
}

TEST(TableAccess, SetBuffCopiesOnlyWithinTheCell) {
  auto t = Make("c:8c", 1);
  table_set_buff(t.get(), 0, 0, "ABCDEFGH", -1, 0);
  EXPECT_EQ(std::memcmp(table_get_buff(t.get(), 0, 0), "ABCDEFGH", 8), 0);
  // Offset 4 plus 8 bytes would end at 12, past the 8-byte cell, and the write is dropped whole
  // instead of being cut. The next one, offset 6 plus 2, ends exactly at 8 and is carried out.
  table_set_buff(t.get(), 0, 0, "xxxxxxxx", 8, 4);
  EXPECT_EQ(std::memcmp(table_get_buff(t.get(), 0, 0), "ABCDEFGH", 8), 0);
  table_set_buff(t.get(), 0, 0, "yz", 2, 6);
  EXPECT_EQ(std::memcmp(table_get_buff(t.get(), 0, 0), "ABCDEFyz", 8), 0);
}

TEST(TableAccess, NullMarksAreSeparateFromValuesAndFollowRows) {
  auto t = Make("a:i;b:i", 2);
  EXPECT_FALSE(table_col_isnull(t.get(), 1, 0));
  table_set_int(t.get(), 1, 0, 5);
  table_col_writenull(t.get(), 1, 0);
  EXPECT_TRUE(table_col_isnull(t.get(), 1, 0));
  EXPECT_FALSE(table_col_isnull(t.get(), 1, 1));
  EXPECT_EQ(table_get_int(t.get(), 1, 0), 5);
  // Storing a new value does not clear the mark.
  table_set_int(t.get(), 1, 0, 6);
  EXPECT_TRUE(table_col_isnull(t.get(), 1, 0));
  table_append(t.get());
  EXPECT_TRUE(table_col_isnull(t.get(), 1, 0));
  EXPECT_FALSE(table_col_isnull(t.get(), 2, 0));
  EXPECT_FALSE(table_col_isnull(t.get(), 2, 1));
  // The marked row moves from 1 to 2 when a row is inserted in front, and to 0 once the first two
  // rows are deleted.
  table_insert(t.get(), 0, 1);
  EXPECT_TRUE(table_col_isnull(t.get(), 2, 0));
  table_delete(t.get(), 0, 2);
  EXPECT_TRUE(table_col_isnull(t.get(), 0, 0));
  // Indexes outside the table are ignored.
  table_col_writenull(t.get(), 9, 0);
  table_col_writenull(t.get(), 0, 9);
  EXPECT_FALSE(table_col_isnull(t.get(), 9, 0));
}

TEST(TableAccess, KeyValueSlotsFillUpAndReplace) {
  auto t = Make("a:i", 0);
  for (int i = 0; i < 8; ++i) {
    EXPECT_TRUE(table_setkv_string(t.get(), ("k" + std::to_string(i)).c_str(), "v"));
  }
  // Eight pairs fill the slots, so a new key is refused, while an existing one can still be
  // replaced, even by longer text.
  EXPECT_FALSE(table_setkv_string(t.get(), "k8", "v"));
  EXPECT_TRUE(table_setkv_string(t.get(), "k3", "longer value"));
  // The length includes the terminator: 12 characters make 13. A buffer of 12 is therefore too
  // small, and a null buffer of size 0 only asks whether the key exists.
  EXPECT_EQ(table_kv_string_len(t.get(), "k3"), 13);
  EXPECT_EQ(table_kv_string_len(t.get(), "k8"), 0);
  char buffer[13];
  EXPECT_TRUE(table_getkv_string(t.get(), "k3", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "longer value");
  EXPECT_TRUE(table_getkv_string(t.get(), "k3", nullptr, 0));
  EXPECT_FALSE(table_getkv_string(t.get(), "k3", buffer, 12)) << "too small: nothing copied";
  EXPECT_FALSE(table_getkv_string(t.get(), "nope", buffer, sizeof buffer));

  int32_t value = -1;
  // Key 0 is accepted but cannot be read back, and it takes no slot: keys 1 to 8 all fit
  // afterwards and 9 is refused.
  EXPECT_TRUE(table_setkv_value(t.get(), 0, 5));
  EXPECT_FALSE(table_getkv_value(t.get(), 0, &value));
  for (int i = 1; i <= 8; ++i) EXPECT_TRUE(table_setkv_value(t.get(), i, i * 10));
  EXPECT_FALSE(table_setkv_value(t.get(), 9, 1));
  EXPECT_TRUE(table_setkv_value(t.get(), 4, 44));
  EXPECT_TRUE(table_getkv_value(t.get(), 4, &value));
  EXPECT_EQ(value, 44);
  EXPECT_FALSE(table_getkv_value(t.get(), 9, &value));
}

TEST(TableAccess, ColumnPairsAreSeparateFromTablePairs) {
  auto t = Make("a:i;b:i", 0);
  EXPECT_TRUE(table_col_setkv_string(t.get(), 1, "unit", "元"));
  EXPECT_TRUE(table_col_setkv_value(t.get(), 1, 7, 70));
  EXPECT_EQ(table_kv_string_len(t.get(), "unit"), 0);
  EXPECT_EQ(table_col_kv_string_len(t.get(), 0, "unit"), 0);
  // The character takes three bytes in UTF-8, and the terminator makes four.
  EXPECT_EQ(table_col_kv_string_len(t.get(), 1, "unit"), 4);
  char buffer[8];
  EXPECT_TRUE(table_col_getkv_string(t.get(), 1, "unit", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "元");
  int32_t value = 0;
  EXPECT_TRUE(table_col_getkv_value(t.get(), 1, 7, &value));
  EXPECT_EQ(value, 70);
  EXPECT_FALSE(table_col_setkv_string(t.get(), 2, "k", "v"));
  EXPECT_FALSE(table_col_getkv_value(t.get(), 5, 7, &value));
}

TEST(TableAccess, InsertDeleteAppendAndTidy) {
  auto t = Make("a:i;s:s", 2);
  table_set_int(t.get(), 0, 0, 100);
  table_set_int(t.get(), 1, 0, 101);
  // Three new rows in front push the old ones to 3 and 4. The table then stops being tidy, and
  // only table_tidy below restores that, without changing row numbers or contents.
  table_insert(t.get(), 0, 3);
  ASSERT_EQ(table_rows(t.get()), 5u);
  EXPECT_EQ(table_get_int(t.get(), 3, 0), 100);
  EXPECT_EQ(table_get_int(t.get(), 4, 0), 101);
  EXPECT_FALSE(table_is_tidy(t.get()));
  for (uint32_t r = 0; r < 3; ++r) {
    table_set_int(t.get(), r, 0, static_cast<int32_t>(r));
    table_set_str(t.get(), r, 1, "gone", true);
  }
  table_delete(t.get(), 1, 2);
  ASSERT_EQ(table_rows(t.get()), 3u);
  EXPECT_EQ(table_get_int(t.get(), 0, 0), 0);
  EXPECT_EQ(table_get_int(t.get(), 1, 0), 100);
  EXPECT_EQ(table_get_int(t.get(), 2, 0), 101);
  int32_t added = table_append(t.get());
  EXPECT_EQ(added, 3);
  table_set_str(t.get(), 3, 1, "tail", true);
  EXPECT_FALSE(table_is_tidy(t.get()));
  table_tidy(t.get());
  EXPECT_TRUE(table_is_tidy(t.get()));
  EXPECT_EQ(table_get_int(t.get(), 1, 0), 100);
  EXPECT_STREQ(table_get_str(t.get(), 3, 1), "tail");
  EXPECT_STREQ(table_get_str(t.get(), 0, 1), "gone");
  // Ranges outside the rows change nothing.
  table_insert(t.get(), 9, 1);
  // Row 3 exists, but two rows from there would run past the end at 4, so nothing is deleted, not
  // even row 3.
  table_delete(t.get(), 3, 2);
  EXPECT_EQ(table_rows(t.get()), 4u);
}

TEST(TableAccess, DeletingBlockRowsKeepsTheTableCompact) {
  auto t = Make("a:i", 5);
  for (uint32_t r = 0; r < 5; ++r) table_set_int(t.get(), r, 0, static_cast<int32_t>(r));
  table_delete(t.get(), 1, 2);
  EXPECT_TRUE(table_is_tidy(t.get()));
  // The clone must carry the surviving rows in order, without the two that were deleted.
  auto copy = table_test::TablePtr(table_clone(t.get()));
  EXPECT_EQ(table_test::RowNumbers(copy.get()), (std::vector<int32_t>{0, 3, 4}));
}

TEST(TableAccess, CloneIsDeep) {
  auto inner = Make("x:i", 1);
  table_set_int(inner.get(), 0, 0, 42);
  auto t = Make("s:s;n:t;b:b;i:i", 2, "orig");
  table_set_str(t.get(), 0, 0, "text", true);
  // With true the cell gets a copy of inner, so the later change to 43 stays outside and the clone
  // finds 42.
  table_set_table(t.get(), 0, 1, inner.get(), true);
  table_set_int(inner.get(), 0, 0, 43);
  table_set_binary(t.get(), 0, 2, 3, "abc", true);
  table_set_int(t.get(), 1, 3, 9);
  table_col_writenull(t.get(), 1, 3);
  table_setkv_string(t.get(), "k", "v");
  table_col_setkv_value(t.get(), 3, 1, 2);

  auto copy = TablePtr(table_clone(t.get()));
  EXPECT_STREQ(table_name(copy.get()), "orig");
  EXPECT_NE(table_get_str(copy.get(), 0, 0), table_get_str(t.get(), 0, 0));
  EXPECT_STREQ(table_get_str(copy.get(), 0, 0), "text");
  table_handle nested = table_get_table(copy.get(), 0, 1);
  ASSERT_NE(nested, nullptr);
  EXPECT_NE(nested, table_get_table(t.get(), 0, 1));
  EXPECT_EQ(table_get_int(nested, 0, 0), 42);
  EXPECT_EQ(table_get_binary_len(copy.get(), 0, 2), 3);
  EXPECT_EQ(table_get_binary_len(copy.get(), 1, 2), 0) << "a missing blob clones as empty";
  EXPECT_NE(table_get_binary(copy.get(), 1, 2), nullptr);
  EXPECT_TRUE(table_col_isnull(copy.get(), 1, 3));
  EXPECT_EQ(table_kv_string_len(copy.get(), "k"), 2);
  int32_t value = 0;
  EXPECT_TRUE(table_col_getkv_value(copy.get(), 3, 1, &value));

  // Releasing the clone must leave the original's nested table alive; a pointer shared between the
  // two would dangle here.
  copy.reset();
  ASSERT_NE(table_get_table(t.get(), 0, 1), nullptr);
  EXPECT_EQ(table_get_int(table_get_table(t.get(), 0, 1), 0, 0), 42);
}

TEST(TableAccess, RawNestedCellTakesTheReference) {
  auto t = Make("n:t", 1);
  table_handle inner = table_create("x:i", 1, "");
  // The cell takes over the reference from table_create, so the test never calls table_destory on
  // inner.
  table_set_table_raw(t.get(), 0, 0, inner);
  EXPECT_EQ(table_get_table(t.get(), 0, 0), inner);
  table_set_table_raw(t.get(), 0, 0, nullptr);
  EXPECT_EQ(table_get_table(t.get(), 0, 0), nullptr);
}

// Counts what goes through the allocation hooks.
int g_allocs = 0;
int g_frees = 0;
// A size of zero or less becomes one byte, since a negative one cast to size_t would ask for an
// enormous block.
void* CountingAlloc(int32_t bytes) {
  ++g_allocs;
  return ::operator new(static_cast<size_t>(bytes > 0 ? bytes : 1));
}
void CountingFree(void* block) {
  ++g_frees;
  ::operator delete(block);
}

TEST(TableAccess, HooksServeRowsTextsAndBlobs) {
  g_allocs = g_frees = 0;
  table_set_alloctor(&CountingAlloc, &CountingFree);
  {
    auto t = Make("s:s;b:b", 2);
    table_set_str(t.get(), 0, 0, "x", true);
    table_set_binary(t.get(), 0, 1, 1, "y", true);
    table_append(t.get());
    char* text = table_strnew(4);
    table_strdel(text);
  }
  // The scope above has already ended, so the table gave its blocks back through CountingFree
  // before the hooks are withdrawn.
  table_set_alloctor(nullptr, nullptr);
  // One block each for the two initial rows together, the text, the blob, the appended row and the
  // table_strnew text.
  EXPECT_EQ(g_allocs, 5);
  EXPECT_EQ(g_frees, 5);
}

TEST(TableAccess, CleaningThePoolLetsSchemasBeMadeAgain) {
  // The only table with this schema is released before the pool is cleaned; the second Make must
  // then work from the schema text again.
  Make("only:i", 1).reset();
  table_clean_schema_pool();
  auto t = Make("only:i", 1);
  EXPECT_EQ(table_col_index(t.get(), "only"), 0);
}

}  // namespace
