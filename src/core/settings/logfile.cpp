#include "settings/logfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cstdio>

#include "settings/configuresetting.h"

namespace {

// A line that `take` let through, ended by `end`.
QByteArray logLine(const LogBurstLimit::Line& line, const char* end) {
  const QMessageLogContext context(line.file.isEmpty() ? nullptr : line.file.constData(), line.line,
                                   nullptr, nullptr);
  return formatLogLine(line.time, logLevelOf(line.type).word, context, line.message).toLocal8Bit() +
         end;
}

// The lines `take` let through, each ended by `end`.
QByteArray logLines(const QVector<LogBurstLimit::Line>& lines, const char* end) {
  QByteArray text;
  for (const LogBurstLimit::Line& line : lines) text += logLine(line, end);
  return text;
}

// A line of the log file's own about the day's file.
QByteArray noticeLine(const QDateTime& now, const QString& text) {
  return formatLogLine(now, "Warning:", QMessageLogContext(), text).toLocal8Bit() + "\r\n";
}

// "64 MiB": a day's bound as the notices name it.
QString boundText(qint64 bytes) {
  if (bytes % (1 << 20) == 0) return QStringLiteral("%1 MiB").arg(bytes >> 20);
  if (bytes % (1 << 10) == 0) return QStringLiteral("%1 KiB").arg(bytes >> 10);
  return QStringLiteral("%1 bytes").arg(bytes);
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

LogFile::LogFile(const QString& applicationFolder, qint64 dayBytes)
    : mDayBytes(dayBytes),
      mReserve(qMin(kDayReserve, dayBytes / 4)),
      mApplicationFolder(applicationFolder) {}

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
  if (mFolder.isEmpty()) {
    mFolder = mApplicationFolder + QLatin1Char('/');
    if (QDir(mFolder).mkpath(QStringLiteral("log"))) mFolder += QLatin1String("log/");
  }
  const QDate today = now.date();
  const QString todayText = today.toString(QStringLiteral("yyyy-MM-dd"));
  if (todayText != mCurrentDate) {
    // What the old day left out is counted in its own file.
    QByteArray count;
    appendCount(count, now);
    appendToFile(count);
    mCurrentDate = todayText;
    prune(today);
    const QString path = mFolder + mCurrentDate + QLatin1String(".log");
    mDaySize = QFileInfo(path).size();
    mDayFull = mDaySize > 0 && saidFull(path);
    mLeftOutLines = 0;
    mLeftOutBytes = 0;
  }
  QByteArray text;
  for (const LogBurstLimit::Line& line : lines) {
    const QByteArray bytes = logLine(line, "\r\n");
    if (!mDayFull && mDaySize + text.size() + bytes.size() <= mDayBytes - mReserve) {
      text += bytes;
      continue;
    }
    if (!mDayFull) {
      mDayFull = true;
      appendWithin(text, noticeLine(now, fullText()));
    }
    // Nothing runs after a fatal line: the count goes before it.
    if (line.type == QtFatalMsg) appendCount(text, now);
    if (line.type != QtFatalMsg || !appendWithin(text, bytes)) {
      ++mLeftOutLines;
      mLeftOutBytes += bytes.size();
    }
  }
  appendToFile(text);
}

void LogFile::endOutput(const QDateTime& now) {
  QByteArray count;
  appendCount(count, now);
  appendToFile(count);
}

QString LogFile::fullText() const {
  const QString text = QStringLiteral(
      "The log of %1 is full (%2): later lines of the day are left out and counted.");
  return text.arg(mCurrentDate, boundText(mDayBytes));
}

bool LogFile::saidFull(const QString& path) const {
  // The line that said so came when a line no longer fitted below the reserve: it lies within
  // the reserve and a line's worth before it, from the end.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const qint64 tail = qMin(mDaySize, mReserve + 4 * kLogMessageChars);
  if (!file.seek(mDaySize - tail)) return false;
  return file.read(tail).contains(QByteArray(") Warning: ") + fullText().toLocal8Bit());
}

bool LogFile::appendWithin(QByteArray& text, const QByteArray& line) const {
  if (mDaySize + text.size() + line.size() > mDayBytes) return false;
  text += line;
  return true;
}

void LogFile::appendCount(QByteArray& text, const QDateTime& now) {
  if (mLeftOutLines == 0) return;
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  const QString count =
      QStringLiteral("The log of %1 left out %2 %3 (%4 bytes) past its %5.")
          .arg(mCurrentDate, english.toString(mLeftOutLines),
               mLeftOutLines == 1 ? QStringLiteral("line") : QStringLiteral("lines"),
               english.toString(mLeftOutBytes), boundText(mDayBytes));
  if (!appendWithin(text, noticeLine(now, count))) return;
  mLeftOutLines = 0;
  mLeftOutBytes = 0;
}

void LogFile::appendToFile(const QByteArray& text) {
  if (text.isEmpty()) return;
  QFile file(mFolder + mCurrentDate + QLatin1String(".log"));
  if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
    const qint64 written = file.write(text);
    if (written > 0) mDaySize += written;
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
