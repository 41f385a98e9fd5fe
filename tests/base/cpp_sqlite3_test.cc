/*
 * Drives the SQLite wrapper against the real library, from error texts through connections,
 * statements, cursors and in-memory tables to the printf buffer and the binary encoder. Tests on
 * the fixture start with an open in-memory database holding one empty table, fill it through
 * execDML and read it back by different routes. Expected failures go through Thrown, which hands
 * back the exception so that code and full message can be compared. The encoder tests need no
 * database: they compare exact bytes first, then round trips, then texts that must not decode.
 */
#include "storage/cpp_sqlite3.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "log_test_util.h"

namespace zud_base {
namespace {

// Runs `action` and returns the exception it throws; fails the test when it throws none.
template <typename Action>
CppSQLite3Exception Thrown(Action action) {
  // The exception is returned by value, so its message can still be read after the handler has
  // ended. A caller using the temporary directly has it until the end of that statement.
  try {
    action();
  } catch (const CppSQLite3Exception& e) {
    return e;
  }
  // ADD_FAILURE records the failure without leaving the function, so a value must still be
  // returned. The false keeps the exception from freeing the literal.
  ADD_FAILURE() << "no exception";
  return CppSQLite3Exception(0, "none", false);
}

// googletest builds a new fixture object for each test, and a ":memory:" database belongs to its
// connection, so rows never carry over from one test to another.
class SqliteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_.open(":memory:");
    // Column order matters to the tests that read by index: code is 0, name 1, price 2, volume 3,
    // note 4 and raw 5. The primary key on code is what makes a repeated insert fail.
    db_.execDML(
        "create table quote (code text primary key, name text, price real, volume integer, "
        "note text, raw blob);");
  }
  CppSQLite3DB db_;
};

// The unknown codes sit at the edges: -1 below the range, 26 just after the last consecutive name,
// and 99 just before SQLITE_ROW. 1000 is the wrapper's own code, not one of SQLite's.
TEST(SqliteErrors, CodeNames) {
  struct Case {
    int code;
    const char* name;
  } cases[] = {
      {0, "SQLITE_OK"},          {1, "SQLITE_ERROR"},   {5, "SQLITE_BUSY"},
      {19, "SQLITE_CONSTRAINT"}, {23, "SQLITE_AUTH"},   {25, "SQLITE_RANGE"},
      {26, "UNKNOWN_ERROR"},     {100, "SQLITE_ROW"},   {101, "SQLITE_DONE"},
      {1000, "CPPSQLITE_ERROR"}, {-1, "UNKNOWN_ERROR"}, {99, "UNKNOWN_ERROR"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(CppSQLite3Exception::errorCodeAsString(c.code), c.name) << c.code;
  }
}

TEST(SqliteErrors, MessageFormAndCopies) {
  // Passing true below hands this text over to the exception, so it comes from SQLite's allocator
  // and the test must not free it.
  char* detail = sqlite3_mprintf("freed by the exception");
  CppSQLite3Exception owned(5, detail, true);
  EXPECT_STREQ(owned.errorMessage(), "SQLITE_BUSY[5]: freed by the exception");
  CppSQLite3Exception none(1000, nullptr, false);
  EXPECT_STREQ(none.errorMessage(), "CPPSQLITE_ERROR[1000]: ");
  CppSQLite3Exception copy(owned);
  // Assigns over an exception that already has a message, the case that copy construction does not
  // reach. The pointers compared below must differ, since two objects sharing one text would both
  // release it.
  none = owned;
  EXPECT_EQ(copy.errorCode(), 5);
  EXPECT_EQ(none.errorCode(), 5);
  EXPECT_STREQ(none.errorMessage(), owned.errorMessage());
  EXPECT_NE(none.errorMessage(), owned.errorMessage()) << "a copy of its own";
}

TEST_F(SqliteTest, ConnectionRunsTextAndCounts) {
  EXPECT_EQ(db_.execDML("insert into quote values ('600000', 'PF', 10.5, 100, null, null);"), 1);
  EXPECT_EQ(db_.lastRowId(), 1);
  // The count covers the last statement alone, so two inserts of one row each give 1, not 2. The
  // table then holds three rows, which the update below reports as 3.
  EXPECT_EQ(db_.execDML("insert into quote (code) values ('a'); insert into quote (code) values "
                        "('b');"),
            1)
      << "several statements; the count of the last";
  EXPECT_EQ(db_.execDML("update quote set volume = 7;"), 3);
  EXPECT_EQ(db_.execScalar("select count(*) from quote;"), 3);
  // The note is NULL, so the caller's null value -9 comes back. A row exists here; a query without
  // a row throws instead.
  EXPECT_EQ(db_.execScalar("select note from quote where code = '600000';", -9), -9);
  EXPECT_TRUE(db_.IsAutoCommitOn());
  // An explicit transaction turns auto-commit off until the commit.
  db_.execDML("begin;");
  EXPECT_FALSE(db_.IsAutoCommitOn());
  db_.execDML("commit;");
  EXPECT_TRUE(db_.tableExists("quote"));
  EXPECT_FALSE(db_.tableExists("missing"));
  db_.execDML("create table \"it's\" (x);");
  EXPECT_TRUE(db_.tableExists("it's")) << "the name is bound, never spliced into the text";
  // Spliced into a quoted literal, this name would make the condition true for any row. As a bound
  // value it is merely a table name that does not exist.
  EXPECT_FALSE(db_.tableExists("x' or '1'='1"));
  EXPECT_EQ(db_.execScalar("select count(*) from quote;"), 3) << "nothing was injected";
  db_.setBusyTimeout(10);
  db_.interrupt();
}

TEST_F(SqliteTest, EmptyResultsAndScalars) {
  // The columns belong to the compiled statement, so all six are known even though there is no
  // row.
  CppSQLite3Query query = db_.execQuery("select * from quote;");
  EXPECT_TRUE(query.eof());
  EXPECT_EQ(query.numFields(), 6);
  EXPECT_EQ(db_.execScalar("select count(*) from quote;"), 0);
  // count(*) yields one row even on an empty table, but a plain column select yields none, and a
  // scalar needs a row.
  CppSQLite3Exception e = Thrown([&] { db_.execScalar("select code from quote;"); });
  EXPECT_EQ(e.errorCode(), CPPSQLITE_ERROR);
  EXPECT_STREQ(e.errorMessage(), "CPPSQLITE_ERROR[1000]: Invalid scalar query");
}

TEST_F(SqliteTest, SqliteErrorsCarryItsCodeAndMessage) {
  CppSQLite3Exception e = Thrown([&] { db_.execDML("nonsense;"); });
  EXPECT_EQ(e.errorCode(), SQLITE_ERROR);
  EXPECT_STREQ(e.errorMessage(), "SQLITE_ERROR[1]: near \"nonsense\": syntax error");
  e = Thrown([&] { db_.execQuery("select nope from quote;"); });
  EXPECT_STREQ(e.errorMessage(), "SQLITE_ERROR[1]: no such column: nope");
  e = Thrown([&] { db_.compileStatement("selec 1;"); });
  EXPECT_EQ(e.errorCode(), SQLITE_ERROR);
  e = Thrown([&] { db_.getTable("select * from nowhere;"); });
  EXPECT_STREQ(e.errorMessage(), "SQLITE_ERROR[1]: no such table: nowhere");
  db_.execDML("insert into quote (code) values ('x');");
  // Compiling succeeds although 'x' is already present: the key is checked when the statement
  // runs, so the exception comes from execDML. The errors above arise while the SQL is being
  // compiled.
  CppSQLite3Statement insert = db_.compileStatement("insert into quote (code) values ('x');");
  e = Thrown([&] { insert.execDML(); });
  EXPECT_EQ(e.errorCode(), SQLITE_CONSTRAINT);
  EXPECT_STREQ(e.errorMessage(), "SQLITE_CONSTRAINT[19]: UNIQUE constraint failed: quote.code");
}

TEST_F(SqliteTest, ClosedConnectionsAndMissingStatements) {
  // Default-constructed objects hold no SQLite handle. Calls that need one throw, naming what is
  // absent: the database, the virtual machine or the results. close() on a connection never opened
  // and eof() on an empty query are accepted.
  CppSQLite3DB closed;
  const char* kNotOpen = "CPPSQLITE_ERROR[1000]: Database not open";
  EXPECT_STREQ(Thrown([&] { closed.execDML("select 1;"); }).errorMessage(), kNotOpen);
  EXPECT_STREQ(Thrown([&] { closed.execQuery("select 1;"); }).errorMessage(), kNotOpen);
  EXPECT_STREQ(Thrown([&] { closed.getTable("select 1;"); }).errorMessage(), kNotOpen);
  EXPECT_STREQ(Thrown([&] { closed.compileStatement("select 1;"); }).errorMessage(), kNotOpen);
  EXPECT_STREQ(Thrown([&] { closed.IsAutoCommitOn(); }).errorMessage(), kNotOpen);
  EXPECT_STREQ(Thrown([&] { closed.tableExists("quote"); }).errorMessage(), kNotOpen);
  closed.close();
  CppSQLite3Statement empty;
  const char* kNoVm = "CPPSQLITE_ERROR[1000]: Null Virtual Machine pointer";
  EXPECT_STREQ(Thrown([&] { empty.bind(1, 5); }).errorMessage(), kNoVm);
  CppSQLite3Query none;
  EXPECT_TRUE(none.eof());
  EXPECT_STREQ(Thrown([&] { none.numFields(); }).errorMessage(), kNoVm);
  EXPECT_STREQ(Thrown([&] { none.nextRow(); }).errorMessage(), kNoVm);
  CppSQLite3Table no_result;
  EXPECT_STREQ(Thrown([&] { no_result.numRows(); }).errorMessage(),
               "CPPSQLITE_ERROR[1000]: Null Results pointer");
}

TEST_F(SqliteTest, StatementRunsAgainAfterReset) {
  // The named and numbered forms share one numbering: :code becomes 1 and @name 2, so ?3 to ?5
  // follow without a gap and names and indexes can be mixed.
  CppSQLite3Statement insert = db_.compileStatement(
      "insert into quote (code, name, price, volume, raw) values "
      "(:code, @name, ?3, ?4, ?5);");
  const unsigned char blob[] = {0, 1, 2, 255};
  insert.bind(":code", "600000");
  insert.bind("@name", "\xC6\xD6\xB7\xA2");  // GBK bytes are kept as they are
  insert.bind(3, 10.25);
  // 5000000000 does not fit in 32 bits, so this takes the 64-bit overload.
  insert.bind(4, 5000000000LL);
  insert.bind(5, blob, 4);
  EXPECT_EQ(insert.execDML(), 1);
  // SQLite refuses new bindings on a statement that has been stepped and not reset. Its reset also
  // keeps the old values, so a parameter meant to be NULL has to be bound so explicitly.
  insert.reset();
  insert.bind(":code", "000001");
  insert.bindNull("@name");
  insert.bind(3, 7);
  insert.bindNull(4);
  insert.bindNull(5);
  EXPECT_EQ(insert.execDML(), 1) << "bound anew and executed again";
  EXPECT_EQ(db_.execScalar("select count(*) from quote;"), 2);

  CppSQLite3Exception e = Thrown([&] { insert.bind(":nope", 1); });
  EXPECT_STREQ(e.errorMessage(),
               "CPPSQLITE_ERROR[1000]: Parameter ':nope' is not valid for this statement");
  // The whole detail would have 245 characters: 11 before the name, 201 for the name and 33 after
  // it.
  std::string long_name = ":" + std::string(200, 'n');
  e = Thrown([&] { insert.bindParameterIndex(long_name.c_str()); });
  EXPECT_EQ(std::strlen(e.errorMessage()), std::strlen("CPPSQLITE_ERROR[1000]: ") + 127)
      << "the detail is cut to 127 characters";
  // The statement has five parameters, so index 9 is refused by SQLite itself and carries its code
  // 25, while an unknown name is caught by the wrapper and carries 1000.
  EXPECT_EQ(Thrown([&] { insert.bind(9, 1); }).errorCode(), SQLITE_RANGE);
  EXPECT_STREQ(Thrown([&] { insert.bind(9, 1); }).errorMessage(),
               "SQLITE_RANGE[25]: Error binding int param");

  CppSQLite3Statement select = db_.compileStatement("select code from quote order by code;");
  CppSQLite3Query rows = select.execQuery();
  ASSERT_FALSE(rows.eof());
  EXPECT_STREQ(rows.getStringField(0), "000001");
  rows.nextRow();
  EXPECT_STREQ(rows.getStringField("code"), "600000");
  rows.nextRow();
  EXPECT_TRUE(rows.eof());
  // Stepping a finished SQLite statement can start it over, so the end must be remembered for this
  // call to leave eof() true.
  rows.nextRow();
  EXPECT_TRUE(rows.eof()) << "a finished cursor stays finished";
  select.reset();
  CppSQLite3Query again = select.execQuery();
  EXPECT_FALSE(again.eof()) << "the statement stays usable after reset";
  select.finalize();
  EXPECT_STREQ(Thrown([&] { select.execDML(); }).errorMessage(),
               "CPPSQLITE_ERROR[1000]: Null Virtual Machine pointer");
}

// Values that read as zero or as an empty text are values: the null value stands for NULL only.
TEST_F(SqliteTest, ZeroAndEmptyValuesAreNotNull) {
  // The fallbacks passed below differ from the stored values, so a zero or empty value mistaken
  // for NULL would show up as -1, 1.5 or "none".
  db_.execDML("insert into quote values ('0', '', 0.0, 0, 'abc', x'');");
  CppSQLite3Query query = db_.execQuery("select * from quote;");
  ASSERT_FALSE(query.eof());
  EXPECT_EQ(query.getIntField("volume", -1), 0);
  EXPECT_EQ(query.getInt64Field("volume", -2), 0);
  EXPECT_DOUBLE_EQ(query.getFloatField("price", 1.5), 0.0);
  EXPECT_EQ(query.getIntField("code", -1), 0) << "the text '0'";
  EXPECT_EQ(query.getIntField("note", -1), 0) << "a text that is no number reads as 0";
  EXPECT_DOUBLE_EQ(query.getFloatField("note", 2.5), 0.0);
  EXPECT_STREQ(query.getStringField("note", "none"), "abc") << "still itself after being read";
  EXPECT_STREQ(query.getStringField("name", "none"), "");
  EXPECT_FALSE(query.fieldIsNull("name"));
}

TEST_F(SqliteTest, QueryReadsEveryKindOfColumn) {
  // The first row has a volume beyond 32 bits and a blob that begins with a zero byte. The second
  // has NULL everywhere but the key. Descending order puts '600000' first.
  db_.execDML(
      "insert into quote values ('600000', 'PF', 10.5, 5000000000, null, x'00ff10');"
      "insert into quote values ('000001', null, null, null, null, null);");
  CppSQLite3Query query = db_.execQuery("select * from quote order by code desc;");
  ASSERT_FALSE(query.eof());
  EXPECT_EQ(query.fieldIndex("price"), 2);
  EXPECT_STREQ(query.fieldName(1), "name");
  // The declared type comes from the table definition, whereas fieldDataType tells how the value
  // in the current row is stored.
  EXPECT_STRCASEEQ(query.fieldDeclType(3), "integer");
  EXPECT_EQ(query.fieldDataType(2), SQLITE_FLOAT);
  EXPECT_STREQ(query.fieldValue("code"), "600000");
  EXPECT_EQ(query.getInt64Field("volume"), 5000000000LL);
  EXPECT_DOUBLE_EQ(query.getFloatField(2), 10.5);
  // Reading 10.5 as an integer drops the fraction.
  EXPECT_EQ(query.getIntField("price"), 10);
  int length = 0;
  const unsigned char* blob = query.getBlobField("raw", length);
  ASSERT_EQ(length, 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(blob), 3), std::string("\0\xFF\x10", 3));
  EXPECT_TRUE(query.fieldIsNull("note"));
  EXPECT_STREQ(query.getStringField("note", "none"), "none");
  query.nextRow();
  ASSERT_FALSE(query.eof());
  EXPECT_EQ(query.getIntField("volume", -1), -1) << "NULL gives the null value";
  EXPECT_EQ(query.getInt64Field(3, -2), -2);
  EXPECT_DOUBLE_EQ(query.getFloatField("price", 1.5), 1.5);
  EXPECT_EQ(query.fieldValue(1), nullptr);
  // Valid indexes run from 0 to 5, so 6 and -1 are the nearest ones outside.
  EXPECT_STREQ(Thrown([&] { query.fieldValue(6); }).errorMessage(),
               "CPPSQLITE_ERROR[1000]: Invalid field index requested");
  EXPECT_STREQ(Thrown([&] { query.fieldValue(-1); }).errorMessage(),
               "CPPSQLITE_ERROR[1000]: Invalid field index requested");
  EXPECT_STREQ(Thrown([&] { query.fieldIndex("CODE"); }).errorMessage(),
               "CPPSQLITE_ERROR[1000]: Invalid field name requested")
      << "names compare case-sensitively";
  // Copying moves the statement together with its position, so the copy is still on the second
  // row. The source is left without a statement and throws, which leaves one owner to finalize it.
  CppSQLite3Query taken(query);
  EXPECT_STREQ(taken.getStringField(0), "000001") << "a copy takes the statement over";
  EXPECT_THROW(query.numFields(), CppSQLite3Exception);
  CppSQLite3Query assigned;
  assigned = db_.execQuery("select 42;");
  EXPECT_EQ(assigned.getIntField(0), 42);
  // Assignment takes over in the same way, replacing the query on 42. taken is then empty, and
  // finalizing it below is still allowed.
  assigned = taken;
  EXPECT_STREQ(assigned.getStringField(0), "000001");
  taken.finalize();
  assigned.finalize();
  db_.close();
}

TEST_F(SqliteTest, TableHoldsTheWholeResult) {
  db_.execDML(
      "insert into quote (code, name, price, volume) values ('a', 'A', 1.5, 10);"
      "insert into quote (code, name, price, volume) values ('b', null, null, null);");
  CppSQLite3Table table = db_.getTable(
      "select code, name, price, volume from quote order by "
      "code;");
  EXPECT_EQ(table.numRows(), 2);
  EXPECT_EQ(table.numFields(), 4);
  EXPECT_STREQ(table.fieldName(2), "price");
  EXPECT_STREQ(table.fieldValue(0), "a");
  EXPECT_STREQ(table.fieldValue("name"), "A");
  EXPECT_DOUBLE_EQ(table.getFloatField("price"), 1.5);
  EXPECT_EQ(table.getIntField(3), 10);
  // Reading starts at row 0, and setRow can move to any row because the result is held in memory.
  // With two rows, 2 and -1 are the nearest invalid indexes.
  table.setRow(1);
  EXPECT_STREQ(table.fieldValue("code"), "b");
  EXPECT_EQ(table.fieldValue(1), nullptr);
  EXPECT_TRUE(table.fieldIsNull("name"));
  EXPECT_EQ(table.getIntField("volume", -3), -3);
  EXPECT_STREQ(table.getStringField(1, "?"), "?");
  const char* kBadRow = "CPPSQLITE_ERROR[1000]: Invalid row index requested";
  EXPECT_STREQ(Thrown([&] { table.setRow(2); }).errorMessage(), kBadRow);
  EXPECT_STREQ(Thrown([&] { table.setRow(-1); }).errorMessage(), kBadRow);
  EXPECT_STREQ(Thrown([&] { table.fieldValue("Code"); }).errorMessage(),
               "CPPSQLITE_ERROR[1000]: Invalid field name requested");
  // A table changes hands like a query: the copy gets the results and the source throws until it
  // is assigned a new result.
  CppSQLite3Table taken(table);
  EXPECT_EQ(taken.numRows(), 2);
  EXPECT_THROW(table.numRows(), CppSQLite3Exception);
  table = db_.getTable("select code from quote where 0;");
  EXPECT_EQ(table.numRows(), 0);
  EXPECT_EQ(table.numFields(), 0) << "SQLite reports no columns without rows";
  EXPECT_STREQ(Thrown([&] { table.fieldValue(0); }).errorMessage(),
               "CPPSQLITE_ERROR[1000]: Invalid field index requested");
  taken.finalize();
  EXPECT_THROW(taken.numFields(), CppSQLite3Exception);
}

TEST_F(SqliteTest, BufferUsesSqlitePrintf) {
  CppSQLite3Buffer sql;
  // %Q adds the surrounding quotes and doubles those inside, so the result can be run as SQL
  // directly. A later format replaces the text, and clear leaves a null pointer.
  EXPECT_STREQ(sql.format("insert into quote (code) values (%Q);", "it's"),
               "insert into quote (code) values ('it''s');");
  db_.execDML(sql);
  EXPECT_EQ(db_.execScalar("select count(*) from quote where code = 'it''s';"), 1);
  EXPECT_STREQ(sql.format("%d-%s", 7, "x"), "7-x");
  sql.clear();
  EXPECT_EQ(static_cast<const char*>(sql), nullptr);
}

TEST(SqliteVersion, ReportsTheBuiltAndTheLoadedLibrary) {
  EXPECT_STREQ(CppSQLite3DB::SQLiteVersion(), SQLITE_VERSION);
  EXPECT_STREQ(CppSQLite3DB::SQLiteHeaderVersion(), SQLITE_VERSION);
  EXPECT_STREQ(CppSQLite3DB::SQLiteLibraryVersion(), sqlite3_libversion());
  EXPECT_GE(CppSQLite3DB::SQLiteLibraryVersionNumber(), 3000000);
}

TEST(SqliteFile, GbkFileNamesReachTheDiskAsUtf8) {
  testing_log::ScratchFolder scratch;
  {
    // The inner scope closes the database before the file is looked for under its UTF-8 name,
    // where each two-byte GBK character has become three bytes.
    CppSQLite3DB db;
    db.open((scratch.path() + "/\xD6\xD0\xCE\xC4.db").c_str());
    db.execDML("create table t (x); insert into t values (1);");
  }
  EXPECT_TRUE(testing_log::FileExists(scratch.path() + "/\xE4\xB8\xAD\xE6\x96\x87.db"));
  CppSQLite3DB db;
  // SQLite creates a missing file but not missing folders.
  EXPECT_THROW(db.open((scratch.path() + "/missing/folder/x.db").c_str()), CppSQLite3Exception);
  CppSQLite3Exception e = Thrown([&] { db.open("/proc/no/such.db"); });
  EXPECT_EQ(e.errorCode(), SQLITE_CANTOPEN);
}

// The encoded text of `raw` as bytes.
std::string Encoded(const std::string& raw) {
  CppSQLite3Binary binary;
  binary.setBinary(reinterpret_cast<const unsigned char*>(raw.data()),
                   static_cast<int>(raw.size()));
  // The encoded text contains no zero byte before its end, so it can be copied as a C string. The
  // copy is needed because the buffer belongs to the local object.
  return reinterpret_cast<const char*>(binary.getEncoded());
}

std::string Decoded(const std::string& text) {
  CppSQLite3Binary binary;
  binary.setEncoded(reinterpret_cast<const unsigned char*>(text.c_str()));
  int length = binary.getBinaryLength();
  // Decoded bytes may include zeros, so the length has to be passed along.
  return std::string(reinterpret_cast<const char*>(binary.getBinary()), length);
}

// The first byte of a text is an offset, subtracted from each raw byte modulo 256. Results of 0, 1
// and 39 would be a terminator, the escape or a quote, so they are written as pairs starting with
// 1. With offset 2 the bytes 0, 1 and 39 become 254, 255 and 37, which need no pair. Empty input
// is the single letter x.
TEST(SqliteBinary, EncodingVectors) {
  struct Case {
    std::string raw;
    std::string encoded;
    const char* why;
  } cases[] = {
      {"", "x", "empty input"},
      {std::string("\0", 1), "\x01\xFF", "offset 1 needs no pair: 0 - 1 = 255"},
      {std::string("\x01", 1), "\x02\xFF", "offset 1 would need a pair, offset 2 none"},
      {std::string("\0\x01'", 3), "\x02\xFE\xFF\x25",
       "0, 1 and the quote never need pairs: offset 2 moves them all"},
      {"AAAA", "\x01@@@@", "the first offset without pairs"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Encoded(c.raw), c.encoded) << c.why;
    EXPECT_EQ(Decoded(c.encoded), c.raw) << c.why;
  }
}

TEST(SqliteBinary, AllByteValuesUseTheThreePairs) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  // Every offset costs three pairs, so the first one (1) is taken: bytes 1, 2 and 40 map to
  // 0, 1 and 39 and become the pairs 1 1, 1 2 and 1 3.
  std::string expected = "\x01";
  for (int b = 0; b < 256; ++b) {
    // The cast wraps 0 - 1 to 255. In total there is one offset byte, 256 values and three extra
    // bytes for the pairs, hence 260.
    unsigned char c = static_cast<unsigned char>(b - 1);
    if (c == 0) {
      expected += "\x01\x01";
    } else if (c == 1) {
      expected += "\x01\x02";
    } else if (c == 39) {
      expected += "\x01\x03";
    } else {
      expected.push_back(static_cast<char>(c));
    }
  }
  std::string text = Encoded(all);
  EXPECT_EQ(text, expected);
  EXPECT_EQ(text.size(), 260u);
  EXPECT_EQ(Decoded(text), all);
}

TEST(SqliteBinary, RoundTripsStayLiteralSafe) {
  // The fixed seed gives the same inputs on every run, so a failing size can be reproduced.
  std::mt19937 random(7);
  for (int size : {1, 2, 3, 39, 254, 255, 256, 1000, 65537}) {
    for (int skew : {0, 1}) {
      std::string raw(static_cast<size_t>(size), '\0');
      // The skewed set is 0, 1, 39, 40 and 2. With offset 1, three of the five need a pair, so the
      // encoder has to look for a better offset.
      for (char& b : raw) {
        // Skewed inputs crowd the values that need pairs.
        b = static_cast<char>(skew ? "\x00\x01\x27\x28\x02"[random() % 5] : random());
      }
      CppSQLite3Binary binary;
      binary.setBinary(reinterpret_cast<const unsigned char*>(raw.data()), size);
      std::string text = reinterpret_cast<const char*>(binary.getEncoded());
      EXPECT_EQ(text.find('\''), std::string::npos) << size;
      // The added 1 is the terminator. For size 1000 the limit is 3 + 257000 / 254 = 1014 bytes in
      // integer division.
      EXPECT_LE(text.size() + 1, 3 + 257u * size / 254) << "within the worst-case room";
      EXPECT_EQ(binary.getBinaryLength(), size);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(binary.getBinary()), size), raw);
    }
  }
  for (int b = 0; b < 256; ++b) {
    std::string raw(1, static_cast<char>(b));
    EXPECT_EQ(Decoded(Encoded(raw)), raw) << b;
  }
}

TEST(SqliteBinary, InvalidTextsFailToDecode) {
  // In order: a pair 1 4 that does not exist, a pair cut off after its 1, a text without even an
  // offset, and a valid pair 1 1 followed by the unknown 1 9. setEncoded accepts them all; the
  // error appears when the binary is asked for.
  for (const char* text : {"\x02\x01\x04", "\x02\x01", "", "\x05\x01\x01\x01\x09"}) {
    CppSQLite3Binary binary;
    binary.setEncoded(reinterpret_cast<const unsigned char*>(text));
    CppSQLite3Exception e = Thrown([&] { binary.getBinary(); });
    EXPECT_STREQ(e.errorMessage(), "CPPSQLITE_ERROR[1000]: Cannot decode binary") << text;
  }
  CppSQLite3Binary binary;
  EXPECT_THROW(binary.allocBuffer(-1), CppSQLite3Exception);
  // The length is 3 as soon as the room is allocated, and the caller writes the raw bytes straight
  // into it.
  unsigned char* room = binary.allocBuffer(3);
  std::memcpy(room, "abc", 3);
  EXPECT_EQ(binary.getBinaryLength(), 3);
  binary.clear();
  EXPECT_EQ(binary.getBinaryLength(), 0);
}

}  // namespace
}  // namespace zud_base
