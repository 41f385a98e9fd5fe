/*
 * Pins the binary form of a storage table from both sides: bytes spelled out field by field must
 * equal what ToBytes produces, and FromBytes must turn them back into an equal table. A buffer
 * runs from its 16 leading bytes through schema, name, extra text, table pairs, column pairs and
 * an optional null bitmap to the row count and the cells. Other tests patch, cut or nest such
 * buffers and mostly expect a null handle back. The last two cover single-row buffers, where a
 * failed read must leave the row as it was.
 */
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "storage/table.h"
#include "table_test_util.h"

namespace {

using table_test::Bytes;
using table_test::FromBytes;
using table_test::Make;
using table_test::TablePtr;
using table_test::ToBytes;

// The value goes in through memcpy because patched offsets can be unaligned, such as a name length
// at 23. The range is not checked here, so at + 4 must not pass the end of bytes.
void Patch32(std::vector<uint8_t>* bytes, size_t at, int32_t value) {
  std::memcpy(bytes->data() + at, &value, sizeof value);
}

TEST(TableBinary, EmptyTableIs47Bytes) {
  auto t = Make("a:i", 0);
  // The size adds up as 16 leading bytes, 3 of schema, 4 for the name length, 4 for the extra
  // length, 8 for the table pairs and 8 for the pairs of the one column. That puts the row count
  // at 43, and its 4 bytes end at 47. With no marks set, no bitmap bytes are written.
  std::vector<uint8_t> expected = Bytes()
                                      .I32(1).I32(47).I32(43)
                                      .I32(3).Text("a:i")
                                      .I32(0)
                                      .I32(0)
                                      .I32(0).I32(0)  // table pairs
                                      .I32(0).I32(0)  // column pairs
                                      .I32(0)         // rows
                                      .data();
  EXPECT_EQ(table_size(t.get()), 47);
  EXPECT_EQ(ToBytes(t.get()), expected);
  auto back = FromBytes(expected);
  ASSERT_TRUE(back);
  EXPECT_EQ(table_rows(back.get()), 0u);
  EXPECT_STREQ(table_schema(back.get()), "a:i");
}

TEST(TableBinary, OneNamedRow) {
  auto t = Make("a:i", 1, "x");
  table_set_int(t.get(), 0, 0, 7);
  // The one-byte name moves the row count from 43 to 44; the count and one 4-byte cell then end at
  // 52.
  std::vector<uint8_t> expected = Bytes()
                                      .I32(1).I32(52).I32(44)
                                      .I32(3).Text("a:i")
                                      .I32(1).Text("x")
                                      .I32(0)
                                      .I32(0).I32(0).I32(0).I32(0)
                                      .I32(1)
                                      .I32(7)
                                      .data();
  EXPECT_EQ(ToBytes(t.get()), expected);
  auto back = FromBytes(expected);
  ASSERT_TRUE(back);
  EXPECT_STREQ(table_name(back.get()), "x");
  EXPECT_EQ(table_get_int(back.get(), 0, 0), 7);
  EXPECT_TRUE(table_is_tidy(back.get()));
}

TEST(TableBinary, StringsAndNullStrings) {
  auto t = Make("s:s", 2);
  table_set_str(t.get(), 0, 0, "ab", true);
  std::vector<uint8_t> bytes = ToBytes(t.get());
  // The tail is the row count 2, then a length and text per cell. The unset text of row 1 is
  // written as length 0, which reads back as an empty string, so null is not kept.
  std::vector<uint8_t> tail = Bytes().I32(2).I32(2).Text("ab").I32(0).data();
  ASSERT_GE(bytes.size(), tail.size());
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - tail.size(), bytes.end()), tail);
  auto back = FromBytes(bytes);
  ASSERT_TRUE(back);
  EXPECT_STREQ(table_get_str(back.get(), 0, 0), "ab");
  ASSERT_NE(table_get_str(back.get(), 1, 0), nullptr) << "a null text reads back empty";
  EXPECT_STREQ(table_get_str(back.get(), 1, 0), "");
}

// Marks are numbered row * columns + column, and mark n sits in byte n / 8 under the bit 0x80 >>
// (n % 8). With two columns, row 2 column 1 is mark 5, or 0x04, which together with mark 0 gives
// 0x84. Row 4 column 0 is mark 8, the top bit of the second byte.
TEST(TableBinary, NullBitmapIsMostSignificantBitFirst) {
  struct Case {
    const char* why;
    std::vector<std::pair<uint32_t, uint32_t>> marks;
    std::vector<uint8_t> bitmap;
  };
  const Case cases[] = {
      {"row 0 column 1 of 2 x 3", {{0, 1}}, {0x40}},
      {"row 1 column 0 is mark 2", {{1, 0}}, {0x20}},
      {"first and last of six marks", {{0, 0}, {2, 1}}, {0x84}},
      {"a ninth mark opens a second byte", {{0, 0}, {4, 0}}, {0x80, 0x80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The bitmap size picks the row count: 3 rows of 2 columns need 6 bits and fit one byte, while
    // 5 rows need 10 bits and take two.
    uint32_t rows = c.bitmap.size() == 1 ? 3 : 5;
    auto t = Make("a:c;b:c", static_cast<int32_t>(rows));
    for (auto mark : c.marks) table_col_writenull(t.get(), mark.first, mark.second);
    std::vector<uint8_t> bytes = ToBytes(t.get());
    // Header 16 + 7 text + 4 + 4, sections 3 x 8, then the bitmap.
    size_t at = 16 + 7 + 8 + 24;
    // The field at offset 8 holds the position of the row count. It must be 55 plus the bitmap
    // size, which places the bitmap directly between the column pairs and the row count.
    int32_t row_count_at;
    std::memcpy(&row_count_at, bytes.data() + 8, 4);
    EXPECT_EQ(row_count_at, static_cast<int32_t>(at + c.bitmap.size()));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + at, bytes.begin() + at + c.bitmap.size()),
              c.bitmap);
    auto back = FromBytes(bytes);
    ASSERT_TRUE(back);
    // Unmarked cells are checked as well, so a shifted bit shows up both where it is missing and
    // where it lands.
    for (uint32_t r = 0; r < rows; ++r) {
      for (uint32_t col = 0; col < 2; ++col) {
        bool marked = false;
        for (auto mark : c.marks) marked |= mark.first == r && mark.second == col;
        EXPECT_EQ(table_col_isnull(back.get(), r, col), marked) << r << "," << col;
      }
    }
  }
}

// Each section is a count followed by its entries, text pairs before integer pairs, and the
// table's sections before those of column 0. From offset 27 they take 15 + 12 bytes for the table
// and 4 + 12 for the column, so the row count sits at 70.
TEST(TableBinary, PairsAreWrittenSlotBySlot) {
  auto t = Make("a:i", 0);
  table_setkv_string(t.get(), "k", "vv");
  table_setkv_value(t.get(), 3, -4);
  table_col_setkv_value(t.get(), 0, 5, 6);
  std::vector<uint8_t> expected = Bytes()
                                      .I32(1).I32(74).I32(70)
                                      .I32(3).Text("a:i")
                                      .I32(0)
                                      .I32(0)
                                      .I32(1).I32(1).Text("k").I32(2).Text("vv")
                                      .I32(1).I32(3).I32(-4)
                                      .I32(0)
                                      .I32(1).I32(5).I32(6)
                                      .I32(0)
                                      .data();
  EXPECT_EQ(ToBytes(t.get()), expected);
}

TEST(TableBinary, RoundTripKeepsNestedTablesBlobsMarksAndPairs) {
  auto inner = Make("<k:i;name:s", 2, "inner");
  table_set_int(inner.get(), 0, 0, 1);
  table_set_str(inner.get(), 1, 1, "深", true);
  table_col_writenull(inner.get(), 1, 0);
  table_setkv_string(inner.get(), "depth", "1");
  table_col_setkv_value(inner.get(), 1, 9, 99);

  auto t = Make("t=n:t;b:b;T:T;c:3c;d:d;p:p", 3, "outer");
  table_set_table(t.get(), 0, 0, inner.get(), true);
  // The blob has zero bytes inside, so its length of 5 must travel with it; a copy that stopped at
  // the first zero would keep one byte.
  table_set_binary(t.get(), 0, 1, 5, "a\0b\0c", true);
  table_set_time(t.get(), 1, 2, 1700000000, 250);
  table_set_buff(t.get(), 2, 3, "xyz", 3, 0);
  table_set_double(t.get(), 2, 4, -0.5);
  table_set_pfloat(t.get(), 2, 5, PFloat(123, 2));
  // The cell already holds -0.5. Mark and value are stored apart, so both must come back.
  table_col_writenull(t.get(), 2, 4);
  table_setkv_string(t.get(), "src", "test");
  table_col_setkv_string(t.get(), 1, "mime", "raw");

  std::vector<uint8_t> bytes = ToBytes(t.get());
  EXPECT_EQ(bytes.size(), static_cast<size_t>(table_size(t.get())));
  auto back = FromBytes(bytes);
  ASSERT_TRUE(back);
  // Comparing the rewritten bytes catches a loss in any field that reaches the buffer. The getters
  // below then catch mistakes that reading and writing would share.
  EXPECT_EQ(ToBytes(back.get()), bytes);
  EXPECT_STREQ(table_name(back.get()), "outer");
  EXPECT_STREQ(table_schema(back.get()), "t=n:t;b:b;T:T;c:3c;d:d;p:p");

  table_handle nested = table_get_table(back.get(), 0, 0);
  ASSERT_NE(nested, nullptr);
  EXPECT_STREQ(table_name(nested), "inner");
  EXPECT_EQ(table_pkcol(nested), 0);
  EXPECT_EQ(table_get_int(nested, 0, 0), 1);
  EXPECT_STREQ(table_get_str(nested, 1, 1), "深");
  EXPECT_TRUE(table_col_isnull(nested, 1, 0));
  EXPECT_FALSE(table_col_isnull(nested, 0, 0));
  // The length counts the terminating zero, so the one-character text "1" gives 2.
  EXPECT_EQ(table_kv_string_len(nested, "depth"), 2);
  int32_t value = 0;
  EXPECT_TRUE(table_col_getkv_value(nested, 1, 9, &value));
  EXPECT_EQ(value, 99);
  EXPECT_EQ(table_get_table(back.get(), 1, 0), nullptr) << "a null nested cell stays null";

  EXPECT_EQ(table_get_binary_len(back.get(), 0, 1), 5);
  EXPECT_EQ(std::memcmp(table_get_binary(back.get(), 0, 1), "a\0b\0c", 5), 0);
  EXPECT_EQ(table_get_binary_len(back.get(), 1, 1), 0);
  EXPECT_NE(table_get_binary(back.get(), 1, 1), nullptr) << "a missing blob reads back empty";
  // Seconds and milliseconds come back as one number of milliseconds: 1700000000 * 1000 + 250.
  EXPECT_EQ(table_get_time(back.get(), 1, 2), 1700000000250LL);
  EXPECT_EQ(std::memcmp(table_get_buff(back.get(), 2, 3), "xyz", 3), 0);
  EXPECT_EQ(table_get_double(back.get(), 2, 4), -0.5);
  EXPECT_EQ(table_get_pfloat(back.get(), 2, 5).ToInt64(), PFloat(123, 2).ToInt64());
  EXPECT_TRUE(table_col_isnull(back.get(), 2, 4));
  char text[8];
  EXPECT_TRUE(table_col_getkv_string(back.get(), 1, "mime", text, sizeof text));
  EXPECT_STREQ(text, "raw");
}

TEST(TableBinary, ExtraTextIsWrittenAndDropped) {
  auto t = Make("a:i;s:s", 1, "n");
  table_set_str(t.get(), 0, 1, "v", true);
  std::vector<uint8_t> plain = ToBytes(t.get());
  // The size call is not given the text, so the caller has to add its length. That is 5 for
  // "hello", as no terminating zero is stored.
  std::vector<uint8_t> with_extra(table_size_extra(t.get()) + 5);
  table_tobuff_extra(t.get(), with_extra.data(), "hello");
  EXPECT_EQ(with_extra.size(), plain.size() + 5);
  int32_t total;
  std::memcpy(&total, with_extra.data() + 4, 4);
  EXPECT_EQ(total, static_cast<int32_t>(with_extra.size()));
  auto back = TablePtr(
      table_frombuff_extra(with_extra.data(), static_cast<int32_t>(with_extra.size())));
  ASSERT_TRUE(back);
  EXPECT_EQ(ToBytes(back.get()), plain);
}

// Offsets 0 and 4 hold the format number and the total size. Putting 99 and -5 there must not stop
// the read, and writing the table again yields the normal values.
TEST(TableBinary, FormatNumberAndTotalSizeAreNotReliedOn) {
  auto t = Make("a:i", 1, "x");
  table_set_int(t.get(), 0, 0, 7);
  std::vector<uint8_t> bytes = ToBytes(t.get());
  Patch32(&bytes, 0, 99);
  Patch32(&bytes, 4, -5);
  auto back = FromBytes(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(ToBytes(back.get()), ToBytes(t.get()));
}

// The row count offset 27 equals the end of the empty extra text (16 + 3 + 4 + 4), which leaves no
// room for pair sections. The reader must take them as absent instead of expecting four zero
// counts.
TEST(TableBinary, NoSectionsWhenRowCountFollowsTheExtraText) {
  std::vector<uint8_t> bytes =
      Bytes().I32(1).I32(35).I32(27).I32(3).Text("a:i").I32(0).I32(0).I32(1).I32(7).data();
  auto back = FromBytes(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(table_get_int(back.get(), 0, 0), 7);
}

// The stored length of 3 covers "a", a zero and "b", yet the getter's string ends at the zero. The
// total size field is 0 here, which is accepted too.
TEST(TableBinary, TextsEndAtTheirFirstNul) {
  std::vector<uint8_t> bytes = Bytes()
                                   .I32(1).I32(0).I32(27)
                                   .I32(3).Text("s:s").I32(0).I32(0)
                                   .I32(1).I32(3).Text("a").Byte(0).Text("b")
                                   .data();
  auto back = FromBytes(bytes);
  ASSERT_TRUE(back);
  EXPECT_STREQ(table_get_str(back.get(), 0, 0), "a");
}

TEST(TableBinary, EveryShortenedBufferIsRefused) {
  auto inner = Make("x:i;y:s", 1);
  table_set_str(inner.get(), 0, 1, "in", true);
  auto t = Make("n:t;s:s;b:b;q:q", 2, "all");
  table_set_table(t.get(), 0, 0, inner.get(), true);
  table_set_str(t.get(), 1, 1, "text", true);
  table_set_binary(t.get(), 1, 2, 2, "zz", true);
  table_col_writenull(t.get(), 1, 3);
  table_setkv_string(t.get(), "k", "v");
  std::vector<uint8_t> bytes = ToBytes(t.get());
  // Only the length argument shrinks while the buffer stays whole, so each refusal has to come
  // from a check against that length. The nested table, text, blob, mark and pair are there so
  // that cuts fall inside each of them.
  for (size_t n = 1; n < bytes.size(); ++n) {
    EXPECT_EQ(table_frombuff(bytes.data(), static_cast<int32_t>(n)), nullptr) << n;
  }
  EXPECT_EQ(table_frombuff(bytes.data(), 0), nullptr);
  EXPECT_EQ(table_frombuff(nullptr, 10), nullptr);
}

TEST(TableBinary, CorruptFieldsAreRefused) {
  auto t = Make("s:s;n:t", 1, "x");
  table_set_str(t.get(), 0, 0, "abc", true);
  auto inner = Make("v:i", 1);
  table_set_table(t.get(), 0, 1, inner.get(), true);
  table_setkv_string(t.get(), "k", "v");
  const std::vector<uint8_t> good = ToBytes(t.get());
  // Offsets: S at 12, schema 16..23, N at 23, E at 28, pairs from 32.
  const size_t schema_len_at = 12, name_len_at = 23, extra_len_at = 28, pairs_at = 32;
  int32_t row_count_at;
  std::memcpy(&row_count_at, good.data() + 8, 4);
  // The text pair takes 14 bytes and the five empty sections 20, so the row count is at 32 + 14 +
  // 20 = 66. Column s comes first in the row, which puts its text length right behind, at 70.
  const size_t text_len_at = row_count_at + 4;

  struct Case {
    const char* why;
    size_t at;
    int32_t value;
  };
  // A row count offset of 20 lies inside the buffer but within the schema text, so comparing it
  // with the buffer's end alone is not enough.
  const Case cases[] = {
      {"schema length beyond the end", schema_len_at, 1 << 30},
      {"negative schema length", schema_len_at, -1},
      {"negative name length", name_len_at, -7},
      {"extra length beyond the end", extra_len_at, 100000},
      {"row count field beyond the end", 8, 1 << 20},
      {"row count field before the pairs", 8, 20},
      {"negative row-count offset", 8, -4},
      {"negative pair count", pairs_at, -1},
      {"too many pairs for the bytes", pairs_at, 1000},
      {"pair key length beyond the pairs", pairs_at + 4, 1 << 20},
      {"negative row count", static_cast<size_t>(row_count_at), -1},
      {"more rows than bytes", static_cast<size_t>(row_count_at), 1 << 20},
      {"text length beyond the end", text_len_at, 1 << 24},
      {"negative text length", text_len_at, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Each case starts from a fresh copy, so a refusal belongs to one patched field.
    std::vector<uint8_t> bad = good;
    Patch32(&bad, c.at, c.value);
    EXPECT_EQ(FromBytes(bad), nullptr);
  }
  // The unpatched buffer must still load; otherwise a reader that refuses everything would pass.
  ASSERT_TRUE(FromBytes(good));
}

TEST(TableBinary, CorruptNestedTableIsRefused) {
  auto inner = Make("v:i", 1);
  auto t = Make("n:t", 1);
  table_set_table(t.get(), 0, 0, inner.get(), true);
  std::vector<uint8_t> bytes = ToBytes(t.get());
  int32_t row_count_at;
  std::memcpy(&row_count_at, bytes.data() + 8, 4);
  // The row count's 4 bytes and the nested buffer's 4-byte length come first, so the nested table
  // starts at 43 + 8 = 51.
  size_t nested_at = row_count_at + 8;
  // The nested buffer claims more rows than its own bytes hold, though the outer has room.
  std::vector<uint8_t> bad = bytes;
  // The 64 zero bytes give the outer buffer slack. Three nested rows need 12 bytes where the
  // nested buffer has 4, so a reader that checked only the outer end would accept them.
  bad.insert(bad.end(), 64, 0);
  int32_t nested_row_count_at;
  std::memcpy(&nested_row_count_at, bad.data() + nested_at + 8, 4);
  // The nested offset counts from the nested buffer's own start, hence the sum: 51 + 43 = 94.
  Patch32(&bad, nested_at + nested_row_count_at, 3);
  EXPECT_EQ(FromBytes(bad), nullptr);
}

// Each pass wraps the table so far in a new one-cell table. Writing 150 levels has to work, but
// reading them back is refused, while 50 levels load, so the reader's depth limit must stay
// between the two.
TEST(TableBinary, DeepNestingIsRefusedNotOverflowed) {
  auto level = Make("v:i", 0);
  for (int depth = 0; depth < 150; ++depth) {
    auto outer = Make("n:t", 1);
    table_set_table(outer.get(), 0, 0, level.get(), true);
    level = std::move(outer);
  }
  EXPECT_EQ(FromBytes(ToBytes(level.get())), nullptr);
  auto shallow = Make("v:i", 0);
  for (int depth = 0; depth < 50; ++depth) {
    auto outer = Make("n:t", 1);
    table_set_table(outer.get(), 0, 0, shallow.get(), true);
    shallow = std::move(outer);
  }
  EXPECT_TRUE(FromBytes(ToBytes(shallow.get())));
}

TEST(TableBinary, RowBuffersRoundTrip) {
  auto t = Make("a:i;s:s;b:b;n:t", 2);
  table_set_int(t.get(), 0, 0, -9);
  table_set_str(t.get(), 0, 1, "hey", true);
  table_set_binary(t.get(), 0, 2, 2, "\x01\x02", true);
  auto inner = Make("x:i", 1);
  table_set_int(inner.get(), 0, 0, 5);
  table_set_table(t.get(), 0, 3, inner.get(), true);

  // width 28, the text 3 + 4 - 8, the blob 2 + 4 - 8, the nested table + 4 - 8.
  int32_t expected = 28 + (3 - 4) + (2 - 4) + (table_size(inner.get()) - 4);
  // In memory the text, blob and nested cells take 8 bytes each; in the row buffer each becomes a
  // 4-byte length plus its content. With an inner table of 51 bytes that makes 4 + 7 + 6 + 55 =
  // 72.
  ASSERT_EQ(table_row_size(t.get(), 0), expected);
  std::vector<uint8_t> row(expected);
  table_row_tobuff(t.get(), 0, row.data());
  int32_t first;
  std::memcpy(&first, row.data(), 4);
  EXPECT_EQ(first, -9);

  // Row 1 already holds a text, so the read has to replace an occupied cell and not just fill an
  // empty one.
  table_set_str(t.get(), 1, 1, "old", true);
  ASSERT_TRUE(table_row_frombuff(t.get(), 1, row.data(), static_cast<int32_t>(row.size())));
  EXPECT_EQ(table_get_int(t.get(), 1, 0), -9);
  EXPECT_STREQ(table_get_str(t.get(), 1, 1), "hey");
  EXPECT_EQ(table_get_binary_len(t.get(), 1, 2), 2);
  ASSERT_NE(table_get_table(t.get(), 1, 3), nullptr);
  // Row 1 must get its own nested table built from the bytes, not the handle that row 0 holds.
  EXPECT_NE(table_get_table(t.get(), 1, 3), table_get_table(t.get(), 0, 3));
  EXPECT_EQ(table_get_int(table_get_table(t.get(), 1, 3), 0, 0), 5);
  EXPECT_EQ(table_row_size(t.get(), 5), 0);
}

TEST(TableBinary, BadRowBufferLeavesTheRowAlone) {
  auto t = Make("a:i;s:s", 1);
  table_set_int(t.get(), 0, 0, 1);
  table_set_str(t.get(), 0, 1, "keep", true);
  std::vector<uint8_t> row(table_row_size(t.get(), 0));
  table_row_tobuff(t.get(), 0, row.data());
  // The integer 2 is readable, but the text claims 10 bytes where 5 follow. A reader that stored
  // cells as it went would leave 2 in column a, so the whole buffer has to be checked before the
  // row changes.
  std::vector<uint8_t> other = Bytes().I32(2).I32(10).Text("short").data();
  EXPECT_FALSE(table_row_frombuff(t.get(), 0, other.data(), static_cast<int32_t>(other.size())));
  EXPECT_FALSE(table_row_frombuff(t.get(), 0, row.data(), 0));
  EXPECT_FALSE(table_row_frombuff(t.get(), 0, row.data(), static_cast<int32_t>(row.size() - 1)));
  EXPECT_EQ(table_get_int(t.get(), 0, 0), 1);
  EXPECT_STREQ(table_get_str(t.get(), 0, 1), "keep");
}

}  // namespace
