/*
 * Checks the operations that derive a table from others or change one in place. Filter and sort
 * answer with lists of row numbers instead of copied rows, and group nests such a list in its last
 * column. Select, group and join build new tables, which the tests hold in a TablePtr, while
 * update, fill and rename work on the table they are given. Several expectations fix exact details
 * such as tie order and how names are found in the schema text, so another algorithm can fail here
 * even if its result looks reasonable.
 */
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "storage/table.h"
#include "table_test_util.h"

namespace {

using table_test::Make;
using table_test::RowNumbers;
using table_test::TablePtr;

// The five aggregates of a group cell; cells are packed, so they are copied out.
std::vector<double> Aggregates(table_handle t, uint32_t row, uint32_t col) {
  // The slots are, in order, count, sum, mean, maximum and minimum. The column must be a 5d one,
  // since 40 bytes are copied without a look at its type.
  std::vector<double> values(5);
  std::memcpy(values.data(), table_get_buff(t, row, col), 5 * sizeof(double));
  return values;
}

TablePtr IntColumn(const std::vector<int32_t>& values) {
  // Row i holds values[i], so a row number in a result is also an index into the list passed in.
  // An empty list gives a table without rows.
  auto t = Make("v:i", static_cast<int32_t>(values.size()));
  for (size_t i = 0; i < values.size(); ++i)
    table_set_int(t.get(), static_cast<uint32_t>(i), 0, values[i]);
  return t;
}

TEST(TableQuery, FilterListsEqualRows) {
  auto t = IntColumn({3, 5, 3});
  int32_t three = 3;
  // The condition carries the address of the value, so the variable has to stay alive until the
  // filter has run.
  table_condition cond{"v", &three};
  auto rows = TablePtr(table_filter(t.get(), 1, &cond));
  ASSERT_TRUE(rows);
  EXPECT_STREQ(table_schema(rows.get()), "sn:i");
  EXPECT_STREQ(table_name(rows.get()), "");
  EXPECT_EQ(RowNumbers(rows.get()), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(table_filter(t.get(), 5, &cond), nullptr);
}

TEST(TableQuery, FilterComparesByKind) {
  auto t = Make("s:s;c:c;q:q;f:f;d:d", 2);
  table_set_str(t.get(), 0, 0, "甲", true);
  table_set_str(t.get(), 1, 0, "乙", true);
  table_set_int(t.get(), 0, 1, -1);
  table_set_int64(t.get(), 1, 2, INT64_MIN);
  table_set_float(t.get(), 0, 3, 0.1f);
  // 0.1 + 0.2 lies about 5.6e-17 above 0.3, so an exact comparison would miss row 1. The tolerance
  // of 2^-52, about 2.2e-16, lets it match.
  table_set_double(t.get(), 1, 4, 0.1 + 0.2);
  int32_t minus_one = -1;
  int64_t low = INT64_MIN;
  float tenth = 0.1f;
  double sum = 0.3;
  // The kind says how cell and value are compared: 0 as text, 1 as 32-bit integers, 2 as 64-bit
  // integers, 3 as single floats and 4 as doubles. For kind 0 the condition points at the text
  // itself, for the others at a variable of that width.
  struct Case {
    const char* why;
    uint32_t kind;
    table_condition cond;
    std::vector<int32_t> rows;
  };
  const Case cases[] = {
      {"text by bytes", 0, {"s", "乙"}, {1}},
      {"a c cell widens with its sign", 1, {"c", &minus_one}, {0}},
      {"64-bit words", 2, {"q", &low}, {1}},
      {"single floats within 2^-23", 3, {"f", &tenth}, {0}},
      {"doubles within 2^-52", 4, {"d", &sum}, {1}},
      {"a missing text column compares as empty", 0, {"nope", ""}, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    auto rows = TablePtr(table_filter(t.get(), c.kind, &c.cond));
    ASSERT_TRUE(rows);
    EXPECT_EQ(RowNumbers(rows.get()), c.rows);
  }
}

// Entry i of the result is the row that takes place i, so 5, 2, 9 gives rows 1, 0, 2. Ties do not
// keep row order throughout: in 3, 1, 3, 1 the ones come as rows 1 and 3, but the threes as rows 2
// and 0. A stable sort would give 1, 3, 0, 2 and fail.
TEST(TableQuery, SortListsRowsByRankWithItsOwnTieOrder) {
  struct Case {
    const char* why;
    std::vector<int32_t> values;
    std::vector<int32_t> order;
  };
  // In the overflow case, 2000000000 minus -2000000000 is 4000000000, which does not fit an
  // int32_t. A comparison by subtraction could turn negative and leave the rows unsorted.
  const Case cases[] = {
      {"distinct values", {5, 2, 9}, {1, 0, 2}},
      {"equal values swap places", {1, 1, 0}, {2, 1, 0}},
      {"ties end up as the exchanges leave them", {3, 1, 3, 1}, {1, 3, 2, 0}},
      {"no overflow in the comparison", {2000000000, -2000000000}, {1, 0}},
      {"already sorted", {1, 2, 3}, {0, 1, 2}},
      {"one row", {7}, {0}},
      {"no rows", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    auto t = IntColumn(c.values);
    auto rows = TablePtr(table_sort(t.get(), 1, 0));
    ASSERT_TRUE(rows);
    EXPECT_EQ(RowNumbers(rows.get()), c.order);
  }
  auto t = IntColumn({1});
  EXPECT_EQ(table_sort(t.get(), 5, 0), nullptr);
}

TEST(TableQuery, SortByTextAndDouble) {
  auto t = Make("s:s;d:d", 3);
  const char* texts[] = {"b", "ab", "a"};
  const double numbers[] = {0.5, -1, 0.25};
  for (uint32_t r = 0; r < 3; ++r) {
    table_set_str(t.get(), r, 0, texts[r], true);
    table_set_double(t.get(), r, 1, numbers[r]);
  }
  auto by_text = TablePtr(table_sort(t.get(), 0, 0));
  EXPECT_EQ(RowNumbers(by_text.get()), (std::vector<int32_t>{2, 1, 0}));
  // 0.25 and 0.5 differ by less than 1, so a difference cut to an integer would wrongly count them
  // as equal.
  auto by_double = TablePtr(table_sort(t.get(), 4, 1));
  EXPECT_EQ(RowNumbers(by_double.get()), (std::vector<int32_t>{1, 2, 0}));
}

TEST(TableQuery, SelectBuildsItsSchemaByTextSearch) {
  struct Case {
    const char* why;
    const char* schema;
    const char* cols;
    const char* result;
  };
  // In "sid:i;id:d" the search for id first hits the end of sid, so the result takes type i from
  // there and not d. The ';' after a remains when the last name is not found, but it is not
  // doubled when the missing name stands in the middle.
  const Case cases[] = {
      {"in the list's order", "a:i;b:d", "b,a", "b:d;a:i"},
      {"a name found inside a longer name", "sid:i;id:d", "id", "id:i"},
      {"a missing last name keeps the ';'", "a:i;b:d", "a,zz", "a:i;"},
      {"a missing middle name adds nothing", "a:i;b:d", "a,zz,b", "a:i;b:d"},
      {"marks and table name are dropped", "t=<a:i;b:2c", "b,a", "b:2c;a:i"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    auto t = Make(c.schema, 1);
    auto result = TablePtr(table_select(t.get(), c.cols, 0, 1));
    ASSERT_TRUE(result);
    EXPECT_STREQ(table_schema(result.get()), c.result);
  }
}

TEST(TableQuery, SelectCopiesAWindowOfRowsWithPairs) {
  auto t = Make("a:i;b:d;s:s", 5, "src");
  for (uint32_t r = 0; r < 5; ++r) {
    table_set_int(t.get(), r, 0, static_cast<int32_t>(r));
    table_set_str(t.get(), r, 2, std::to_string(r).c_str(), true);
  }
  table_setkv_string(t.get(), "k", "v");
  table_col_setkv_value(t.get(), 2, 1, 11);
  // Ten rows are asked for from row 2 on, but only rows 2 to 4 exist, so the count is cut to 3.
  // Columns follow the list: s becomes column 0 and a column 1.
  auto result = TablePtr(table_select(t.get(), "s,a", 2, 10));
  ASSERT_TRUE(result);
  ASSERT_EQ(table_rows(result.get()), 3u);
  EXPECT_STREQ(table_name(result.get()), "");
  EXPECT_EQ(table_get_int(result.get(), 0, 1), 2);
  EXPECT_STREQ(table_get_str(result.get(), 2, 0), "4");
  // Different addresses show that the text was copied, so the result does not lean on the source
  // table's strings.
  EXPECT_NE(table_get_str(result.get(), 0, 0), table_get_str(t.get(), 2, 2));
  EXPECT_EQ(table_kv_string_len(result.get(), "k"), 2);
  int32_t value = 0;
  // Column pairs move with their column: set on source column 2, found on result column 0.
  EXPECT_TRUE(table_col_getkv_value(result.get(), 0, 1, &value));
  EXPECT_EQ(value, 11);
  // A start equal to the row count gives an empty table; one row further is refused with null.
  auto empty = TablePtr(table_select(t.get(), "a", 5, 1));
  ASSERT_TRUE(empty);
  EXPECT_EQ(table_rows(empty.get()), 0u);
  EXPECT_EQ(table_select(t.get(), "a", 6, 1), nullptr);
}

// The key column keeps its type, the other columns turn into five doubles, and _ROWS_ lists the
// source rows behind each group. Key 1 has the values 2 and 4 from rows 0 and 2, which gives count
// 2, sum 6, mean 3, maximum 4 and minimum 2.
TEST(TableQuery, GroupAggregatesPerKey) {
  auto t = Make("t=<k:i;v:i;s:s", 3);
  const int32_t keys[] = {1, 2, 1};
  const int32_t values[] = {2, 5, 4};
  for (uint32_t r = 0; r < 3; ++r) {
    table_set_int(t.get(), r, 0, keys[r]);
    table_set_int(t.get(), r, 1, values[r]);
    table_set_str(t.get(), r, 2, "x", true);
  }
  // The marked cell still takes part: its value 2 is counted and is the minimum for key 1.
  table_col_writenull(t.get(), 0, 1);
  table_setkv_string(t.get(), "k", "v");
  auto groups = TablePtr(table_group(t.get(), "k"));
  ASSERT_TRUE(groups);
  EXPECT_STREQ(table_schema(groups.get()), "k:i;v:5d;s:5d;_ROWS_:t");
  ASSERT_EQ(table_rows(groups.get()), 2u);
  struct Expected {
    int32_t key;
    double v[5];
    std::vector<int32_t> rows;
  };
  const Expected expected[] = {{1, {2, 6, 3, 4, 2}, {0, 2}}, {2, {1, 5, 5, 5, 5}, {1}}};
  for (uint32_t g = 0; g < 2; ++g) {
    SCOPED_TRACE(g);
    EXPECT_EQ(table_get_int(groups.get(), g, 0), expected[g].key);
    EXPECT_EQ(Aggregates(groups.get(), g, 1),
              std::vector<double>(expected[g].v, expected[g].v + 5));
    EXPECT_EQ(Aggregates(groups.get(), g, 2), std::vector<double>(5, 0))
        << "a text column gets five zeros";
    table_handle rows = table_get_table(groups.get(), g, 3);
    ASSERT_NE(rows, nullptr);
    EXPECT_STREQ(table_schema(rows), "sn:i");
    EXPECT_EQ(RowNumbers(rows), expected[g].rows);
    EXPECT_FALSE(table_col_isnull(groups.get(), g, 1)) << "marks are not carried";
  }
  EXPECT_EQ(table_kv_string_len(groups.get(), "k"), 0) << "pairs are not carried";
}

TEST(TableQuery, GroupByTextKeyAndOtherAggregatedTypes) {
  auto t = Make("name:s;q:q;f:f;d:d;h:h", 3);
  const char* names[] = {"乙", "甲", "乙"};
  for (uint32_t r = 0; r < 3; ++r) {
    table_set_str(t.get(), r, 0, names[r], true);
    table_set_int64(t.get(), r, 1, 10 * (r + 1));
    // Halves and whole numbers of this size are exact in binary, so the aggregates can be compared
    // without a tolerance.
    table_set_float(t.get(), r, 2, 0.5f * r);
    table_set_double(t.get(), r, 3, -1.0 * r);
    table_set_int(t.get(), r, 4, 7);
  }
  auto groups = TablePtr(table_group(t.get(), "name"));
  ASSERT_TRUE(groups);
  ASSERT_EQ(table_rows(groups.get()), 2u);
  EXPECT_STREQ(table_get_str(groups.get(), 0, 0), "乙");
  EXPECT_STREQ(table_get_str(groups.get(), 1, 0), "甲");
  // Rows 0 and 2 share the key and hold 10 and 30. A minimum of 10 also shows that the search for
  // it does not start from zero.
  EXPECT_EQ(Aggregates(groups.get(), 0, 1), (std::vector<double>{2, 40, 20, 30, 10}));
  EXPECT_EQ(Aggregates(groups.get(), 0, 2), (std::vector<double>{2, 1, 0.5, 1, 0}));
  EXPECT_EQ(Aggregates(groups.get(), 0, 3), (std::vector<double>{2, -2, -1, 0, -2}));
  EXPECT_EQ(Aggregates(groups.get(), 0, 4), (std::vector<double>{0, 0, 0, 0, 0}))
      << "only i, q, f and d are aggregated";
}

// Nested tables and blobs cannot serve as keys. A table without rows gives null too, not an empty
// result, so callers must expect null for valid but empty input.
TEST(TableQuery, GroupRefusesWhatItCannotKey) {
  auto nested = Make("k:t;v:i", 1);
  EXPECT_EQ(table_group(nested.get(), "k"), nullptr);
  auto blob = Make("k:b;v:i", 1);
  EXPECT_EQ(table_group(blob.get(), "k"), nullptr);
  auto empty = Make("k:i;v:i", 0);
  EXPECT_EQ(table_group(empty.get(), "k"), nullptr);
  auto t = Make("k:i;v:i", 1);
  EXPECT_EQ(table_group(t.get(), "missing"), nullptr);
}

// The name a;b holds the schema's separator, so group has to quote it again in the schema it
// builds. Without quotes it would split, and the count would not be the three columns k, a;b and
// _ROWS_.
TEST(TableQuery, GroupQuotesNamesHoldingSemicolons) {
  auto t = Make("k:i;'a;b':d", 2);
  table_set_double(t.get(), 0, 1, 1.5);
  auto groups = TablePtr(table_group(t.get(), "k"));
  ASSERT_TRUE(groups);
  EXPECT_EQ(table_cols(groups.get()), 3u);
  EXPECT_STREQ(table_col_name(groups.get(), 1), "a;b");
  EXPECT_EQ(Aggregates(groups.get(), 0, 1)[1], 1.5);
}

TEST(TableQuery, JoinWidensLeftByRight) {
  auto left = Make("id:i;a:i", 3, "L");
  auto right = Make("id:i;b:s;a:i", 3, "R");
  for (uint32_t r = 0; r < 3; ++r) {
    table_set_int(left.get(), r, 0, static_cast<int32_t>(r + 1));
    table_set_int(left.get(), r, 1, 100 + static_cast<int32_t>(r));
  }
  // Right: id 3 twice (the later wins), id 1 once, no partner for id 2; id 9 has no left row.
  const int32_t ids[] = {3, 1, 9};
  const char* bs[] = {"three", "one", "nine"};
  for (uint32_t r = 0; r < 3; ++r) {
    table_set_int(right.get(), r, 0, ids[r]);
    table_set_str(right.get(), r, 1, bs[r], true);
    table_set_int(right.get(), r, 2, 200 + static_cast<int32_t>(r));
  }
  table_setkv_string(left.get(), "who", "left");
  table_setkv_string(right.get(), "who", "right");
  table_setkv_string(right.get(), "only", "right");
  table_col_setkv_value(right.get(), 1, 4, 40);

  // Left id 1 meets right row 1, so its a becomes 201, while id 2 finds no partner and keeps 101.
  // Only b is appended to the schema, because id and a exist on both sides. Right's id 9 adds no
  // row.
  auto joined = TablePtr(table_join(left.get(), right.get(), "id"));
  ASSERT_TRUE(joined);
  EXPECT_STREQ(table_schema(joined.get()), "id:i;a:i;b:s");
  EXPECT_STREQ(table_name(joined.get()), "");
  ASSERT_EQ(table_rows(joined.get()), 3u);
  EXPECT_EQ(table_get_int(joined.get(), 0, 1), 201) << "right's value replaces left's";
  EXPECT_STREQ(table_get_str(joined.get(), 0, 2), "one");
  EXPECT_EQ(table_get_int(joined.get(), 1, 1), 101);
  EXPECT_EQ(table_get_str(joined.get(), 1, 2), nullptr) << "no partner: null b";
  EXPECT_STREQ(table_get_str(joined.get(), 2, 2), "three");
  char who[8];
  // Table pairs go the other way from cells: left's value stays where both have the key, and right
  // adds just what left lacks.
  ASSERT_TRUE(table_getkv_string(joined.get(), "who", who, sizeof who));
  EXPECT_STREQ(who, "left") << "left's pairs win";
  EXPECT_EQ(table_kv_string_len(joined.get(), "only"), 6);
  int32_t value = 0;
  // The pair was set on column 1 of right and moves with b to column 2 of the result.
  EXPECT_TRUE(table_col_getkv_value(joined.get(), 2, 4, &value));
}

TEST(TableQuery, JoinRefusesNullRightAndClashingTypes) {
  auto left = Make("id:i;a:i;", 1);
  struct Case {
    const char* why;
    const char* right;
    const char* key;
    bool joins;
  };
  // The key has to exist on both sides, and a column found on both must have the same type even
  // when it is not the key, since right's cell replaces left's.
  const Case cases[] = {
      {"key types differ", "id:q;b:s", "id", false},
      {"a shared column's types differ", "id:i;a:d", "id", false},
      {"key only on the left", "x:i", "id", false},
      {"key in neither", "x:i", "zz", false},
      {"left's trailing ';' is not doubled", "id:i;b:2c", "id", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    auto right = Make(c.right, 1);
    auto joined = TablePtr(table_join(left.get(), right.get(), c.key));
    EXPECT_EQ(static_cast<bool>(joined), c.joins);
    if (joined) EXPECT_STREQ(table_schema(joined.get()), "id:i;a:i;b:2c");
  }
  EXPECT_EQ(table_join(left.get(), nullptr, "id"), nullptr);
}

TEST(TableQuery, UpdateCopiesMatchingRows) {
  auto dest = Make("k:s;v:i;w:i", 3);
  const char* keys[] = {"a", "b", "a"};
  for (uint32_t r = 0; r < 3; ++r) {
    table_set_str(dest.get(), r, 0, keys[r], true);
    table_set_int(dest.get(), r, 2, 7);
  }
  auto src = Make("v:i;k:s", 3);
  const char* src_keys[] = {"a", "zz", "a"};
  for (uint32_t r = 0; r < 3; ++r) {
    table_set_str(src.get(), r, 1, src_keys[r], true);
    table_set_int(src.get(), r, 0, 10 + static_cast<int32_t>(r));
  }
  // Columns are matched by name, so v is found although it stands at 1 here and at 0 in the
  // source. Key a occurs in rows 0 and 2 of both tables; only row 2 of dest is written, and it
  // ends up with 12 from the source's row 2. Column w has no source column and keeps its 7.
  EXPECT_EQ(table_update(dest.get(), src.get(), "k"), 1);
  EXPECT_EQ(table_get_int(dest.get(), 0, 1), 0) << "only the last row of a key is updated";
  EXPECT_EQ(table_get_int(dest.get(), 1, 1), 0);
  EXPECT_EQ(table_get_int(dest.get(), 2, 1), 12) << "the later source row wins";
  EXPECT_EQ(table_get_int(dest.get(), 2, 2), 7);

  auto no_key = Make("v:i", 1);
  table_set_int(no_key.get(), 0, 0, 5);
  // A destination without the key column stays as it is and still returns 1, so 1 does not mean
  // that a row changed. A source without the key column gives -1 instead.
  EXPECT_EQ(table_update(no_key.get(), src.get(), "k"), 1);
  EXPECT_EQ(table_get_int(no_key.get(), 0, 0), 5);
  EXPECT_EQ(table_update(dest.get(), no_key.get(), "k"), -1);
}

TEST(TableQuery, FillMatchesByNameWithoutConverting) {
  auto src = Make("a:i;s:s;n:t;b:b;big:q;x:i", 1);
  table_set_int(src.get(), 0, 0, 5);
  table_set_str(src.get(), 0, 1, "s", true);
  auto inner = Make("z:i", 1);
  table_set_table(src.get(), 0, 2, inner.get(), true);
  table_set_int64(src.get(), 0, 4, -1);
  table_col_writenull(src.get(), 0, 0);
  auto dest = Make("b:b;s:s;a:d;n:t;big:i;other:i", 1);
  table_set_double(dest.get(), 0, 2, 2.5);
  table_set_int(dest.get(), 0, 4, 3);

  // Both tables have six columns but share only five names, and big copies nothing, so the 6
  // returned is not the number of cells copied.
  EXPECT_EQ(table_fill(dest.get(), 0, src.get(), 0), 6);
  EXPECT_STREQ(table_get_str(dest.get(), 0, 1), "s");
  // The nested table must be a separate one, so that the two rows do not share a handle.
  EXPECT_NE(table_get_table(dest.get(), 0, 3), table_get_table(src.get(), 0, 2));
  EXPECT_EQ(table_get_binary_len(dest.get(), 0, 0), 0);
  EXPECT_NE(table_get_binary(dest.get(), 0, 0), nullptr) << "no blob copies as an empty one";
  // The four bytes of the integer overwrite the start of the 8-byte cell that held 2.5. Nothing is
  // converted to a double, so the 5 only shows when the cell is read as an integer.
  EXPECT_EQ(table_get_int(dest.get(), 0, 2), 5) << "raw bytes into the start of the cell";
  // An 8-byte q cell does not fit into a 4-byte i cell. A cut-off copy of -1 would have left -1
  // here instead of 3.
  EXPECT_EQ(table_get_int(dest.get(), 0, 4), 3) << "a wider source cell copies nothing";
  // The mark follows the column name, from source column 0 to column 2 here.
  EXPECT_TRUE(table_col_isnull(dest.get(), 0, 2));
  EXPECT_FALSE(table_col_isnull(dest.get(), 0, 1));
  EXPECT_EQ(table_fill(dest.get(), 1, src.get(), 0), 0);
}

TEST(TableQuery, FillClearsMarksWhenTheSourceHasNone) {
  auto src = Make("a:i", 1);
  auto dest = Make("a:i", 1);
  table_col_writenull(dest.get(), 0, 0);
  // Fill copies the absence of a mark as well; if it only ever set marks, the old one would stay
  // on a freshly filled cell.
  table_fill(dest.get(), 0, src.get(), 0);
  EXPECT_FALSE(table_col_isnull(dest.get(), 0, 0));
}

TEST(TableQuery, RenameRewritesTheSchemaText) {
  struct Case {
    const char* why;
    const char* schema;
    const char* olds;
    const char* news;
    const char* result;
  };
  // Old and new names are paired by their place in the two lists, so b becomes y and a becomes x.
  // The new name "x:q;y" is refused because the schema would read "x:q;y:i;b:d", three columns
  // over cells laid out for two. With "sid,id" the text search for id hits the end of sid, and the
  // whole call is refused.
  const Case cases[] = {
      {"pairs are applied in column order", "a:i;b:d", "b,a", "y,x", "x:i;y:d"},
      {"a trailing ',' adds nothing", "a:i;b:d", "a,", "x,", "x:i;b:d"},
      {"marks and table name stay", "t=<a:i;b:d", "a", "key", "t=<key:i;b:d"},
      {"lists of different lengths", "a:i;b:d", "a,b", "x", nullptr},
      {"an old name that is no column", "a:i;b:d", "zz", "x", nullptr},
      {"a new name that would change the layout", "a:i;b:d", "a", "x:q;y", nullptr},
      {"the old name found inside a renamed one", "sid:i;id:d", "sid,id", "x,y", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    auto t = Make(c.schema, 1);
    table_set_int(t.get(), 0, 0, 42);
    // On success the call returns t's own handle, so it must not go into a second TablePtr, which
    // would give one table two owners.
    table_handle result = table_move_colsname(t.get(), c.olds, c.news);
    if (!c.result) {
      EXPECT_EQ(result, nullptr);
      // A refusal is all or nothing: no part of the list may have reached the schema.
      EXPECT_STREQ(table_schema(t.get()), c.schema);
      continue;
    }
    EXPECT_EQ(result, t.get());
    EXPECT_STREQ(table_schema(t.get()), c.result);
    EXPECT_EQ(table_get_int(t.get(), 0, 0), 42);
  }
}

}  // namespace
