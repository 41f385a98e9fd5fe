#ifndef LOGLINE_H
#define LOGLINE_H

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <atomic>

// What makes one line of the client log, whatever output it goes to: the level filter, the
// head a message keeps and the line's format.

// Highest level written (0 Fatal … 4 Debug). Written on the GUI thread, read by every thread
// that logs; relaxed, since a reader may see the old or the new value around a change and
// nothing else is ordered by it.
extern std::atomic<int> gLogOutputLevel;

struct LogLevel {
  const char* word;  // "Fatal:", "Critical:", "Warning:", "Info:" or "Debug:"
  bool passes;       // the level is at most gLogOutputLevel
};
LogLevel logLevelOf(QtMsgType type);

// The most characters of a message that a line keeps: a peer's text of megabytes makes a line
// of a few kilobytes that still says how long the message was.
constexpr int kLogMessageChars = 4096;

// `text` itself when it has at most `chars` characters, else its first `chars` (fewer by one
// rather than half of a surrogate pair) followed by "... (N characters)", N its whole length.
QString logTextHead(const QString& text, int chars = kLogMessageChars);

// The most characters of a peer's short text, a qid or an instrument's code, that a line keeps
// when more of the line follows it (logQuotedHead): one of thousands would push the rest out.
constexpr int kLogNameChars = 256;

// `text` as Qt's debug stream writes a string: in quotes, with quotes and backslashes escaped by
// a backslash, \b \f \n \r \t named, and other characters that do not print as \uXXXX
// (\UXXXXXXXX for a surrogate pair). Made without the stream, whose text codec the C library's
// exit destroys while a decoding worker may still write a line.
QString logQuoted(const QString& text);

// A line of words, strings and numbers as Qt's debug stream writes one, parts separated by a
// space and strings quoted unless noquote(), made without the stream (see logQuoted) for the
// lines of threads that may still run at the exit. Written with LOG_TEXT_WARNING(line.text()) or
// LOG_TEXT_DEBUG(line.text()).
class LogText {
 public:
  LogText& operator<<(const char* words) { return part(QString::fromUtf8(words)); }
  LogText& operator<<(const QString& text) { return part(mQuote ? logQuoted(text) : text); }
  LogText& operator<<(int number) { return part(QString::number(number)); }
  LogText& operator<<(qint64 number) { return part(QString::number(number)); }
  LogText& noquote() {
    mQuote = false;
    return *this;
  }
  LogText& quote() {
    mQuote = true;
    return *this;
  }
  const QString& text() const { return mText; }

 private:
  LogText& part(const QString& text) {
    if (mParts++ > 0) mText += QLatin1Char(' ');
    mText += text;
    return *this;
  }

  QString mText;
  int mParts = 0;
  bool mQuote = true;
};

// Hand a line made without the stream to the message handler as qWarning("%ls", …) and
// qDebug("%ls", …) would, without formatting the text into a copy first: with the same context
// (the "default" category, whose filter rules drop what they turn off), and QT_FATAL_WARNINGS
// and the QT_NO_WARNING_OUTPUT and QT_NO_DEBUG_OUTPUT switches apply alike.
#define LOG_TEXT_OUTPUT(type, text)                                                              \
  qt_message_output(                                                                             \
      type,                                                                                      \
      QMessageLogContext(QT_MESSAGELOG_FILE, QT_MESSAGELOG_LINE, QT_MESSAGELOG_FUNC, "default"), \
      text)
#if defined(QT_NO_WARNING_OUTPUT)
#define LOG_TEXT_WARNING(text) \
  while (false) LOG_TEXT_OUTPUT(QtWarningMsg, text)
#else
#define LOG_TEXT_WARNING(text) LOG_TEXT_OUTPUT(QtWarningMsg, text)
#endif
#if defined(QT_NO_DEBUG_OUTPUT)
#define LOG_TEXT_DEBUG(text) \
  while (false) LOG_TEXT_OUTPUT(QtDebugMsg, text)
#else
#define LOG_TEXT_DEBUG(text) LOG_TEXT_OUTPUT(QtDebugMsg, text)
#endif

// A peer's text as Qt's debug stream writes a string (in quotes, with quotes, backslashes and
// characters that do not print escaped), for a line written with noquote(). When the escaped
// text has more than `chars` characters, its head of at most `chars` (never half an escape or
// of a surrogate pair) followed by "... (N characters)", N the text's length; when `whole` is
// given, `text` is the head of something longer, which the note names instead: "... (whole)".
// Escaped after the cut, a text of quotes or control characters would grow up to six-fold
// and push what the line says after it past the log's cut.
QString logQuotedHead(const QString& text, int chars, const QString& whole = QString());

// Makes what formatLogLine and logLocal8Bit take from the system locale, so that it outlives
// Qt's statics at the exit. Each makes it at its first call too.
void makeWhatLogLinesNeed();

// `text` in the system's 8-bit encoding, as QString::toLocal8Bit writes it. Safe from any thread
// while an exit destroys Qt's text codecs, when that encoding is UTF-8 (the usual one): it is
// looked up once, and UTF-8 is written without a codec.
QByteArray logLocal8Bit(const QString& text);

// The whole line, without its line end, built in one pass so that "%2" in a message stays. Its
// time is the system locale's "yyyy-MM-dd hh:mm:ss ddd".
QString formatLogLine(const QDateTime& now, const char* levelWord,
                      const QMessageLogContext& context, const QString& message);

#endif  // LOGLINE_H
