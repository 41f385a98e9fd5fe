#ifndef LOGFILE_H
#define LOGFILE_H

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <atomic>

#include "settings/logoutput.h"

// The client log: Qt message handlers that filter by the log level and write one line per
// message, to standard output or to a file per day in the folder "log" beside the program.
// Bursts of one kind of line are bounded (LogBurstLimit); what they held back is written
// within about a second of their end, and at the program's normal exit, when the application
// object goes.

// Highest level written (0 Fatal … 4 Debug). Written on the GUI thread, read by every thread
// that logs; relaxed, since a reader may see the old or the new value around a change and
// nothing else is ordered by it.
extern std::atomic<int> gLogOutputLevel;

struct LogLevel {
  const char* word;  // "Fatal:", "Critical:", "Warning:", "Info:" or "Debug:"
  bool passes;       // the level is at most gLogOutputLevel
};
LogLevel logLevelOf(QtMsgType type);

// The most characters of a message that a line keeps: a peer's text of megabytes makes a line
// of a few kilobytes that still says how long the message was.
constexpr int kLogMessageChars = 4096;

// `text` itself when it has at most `chars` characters, else its first `chars` (fewer by one
// rather than half of a surrogate pair) followed by "... (N characters)", N its whole length.
QString logTextHead(const QString& text, int chars = kLogMessageChars);

// The whole line, without its line end, built in one pass so that "%2" in a message stays.
QString formatLogLine(const QDateTime& now, const char* levelWord,
                      const QMessageLogContext& context, const QString& message);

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
