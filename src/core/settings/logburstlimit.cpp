#include "settings/logburstlimit.h"

#include <QLocale>

#include <algorithm>

namespace {

// How many characters of a message's beginning tell its kind.
const int kHeadLength = 32;

}  // namespace

QString LogBurstLimit::kindOf(QtMsgType type, const char* category, const QString& message) {
  // A message begins with what its call site wrote; the numbers and quoted texts that follow
  // may come from a peer and change from line to line, so they do not make a kind of their own.
  QString head;
  for (const QChar c : message) {
    if (c == QLatin1Char('"') || head.size() == kHeadLength) break;
    if (!c.isDigit()) head += c;
  }
  return QString::number(int(type)) + QLatin1Char('|') + QLatin1String(category ? category : "") +
         QLatin1Char('|') + head;
}

QVector<LogBurstLimit::Line> LogBurstLimit::take(QtMsgType type, const QMessageLogContext& context,
                                                 const QString& message, const QDateTime& now) {
  const qint64 nowMs = now.toMSecsSinceEpoch();
  Line line{type, now, message, QByteArray(context.file), context.line};
  QVector<Line> lines;
  Kind* kind =
      type == QtFatalMsg ? nullptr : &kindFor(kindOf(type, context.category, message), nowMs);
  // Lines of other kinds held back at the end of their burst go out once their second has come.
  if (mWaiting > (kind && kind->leftOut > 0 ? 1 : 0)) {
    auto release = [&](Kind& other) {
      if (&other == kind || other.leftOut == 0) return;
      refill(other, nowMs);
      if (other.allowance == 0) return;
      --other.allowance;
      other.last.message = withCount(other.last.message, other.leftOut - 1);
      lines.append(other.last);
      other.leftOut = 0;
      --mWaiting;
    };
    for (Kind& other : mKinds) release(other);
    release(mOverflow);
    std::sort(lines.begin(), lines.end(),
              [](const Line& a, const Line& b) { return a.time < b.time; });
  }
  if (!kind) {
    lines.append(line);
    return lines;
  }
  refill(*kind, nowMs);
  if (kind->allowance > 0) {
    --kind->allowance;
    if (kind->leftOut > 0) {
      line.message = withCount(message, kind->leftOut);
      kind->leftOut = 0;
      --mWaiting;
    }
    lines.append(line);
  } else {
    if (kind->leftOut++ == 0) ++mWaiting;
    kind->last = line;
  }
  return lines;
}

void LogBurstLimit::refill(Kind& kind, qint64 nowMs) {
  if (nowMs < kind.refilledMs) {
    // The clock was set back: count from now rather than wait for the old time.
    kind.refilledMs = nowMs;
    return;
  }
  const qint64 periods = (nowMs - kind.refilledMs) / kPeriodMs;
  if (periods == 0) return;
  if (kind.allowance + periods >= kBurst) {
    kind.allowance = kBurst;
    kind.refilledMs = nowMs;
  } else {
    kind.allowance += int(periods);
    kind.refilledMs += periods * kPeriodMs;
  }
}

LogBurstLimit::Kind& LogBurstLimit::kindFor(const QString& key, qint64 nowMs) {
  const auto known = mKinds.find(key);
  if (known != mKinds.end()) return known.value();
  if (mKinds.size() >= kMaxKinds) {
    // A kind with its whole allowance back and nothing held back is as good as a new one.
    for (auto it = mKinds.begin(); it != mKinds.end();) {
      refill(it.value(), nowMs);
      if (it->allowance == kBurst && it->leftOut == 0)
        it = mKinds.erase(it);
      else
        ++it;
    }
    if (mKinds.size() >= kMaxKinds) return mOverflow;
  }
  Kind& kind = mKinds[key];
  kind.refilledMs = nowMs;
  return kind;
}

QString LogBurstLimit::withCount(const QString& message, qint64 more) {
  if (more <= 0) return message;
  return message + QLatin1Char(' ') + QChar(0x2026) + QLatin1String(" and ") +
         QLocale(QLocale::English, QLocale::UnitedStates).toString(more) +
         QLatin1String(" more like it");
}
