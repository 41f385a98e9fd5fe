#include "settings/logfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include "settings/configuresetting.h"

namespace {

// The lines `take` let through, each ended by `end`.
QByteArray logLines(const QVector<LogBurstLimit::Line>& lines, const char* end) {
  QByteArray text;
  for (const LogBurstLimit::Line& line : lines) {
    const QMessageLogContext context(line.file.isEmpty() ? nullptr : line.file.constData(),
                                     line.line, nullptr, nullptr);
    text +=
        formatLogLine(line.time, logLevelOf(line.type).word, context, line.message).toLocal8Bit();
    text += end;
  }
  return text;
}

// Standard output, each line ended by a newline and flushed.
class ConsoleLog : public LogOutput {
 public:
  ~ConsoleLog() override { stopFlushTimer(); }

 protected:
  void output(const QVector<LogBurstLimit::Line>& lines, const QDateTime&) override {
    const QByteArray text = logLines(lines, "\n");
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fflush(stdout);
  }
};

// The handlers' outputs once made.
std::atomic<LogOutput*> gFileOutput{nullptr};
std::atomic<LogOutput*> gConsoleOutput{nullptr};

// The program's normal exit, when the application object goes: what the handlers' burst
// limits still hold back is written, and their flush timers end while Qt is still whole.
void closeClientLog() {
  const QDateTime now = QDateTime::currentDateTime();
  for (LogOutput* log : {gFileOutput.load(), gConsoleOutput.load()})
    if (log) log->close(now);
}

// Starts the flush timer of a handler's output and has it closed at the normal exit.
void keepUntilExit(std::atomic<LogOutput*>& slot, LogOutput* log) {
  log->startFlushTimer();
  slot.store(log);
  static const bool sRegistered = (qAddPostRoutine(closeClientLog), true);
  Q_UNUSED(sRegistered);
}

ConsoleLog* consoleLog() {
  static ConsoleLog* sInstance = [] {
    auto* log = new ConsoleLog;
    keepUntilExit(gConsoleOutput, log);
    return log;
  }();
  return sInstance;
}

}  // namespace

void fileMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& msg) {
  if (!logLevelOf(type).passes) return;
  LogFile::instance()->write(type, context, msg, QDateTime::currentDateTime());
}

void consoleMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& msg) {
  if (!logLevelOf(type).passes) return;
  consoleLog()->write(type, context, msg, QDateTime::currentDateTime());
}

LogFile::LogFile(const QString& applicationFolder) : mApplicationFolder(applicationFolder) {}

LogFile::~LogFile() { stopFlushTimer(); }

LogFile* LogFile::instance() {
  static LogFile* sInstance = [] {
    auto* log = new LogFile(ConfigureSetting::instance()->applicationFolder());
    keepUntilExit(gFileOutput, log);
    return log;
  }();
  return sInstance;
}

QString LogFile::folder() {
  std::lock_guard<std::mutex> locker(mLock);
  return mFolder;
}

void LogFile::output(const QVector<LogBurstLimit::Line>& lines, const QDateTime& now) {
  const QByteArray text = logLines(lines, "\r\n");
  if (mFolder.isEmpty()) {
    mFolder = mApplicationFolder + QLatin1Char('/');
    if (QDir(mFolder).mkpath(QStringLiteral("log"))) mFolder += QLatin1String("log/");
  }
  const QDate today = now.date();
  const QString todayText = today.toString(QStringLiteral("yyyy-MM-dd"));
  if (todayText != mCurrentDate) {
    mCurrentDate = todayText;
    prune(today);
  }
  QFile file(mFolder + mCurrentDate + QLatin1String(".log"));
  if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
    file.write(text);
    file.close();
  }
}

void LogFile::prune(const QDate& today) {
  const QFileInfoList entries = QDir(mFolder).entryInfoList(QDir::Files | QDir::Hidden);
  for (const QFileInfo& entry : entries) {
    const QString base = entry.fileName().section(QLatin1Char('.'), 0, 0);
    const QDate date = QDate::fromString(base, QStringLiteral("yyyy-MM-dd"));
    if (date.isValid() && date.daysTo(today) >= 11) QFile::remove(entry.filePath());
  }
}
