#ifndef CONSOLELOG_H
#define CONSOLELOG_H

#include <QtGlobal>

#include <cstdio>

#include "settings/logdaybound.h"

// Standard output as an output of the client log, the default one: each line ended by a newline
// and flushed. A run writes at most a day's bound of lines to it a day (LogDayBound), so that a
// session that keeps the program's output in a file does not fill its disk. The bound counts
// what this process wrote, whatever the stream already held. At an exit that cannot wait
// (closeAtExit) it gives up on a stream that takes nothing until the deadline.
// Thread-safe as LogOutput.
class ConsoleLog : public LogDayBound {
 public:
  // Writes to `stream`, which outlives the log, at most dayBytes a day.
  explicit ConsoleLog(qint64 dayBytes = kDayBytes, std::FILE* stream = stdout);
  ~ConsoleLog() override;

 protected:
  DayStart beginDay(const QDate& day) override;
  qint64 append(const QByteArray& text) override;

 private:
  std::FILE* const mStream;
};

#endif  // CONSOLELOG_H
