#ifndef LOGFILE_H
#define LOGFILE_H

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include "settings/logline.h"
#include "settings/logoutput.h"

// The client log: Qt message handlers that filter by the log level and write one line per
// message, to standard output or to a file per day in the folder "log" beside the program.
// Bursts of one kind of line are bounded (LogBurstLimit); what they held back is written
// within about a second of their end, and at the program's normal exit, when the application
// object goes.

void fileMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& msg);
void consoleMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& msg);

// Daily log files in one folder, pruned of files 11 or more days old when the day changes, so
// that the folder holds eleven days' files. A day's file never passes its bound: once a line
// would reach into the reserve below it, one line says that the file is full, and later lines
// of the day are only counted, lines and bytes. The count goes into the day's file when the day
// changes, at the normal exit (close) and before a fatal line, which still gets in, since the
// process ends with it; the reserve holds these lines. The day's size is read from its file
// when the day is first written to, as an earlier run of the same day may have filled it; a
// later run that finds it full only counts its lines.
// Thread-safe: LogOutput's lock serialises the folder set-up, pruning, the burst limit and
// every write.
class LogFile : public LogOutput {
 public:
  static constexpr qint64 kDayBytes = qint64(64) << 20;
  // The reserve below the bound: enough for many notices and a fatal line of kLogMessageChars
  // characters of three bytes each. A quarter of a smaller bound.
  static constexpr qint64 kDayReserve = qint64(64) << 10;

  // The folder "log" inside applicationFolder (created on the first line) holds the files, each
  // of at most dayBytes.
  explicit LogFile(const QString& applicationFolder, qint64 dayBytes = kDayBytes);
  ~LogFile() override;
  // The process-wide log file of the program folder, with its flush timer running; closed
  // when the application object goes.
  static LogFile* instance();

  QString folder();

 protected:
  void output(const QVector<LogBurstLimit::Line>& lines, const QDateTime& now) override;
  void endOutput(const QDateTime& now) override;

 private:
  void prune(const QDate& today);
  // The line that says the current day's file is full, without its time and level.
  QString fullText() const;
  // Returns true iff the day's file at `path`, of mDaySize bytes, already says it is full: an
  // earlier run of the day filled it.
  bool saidFull(const QString& path) const;
  // Appends `line` to `text`, the bytes that go into the day's file next, if the file stays
  // within its bound with them; returns whether it did.
  bool appendWithin(QByteArray& text, const QByteArray& line) const;
  // Appends the line that counts what the day left out, if anything was and it fits.
  void appendCount(QByteArray& text, const QDateTime& now);
  // Writes `text` at the end of the day's file.
  void appendToFile(const QByteArray& text);

  const qint64 mDayBytes;
  const qint64 mReserve;
  // Guarded by mLock.
  QString mApplicationFolder;
  QString mFolder;           // empty until the first line is written
  QString mCurrentDate;      // "yyyy-MM-dd" of the current file; also the day of the last pruning
  qint64 mDaySize = 0;       // bytes in the current file
  bool mDayFull = false;     // the current file has said that it is full: lines are only counted
  qint64 mLeftOutLines = 0;  // of the current day, since its last count
  qint64 mLeftOutBytes = 0;
};

#endif  // LOGFILE_H
