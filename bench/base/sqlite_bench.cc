// The SQLite wrapper against raw sqlite3_step over the same statements, measured in the same
// run: a prepared query read row by row (an integer, a real and two texts per row, one of them
// NULL in every tenth row), and rows inserted through a prepared statement (goals: query at
// most 1.15 times raw, inserts about even).
#include <sqlite3.h>

#include <stdlib.h>

#include <cstdlib>
#include <string>

#include "benchmark/benchmark.h"
#include "ratio_reporter.h"
#include "storage/cpp_sqlite3.h"

namespace {

constexpr int kRows = 10000;
// Both query benchmarks read the columns by position, so their indexes 0 to 3 depend on this
// order.
constexpr char kQuery[] = "select id, price, name, note from quote order by id";
// Commits wait for no disk on either side: the inserts measure the wrappers, not the disk.
constexpr char kUnsynchronised[] = "pragma synchronous=off;";
constexpr char kInsert[] = "insert into quote (id, price, name, note) values (?, ?, ?, ?)";

// The run's database file, made once with the rows the queries read and removed at the end.
const std::string& DatabaseFile() {
  static const std::string path = [] {
    char pattern[] = "/tmp/zud_sqlite_bench_XXXXXX";
    const std::string file = std::string(mkdtemp(pattern)) + "/quote.db";
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) std::abort();
    // The open transaction spans all the inserts below; otherwise each row would be committed
    // separately, making the setup much slower.
    sqlite3_exec(db,
                 "create table quote (id integer primary key, price real, name text, note text);"
                 "create table sink (id integer, price real, name text, note text);"
                 "begin;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, kInsert, -1, &insert, nullptr);
    for (int i = 0; i < kRows; ++i) {
      const std::string name = "SH60" + std::to_string(1000 + i);
      sqlite3_bind_int(insert, 1, i);
      sqlite3_bind_double(insert, 2, 10.0 + i * 0.01);
      // The name is destroyed at the end of each pass, so SQLite is told to copy it. The literal
      // note below lives for the whole program and can be bound without a copy.
      sqlite3_bind_text(insert, 3, name.c_str(), -1, SQLITE_TRANSIENT);
      if (i % 10 == 0)
        sqlite3_bind_null(insert, 4);
      else
        sqlite3_bind_text(insert, 4, "note", -1, SQLITE_STATIC);
      sqlite3_step(insert);
      // A statement that has been stepped must be reset before new values can be bound to it.
      sqlite3_reset(insert);
    }
    // The statement has to go before the connection, since sqlite3_close refuses to close while
    // prepared statements remain.
    sqlite3_finalize(insert);
    sqlite3_exec(db, "commit;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return file;
  }();
  return path;
}

// Opens the connection on first use and shares it between the raw benchmarks. The synchronous
// setting belongs to a connection, not to the file, so the wrapper's connection has to set it for
// itself.
sqlite3* RawDatabase() {
  static sqlite3* db = [] {
    sqlite3* opened = nullptr;
    if (sqlite3_open(DatabaseFile().c_str(), &opened) != SQLITE_OK) std::abort();
    sqlite3_exec(opened, kUnsynchronised, nullptr, nullptr, nullptr);
    return opened;
  }();
  return db;
}

zud_base::CppSQLite3DB& WrapperDatabase() {
  // Held through a pointer that is never deleted, so the connection stays open until the process
  // ends and no destructor runs at exit.
  static zud_base::CppSQLite3DB* db = [] {
    auto* opened = new zud_base::CppSQLite3DB;
    opened->open(DatabaseFile().c_str());
    opened->execDML(kUnsynchronised);
    return opened;
  }();
  return *db;
}

void BM_RawQuery(benchmark::State& state) {
  sqlite3_stmt* vm = nullptr;
  // Compiled once outside the timed loop, as in the wrapper case, so only stepping and reading are
  // compared.
  sqlite3_prepare_v2(RawDatabase(), kQuery, -1, &vm, nullptr);
  for (auto _ : state) {
    long long sum = 0;
    while (sqlite3_step(vm) == SQLITE_ROW) {
      sum += sqlite3_column_int(vm, 0);
      benchmark::DoNotOptimize(sqlite3_column_double(vm, 1));
      const unsigned char* name = sqlite3_column_text(vm, 2);
      const unsigned char* note = sqlite3_column_text(vm, 3);
      // Touching the first byte of each text makes the loop use the strings. A NULL note counts as
      // '-', matching the default text passed in the wrapper case, so both add up the same values.
      sum += name[0] + (note ? note[0] : '-');
    }
    // Rewinds the statement so the next iteration starts again at the first row.
    sqlite3_reset(vm);
    benchmark::DoNotOptimize(sum);
  }
  sqlite3_finalize(vm);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RawQuery)->Unit(benchmark::kMicrosecond);

void BM_WrapperQuery(benchmark::State& state) {
  zud_base::CppSQLite3Statement statement = WrapperDatabase().compileStatement(kQuery);
  for (auto _ : state) {
    long long sum = 0;
    // A fresh query object is made for each iteration and goes out of scope before the statement
    // is reset.
    for (zud_base::CppSQLite3Query query = statement.execQuery(); !query.eof(); query.nextRow()) {
      sum += query.getIntField(0);
      benchmark::DoNotOptimize(query.getFloatField(1));
      const char* name = query.getStringField(2);
      const char* note = query.getStringField(3, "-");
      sum += name[0] + note[0];
    }
    statement.reset();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_WrapperQuery)->Unit(benchmark::kMicrosecond);

// Inserts of kRows rows in one transaction into a table emptied before each round.
void BM_RawInsert(benchmark::State& state) {
  sqlite3* db = RawDatabase();
  sqlite3_stmt* vm = nullptr;
  sqlite3_prepare_v2(db, "insert into sink (id, price, name, note) values (?, ?, ?, ?)", -1, &vm,
                     nullptr);
  for (auto _ : state) {
    // The delete comes before "begin", so it commits on its own, and its cost is part of the
    // measured time. The table is then empty for every round, which keeps it from growing with the
    // number of iterations.
    sqlite3_exec(db, "delete from sink; begin;", nullptr, nullptr, nullptr);
    for (int i = 0; i < kRows; ++i) {
      sqlite3_bind_int(vm, 1, i);
      sqlite3_bind_double(vm, 2, i * 0.5);
      // SQLITE_TRANSIENT makes SQLite copy the text for each row, although a literal would not
      // need it.
      sqlite3_bind_text(vm, 3, "SH600000", -1, SQLITE_TRANSIENT);
      sqlite3_bind_null(vm, 4);
      sqlite3_step(vm);
      sqlite3_reset(vm);
    }
    sqlite3_exec(db, "commit;", nullptr, nullptr, nullptr);
  }
  sqlite3_finalize(vm);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RawInsert)->Unit(benchmark::kMillisecond);

void BM_WrapperInsert(benchmark::State& state) {
  zud_base::CppSQLite3DB& db = WrapperDatabase();
  zud_base::CppSQLite3Statement statement =
      db.compileStatement("insert into sink (id, price, name, note) values (?, ?, ?, ?)");
  for (auto _ : state) {
    db.execDML("delete from sink; begin;");
    for (int i = 0; i < kRows; ++i) {
      // Parameters are numbered from 1, unlike the result columns of the query case, which start
      // at 0.
      statement.bind(1, i);
      statement.bind(2, i * 0.5);
      statement.bind(3, "SH600000");
      statement.bindNull(4);
      // No reset is called between rows here, so the loop relies on execDML leaving the statement
      // ready for new bindings.
      statement.execDML();
    }
    db.execDML("commit;");
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_WrapperInsert)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Each wrapper case is divided by its raw counterpart, so 1.15 means the wrapper took 15 percent
  // longer.
  int result = zud_bench::RunWithRatios(
      argc, argv, {{"BM_WrapperQuery", "BM_RawQuery"}, {"BM_WrapperInsert", "BM_RawInsert"}});
  const std::string& file = DatabaseFile();
  // Cutting the path at its last slash leaves the temporary folder, so "/tmp/x/quote.db" becomes
  // "/tmp/x" and the folder is removed together with the database.
  std::system(("rm -rf '" + file.substr(0, file.rfind('/')) + "'").c_str());
  return result;
}
