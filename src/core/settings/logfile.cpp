#include "settings/logfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cstdio>

#include "settings/configuresetting.h"

std::atomic<int> gLogOutputLevel{3};

LogLevel logLevelOf(QtMsgType type) {
  int level = 4;
  const char* word = "Debug:";
  switch (type) {
    case QtFatalMsg:
      level = 0;
      word = "Fatal:";
      break;
    case QtCriticalMsg:
      level = 1;
      word = "Critical:";
      break;
    case QtWarningMsg:
      level = 2;
      word = "Warning:";
      break;
    case QtInfoMsg:
      level = 3;
      word = "Info:";
      break;
    default:
      break;
  }
  return {word, level <= gLogOutputLevel.load(std::memory_order_relaxed)};
}

QString formatLogLine(const QDateTime& now, const char* levelWord,
                      const QMessageLogContext& context, const QString& message) {
  const QString time = QLocale::system().toString(now, QStringLiteral("yyyy-MM-dd hh:mm:ss ddd"));
  QString line;
  line.reserve(message.size() + 80);
  line += QLatin1Char('(') + time + QLatin1String(") ");
  line += QLatin1String(levelWord);
  line += QLatin1Char(' ');
  line += message;
  line += QLatin1String(" File:(");
  line += QString::fromUtf8(context.file ? context.file : "");
  line += QLatin1String(") Line:(");
  line += QString::number(context.line);
  line += QLatin1Char(')');
  return line;
}

void fileMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& msg) {
  if (!logLevelOf(type).passes) return;
  LogFile::instance()->write(type, context, msg, QDateTime::currentDateTime());
}

// The lines `take` let through, each ended by `end`.
static QByteArray logLines(const QVector<LogBurstLimit::Line>& lines, const char* end) {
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

void consoleMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& msg) {
  if (!logLevelOf(type).passes) return;
  static std::mutex sLock;
  static LogBurstLimit sBurstLimit;  // guarded by sLock
  std::lock_guard<std::mutex> locker(sLock);
  const QByteArray text =
      logLines(sBurstLimit.take(type, context, msg, QDateTime::currentDateTime()), "\n");
  if (text.isEmpty()) return;
  std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
  std::fflush(stdout);
}

LogFile::LogFile(const QString& applicationFolder) : mApplicationFolder(applicationFolder) {}

LogFile* LogFile::instance() {
  static LogFile* sInstance = new LogFile(ConfigureSetting::instance()->applicationFolder());
  return sInstance;
}

QString LogFile::folder() {
  std::lock_guard<std::mutex> locker(mLock);
  return mFolder;
}

void LogFile::write(QtMsgType type, const QMessageLogContext& context, const QString& msg,
                    const QDateTime& now) {
  if (!logLevelOf(type).passes) return;
  std::lock_guard<std::mutex> locker(mLock);
  const QByteArray text = logLines(mBurstLimit.take(type, context, msg, now), "\r\n");
  if (text.isEmpty()) return;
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
