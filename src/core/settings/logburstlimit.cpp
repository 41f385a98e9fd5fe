#include "settings/logburstlimit.h"

#include <QLocale>

#include <algorithm>
#include <cstring>

// As Q_LOGGING_CATEGORY makes it, but never destroyed: every line asks for it, also one that a
// worker logs while an exit that does not stop the workers destroys the statics.
const QLoggingCategory& lcRequest() {
  static const QLoggingCategory& category = *new QLoggingCategory("zud.request");
  return category;
}

namespace {

bool isHexDigit(QChar c) {
  return c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
         (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

}  // namespace

QString LogBurstLimit::kindOf(QtMsgType type, const char* category, const QString& message) {
  // What a call site writes stays from line to line; the numbers and quoted texts in between
  // change, and may come from a peer. Qt's debug stream quotes strings and escapes a quote or
  // a backslash inside them with a backslash.
  QString words;
  words.reserve(message.size());
  const int size = message.size();
  for (int i = 0; i < size; ++i) {
    const QChar c = message.at(i);
    if (c == QLatin1Char('"')) {
      for (++i; i < size && message.at(i) != QLatin1Char('"'); ++i) {
        if (message.at(i) == QLatin1Char('\\')) ++i;
      }
    } else if (c.isDigit()) {
      // An address ("0x55d5c0a0") is a number too.
      if (c == QLatin1Char('0') && i + 2 < size &&
          (message.at(i + 1) == QLatin1Char('x') || message.at(i + 1) == QLatin1Char('X')) &&
          isHexDigit(message.at(i + 2))) {
        for (i += 2; i + 1 < size && isHexDigit(message.at(i + 1)); ++i) {
        }
      }
    } else {
      words += c;
    }
  }
  return QString::number(int(type)) + QLatin1Char('|') + QLatin1String(category ? category : "") +
         QLatin1Char('|') + words;
}

QVector<LogBurstLimit::Line> LogBurstLimit::take(QtMsgType type, const QMessageLogContext& context,
                                                 const QString& message, const QDateTime& now) {
  const qint64 nowMs = now.toMSecsSinceEpoch();
  Line line{type, now, message, QByteArray(context.file), context.line};
  QVector<Line> lines;
  const bool unlimited =
      type == QtFatalMsg ||
      (context.category && std::strcmp(context.category, lcRequest().categoryName()) == 0);
  Kind* kind = unlimited ? nullptr : &kindFor(kindOf(type, context.category, message), nowMs);
  // Lines of other kinds held back at the end of their burst go out once their second has come.
  if (type == QtFatalMsg) {
    // Qt aborts after this line, before any flush or exit: what is held back goes out first.
    if (mWaiting > 0) lines = drain();
  } else if (mWaiting > (kind && kind->leftOut > 0 ? 1 : 0)) {
    release(nowMs, kind, lines);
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

QVector<LogBurstLimit::Line> LogBurstLimit::due(const QDateTime& now) {
  QVector<Line> lines;
  if (mWaiting > 0) release(now.toMSecsSinceEpoch(), nullptr, lines);
  return lines;
}

qint64 LogBurstLimit::msUntilDue(const QDateTime& now) const {
  if (mWaiting == 0) return -1;
  const qint64 nowMs = now.toMSecsSinceEpoch();
  qint64 soonest = kPeriodMs;
  auto consider = [&](const Kind& kind) {
    if (kind.leftOut == 0) return;
    // A clock set back counts from now (refill), so a kind is never further off than a period.
    const qint64 at = kind.allowance > 0 ? nowMs : kind.refilledMs + kPeriodMs;
    soonest = std::min(soonest, std::max<qint64>(at - nowMs, 1));
  };
  for (const Kind& kind : mKinds) consider(kind);
  consider(mOverflow);
  return soonest;
}

QVector<LogBurstLimit::Line> LogBurstLimit::drain() {
  QVector<Line> lines;
  for (Kind& kind : mKinds)
    if (kind.leftOut > 0) giveOut(kind, lines);
  if (mOverflow.leftOut > 0) giveOut(mOverflow, lines);
  std::stable_sort(lines.begin(), lines.end(),
                   [](const Line& a, const Line& b) { return a.time < b.time; });
  return lines;
}

void LogBurstLimit::release(qint64 nowMs, const Kind* except, QVector<Line>& lines) {
  const int first = lines.size();
  auto releaseOne = [&](Kind& kind) {
    if (&kind == except || kind.leftOut == 0) return;
    refill(kind, nowMs);
    if (kind.allowance == 0) return;
    --kind.allowance;
    giveOut(kind, lines);
  };
  for (Kind& kind : mKinds) releaseOne(kind);
  releaseOne(mOverflow);
  std::stable_sort(lines.begin() + first, lines.end(),
                   [](const Line& a, const Line& b) { return a.time < b.time; });
}

void LogBurstLimit::giveOut(Kind& kind, QVector<Line>& lines) {
  kind.last.message = withCount(kind.last.message, kind.leftOut - 1);
  lines.append(kind.last);
  kind.last = Line();
  kind.leftOut = 0;
  --mWaiting;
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
