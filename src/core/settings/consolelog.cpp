#include "settings/consolelog.h"

#include <limits.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

ConsoleLog::ConsoleLog(qint64 dayBytes, std::FILE* stream)
    : LogDayBound(QStringLiteral("Standard output"), "\n", dayBytes), mStream(stream) {}

ConsoleLog::~ConsoleLog() { stopFlushTimer(); }

LogDayBound::DayStart ConsoleLog::beginDay(const QDate& day) {
  Q_UNUSED(day);
  return DayStart();
}

qint64 ConsoleLog::append(const QByteArray& text) {
  const auto deadline = writeDeadline();
  if (deadline == std::chrono::steady_clock::time_point::max()) {
    const size_t written = std::fwrite(text.constData(), 1, size_t(text.size()), mStream);
    std::fflush(mStream);
    return qint64(written);
  }
  // The process is ending: a reader that stopped reading must not hold its exit; past the
  // deadline only what the stream takes at once goes out. Every line was flushed, so nothing of
  // the stream's own buffer is left to go first.
  const int fd = fileno(mStream);
  qint64 written = 0;
  while (written < text.size()) {
    const qint64 leftMs = qMax<qint64>(0, std::chrono::duration_cast<std::chrono::milliseconds>(
                                              deadline - std::chrono::steady_clock::now())
                                              .count());
    pollfd target = {fd, POLLOUT, 0};
    const int ready = ::poll(&target, 1, int(qMin<qint64>(leftMs, INT_MAX)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || target.revents != POLLOUT) break;
    // No more than a pipe that polls writable takes without blocking.
    const ssize_t n = ::write(fd, text.constData() + written,
                              size_t(qMin<qint64>(PIPE_BUF, text.size() - written)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += n;
  }
  return written;
}
