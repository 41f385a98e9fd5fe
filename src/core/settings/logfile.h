#ifndef LOGFILE_H
#define LOGFILE_H

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include "settings/logdaybound.h"
#include "settings/logline.h"

// The client log: Qt message handlers that filter by the log level and write one line per
// message, to standard output or to a file per day in the folder "log" beside the program.
// Bursts of one kind of line are bounded (LogBurstLimit); what they held back is written
// within about a second of their end, and at every exit that runs the C library's exit
// handlers: the normal one, when the application object goes, and Qt's exit when its display
// goes, which that object never sees. Either output takes at most a day's bound of one run's
// lines (LogDayBound), and the count of what a full day left out goes out at those exits too.

void fileMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& msg);
void consoleMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& msg);

// Daily log files in one folder, pruned of files 11 or more days old when the day changes, so
// that the folder holds eleven days' files. A day's file never passes its bound (LogDayBound):
// past it the file says once that it is full, and the count of the lines it left out goes into
// it. The day's size is read from its file when the day is first written to, as an earlier run
// of the same day may have filled it; a later run that finds it full only counts its lines.
// Thread-safe: LogOutput's lock serialises the folder set-up, pruning, the burst limit and
// every write.
class LogFile : public LogDayBound {
 public:
  // The folder "log" inside applicationFolder (created on the first line) holds the files, each
  // of at most dayBytes.
  explicit LogFile(const QString& applicationFolder, qint64 dayBytes = kDayBytes);
  ~LogFile() override;
  // The process-wide log file of the program folder, with its flush timer running; closed
  // when the application object goes, or at the C library's exit without it.
  static LogFile* instance();

  QString folder();

 protected:
  DayStart beginDay(const QDate& day) override;
  qint64 append(const QByteArray& text) override;

 private:
  void prune(const QDate& today);
  // Returns true iff the day's file at `path`, of `size` bytes, already says it is full: an
  // earlier run of the day filled it.
  bool saidFull(const QString& path, qint64 size) const;

  // Guarded by mLock.
  QString mApplicationFolder;
  QString mFolder;      // empty until the first line is written
  QByteArray mDayPath;  // the current day's file, in the system's 8-bit encoding
};

#endif  // LOGFILE_H
