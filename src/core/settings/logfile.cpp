#include "settings/logfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "settings/configuresetting.h"
#include "settings/consolelog.h"

namespace {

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

// How long the log's end at the C library's exit waits for a line being written and for a
// standard output whose reader stalled.
constexpr std::chrono::seconds kExitWait{3};

// Every exit that runs the C library's exit handlers, the ones that the application object does
// not see among them: Qt's exit(1) on the GUI thread when its display goes, from inside the event
// loop. Other threads may still log then, and the flush timer may wait for an output's lock.
// After the normal exit it only counts what the days left out since.
void closeClientLogAtExit() {
  const QDateTime now = QDateTime::currentDateTime();
  const auto deadline = std::chrono::steady_clock::now() + kExitWait;
  for (LogOutput* log : {gFileOutput.load(), gConsoleOutput.load()})
    if (log) log->closeAtExit(now, deadline);
}

// Exit handlers and the destructors of function statics run in the reverse order of their
// making, Qt's own among them: what a line and its count need at the exit is made before the
// log's end is registered, so that it is still there when that runs.
void makeWhatTheLogsEndNeeds() {
  makeWhatLogLinesNeed();
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  const QByteArray made =
      logLocal8Bit(english.toString(qint64(1)) +
                   QDate::fromString(QStringLiteral("2024-05-20"), QStringLiteral("yyyy-MM-dd"))
                       .toString(QStringLiteral("yyyy-MM-dd")));
  Q_UNUSED(made);
}

// Starts the flush timer of a handler's output and has it closed at the normal exit and at
// every exit of the C library.
void keepUntilExit(std::atomic<LogOutput*>& slot, LogOutput* log) {
  log->startFlushTimer();
  slot.store(log);
  static const bool sRegistered = [] {
    qAddPostRoutine(closeClientLog);
    makeWhatTheLogsEndNeeds();
    std::atexit(closeClientLogAtExit);
    return true;
  }();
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
    : LogDayBound(QStringLiteral("The log"), "\r\n", dayBytes),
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

LogDayBound::DayStart LogFile::beginDay(const QDate& day) {
  if (mFolder.isEmpty()) {
    mFolder = mApplicationFolder + QLatin1Char('/');
    if (QDir(mFolder).mkpath(QStringLiteral("log"))) mFolder += QLatin1String("log/");
  }
  prune(day);
  const QString path = mFolder + currentDay() + QLatin1String(".log");
  mDayPath = logLocal8Bit(path);
  DayStart start;
  start.size = QFileInfo(path).size();
  start.full = start.size > 0 && saidFull(path, start.size);
  return start;
}

bool LogFile::saidFull(const QString& path, qint64 size) const {
  // The line that said so came when a line no longer fitted below the reserve: it lies within
  // the reserve and a line's worth before it, from the end.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const qint64 tail = qMin(size, reserve() + 4 * kLogMessageChars);
  if (!file.seek(size - tail)) return false;
  return file.read(tail).contains(QByteArray(") Warning: ") + logLocal8Bit(fullText()));
}

qint64 LogFile::append(const QByteArray& text) {
  // Not through QFile, which encodes the name with Qt's codecs at every open: a worker may write
  // while the exit destroys them.
  const int fd = ::open(mDayPath.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return 0;
  qint64 written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.constData() + written, size_t(text.size() - written));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += n;
  }
  ::close(fd);
  return written;
}

void LogFile::prune(const QDate& today) {
  const QFileInfoList entries = QDir(mFolder).entryInfoList(QDir::Files | QDir::Hidden);
  for (const QFileInfo& entry : entries) {
    const QString base = entry.fileName().section(QLatin1Char('.'), 0, 0);
    const QDate date = QDate::fromString(base, QStringLiteral("yyyy-MM-dd"));
    if (date.isValid() && date.daysTo(today) >= 11) QFile::remove(entry.filePath());
  }
}
