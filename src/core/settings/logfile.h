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

// Daily log files in one folder, pruned of files 11 or more days old when the day changes.
// Thread-safe: LogOutput's lock serialises the folder set-up, pruning, the burst limit and
// every write.
class LogFile : public LogOutput {
 public:
  // The folder "log" inside applicationFolder (created on the first line) holds the files.
  explicit LogFile(const QString& applicationFolder);
  ~LogFile() override;
  // The process-wide log file of the program folder, with its flush timer running; closed
  // when the application object goes.
  static LogFile* instance();

  QString folder();

 protected:
  void output(const QVector<LogBurstLimit::Line>& lines, const QDateTime& now) override;

 private:
  void prune(const QDate& today);

  // Guarded by mLock.
  QString mApplicationFolder;
  QString mFolder;       // empty until the first line is written
  QString mCurrentDate;  // "yyyy-MM-dd" of the current file; also the day of the last pruning
};

#endif  // LOGFILE_H
