// A small object layer over SQLite 3: a connection (CppSQLite3DB), prepared statements with
// positional and named parameters (CppSQLite3Statement), a forward-only cursor
// (CppSQLite3Query), a whole result in memory (CppSQLite3Table), SQLite's printf
// (CppSQLite3Buffer) and a codec that keeps binary data in text columns (CppSQLite3Binary).
// Every error is thrown by value as a CppSQLite3Exception; destructors never throw.
// Thread-safety: an object belongs to one thread at a time. Statements, queries and tables
// hand over their SQLite object when copied: the source is left without one.
#ifndef ZUD_BASE_STORAGE_CPP_SQLITE3_H_
#define ZUD_BASE_STORAGE_CPP_SQLITE3_H_

#include "zud_export.h"

struct sqlite3;
struct sqlite3_stmt;

namespace zud_base {

// The code of errors found by the wrapper itself.
constexpr int CPPSQLITE_ERROR = 1000;

class ZUD_BASE_EXPORT CppSQLite3Exception {
 public:
  // The message is "<code name>[<code>]: <detail>"; with `deleteMessage` the detail is freed
  // with sqlite3_free.
  CppSQLite3Exception(int errorCode, const char* errorMessage, bool deleteMessage = true);
  CppSQLite3Exception(const CppSQLite3Exception& other);
  CppSQLite3Exception& operator=(const CppSQLite3Exception& other);
  virtual ~CppSQLite3Exception();

  int errorCode() const { return error_code_; }
  const char* errorMessage() const { return message_ ? message_ : ""; }
  // The name of a SQLite result code (0 to 25, 100, 101), "CPPSQLITE_ERROR" or
  // "UNKNOWN_ERROR".
  static const char* errorCodeAsString(int errorCode);

 private:
  int error_code_;
  char* message_;  // made and freed by SQLite
};

// A text made by SQLite's printf, whose %q, %Q and %w quote SQL literals and names.
class ZUD_BASE_EXPORT CppSQLite3Buffer {
 public:
  CppSQLite3Buffer();
  ~CppSQLite3Buffer();
  CppSQLite3Buffer(const CppSQLite3Buffer&) = delete;
  CppSQLite3Buffer& operator=(const CppSQLite3Buffer&) = delete;

  // Replaces the text by the formatted one and returns it (null when out of memory).
  const char* format(const char* format, ...);
  void clear();
  operator const char*() { return buffer_; }

 private:
  char* buffer_;
};

// Binary data as a text without zero bytes and quotes, and back.
class ZUD_BASE_EXPORT CppSQLite3Binary {
 public:
  CppSQLite3Binary();
  ~CppSQLite3Binary();
  CppSQLite3Binary(const CppSQLite3Binary&) = delete;
  CppSQLite3Binary& operator=(const CppSQLite3Binary&) = delete;

  // Copies `length` raw bytes in.
  void setBinary(const unsigned char* buffer, int length);
  // Copies an encoded, zero-terminated text in.
  void setEncoded(const unsigned char* text);
  // The encoded text, encoding the raw bytes when needed.
  const unsigned char* getEncoded();
  // The raw bytes, decoding in place when needed; throws "Cannot decode binary".
  const unsigned char* getBinary();
  int getBinaryLength();
  // Makes room for `length` raw bytes and returns it.
  unsigned char* allocBuffer(int length);
  void clear();

 private:
  unsigned char* buffer_;
  int binary_length_;
  int buffer_length_;
  int encoded_length_;
  bool encoded_;
};

class ZUD_BASE_EXPORT CppSQLite3Query {
 public:
  CppSQLite3Query();
  // Takes the other's statement over.
  CppSQLite3Query(const CppSQLite3Query& other);
  // Finalises its own statement (errors ignored), then takes the other's over.
  CppSQLite3Query& operator=(const CppSQLite3Query& other);
  virtual ~CppSQLite3Query();

  int numFields();
  // Throws "Invalid field name requested" for a name no column has (case-sensitive).
  int fieldIndex(const char* field);
  const char* fieldName(int column);
  const char* fieldDeclType(int column);
  int fieldDataType(int column);
  const char* fieldValue(int field);
  const char* fieldValue(const char* field);
  int getIntField(int field, int nullValue = 0);
  int getIntField(const char* field, int nullValue = 0);
  long long getInt64Field(int field, long long nullValue = 0);
  long long getInt64Field(const char* field, long long nullValue = 0);
  double getFloatField(int field, double nullValue = 0.0);
  double getFloatField(const char* field, double nullValue = 0.0);
  const char* getStringField(int field, const char* nullValue = "");
  const char* getStringField(const char* field, const char* nullValue = "");
  // The column's bytes; their count goes to `length`.
  const unsigned char* getBlobField(int field, int& length);
  const unsigned char* getBlobField(const char* field, int& length);
  bool fieldIsNull(int field);
  bool fieldIsNull(const char* field);
  // Returns true iff there is no current row.
  bool eof();
  // Moves to the next row.
  void nextRow();
  // Finalises the statement when the query owns it.
  void finalize();

 private:
  friend class CppSQLite3DB;
  friend class CppSQLite3Statement;
  CppSQLite3Query(sqlite3* db, sqlite3_stmt* vm, bool eof, bool ownVM);
  void checkVM();
  void checkField(int field);

  mutable sqlite3* db_;
  mutable sqlite3_stmt* vm_;  // handed over by copies
  bool eof_;
  int columns_;
  bool own_vm_;
};

class ZUD_BASE_EXPORT CppSQLite3Table {
 public:
  CppSQLite3Table();
  // Takes the other's result over.
  CppSQLite3Table(const CppSQLite3Table& other);
  // Frees its own result, then takes the other's over.
  CppSQLite3Table& operator=(const CppSQLite3Table& other);
  virtual ~CppSQLite3Table();

  int numFields();
  int numRows();
  const char* fieldName(int column);
  // The current row's value of a column, null for NULL.
  const char* fieldValue(int field);
  const char* fieldValue(const char* field);
  int getIntField(int field, int nullValue = 0);
  int getIntField(const char* field, int nullValue = 0);
  double getFloatField(int field, double nullValue = 0.0);
  double getFloatField(const char* field, double nullValue = 0.0);
  const char* getStringField(int field, const char* nullValue = "");
  const char* getStringField(const char* field, const char* nullValue = "");
  bool fieldIsNull(int field);
  bool fieldIsNull(const char* field);
  // Selects the current row, from 0.
  void setRow(int row);
  void finalize();

 private:
  friend class CppSQLite3DB;
  CppSQLite3Table(char** results, int rows, int columns);
  void checkResults();
  // The index in the result array of a column of the current row.
  int valueIndex(int field);

  mutable char** results_;  // header row, then the rows; handed over by copies
  int rows_;
  int columns_;
  int current_row_;
};

class ZUD_BASE_EXPORT CppSQLite3Statement {
 public:
  CppSQLite3Statement();
  // Takes the other's statement over.
  CppSQLite3Statement(const CppSQLite3Statement& other);
  // Finalises its own statement (errors ignored), then takes the other's over.
  CppSQLite3Statement& operator=(const CppSQLite3Statement& other);
  virtual ~CppSQLite3Statement();

  // Runs the statement and returns the number of rows changed; the statement is reset.
  int execDML();
  // Runs the statement; the query reads its rows but does not own it.
  CppSQLite3Query execQuery();

  // Binds parameter `param` (from 1); values are copied.
  void bind(int param, const char* value);
  void bind(int param, const int value);
  void bind(int param, const double value);
  void bind(int param, const unsigned char* blob, int length);
  void bind(int param, const long long value);
  void bindNull(int param);
  // Binds the named parameter (":name", "@name", "$name").
  void bind(const char* param, const char* value);
  void bind(const char* param, const int value);
  void bind(const char* param, const double value);
  void bind(const char* param, const unsigned char* blob, int length);
  void bind(const char* param, const long long value);
  void bindNull(const char* param);
  // The index of a named parameter; throws when the statement has none of that name.
  int bindParameterIndex(const char* param);

  void reset();
  void finalize();

 private:
  friend class CppSQLite3DB;
  CppSQLite3Statement(sqlite3* db, sqlite3_stmt* vm);
  void checkDB();
  void checkVM();

  mutable sqlite3* db_;
  mutable sqlite3_stmt* vm_;  // handed over by copies
};

class ZUD_BASE_EXPORT CppSQLite3DB {
 public:
  CppSQLite3DB();
  // Closes an open connection; errors are ignored.
  virtual ~CppSQLite3DB();

  // Opens (or creates) the database file `file` (GBK name; ":memory:" for one in memory).
  void open(const char* file);
  void close();
  bool tableExists(const char* table);
  // Runs the SQL text (several statements allowed); returns the number of rows changed.
  int execDML(const char* sql);
  CppSQLite3Query execQuery(const char* sql);
  // The first column of the first row as int, or `nullValue` for NULL.
  int execScalar(const char* sql, int nullValue = 0);
  CppSQLite3Table getTable(const char* sql);
  CppSQLite3Statement compileStatement(const char* sql);
  long long lastRowId();
  void interrupt();
  void setBusyTimeout(int millis);
  bool IsAutoCommitOn();

  // The SQLite version the library is built against.
  static const char* SQLiteVersion();
  static const char* SQLiteHeaderVersion();
  // The version of the SQLite library loaded.
  static const char* SQLiteLibraryVersion();
  static int SQLiteLibraryVersionNumber();

 private:
  CppSQLite3DB(const CppSQLite3DB&) = delete;
  CppSQLite3DB& operator=(const CppSQLite3DB&) = delete;
  sqlite3_stmt* compile(const char* sql);
  void checkDB();

  sqlite3* db_;
  int busy_timeout_ms_;
};

}  // namespace zud_base

#endif  // ZUD_BASE_STORAGE_CPP_SQLITE3_H_
