#include "settings/logline.h"

#include <QLocale>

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

QString logTextHead(const QString& text, int chars) {
  if (text.size() <= chars) return text;
  int head = chars;
  if (head > 0 && text.at(head - 1).isHighSurrogate()) --head;
  return text.left(head) + QStringLiteral("... (%1 characters)").arg(text.size());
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
