/*
 * Pins how a schema text such as "k:i;v:d" is parsed into columns, and what the table interface
 * reports about them afterwards. One test runs a list of texts straight through TableSchema and
 * compares the parsed fields with hand-computed expectations. The other tests build real tables
 * with Make and read the same facts back through the table_ functions, so both the parser and the
 * calls built on it are held to the same rules. The cases share constant data and each table
 * belongs to the test that made it, so the tests can run in any order.
 */
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "storage/table_data.h"
#include "storage/table_schema.h"
#include "table_test_util.h"

namespace {

using table_test::Make;
using zud_base::TableSchema;

// One expected column. In these cases len is the size of the whole column, not of one element, and
// offset is the sum of the lens before it with no alignment padding: in the first case 'a;b':2d
// has len 2 * 8 = 16 and starts at 4 + 8 = 12.
struct ColumnCase {
  std::string name;
  int32_t type;
  int32_t count;
  int32_t len;
  int32_t offset;
};

// One text with everything expected from it. width is the sum of the column lens, 4 + 8 + 16 = 28
// in the first case. pkcol is -1 without a key mark. pkorder is 0 both for '<' and for no mark, so
// it only means something once pkcol is not -1. pod is false in the two cases whose text has an
// 's' column.
struct SchemaCase {
  const char* why;
  std::string text;
  std::string table_name;
  std::vector<ColumnCase> columns;
  int32_t width;
  bool pod;
  int pkcol;
  int pkorder;
};

// The grammar's quirks are part of the stored format, so each is pinned.
const SchemaCase kSchemaCases[] = {
    {"table name, string cell and a quoted name holding ';'", "t=id:i;name:s;'a;b':2d", "t",
     {{"id", 3, 1, 4, 0}, {"name", 7, 1, 8, 4}, {"a;b", 6, 2, 16, 12}}, 28, false, -1, 0},
    {"ascending key mark is stripped from the name", "<code:6c;px:d", "",
     {{"code", 1, 6, 6, 0}, {"px", 6, 1, 8, 6}}, 14, true, 0, 0},
    {"descending key mark", ">x:i", "", {{"x", 3, 1, 4, 0}}, 4, true, 0, 1},
    {"a later key mark replaces an earlier one", "<a:i;>b:q", "",
     {{"a", 3, 1, 4, 0}, {"b", 4, 1, 8, 4}}, 12, true, 1, 1},
    {"a trailing ';' adds no column", "a:i;", "", {{"a", 3, 1, 4, 0}}, 4, true, -1, 0},
    {"the second of two semicolons opens the next column", "a:i;;b:i", "",
     {{"a", 3, 1, 4, 0}, {";b", 3, 1, 4, 4}}, 8, true, -1, 0},
    {"table-name part before '='", "x=y:i", "x", {{"y", 3, 1, 4, 0}}, 4, true, -1, 0},
    {"'=' inside quotes still splits off the table name", "'x=y':i", "'x",
     {{"y'", 3, 1, 4, 0}}, 4, true, -1, 0},
    {"a count of 0 takes no bytes", "n:0i;m:c", "", {{"n", 3, 0, 0, 0}, {"m", 1, 1, 1, 0}}, 1,
     true, -1, 0},
    {"a count without a letter is type 0", "n:5", "", {{"n", 0, 5, 0, 0}}, 0, true, -1, 0},
    {"nothing after ':' is type 0", "n:", "", {{"n", 0, 1, 0, 0}}, 0, true, -1, 0},
    {"a letter outside the alphabet is type 0", "n:3z;m:i", "",
     {{"n", 0, 3, 0, 0}, {"m", 3, 1, 4, 0}}, 4, true, -1, 0},
    {"the last ':' splits name and type", "a:b:Q", "", {{"a:b", 12, 1, 8, 0}}, 8, true, -1, 0},
    {"every letter of the alphabet",
     "c:c;h:h;i:i;q:q;f:f;d:d;s:s;t:t;C:C;H:H;I:I;Q:Q;b:b;T:T;p:p;v:v", "",
     {{"c", 1, 1, 1, 0}, {"h", 2, 1, 2, 1}, {"i", 3, 1, 4, 3}, {"q", 4, 1, 8, 7},
      {"f", 5, 1, 4, 15}, {"d", 6, 1, 8, 19}, {"s", 7, 1, 8, 27}, {"t", 8, 1, 8, 35},
      {"C", 9, 1, 1, 43}, {"H", 10, 1, 2, 44}, {"I", 11, 1, 4, 46}, {"Q", 12, 1, 8, 50},
      {"b", 13, 1, 8, 58}, {"T", 14, 1, 8, 66}, {"p", 15, 1, 8, 74}, {"v", 16, 1, 8, 82}},
     90, false, -1, 0},
    {"no column specs at all", "", "", {}, 0, true, -1, 0},
    {"a table name and '=' alone", "t=", "t", {}, 0, true, -1, 0},
    {"a column text without ':' is an unnamed column of no bytes", "abc;d:i", "",
     {{"", 0, 1, 0, 0}, {"d", 3, 1, 4, 0}}, 4, true, -1, 0},
    {"a count too large for a row takes no bytes", "n:99999999999i;m:i", "",
     {{"n", 0, 0, 0, 0}, {"m", 3, 1, 4, 0}}, 4, true, -1, 0},
};

TEST(TableSchema, ParsesSchemaTexts) {
  for (const SchemaCase& c : kSchemaCases) {
    // Adds the case's description to failures inside this pass, since the assertions below are the
    // same lines for every case.
    SCOPED_TRACE(c.why);
    TableSchema schema(c.text);
    EXPECT_EQ(schema.text(), c.text);
    EXPECT_EQ(schema.table_name(), c.table_name);
    // Fatal on purpose: the loop below indexes columns by the expected count, so a mismatch must
    // end the test before column() is asked for one that was not parsed.
    ASSERT_EQ(schema.columns(), c.columns.size());
    for (size_t i = 0; i < c.columns.size(); ++i) {
      const zud_base::TableColumn& column = schema.column(static_cast<uint32_t>(i));
      EXPECT_EQ(column.name, c.columns[i].name) << i;
      EXPECT_EQ(column.type, c.columns[i].type) << i;
      EXPECT_EQ(column.count, c.columns[i].count) << i;
      EXPECT_EQ(column.len, c.columns[i].len) << i;
      EXPECT_EQ(column.offset, c.columns[i].offset) << i;
    }
    EXPECT_EQ(schema.width(), c.width);
    EXPECT_EQ(schema.is_pod(), c.pod);
    EXPECT_EQ(schema.pkcol(), c.pkcol);
    EXPECT_EQ(schema.pkorder(), c.pkorder);
  }
}

// Both columns are kept, but a lookup by name gives index 1, the later one; the first stays
// reachable by index. Lookup is case-sensitive, so "A" is not found and gives -1.
TEST(TableSchema, DuplicateNamesFindTheLastColumn) {
  auto t = Make("a:i;a:d", 0);
  EXPECT_EQ(table_cols(t.get()), 2u);
  EXPECT_EQ(table_col_index(t.get(), "a"), 1);
  EXPECT_EQ(table_col_index(t.get(), "A"), -1);
}

TEST(TableSchema, BadIndexReportsTheEmptyColumn) {
  auto t = Make("a:i;b:d", 0);
  // The cast turns -1 into 4294967295, as happens when a failed name lookup is passed on as an
  // index; 2 is the first index past the two columns.
  for (uint32_t bad : {static_cast<uint32_t>(-1), 2u, 1000u}) {
    EXPECT_STREQ(table_col_name(t.get(), bad), "");
    EXPECT_EQ(table_col_type(t.get(), bad), 0);
    EXPECT_EQ(table_col_size(t.get(), bad), 0);
    EXPECT_EQ(table_col_offset(t.get(), bad), 0);
  }
}

// The row count plays no part, so 0 and 2 rows still compare equal, while a single added space
// makes a different schema.
TEST(TableSchema, OneParsedSchemaPerExactText) {
  auto a = Make("k:i;v:d", 0);
  auto b = Make("k:i;v:d", 2);
  auto c = Make("k:i; v:d", 0);
  EXPECT_EQ(a->table->schema(), b->table->schema());
  EXPECT_NE(a->table->schema(), c->table->schema());
  // The space is not trimmed: it belongs to the name, and the lookup has to include it.
  EXPECT_EQ(table_col_index(c.get(), " v"), 1);
}

TEST(TableSchema, MarksAreReportedThroughTheInterface) {
  auto t = Make("<code:6c;px:d", 0);
  EXPECT_EQ(table_pkcol(t.get()), 0);
  EXPECT_EQ(table_pkorder(t.get()), 0);
  EXPECT_STREQ(table_col_name(t.get(), 0), "code");
  // The schema text comes back with its '<', although the column name above has lost it.
  EXPECT_STREQ(table_schema(t.get()), "<code:6c;px:d");
  auto d = Make(">x:i", 0);
  EXPECT_EQ(table_pkorder(d.get()), 1);
  auto none = Make("x:i", 0);
  EXPECT_EQ(table_pkcol(none.get()), -1);
}

}  // namespace
