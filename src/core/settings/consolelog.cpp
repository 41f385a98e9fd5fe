#include "settings/consolelog.h"

ConsoleLog::ConsoleLog(qint64 dayBytes, std::FILE* stream)
    : LogDayBound(QStringLiteral("Standard output"), "\n", dayBytes), mStream(stream) {}

ConsoleLog::~ConsoleLog() { stopFlushTimer(); }

LogDayBound::DayStart ConsoleLog::beginDay(const QDate& day) {
  Q_UNUSED(day);
  return DayStart();
}

qint64 ConsoleLog::append(const QByteArray& text) {
  const size_t written = std::fwrite(text.constData(), 1, size_t(text.size()), mStream);
  std::fflush(mStream);
  return qint64(written);
}
