#include "settings/logline.h"

#include <QLocale>
#include <QTextCodec>

#include <array>
#include <cstdio>
#include <limits>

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

namespace {

// The system locale's short day names, Monday first, as "ddd" writes them. Taken once and never
// freed: threads still log while the exit destroys Qt's statics, and the system locale then
// writes no text at all.
const QString* shortDayNames() {
  static const QString* sNames = [] {
    auto* names = new QString[7];
    const QLocale system = QLocale::system();
    for (int day = 1; day <= 7; ++day) names[day - 1] = system.dayName(day, QLocale::ShortFormat);
    return names;
  }();
  return sNames;
}

// True iff the system's 8-bit encoding is UTF-8. Looked up once: Qt's codecs go at the exit,
// and one made while they go takes a part in their teardown.
bool localeIsUtf8() {
  static const bool sUtf8 = [] {
    const QTextCodec* codec = QTextCodec::codecForLocale();
    return codec && codec->mibEnum() == 106;
  }();
  return sUtf8;
}

}  // namespace

void makeWhatLogLinesNeed() {
  shortDayNames();
  localeIsUtf8();
}

QByteArray logLocal8Bit(const QString& text) {
  return localeIsUtf8() ? text.toUtf8() : text.toLocal8Bit();
}

QString formatLogLine(const QDateTime& now, const char* levelWord,
                      const QMessageLogContext& context, const QString& message) {
  const QDate date = now.date();
  const QTime time = now.time();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "(%04d-%02d-%02d %02d:%02d:%02d ", date.year(), date.month(),
                date.day(), time.hour(), time.minute(), time.second());
  QString line;
  line.reserve(message.size() + 80);
  line += QLatin1String(stamp);
  if (date.isValid()) line += shortDayNames()[date.dayOfWeek() - 1];
  line += QLatin1String(") ");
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

namespace {

// One bit for each UTF-16 unit that the stream writes as it is: one that prints and is neither a
// quote nor a backslash. A look-up for each character of a text instead of a call; only bits, so
// nothing destroys it while a worker still quotes at the exit.
const quint64* plainUnits() {
  static const std::array<quint64, 0x10000 / 64> sBits = [] {
    std::array<quint64, 0x10000 / 64> bits{};
    for (uint unit = 0; unit < 0x10000; ++unit) {
      if (QChar::isPrint(unit) && unit != '"' && unit != '\\')
        bits[unit / 64] |= quint64(1) << (unit % 64);
    }
    return bits;
  }();
  return sBits.data();
}

bool isPlain(const quint64* plain, QChar c) {
  const ushort unit = c.unicode();
  return (plain[unit / 64] >> (unit % 64)) & 1;
}

// The letter after the backslash of a character's short escape ('n' for a line feed), or 0.
char shortEscape(QChar c) {
  switch (c.unicode()) {
    case '"':
    case '\\':
      return char(c.unicode());
    case '\b':
      return 'b';
    case '\f':
      return 'f';
    case '\n':
      return 'n';
    case '\r':
      return 'r';
    case '\t':
      return 't';
    default:
      return 0;
  }
}

// Writes `prefix` and `digits` hexadecimal digits of `value` to `out`; returns its length.
int hexEscape(char* out, const char* prefix, uint value, int digits) {
  int length = 0;
  while (*prefix) out[length++] = *prefix++;
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
    out[length++] = "0123456789ABCDEF"[(value >> shift) & 0xf];
  return length;
}

// Appends the units of `text` escaped as the stream escapes them, each escape or surrogate pair
// whole, while `out` stays within `limit` characters; returns how many units went in. A run of
// characters that need no escape goes in at once.
int appendEscaped(QString* out, const QChar* text, int size, int limit) {
  const quint64* plain = plainUnits();
  int i = 0;
  while (i < size) {
    // Every unit takes a character at least.
    const int room = limit - out->size();
    if (room <= 0) break;
    const int stop = size - i < room ? size : i + room;
    int end = i;
    while (end < stop && isPlain(plain, text[end])) ++end;
    if (end > i) {
      out->append(text + i, end - i);
      i = end;
      continue;
    }
    const QChar c = text[i];
    char escape[10];
    int length = 0;
    int units = 1;
    if (const char letter = shortEscape(c)) {
      escape[0] = '\\';
      escape[1] = letter;
      length = 2;
    } else if (c.isHighSurrogate() && i + 1 < size && text[i + 1].isLowSurrogate()) {
      // A pair that prints goes in as it is.
      units = 2;
      const uint ucs4 = QChar::surrogateToUcs4(c, text[i + 1]);
      if (!QChar::isPrint(ucs4)) length = hexEscape(escape, "\\U", ucs4, 8);
    } else {
      // A character that does not print, or half of a surrogate pair.
      length = hexEscape(escape, "\\u", c.unicode(), 4);
    }
    if ((length ? length : units) > room) break;
    if (length)
      out->append(QLatin1String(escape, length));
    else
      out->append(text + i, units);
    i += units;
  }
  return i;
}

}  // namespace

QString logQuoted(const QString& text) {
  QString quoted;
  quoted.reserve(text.size() + 2);
  quoted += QLatin1Char('"');
  appendEscaped(&quoted, text.constData(), text.size(), std::numeric_limits<int>::max());
  quoted += QLatin1Char('"');
  return quoted;
}

QString logQuotedHead(const QString& text, int chars, const QString& whole) {
  // One pass that stops at the first character, escape or surrogate pair that would pass
  // `chars`: as every unit takes a character at least, a text of megabytes costs its head only.
  const int size = text.size();
  QString quoted;
  quoted.reserve(qMin(size, qMax(chars, 0)) + 2);
  quoted += QLatin1Char('"');
  const int taken = appendEscaped(&quoted, text.constData(), size, 1 + qMax(chars, 0));
  if (taken == size && whole.isEmpty()) {
    quoted += QLatin1Char('"');
    return quoted;
  }
  quoted += QLatin1String("... (");
  quoted += whole.isEmpty() ? QStringLiteral("%1 characters").arg(size) : whole;
  quoted += QLatin1String(")\"");
  return quoted;
}
