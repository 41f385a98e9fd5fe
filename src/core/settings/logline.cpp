#include "settings/logline.h"

#include <QLocale>
#include <QTextCodec>

#include <cstdio>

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

void appendHex(QString* out, uint value, int digits) {
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
    *out += QLatin1Char("0123456789ABCDEF"[(value >> shift) & 0xf]);
}

}  // namespace

QString logQuoted(const QString& text) {
  QString quoted;
  quoted.reserve(text.size() + 2);
  quoted += QLatin1Char('"');
  const int size = text.size();
  for (int i = 0; i < size; ++i) {
    const QChar c = text.at(i);
    if (c.isPrint() && c != QLatin1Char('"') && c != QLatin1Char('\\')) {
      quoted += c;
    } else if (const char letter = shortEscape(c)) {
      quoted += QLatin1Char('\\');
      quoted += QLatin1Char(letter);
    } else if (c.isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
      const uint ucs4 = QChar::surrogateToUcs4(c, text.at(i + 1));
      if (QChar::isPrint(ucs4)) {
        quoted += c;
        quoted += text.at(i + 1);
      } else {
        quoted += QLatin1String("\\U");
        appendHex(&quoted, ucs4, 8);
      }
      ++i;
    } else {
      // A character that does not print, or half of a surrogate pair.
      quoted += QLatin1String("\\u");
      appendHex(&quoted, c.unicode(), 4);
    }
  }
  quoted += QLatin1Char('"');
  return quoted;
}

QString logQuotedHead(const QString& text, int chars, const QString& whole) {
  // Every unit takes at least one character once escaped, so no more than chars + 2 units can
  // reach the head: one more keeps a surrogate pair whole, and another shows that more follows.
  const int units = qMin(text.size(), qMax(chars, 0) + 2);
  QString quoted = logQuoted(units < text.size() ? text.left(units) : text);
  // Past the opening quote, whole escapes (\", \n, \u0001, \U000E0001) and whole surrogate
  // pairs only, while they fit.
  const int closing = quoted.size() - 1;
  int end = 1;
  while (end < closing) {
    int step = 1;
    if (quoted.at(end) == QLatin1Char('\\')) {
      const QChar kind = quoted.at(end + 1);
      step = kind == QLatin1Char('u') ? 6 : kind == QLatin1Char('U') ? 10 : 2;
    } else if (quoted.at(end).isHighSurrogate() && end + 1 < closing &&
               quoted.at(end + 1).isLowSurrogate()) {
      step = 2;
    }
    if (end - 1 + step > chars) break;
    end += step;
  }
  if (end == closing && units == text.size() && whole.isEmpty()) return quoted;
  quoted.truncate(end);
  quoted += QLatin1String("... (");
  quoted += whole.isEmpty() ? QStringLiteral("%1 characters").arg(text.size()) : whole;
  quoted += QLatin1String(")\"");
  return quoted;
}
