/*
 * Wraps SQLite's C interface in objects that release what they hold and turn error codes into
 * exceptions. A connection compiles SQL into statements; running one gives a forward cursor that
 * already stands on its first row, while a table fetch holds the complete result in memory as
 * text. Copying a cursor, statement or table moves its handle out of the source, so one object is
 * left to release it. Cursors and statements must be finalised before their connection closes,
 * because SQLite refuses to close it otherwise.
 */
#include "storage/cpp_sqlite3.h"

#include <sqlite3.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "compat/path_policy.h"

namespace zud_base {
namespace {

constexpr char kDatabaseNotOpen[] = "Database not open";
constexpr char kNullVm[] = "Null Virtual Machine pointer";
constexpr char kInvalidFieldIndex[] = "Invalid field index requested";
constexpr char kInvalidFieldName[] = "Invalid field name requested";
constexpr char kInvalidRowIndex[] = "Invalid row index requested";
constexpr char kNullResults[] = "Null Results pointer";

// For errors found by the wrapper itself, which have no SQLite code. The text is copied by the
// exception, so a local buffer may be passed.
[[noreturn]] void ThrowWrapperError(const char* detail) {
  throw CppSQLite3Exception(CPPSQLITE_ERROR, detail, false);
}

// SQLite's message for the connection, kept by SQLite.
[[noreturn]] void ThrowSqliteError(int code, sqlite3* db) {
  // The exception copies the message at once; a later call on the same connection could replace
  // it.
  throw CppSQLite3Exception(code, db ? sqlite3_errmsg(db) : "", false);
}

// The check of every field read, kept here so that it is inlined into the getters: the
// exported member functions are not, and a call per field shows against SQLite's own.
inline void CheckField(const sqlite3_stmt* vm, int field, int columns) {
  if (__builtin_expect(!vm, 0)) ThrowWrapperError(kNullVm);
  if (__builtin_expect(field < 0 || field >= columns, 0)) ThrowWrapperError(kInvalidFieldIndex);
}

// Runs a clean-up where its failure can't be passed on (destructors, assignment); the
// failure is dropped.
template <typename CleanUp>
void CleanUpQuietly(CleanUp clean_up) {
  try {
    clean_up();
  } catch (const CppSQLite3Exception&) {
  }
}

}  // namespace

// CppSQLite3Exception

CppSQLite3Exception::CppSQLite3Exception(int errorCode, const char* errorMessage,
                                         bool deleteMessage)
    : error_code_(errorCode) {
  // Code 5 with "database is locked" gives "SQLITE_BUSY[5]: database is locked". The result is
  // null if memory runs out, which the copy operations allow for.
  message_ = sqlite3_mprintf("%s[%d]: %s", errorCodeAsString(errorCode), errorCode,
                             errorMessage ? errorMessage : "");
  // For messages allocated by SQLite, as sqlite3_exec returns them; freed only after the text has
  // been copied above.
  if (deleteMessage && errorMessage) sqlite3_free(const_cast<char*>(errorMessage));
}

CppSQLite3Exception::CppSQLite3Exception(const CppSQLite3Exception& other)
    : error_code_(other.error_code_),
      message_(other.message_ ? sqlite3_mprintf("%s", other.message_) : nullptr) {}

CppSQLite3Exception& CppSQLite3Exception::operator=(const CppSQLite3Exception& other) {
  if (this != &other) {
    // Copied before the old text is freed, with self-assignment excluded, so the source stays
    // intact.
    char* copy = other.message_ ? sqlite3_mprintf("%s", other.message_) : nullptr;
    sqlite3_free(message_);
    message_ = copy;
    error_code_ = other.error_code_;
  }
  return *this;
}

CppSQLite3Exception::~CppSQLite3Exception() { sqlite3_free(message_); }

const char* CppSQLite3Exception::errorCodeAsString(int errorCode) {
  // The position in the array is the result code, so the order must not change: entry 5 is
  // SQLITE_BUSY and entry 25 SQLITE_RANGE.
  static const char* const kNames[] = {
      "SQLITE_OK",       "SQLITE_ERROR",     "SQLITE_INTERNAL", "SQLITE_PERM",
      "SQLITE_ABORT",    "SQLITE_BUSY",      "SQLITE_LOCKED",   "SQLITE_NOMEM",
      "SQLITE_READONLY", "SQLITE_INTERRUPT", "SQLITE_IOERR",    "SQLITE_CORRUPT",
      "SQLITE_NOTFOUND", "SQLITE_FULL",      "SQLITE_CANTOPEN", "SQLITE_PROTOCOL",
      "SQLITE_EMPTY",    "SQLITE_SCHEMA",    "SQLITE_TOOBIG",   "SQLITE_CONSTRAINT",
      "SQLITE_MISMATCH", "SQLITE_MISUSE",    "SQLITE_NOLFS",    "SQLITE_AUTH",
      "SQLITE_FORMAT",   "SQLITE_RANGE",
  };
  if (errorCode >= 0 && errorCode < static_cast<int>(sizeof(kNames) / sizeof(kNames[0]))) {
    return kNames[errorCode];
  }
  // Codes beyond the array are matched singly; others, extended result codes included, read as
  // unknown.
  switch (errorCode) {
    case SQLITE_ROW:
      return "SQLITE_ROW";
    case SQLITE_DONE:
      return "SQLITE_DONE";
    case CPPSQLITE_ERROR:
      return "CPPSQLITE_ERROR";
    default:
      return "UNKNOWN_ERROR";
  }
}

// CppSQLite3Buffer

CppSQLite3Buffer::CppSQLite3Buffer() : buffer_(nullptr) {}

CppSQLite3Buffer::~CppSQLite3Buffer() { clear(); }

// Also makes earlier pointers returned by format invalid.
void CppSQLite3Buffer::clear() {
  sqlite3_free(buffer_);
  buffer_ = nullptr;
}

// The formatting is SQLite's, so %q and %Q are available to quote text for SQL. The result belongs
// to this buffer and lasts until the next format, clear or destruction.
const char* CppSQLite3Buffer::format(const char* format, ...) {
  clear();
  va_list args;
  va_start(args, format);
  buffer_ = sqlite3_vmprintf(format, args);
  va_end(args);
  return buffer_;
}

// CppSQLite3Query

CppSQLite3Query::CppSQLite3Query()
    : db_(nullptr), vm_(nullptr), eof_(true), columns_(0), own_vm_(false) {}

// The caller has already stepped the statement: eof tells whether that step found no row. ownVM
// decides whether finalize releases the statement or leaves it to a CppSQLite3Statement, which
// must then outlive this cursor.
CppSQLite3Query::CppSQLite3Query(sqlite3* db, sqlite3_stmt* vm, bool eof, bool ownVM)
    : db_(db), vm_(vm), eof_(eof), columns_(sqlite3_column_count(vm)), own_vm_(ownVM) {}

CppSQLite3Query::CppSQLite3Query(const CppSQLite3Query& other)
    : db_(other.db_),
      vm_(other.vm_),
      eof_(other.eof_),
      columns_(other.columns_),
      own_vm_(other.own_vm_) {
  // The source gives up the statement although it is const; its field calls then throw the null
  // pointer error.
  other.vm_ = nullptr;
}

// Releases the present statement before taking over the other one. Without the self-check the
// object would finalise the statement it is about to keep.
CppSQLite3Query& CppSQLite3Query::operator=(const CppSQLite3Query& other) {
  if (this == &other) return *this;
  CleanUpQuietly([this] { finalize(); });
  db_ = other.db_;
  vm_ = other.vm_;
  other.vm_ = nullptr;
  eof_ = other.eof_;
  columns_ = other.columns_;
  own_vm_ = other.own_vm_;
  return *this;
}

CppSQLite3Query::~CppSQLite3Query() {
  CleanUpQuietly([this] { finalize(); });
}

void CppSQLite3Query::checkVM() {
  if (!vm_) ThrowWrapperError(kNullVm);
}

void CppSQLite3Query::checkField(int field) { CheckField(vm_, field, columns_); }

int CppSQLite3Query::numFields() {
  checkVM();
  return columns_;
}

// Compares names exactly, case included, and takes the first of several equal names. The search
// runs on every call by name, so a loop over many rows does better to look the index up once.
int CppSQLite3Query::fieldIndex(const char* field) {
  checkVM();
  if (field) {
    for (int column = 0; column < columns_; ++column) {
      const char* name = sqlite3_column_name(vm_, column);
      if (name && std::strcmp(field, name) == 0) return column;
    }
  }
  ThrowWrapperError(kInvalidFieldName);
}

const char* CppSQLite3Query::fieldName(int column) {
  checkField(column);
  return sqlite3_column_name(vm_, column);
}

const char* CppSQLite3Query::fieldDeclType(int column) {
  checkField(column);
  return sqlite3_column_decltype(vm_, column);
}

// Ask before reading the column in another form: SQLite leaves the type undefined after a
// conversion.
int CppSQLite3Query::fieldDataType(int column) {
  checkField(column);
  return sqlite3_column_type(vm_, column);
}

// SQL NULL gives a null pointer. The text belongs to SQLite and is gone after the next row, a
// reset or finalisation.
const char* CppSQLite3Query::fieldValue(int field) {
  checkField(field);
  return reinterpret_cast<const char*>(sqlite3_column_text(vm_, field));
}

const char* CppSQLite3Query::fieldValue(const char* field) { return fieldValue(fieldIndex(field)); }

// NULL reads as 0 and never changes its type by being read, so only a 0 makes the getters
// ask for the type: one call into SQLite per field for every other value.
int CppSQLite3Query::getIntField(int field, int nullValue) {
  CheckField(vm_, field, columns_);
  // SQLite returns the low 32 bits of a larger integer: 4294967301 reads as 5. getInt64Field keeps
  // the full value.
  const int value = sqlite3_column_int(vm_, field);
  return value == 0 && sqlite3_column_type(vm_, field) == SQLITE_NULL ? nullValue : value;
}

int CppSQLite3Query::getIntField(const char* field, int nullValue) {
  return getIntField(fieldIndex(field), nullValue);
}

long long CppSQLite3Query::getInt64Field(int field, long long nullValue) {
  CheckField(vm_, field, columns_);
  const long long value = sqlite3_column_int64(vm_, field);
  return value == 0 && sqlite3_column_type(vm_, field) == SQLITE_NULL ? nullValue : value;
}

long long CppSQLite3Query::getInt64Field(const char* field, long long nullValue) {
  return getInt64Field(fieldIndex(field), nullValue);
}

double CppSQLite3Query::getFloatField(int field, double nullValue) {
  CheckField(vm_, field, columns_);
  const double value = sqlite3_column_double(vm_, field);
  return value == 0.0 && sqlite3_column_type(vm_, field) == SQLITE_NULL ? nullValue : value;
}

double CppSQLite3Query::getFloatField(const char* field, double nullValue) {
  return getFloatField(fieldIndex(field), nullValue);
}

// Returns nullValue for SQL NULL, but a null pointer if SQLite could not allocate the text. A
// returned column text lasts no longer than the current row.
const char* CppSQLite3Query::getStringField(int field, const char* nullValue) {
  CheckField(vm_, field, columns_);
  // Only NULL (or a failed allocation) gives no text.
  const char* value = reinterpret_cast<const char*>(sqlite3_column_text(vm_, field));
  return !value && sqlite3_column_type(vm_, field) == SQLITE_NULL ? nullValue : value;
}

const char* CppSQLite3Query::getStringField(const char* field, const char* nullValue) {
  return getStringField(fieldIndex(field), nullValue);
}

const unsigned char* CppSQLite3Query::getBlobField(int field, int& length) {
  checkField(field);
  // The blob is fetched before its size, so that the size belongs to the form just returned. An
  // empty blob gives a null pointer and length 0.
  const unsigned char* blob = static_cast<const unsigned char*>(sqlite3_column_blob(vm_, field));
  length = sqlite3_column_bytes(vm_, field);
  return blob;
}

const unsigned char* CppSQLite3Query::getBlobField(const char* field, int& length) {
  return getBlobField(fieldIndex(field), length);
}

bool CppSQLite3Query::fieldIsNull(int field) { return fieldDataType(field) == SQLITE_NULL; }

bool CppSQLite3Query::fieldIsNull(const char* field) { return fieldIsNull(fieldIndex(field)); }

bool CppSQLite3Query::eof() { return eof_; }

// Moves to the next row or sets eof. The executing call has already loaded the first row, so a
// loop tests eof, reads the fields and then calls this.
void CppSQLite3Query::nextRow() {
  if (__builtin_expect(!vm_, 0)) ThrowWrapperError(kNullVm);
  // Stepping a finished statement would run it again from the start.
  if (eof_) return;
  int rc = sqlite3_step(vm_);
  if (rc == SQLITE_DONE) {
    eof_ = true;
  } else if (rc != SQLITE_ROW) {
    // A statement the query does not own stays with its owner, reset for another run.
    rc = own_vm_ ? sqlite3_finalize(vm_) : sqlite3_reset(vm_);
    // Cleared before the throw, so the destructor does not finalise the same statement again.
    if (own_vm_) vm_ = nullptr;
    eof_ = true;
    ThrowSqliteError(rc, db_);
  }
}

// Releases an owned statement; a borrowed one is neither released nor reset, so its owner must
// call reset before binding new values.
void CppSQLite3Query::finalize() {
  if (vm_ && own_vm_) {
    int rc = sqlite3_finalize(vm_);
    vm_ = nullptr;
    // The code is that of the statement's last failed step, so an error can surface here although
    // the release itself has been done.
    if (rc != SQLITE_OK) ThrowSqliteError(rc, db_);
  }
}

// CppSQLite3Table

CppSQLite3Table::CppSQLite3Table() : results_(nullptr), rows_(0), columns_(0), current_row_(0) {}

// Takes over the array from sqlite3_get_table, which has to be freed with sqlite3_free_table.
CppSQLite3Table::CppSQLite3Table(char** results, int rows, int columns)
    : results_(results), rows_(rows), columns_(columns), current_row_(0) {}

CppSQLite3Table::CppSQLite3Table(const CppSQLite3Table& other)
    : results_(other.results_),
      rows_(other.rows_),
      columns_(other.columns_),
      current_row_(other.current_row_) {
  // Leaves the source without results, so the array is freed once.
  other.results_ = nullptr;
}

CppSQLite3Table& CppSQLite3Table::operator=(const CppSQLite3Table& other) {
  if (this == &other) return *this;
  // Needs no quiet wrapper, unlike the cursor's, because freeing a table reports no error.
  finalize();
  results_ = other.results_;
  other.results_ = nullptr;
  rows_ = other.rows_;
  columns_ = other.columns_;
  current_row_ = other.current_row_;
  return *this;
}

CppSQLite3Table::~CppSQLite3Table() { finalize(); }

void CppSQLite3Table::finalize() {
  if (results_) sqlite3_free_table(results_);
  results_ = nullptr;
}

void CppSQLite3Table::checkResults() {
  if (!results_) ThrowWrapperError(kNullResults);
}

int CppSQLite3Table::numFields() {
  checkResults();
  return columns_;
}

int CppSQLite3Table::numRows() {
  checkResults();
  return rows_;
}

const char* CppSQLite3Table::fieldName(int column) {
  checkResults();
  if (column < 0 || column >= columns_) ThrowWrapperError(kInvalidFieldIndex);
  // The first columns_ entries of the array are the column names; the rows follow them.
  return results_[column];
}

// Maps a column of the current row to its place in the flat array.
int CppSQLite3Table::valueIndex(int field) {
  checkResults();
  if (field < 0 || field >= columns_) ThrowWrapperError(kInvalidFieldIndex);
  // The 1 skips the row of names: with 3 columns, row 2 and field 1 give (2 + 1) * 3 + 1 = 10.
  return (current_row_ + 1) * columns_ + field;
}

const char* CppSQLite3Table::fieldValue(int field) { return results_[valueIndex(field)]; }

// Searches the names at the head of the array, case included; the first match wins, and no match
// or a null name throws.
const char* CppSQLite3Table::fieldValue(const char* field) {
  checkResults();
  if (field) {
    for (int column = 0; column < columns_; ++column) {
      if (results_[column] && std::strcmp(field, results_[column]) == 0) {
        return fieldValue(column);
      }
    }
  }
  ThrowWrapperError(kInvalidFieldName);
}

int CppSQLite3Table::getIntField(int field, int nullValue) {
  const char* value = fieldValue(field);
  // Values are held as text, so text that does not start with a number reads as 0; nullValue is
  // used for SQL NULL alone.
  return value ? std::atoi(value) : nullValue;
}

int CppSQLite3Table::getIntField(const char* field, int nullValue) {
  const char* value = fieldValue(field);
  return value ? std::atoi(value) : nullValue;
}

double CppSQLite3Table::getFloatField(int field, double nullValue) {
  const char* value = fieldValue(field);
  return value ? std::atof(value) : nullValue;
}

double CppSQLite3Table::getFloatField(const char* field, double nullValue) {
  const char* value = fieldValue(field);
  return value ? std::atof(value) : nullValue;
}

const char* CppSQLite3Table::getStringField(int field, const char* nullValue) {
  const char* value = fieldValue(field);
  return value ? value : nullValue;
}

const char* CppSQLite3Table::getStringField(const char* field, const char* nullValue) {
  const char* value = fieldValue(field);
  return value ? value : nullValue;
}

bool CppSQLite3Table::fieldIsNull(int field) { return fieldValue(field) == nullptr; }

bool CppSQLite3Table::fieldIsNull(const char* field) { return fieldValue(field) == nullptr; }

// Rows count from 0: with 3 rows, 0 to 2 are accepted. With no rows every index is refused, since
// even 0 exceeds -1.
void CppSQLite3Table::setRow(int row) {
  checkResults();
  if (row < 0 || row > rows_ - 1) ThrowWrapperError(kInvalidRowIndex);
  current_row_ = row;
}

// CppSQLite3Statement

CppSQLite3Statement::CppSQLite3Statement() : db_(nullptr), vm_(nullptr) {}

// Takes ownership of a compiled statement; the connection is borrowed and must stay open while the
// statement is used.
CppSQLite3Statement::CppSQLite3Statement(sqlite3* db, sqlite3_stmt* vm) : db_(db), vm_(vm) {}

CppSQLite3Statement::CppSQLite3Statement(const CppSQLite3Statement& other)
    : db_(other.db_), vm_(other.vm_) {
  // The source keeps its connection but loses the statement, so running or binding it throws.
  other.vm_ = nullptr;
}

CppSQLite3Statement& CppSQLite3Statement::operator=(const CppSQLite3Statement& other) {
  if (this == &other) return *this;
  // The statement held so far would otherwise stay unfinalised and keep the connection open.
  CleanUpQuietly([this] { finalize(); });
  db_ = other.db_;
  vm_ = other.vm_;
  other.vm_ = nullptr;
  return *this;
}

CppSQLite3Statement::~CppSQLite3Statement() {
  CleanUpQuietly([this] { finalize(); });
}

void CppSQLite3Statement::checkDB() {
  if (!db_) ThrowWrapperError(kDatabaseNotOpen);
}

void CppSQLite3Statement::checkVM() {
  if (!vm_) ThrowWrapperError(kNullVm);
}

// Runs the statement to its end and resets it for another run; bound values stay in place. Any
// result but SQLITE_DONE throws, a returned row included.
int CppSQLite3Statement::execDML() {
  checkDB();
  checkVM();
  int rc = sqlite3_step(vm_);
  if (rc == SQLITE_DONE) {
    // SQLite's count covers the latest INSERT, UPDATE or DELETE on the connection, so a statement
    // such as CREATE TABLE does not set it to 0.
    int changes = sqlite3_changes(db_);
    rc = sqlite3_reset(vm_);
    if (rc != SQLITE_OK) ThrowSqliteError(rc, db_);
    return changes;
  }
  rc = sqlite3_reset(vm_);
  ThrowSqliteError(rc, db_);
}

// Steps once, so the cursor starts on the first row or at eof. It borrows the statement: call
// reset before binding or running again, and keep this object alive while the cursor is in use.
CppSQLite3Query CppSQLite3Statement::execQuery() {
  checkDB();
  checkVM();
  int rc = sqlite3_step(vm_);
  if (rc == SQLITE_DONE) return CppSQLite3Query(db_, vm_, true, false);
  if (rc == SQLITE_ROW) return CppSQLite3Query(db_, vm_, false, false);
  rc = sqlite3_reset(vm_);
  ThrowSqliteError(rc, db_);
}

// Parameters count from 1. SQLite refuses to bind while a run is unfinished, so reset comes first
// after a query.
void CppSQLite3Statement::bind(int param, const char* value) {
  checkVM();
  // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may change at once. -1
  // reads up to the terminator, and a null pointer binds NULL.
  int rc = sqlite3_bind_text(vm_, param, value, -1, SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) throw CppSQLite3Exception(rc, "Error binding string param", false);
}

void CppSQLite3Statement::bind(int param, const int value) {
  checkVM();
  int rc = sqlite3_bind_int(vm_, param, value);
  if (rc != SQLITE_OK) throw CppSQLite3Exception(rc, "Error binding int param", false);
}

void CppSQLite3Statement::bind(int param, const double value) {
  checkVM();
  int rc = sqlite3_bind_double(vm_, param, value);
  if (rc != SQLITE_OK) throw CppSQLite3Exception(rc, "Error binding double param", false);
}

void CppSQLite3Statement::bind(int param, const unsigned char* blob, int length) {
  checkVM();
  // The blob is copied too; a null pointer binds NULL whatever the length.
  int rc = sqlite3_bind_blob(vm_, param, blob, length, SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) throw CppSQLite3Exception(rc, "Error binding blob param", false);
}

void CppSQLite3Statement::bind(int param, const long long value) {
  checkVM();
  int rc = sqlite3_bind_int64(vm_, param, value);
  if (rc != SQLITE_OK) throw CppSQLite3Exception(rc, "Error binding int64 param", false);
}

void CppSQLite3Statement::bindNull(int param) {
  checkVM();
  int rc = sqlite3_bind_null(vm_, param);
  if (rc != SQLITE_OK) throw CppSQLite3Exception(rc, "Error binding NULL param", false);
}

void CppSQLite3Statement::bind(const char* param, const char* value) {
  bind(bindParameterIndex(param), value);
}

void CppSQLite3Statement::bind(const char* param, const int value) {
  bind(bindParameterIndex(param), value);
}

void CppSQLite3Statement::bind(const char* param, const double value) {
  bind(bindParameterIndex(param), value);
}

void CppSQLite3Statement::bind(const char* param, const unsigned char* blob, int length) {
  bind(bindParameterIndex(param), blob, length);
}

void CppSQLite3Statement::bind(const char* param, const long long value) {
  bind(bindParameterIndex(param), value);
}

void CppSQLite3Statement::bindNull(const char* param) { bindNull(bindParameterIndex(param)); }

// The name includes its prefix, as in ":id". SQLite numbers parameters from 1 and returns 0 for an
// unknown name, which is why 0 can stand for a null name here as well.
int CppSQLite3Statement::bindParameterIndex(const char* param) {
  checkVM();
  int index = param ? sqlite3_bind_parameter_index(vm_, param) : 0;
  if (index == 0) {
    char detail[128];
    // A long name is cut to fit the buffer; the exception makes its own copy.
    std::snprintf(detail, sizeof(detail), "Parameter '%s' is not valid for this statement",
                  param ? param : "");
    ThrowWrapperError(detail);
  }
  return index;
}

// Makes the statement ready to run again and keeps its bindings. It also returns the error of a
// failed last step, which is thrown here.
void CppSQLite3Statement::reset() {
  if (!vm_) return;
  int rc = sqlite3_reset(vm_);
  if (rc != SQLITE_OK) ThrowSqliteError(rc, db_);
}

void CppSQLite3Statement::finalize() {
  if (!vm_) return;
  int rc = sqlite3_finalize(vm_);
  // Cleared before a possible throw, since SQLite has released the statement even when it returns
  // an error.
  vm_ = nullptr;
  if (rc != SQLITE_OK) ThrowSqliteError(rc, db_);
}

// CppSQLite3DB

CppSQLite3DB::CppSQLite3DB() : db_(nullptr), busy_timeout_ms_(60000) {}

CppSQLite3DB::~CppSQLite3DB() {
  CleanUpQuietly([this] { close(); });
}

// Closes a database that is already open first; if that throws, the old connection stays in use. A
// null name acts as the empty one.
void CppSQLite3DB::open(const char* file) {
  if (db_) close();
  std::string name = file ? file : "";
  // ":memory:" and the empty name (a private temporary database) are SQLite's own names.
  if (!name.empty() && name != ":memory:") name = ToNativePath(name);
  sqlite3* db = nullptr;
  int rc = sqlite3_open(name.c_str(), &db);
  if (rc != SQLITE_OK) {
    // SQLite may hand back a connection even when opening fails. Its message is copied before
    // sqlite3_close destroys it.
    CppSQLite3Exception error(rc, db ? sqlite3_errmsg(db) : "", false);
    sqlite3_close(db);
    throw error;
  }
  db_ = db;
  // The timeout belongs to the connection, so the remembered value, 60000 ms unless changed, is
  // applied to each new one.
  setBusyTimeout(busy_timeout_ms_);
}

// Fails while statements of this connection are unfinalised. The handle is then kept, so close can
// be called again once they are gone.
void CppSQLite3DB::close() {
  if (!db_) return;
  if (sqlite3_close(db_) != SQLITE_OK) ThrowWrapperError("Unable to close database");
  db_ = nullptr;
}

void CppSQLite3DB::checkDB() {
  if (!db_) ThrowWrapperError(kDatabaseNotOpen);
}

// Compiles the first statement of the text and ignores what follows it. Text with no SQL in it
// gives a null statement without an error. The caller owns the result.
sqlite3_stmt* CppSQLite3DB::compile(const char* sql) {
  checkDB();
  sqlite3_stmt* vm = nullptr;
  int rc = sqlite3_prepare_v2(db_, sql ? sql : "", -1, &vm, nullptr);
  if (rc != SQLITE_OK) ThrowSqliteError(rc, db_);
  return vm;
}

CppSQLite3Statement CppSQLite3DB::compileStatement(const char* sql) {
  return CppSQLite3Statement(db_, compile(sql));
}

// Looks in the main schema, so temporary tables are not found. The comparison is exact: a table
// created as "Users" is not found as "users".
bool CppSQLite3DB::tableExists(const char* table) {
  CppSQLite3Statement statement =
      compileStatement("select count(*) from sqlite_master where type='table' and name=?");
  statement.bind(1, table ? table : "");
  // Declared after the statement and so destroyed before it, as a borrowing cursor requires.
  CppSQLite3Query query = statement.execQuery();
  return !query.eof() && query.getIntField(0) > 0;
}

// Unlike compile, runs all statements in the text, separated by semicolons, and drops any rows. An
// error stops it there; earlier statements keep their effect unless a transaction is rolled back.
int CppSQLite3DB::execDML(const char* sql) {
  checkDB();
  char* error = nullptr;
  int rc = sqlite3_exec(db_, sql ? sql : "", nullptr, nullptr, &error);
  // The message was allocated by SQLite; true hands it to the exception to be freed.
  if (rc != SQLITE_OK) throw CppSQLite3Exception(rc, error, true);
  return sqlite3_changes(db_);
}

// The cursor owns the statement here, so destroying the cursor releases it.
CppSQLite3Query CppSQLite3DB::execQuery(const char* sql) {
  sqlite3_stmt* vm = compile(sql);
  int rc = sqlite3_step(vm);
  if (rc == SQLITE_DONE) return CppSQLite3Query(db_, vm, true, true);
  if (rc == SQLITE_ROW) return CppSQLite3Query(db_, vm, false, true);
  // Finalising returns the code of the failed step and releases the statement, which no cursor
  // owns yet.
  rc = sqlite3_finalize(vm);
  ThrowSqliteError(rc, db_);
}

// Reads the first column of the first row and ignores the rest. No row at all throws, whereas a
// NULL value gives nullValue.
int CppSQLite3DB::execScalar(const char* sql, int nullValue) {
  CppSQLite3Query query = execQuery(sql);
  if (query.eof() || query.numFields() < 1) ThrowWrapperError("Invalid scalar query");
  return query.getIntField(0, nullValue);
}

// Loads the complete result at once, so its memory grows with the number of rows; execQuery holds
// one row at a time.
CppSQLite3Table CppSQLite3DB::getTable(const char* sql) {
  checkDB();
  char* error = nullptr;
  char** results = nullptr;
  int rows = 0, columns = 0;
  int rc = sqlite3_get_table(db_, sql ? sql : "", &results, &rows, &columns, &error);
  if (rc != SQLITE_OK) {
    sqlite3_free_table(results);
    throw CppSQLite3Exception(rc, error, true);
  }
  return CppSQLite3Table(results, rows, columns);
}

long long CppSQLite3DB::lastRowId() {
  checkDB();
  return sqlite3_last_insert_rowid(db_);
}

// May be called from another thread while a statement runs, provided the connection stays open
// meanwhile. The interrupted step then fails with SQLITE_INTERRUPT, which reaches its caller as an
// exception.
void CppSQLite3DB::interrupt() {
  checkDB();
  sqlite3_interrupt(db_);
}

// Can be called before open: the value is stored and applied when the database is opened. Zero or
// less makes SQLite report a lock at once instead of waiting.
void CppSQLite3DB::setBusyTimeout(int millis) {
  busy_timeout_ms_ = millis;
  if (db_) sqlite3_busy_timeout(db_, millis);
}

// Autocommit is off between BEGIN and COMMIT or ROLLBACK, so false means that a transaction is
// open.
bool CppSQLite3DB::IsAutoCommitOn() {
  checkDB();
  return sqlite3_get_autocommit(db_) != 0;
}

// The version of the header this code was built with, which can differ from the library loaded at
// run time.
const char* CppSQLite3DB::SQLiteVersion() { return SQLITE_VERSION; }

const char* CppSQLite3DB::SQLiteHeaderVersion() { return SQLITE_VERSION; }

const char* CppSQLite3DB::SQLiteLibraryVersion() { return sqlite3_libversion(); }

int CppSQLite3DB::SQLiteLibraryVersionNumber() { return sqlite3_libversion_number(); }

}  // namespace zud_base
