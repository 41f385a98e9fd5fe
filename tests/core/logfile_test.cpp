// The client log: line format, level filter, daily file names and pruning, and the burst
// limit seen through the file: which lines are one kind, and every line accounted for.
#include "settings/logfile.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJSEngine>
#include <QLocale>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCodec>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <iterator>
#include <limits>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "settings/configuresetting.h"
#include "settings/consolelog.h"

namespace {

// The lines of a log text plus the counts they carry ("… and 1,989 more like it"): the lines
// that were given to the log.
qint64 linesAccountedFor(const QByteArray& text) {
  static const QRegularExpression count(QStringLiteral(" \u2026 and ([0-9,]+) more like it File:"));
  qint64 total = 0;
  for (const QByteArray& line : text.split('\n')) {
    if (line.isEmpty()) continue;
    ++total;
    const QRegularExpressionMatch m = count.match(QString::fromUtf8(line));
    if (m.hasMatch()) total += m.captured(1).remove(QLatin1Char(',')).toLongLong();
  }
  return total;
}

// The message that Qt's debug stream makes of `parts`, quoting strings as the program's own
// lines do.
template <typename... Parts>
QString debugText(const Parts&... parts) {
  QString text;
  {
    QDebug stream(&text);
    (void)std::initializer_list<int>{((void)(stream << parts), 0)...};
  }
  // A message handler gets the text without the space the stream puts after its last part.
  if (text.endsWith(QLatin1Char(' '))) text.chop(1);
  return text;
}

// Each head of `text` that splits no surrogate pair and has at most `units` units, as the
// stream quotes it (without the quotes), shortest first.
QStringList streamHeads(const QString& text, int units = std::numeric_limits<int>::max()) {
  QStringList heads;
  for (int k = 0; k <= qMin(text.size(), units); ++k) {
    if (k > 0 && k < text.size() && text.at(k - 1).isHighSurrogate() && text.at(k).isLowSurrogate())
      continue;
    const QString quoted = debugText(text.left(k));
    heads.append(quoted.mid(1, quoted.size() - 2));
  }
  return heads;
}

// What logQuotedHead(text, chars, whole) makes of `text`, from its stream heads (those of up to
// chars + 1 units at least, as a head takes a character a unit at least): the text quoted when it
// fits and nothing longer is named, else the longest head that fits and the note.
QString expectedHead(const QString& text, const QStringList& heads, int chars,
                     const QString& whole = QString()) {
  // Less than nothing fits as much as nothing: an empty text stays whole.
  const int room = qMax(chars, 0);
  if (whole.isEmpty() && text.size() <= room && heads.last().size() <= room)
    return QLatin1Char('"') + heads.last() + QLatin1Char('"');
  QString head;
  for (const QString& h : heads) {
    if (h.size() > chars) break;
    head = h;
  }
  return QLatin1Char('"') + head + QStringLiteral("... (") +
         (whole.isEmpty() ? QStringLiteral("%1 characters").arg(text.size()) : whole) +
         QStringLiteral(")\"");
}

// A gateway's error text of about `bytes` bytes in UTF-8: the words a reader needs at its head,
// then more of the same. Holds characters outside the basic plane, so a cut may fall inside a
// surrogate pair.
QString peerText(int bytes) {
  const QString head = QStringLiteral("\u884c\u60c5\u670d\u52a1\u6682\u4e0d\u53ef\u7528 (503): ");
  const QString filler =
      QStringLiteral("\u884c\u60c5 quote ") + QString::fromUtf8("\xF0\xA0\x80\x80 ");
  return head + filler.repeated(bytes / filler.toUtf8().size());
}

// Returns true iff `bytes` are whole UTF-8 with no character replaced.
bool isWholeUtf8(const QByteArray& bytes) {
  QTextCodec::ConverterState state;
  const QString text =
      QTextCodec::codecForMib(106)->toUnicode(bytes.constData(), bytes.size(), &state);
  return state.invalidChars == 0 && !text.contains(QChar::ReplacementCharacter);
}

QDateTime at(const char* text) {
  return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// The lines of a day's file, each without its line end.
QList<QByteArray> linesOf(const QByteArray& text) {
  QList<QByteArray> lines = text.split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  for (QByteArray& line : lines)
    if (line.endsWith('\r')) line.chop(1);
  return lines;
}

// "64 KiB" or "64 MiB": the bound as the log's notices say it.
QString boundText(qint64 bytes) {
  return bytes % (1 << 20) == 0 ? QStringLiteral("%1 MiB").arg(bytes >> 20)
                                : QStringLiteral("%1 KiB").arg(bytes >> 10);
}

// How the notices of the day's file and of standard output name them.
const char* const kFileSubject = "The log";
const char* const kStandardOutput = "Standard output";

// The line that says a day's file (or `subject`) is full, as written at `time`.
QByteArray fullNotice(const QDateTime& time, const char* day, qint64 bound,
                      const char* subject = kFileSubject) {
  return formatLogLine(time, "Warning:", QMessageLogContext(),
                       QStringLiteral("%1 of %2 is full (%3): later lines of the day are left "
                                      "out and counted.")
                           .arg(QLatin1String(subject), QLatin1String(day), boundText(bound)))
      .toUtf8();
}

// The line that counts what a full day's file (or `subject`) left out, as written at `time`.
QByteArray countNotice(const QDateTime& time, const char* day, qint64 lines, qint64 bytes,
                       qint64 bound, const char* subject = kFileSubject) {
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  return formatLogLine(time, "Warning:", QMessageLogContext(),
                       QStringLiteral("%1 of %2 left out %3 lines (%4 bytes) past its %5.")
                           .arg(QLatin1String(subject), QLatin1String(day), english.toString(lines),
                                english.toString(bytes), boundText(bound)))
      .toUtf8();
}

// The message of the n-th line of a fill: `chars` characters, numbered so that the file shows
// which lines it kept, then `filler`.
QString fillLine(int n, int chars, QChar filler = QLatin1Char('x')) {
  const QString number = QStringLiteral("fill %1 ").arg(n, 6, 10, QLatin1Char('0'));
  return number + QString(chars - number.size(), filler);
}

// Writes `count` fill lines of `chars` characters, one a second from *clock on so that the
// burst limit holds none back; *clock ends a second after the last.
void fill(LogOutput& log, QDateTime* clock, int count, int chars, QChar filler = QLatin1Char('x')) {
  const QMessageLogContext none;
  for (int i = 0; i < count; ++i) {
    log.write(QtWarningMsg, none, fillLine(i, chars, filler), *clock);
    *clock = clock->addSecs(1);
  }
}

// A number of fill lines of `chars` characters that passes `bound` by twenty lines.
int fillPast(qint64 bound, int chars, QChar filler = QLatin1Char('x')) {
  const QString message = fillLine(0, chars, filler);
  const QByteArray line =
      formatLogLine(at("2024-05-20 00:00:00"), "Warning:", QMessageLogContext(), message).toUtf8();
  return int(bound / (line.size() + 2)) + 20;
}

// The fill lines at the head of `lines`, numbered from 0 without a gap: the lines a full
// file kept.
int keptFillLines(const QList<QByteArray>& lines) {
  int kept = 0;
  while (kept < lines.size() &&
         lines[kept].contains(
             QStringLiteral(" Warning: fill %1 ").arg(kept, 6, 10, QLatin1Char('0')).toLatin1()))
    ++kept;
  return kept;
}

class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A death test's child runs the test from its start and ends without the fixture's end: it
    // writes into the parent's folder, handed down, and leaves no folder of its own behind.
    if (!GTEST_FLAG_GET(internal_run_death_test).empty()) mFolder.remove();
    ASSERT_TRUE(mFolder.isValid());
    mSavedLevel = gLogOutputLevel.load();
    gLogOutputLevel = 3;
  }
  void TearDown() override { gLogOutputLevel = mSavedLevel; }

  QString path(const QString& relative) const { return mFolder.filePath(relative); }

  // The application folder of the n-th case of a table, made empty: its log goes to
  // read(caseFolder(n) + "/log/…").
  QString caseFolder(int n) {
    const QString name = QStringLiteral("case%1").arg(n);
    EXPECT_TRUE(QDir(mFolder.path()).mkpath(name));
    return name;
  }

  void touch(const QString& relative) {
    QFile file(path(relative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }

  QByteArray read(const QString& relative) const {
    QFile file(path(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QMessageLogContext none;
  QTemporaryDir mFolder;

 private:
  int mSavedLevel = 3;
};

TEST(LogLine, HasTimeLevelMessageAndEmptySourceInOnePass) {
  const QMessageLogContext none;
  EXPECT_EQ(formatLogLine(at("2024-05-20 09:08:07"), "Info:", none,
                          QStringLiteral("rate %2 of %1 \"q\"")),
            QStringLiteral("(2024-05-20 09:08:07 Mon) Info: rate %2 of %1 \"q\" File:() Line:(0)"));
  const QMessageLogContext withSource("quote.cpp", 12, "f", "default");
  EXPECT_EQ(formatLogLine(at("2024-05-21 21:00:00"), "Warning:", withSource, QStringLiteral("x")),
            QStringLiteral("(2024-05-21 21:00:00 Tue) Warning: x File:(quote.cpp) Line:(12)"));
}

// A peer's text in a line: quoted and escaped as the debug stream writes it, then cut, so that
// an escape never makes it longer than its share of the line.
TEST(LogLine, APeersTextIsQuotedAsTheDebugStreamQuotesItAndThenCut) {
  const QString outside = QString::fromUtf8("\xF0\xA0\x80\x80");  // printable, two units
  const QString tag = QString::fromUtf8("\xF3\xA0\x80\x81");      // not printable, two units
  const QString pieces[] = {QStringLiteral("plain words"),
                            QStringLiteral("say \"no\""),
                            QStringLiteral("C:\\path\\"),
                            QStringLiteral("\n\r\t\b\f"),
                            QString(QChar(1)) + QStringLiteral("a1"),
                            QString(QChar(0)),
                            QString(QChar(0x7f)),
                            QString(QChar(0x200b)),
                            QStringLiteral("\u884c\u60c5"),
                            outside,
                            tag,
                            QString(QChar(0xd800)) + QStringLiteral("x"),
                            QString(QChar(0xdc00))};
  QString mixed;
  for (const QString& piece : pieces) {
    SCOPED_TRACE(piece.toStdString());
    EXPECT_EQ(logQuotedHead(piece, 1000).toStdString(), debugText(piece).toStdString())
        << "a text that fits is whole";
    mixed += piece;
  }
  mixed = mixed.repeated(3);
  EXPECT_EQ(logQuotedHead(mixed, 100000).toStdString(), debugText(mixed).toStdString());

  // Every head of the mixed text that splits no surrogate pair, as the stream writes it.
  QStringList heads;
  for (int k = 0; k <= mixed.size(); ++k) {
    if (k > 0 && k < mixed.size() && mixed.at(k - 1).isHighSurrogate() &&
        mixed.at(k).isLowSurrogate())
      continue;
    const QString quoted = debugText(mixed.left(k));
    heads.append(quoted.mid(1, quoted.size() - 2));
  }
  const QString note = QStringLiteral("... (%1 characters)\"").arg(mixed.size());
  for (int chars = 0; chars < heads.last().size(); ++chars) {
    SCOPED_TRACE(chars);
    const QString cut = logQuotedHead(mixed, chars);
    ASSERT_TRUE(cut.startsWith(QLatin1Char('"')) && cut.endsWith(note)) << cut.toStdString();
    const QString head = cut.mid(1, cut.size() - 1 - note.size());
    EXPECT_LE(head.size(), chars);
    // The longest head of whole escapes that fits.
    QString longest;
    for (const QString& h : heads)
      if (h.size() <= chars) longest = h;
    EXPECT_EQ(head.toStdString(), longest.toStdString());
    if (::testing::Test::HasFailure()) break;
  }

  // The head of something longer, which the note names.
  EXPECT_EQ(logQuotedHead(QStringLiteral("a\"b"), 100, QStringLiteral("3,001 bytes")),
            QStringLiteral("\"a\\\"b... (3,001 bytes)\""));
}

// The quoting that lines of the decoding workers use is the debug stream's, made without it:
// every UTF-16 unit alone and every code point past the BMP, paired or cut in half.
TEST(LogLine, EveryCharacterIsQuotedAsTheDebugStreamQuotesIt) {
  for (uint unit = 0; unit <= 0xffff; ++unit) {
    const QString text = QStringLiteral("a") + QChar(ushort(unit)) + QStringLiteral("F");
    ASSERT_EQ(logQuoted(text).toStdString(), debugText(text).toStdString()) << "unit " << unit;
  }
  for (uint ucs4 = 0x10000; ucs4 <= 0x10ffff; ucs4 += 0x3f) {
    const QString pair = QString::fromUcs4(&ucs4, 1);
    for (const QString& text : {pair, pair.left(1), pair.right(1) + pair.left(1), pair + pair})
      ASSERT_EQ(logQuoted(text).toStdString(), debugText(text).toStdString()) << "U+" << ucs4;
  }
  for (uint ucs4 : {0xe0001u, 0xe007fu, 0xf0000u, 0x10fffdu, 0x10ffffu, 0x1f600u, 0x20000u}) {
    const QString text = QString::fromUcs4(&ucs4, 1);
    EXPECT_EQ(logQuoted(text).toStdString(), debugText(text).toStdString()) << "U+" << ucs4;
  }
}

// A worker's line, built without the stream, reads as the stream would write it.
TEST(LogLine, ALineOfPartsReadsAsTheDebugStreamWritesIt) {
  const QString peer = QStringLiteral("say \"no\"\n");
  LogText line;
  line << "DataProcess parse UA failed.";
  line.noquote() << logQuoted(QStringLiteral("q1")) << QStringLiteral("raw \"text\"");
  line.quote() << " url:" << peer << 7 << qint64(-12345678901) << "" << "\u884c\u60c5";
  QString streamed;
  {
    QDebug stream(&streamed);
    stream << "DataProcess parse UA failed.";
    stream.noquote() << logQuoted(QStringLiteral("q1")) << QStringLiteral("raw \"text\"");
    stream.quote() << " url:" << peer << 7 << qint64(-12345678901) << "" << "\u884c\u60c5";
  }
  streamed.chop(1);  // the space after the last part, which a message handler never sees
  EXPECT_EQ(line.text().toStdString(), streamed.toStdString());
  EXPECT_EQ(LogText().text(), QString());
}

// Quoting appends what needs no escape a run at a time: every edge of a run, at either end of
// the text or beside an escape, a lone half of a surrogate pair or a whole pair, is quoted as the
// stream quotes it, and so is a head cut anywhere.
TEST(LogLine, EveryEdgeOfARunIsQuotedAndCutAsTheStreamDoes) {
  const QChar high(0xd83d), low(0xde00);                      // halves of U+1F600, which prints
  const QString face = QString(high) + low;                   // the pair whole
  const QString tag = QString::fromUtf8("\xF3\xA0\x80\x81");  // U+E0001, does not print
  const QString privateUse = QString::fromUtf8("\xF3\xB0\x80\x80");  // U+F0000
  const QString last = QString::fromUtf8("\xF4\x8F\xBF\xBF");        // U+10FFFF
  const QString chinese = QStringLiteral("\u884c\u60c5");
  const QString mixed = chinese + QStringLiteral("\"a") + face + QChar(1);
  const QString mixedQuoted =
      chinese + QStringLiteral(R"(\"a)") + face + QStringLiteral(R"(\u0001)");
  const struct {
    const char* why;
    QString text;
    QString quoted;
  } cases[] = {
      {"nothing", QString(), QStringLiteral(R"("")")},
      {"one run", QStringLiteral("plain words"), QStringLiteral(R"("plain words")")},
      {"an escape, then a run", QStringLiteral("\"abc"), QStringLiteral(R"("\"abc")")},
      {"a run, then an escape at the end", QStringLiteral("abc\\"), QStringLiteral(R"("abc\\")")},
      {"escapes side by side, no run", QStringLiteral("\"\\\n\r\t\b\f"),
       QStringLiteral(R"("\"\\\n\r\t\b\f")")},
      {"runs of one between escapes", QStringLiteral("a\"b\\c\nd"),
       QStringLiteral(R"("a\"b\\c\nd")")},
      {"a run that reads as hex after a \\u escape", QString(QChar(1)) + QStringLiteral("AB12"),
       QStringLiteral(R"("\u0001AB12")")},
      {"DEL and C1 controls, then a run",
       QString(QChar(0x7f)) + QChar(0x80) + QChar(0x9f) + QLatin1Char('~'),
       QStringLiteral(R"("\u007F\u0080\u009F~")")},
      {"a run of Chinese and ASCII", chinese + QStringLiteral(" quote\u3002"),
       QLatin1Char('"') + chinese + QStringLiteral(" quote\u3002\"")},
      {"characters that do not print inside and after a run",
       QStringLiteral("a") + QChar(0x200b) + QLatin1Char('b') + QChar(0xfeff) + QChar(0xffff),
       QStringLiteral(R"("a\u200Bb\uFEFF\uFFFF")")},
      {"a lone high half at the start", high + QStringLiteral("ab"),
       QStringLiteral(R"("\uD83Dab")")},
      {"a lone high half at the end", QStringLiteral("ab") + high, QStringLiteral(R"("ab\uD83D")")},
      {"a lone low half at the start", low + QStringLiteral("ab"), QStringLiteral(R"("\uDE00ab")")},
      {"a lone low half at the end", QStringLiteral("ab") + low, QStringLiteral(R"("ab\uDE00")")},
      {"halves in the wrong order", QString(low) + high, QStringLiteral(R"("\uDE00\uD83D")")},
      {"a lone high half before a pair", high + face,
       QStringLiteral(R"("\uD83D)") + face + QLatin1Char('"')},
      {"a pair that prints after a pair and before a lone half", face + face + high,
       QLatin1Char('"') + face + face + QStringLiteral(R"(\uD83D")")},
      {"pairs that print at both ends of a run", face + QStringLiteral("a") + face,
       QLatin1Char('"') + face + QLatin1Char('a') + face + QLatin1Char('"')},
      {"a pair that does not print inside a run", QStringLiteral("a") + tag + QStringLiteral("b"),
       QStringLiteral(R"("a\U000E0001b")")},
      {"pairs that do not print side by side", privateUse + last,
       QStringLiteral(R"("\U000F0000\U0010FFFF")")},
      {"an escape before a pair that does not print", QStringLiteral("\"") + tag,
       QStringLiteral(R"("\"\U000E0001")")},
      {"64 KiB of one run", QString(1 << 16, QLatin1Char('x')),
       QLatin1Char('"') + QString(1 << 16, QLatin1Char('x')) + QLatin1Char('"')},
      {"64 KiB of short runs, escapes and pairs", mixed.repeated((1 << 16) / mixed.size()),
       QLatin1Char('"') + mixedQuoted.repeated((1 << 16) / mixed.size()) + QLatin1Char('"')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    ASSERT_EQ(debugText(c.text).toStdString(), c.quoted.toStdString()) << "the stream's own";
    EXPECT_EQ(logQuoted(c.text).toStdString(), c.quoted.toStdString());
    const int escaped = c.quoted.size() - 2;
    EXPECT_EQ(logQuotedHead(c.text, escaped).toStdString(), c.quoted.toStdString())
        << "a text that just fits is whole";
    if (c.text.size() > 100) {
      // Cut where a line cuts a peer's text, and a character either side.
      const int cut = kLogMessageChars / 2;
      const QStringList heads = streamHeads(c.text, cut + 2);
      for (int chars : {0, 1, cut - 1, cut, cut + 1}) {
        EXPECT_EQ(logQuotedHead(c.text, chars).toStdString(),
                  expectedHead(c.text, heads, chars).toStdString())
            << chars;
      }
      continue;
    }
    const QStringList heads = streamHeads(c.text);
    for (int chars = -1; chars <= escaped + 1; ++chars) {
      EXPECT_EQ(logQuotedHead(c.text, chars).toStdString(),
                expectedHead(c.text, heads, chars).toStdString())
          << chars;
      const QString whole = QStringLiteral("9 bytes");
      EXPECT_EQ(logQuotedHead(c.text, chars, whole).toStdString(),
                expectedHead(c.text, heads, chars, whole).toStdString())
          << chars << " of something longer";
    }
  }
}

// Every text of up to four units of an alphabet of what a run meets (ASCII and Chinese that
// print, a quote, a named escape, a control, a character that does not print, and both halves of
// a pair that prints and of one that does not), quoted and cut at every length as the stream
// does.
TEST(LogLine, EveryShortMixOfRunsAndEscapesIsQuotedAndCutAsTheStreamDoes) {
  const ushort alphabet[] = {'a', 0x884c, '"', '\n', 0x01, 0x200b, 0xd83d, 0xde00, 0xdb40, 0xdc01};
  const int letters = int(std::size(alphabet));
  int count = 1;
  for (int length = 1; length <= 4; ++length) {
    count *= letters;
    for (int n = 0; n < count; ++n) {
      QString text;
      for (int i = 0, rest = n; i < length; ++i, rest /= letters)
        text += QChar(alphabet[rest % letters]);
      const QString quoted = logQuoted(text);
      ASSERT_EQ(quoted.toStdString(), debugText(text).toStdString()) << "text " << n;
      const QStringList heads = streamHeads(text);
      for (int chars = 0; chars <= quoted.size() - 2; ++chars) {
        ASSERT_EQ(logQuotedHead(text, chars).toStdString(),
                  expectedHead(text, heads, chars).toStdString())
            << "text " << n << " cut at " << chars;
      }
    }
  }
}

// A worker's line reaches the message handler as qWarning("%ls", …) and qDebug("%ls", …) sent
// it, without their copy: the same type, context and text, and the "default" category's filter
// rules drop the same lines.
TEST(LogLine, ALineReachesTheHandlerAsQtsOwnMacrosSentIt) {
  struct Handed {
    QtMsgType type;
    std::string category, file, function, text;
    bool operator==(const Handed& o) const {
      return std::tie(type, category, file, function, text) ==
             std::tie(o.type, o.category, o.file, o.function, o.text);
    }
  };
  static std::vector<Handed>* sHanded = nullptr;
  const auto take = [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const auto name = [](const char* s) { return std::string(s ? s : "<none>"); };
    sHanded->push_back({type, name(context.category), name(context.file), name(context.function),
                        text.toStdString()});
  };
  LogText line;
  line << "DataProcess parse UA failed.";
  line.noquote() << logQuotedHead(QStringLiteral("q1"), kLogNameChars);
  line.quote() << QStringLiteral("\u884c\u60c5 \"503\"\n%ls %1") << " url:" << 7;
  const struct {
    const char* why;
    const char* rules;
    int warnings, debugs;
  } cases[] = {
      {"no rules", "", 1, 1},
      {"the default category's debug lines off", "default.debug=false", 1, 0},
      {"its warnings off", "default.warning=false", 0, 1},
      {"every category's debug lines off", "*.debug=false", 1, 0},
      {"all off but its warnings", "*=false\ndefault.warning=true", 1, 0},
      {"other categories off", "qt.*=false\nzud.*=false", 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    QLoggingCategory::setFilterRules(QString::fromLatin1(c.rules));
    std::vector<Handed> qts, ours;
    const QtMessageHandler previous = qInstallMessageHandler(take);
    sHanded = &qts;
    qWarning("%ls", qUtf16Printable(line.text()));
    qDebug("%ls", qUtf16Printable(line.text()));
    sHanded = &ours;
    LOG_TEXT_WARNING(line.text());
    LOG_TEXT_DEBUG(line.text());
    qInstallMessageHandler(previous);
    sHanded = nullptr;
    EXPECT_TRUE(ours == qts);
    EXPECT_EQ(std::count_if(ours.begin(), ours.end(),
                            [](const Handed& h) { return h.type == QtWarningMsg; }),
              c.warnings);
    EXPECT_EQ(std::count_if(ours.begin(), ours.end(),
                            [](const Handed& h) { return h.type == QtDebugMsg; }),
              c.debugs);
    for (const Handed& h : ours) EXPECT_EQ(h.text, line.text().toStdString());
  }
  QLoggingCategory::setFilterRules(QString());
}

TEST(LogLevel, WordsAndTheFilter) {
  const int saved = gLogOutputLevel.load();
  const struct {
    QtMsgType type;
    const char* word;
    int level;
  } cases[] = {{QtFatalMsg, "Fatal:", 0},
               {QtCriticalMsg, "Critical:", 1},
               {QtWarningMsg, "Warning:", 2},
               {QtInfoMsg, "Info:", 3},
               {QtDebugMsg, "Debug:", 4}};
  for (int variable : {0, 3, 4, 9}) {
    gLogOutputLevel = variable;
    for (const auto& c : cases) {
      const LogLevel l = logLevelOf(c.type);
      EXPECT_STREQ(l.word, c.word);
      EXPECT_EQ(l.passes, c.level <= variable) << c.word << " at " << variable;
    }
  }
  gLogOutputLevel = saved;
}

TEST_F(LogFileTest, FilteredMessageTouchesNothing) {
  LogFile log(mFolder.path());
  log.write(QtDebugMsg, none, QStringLiteral("quiet"), at("2024-05-20 10:00:00"));
  EXPECT_FALSE(QDir(path(QStringLiteral("log"))).exists());
  EXPECT_TRUE(log.folder().isEmpty());
}

TEST_F(LogFileTest, LinesGoToTheDaysFileWithCrLf) {
  LogFile log(mFolder.path());
  log.write(QtInfoMsg, none, QStringLiteral("first"), at("2024-05-20 10:00:00"));
  log.write(QtWarningMsg, none, QStringLiteral("second"), at("2024-05-20 10:00:01"));
  EXPECT_EQ(log.folder(), mFolder.path() + QStringLiteral("/log/"));
  EXPECT_EQ(read(QStringLiteral("log/2024-05-20.log")),
            QByteArray("(2024-05-20 10:00:00 Mon) Info: first File:() Line:(0)\r\n"
                       "(2024-05-20 10:00:01 Mon) Warning: second File:() Line:(0)\r\n"));
}

TEST_F(LogFileTest, FirstLineOfADayPrunesFilesElevenOrMoreDaysOld) {
  ASSERT_TRUE(QDir(mFolder.path()).mkpath(QStringLiteral("log/2024-05-01")));
  for (const char* name : {"log/2024-05-09.log", "log/2024-05-10.log", "log/notes.txt",
                           "log/2024-05-02.old.log", "log/2024-13-01.log"}) {
    touch(QString::fromLatin1(name));
  }
  LogFile log(mFolder.path());
  log.write(QtInfoMsg, none, QStringLiteral("a"), at("2024-05-20 08:00:00"));
  EXPECT_FALSE(QFile::exists(path(QStringLiteral("log/2024-05-09.log"))));
  EXPECT_FALSE(QFile::exists(path(QStringLiteral("log/2024-05-02.old.log"))));
  EXPECT_TRUE(QFile::exists(path(QStringLiteral("log/2024-05-10.log"))));
  EXPECT_TRUE(QFile::exists(path(QStringLiteral("log/notes.txt"))));
  EXPECT_TRUE(QFile::exists(path(QStringLiteral("log/2024-13-01.log"))));
  EXPECT_TRUE(QDir(path(QStringLiteral("log/2024-05-01"))).exists());

  // The next day's first line opens a new file and prunes again.
  log.write(QtInfoMsg, none, QStringLiteral("b"), at("2024-05-20 23:59:59"));
  log.write(QtInfoMsg, none, QStringLiteral("c"), at("2024-05-21 00:00:01"));
  EXPECT_FALSE(QFile::exists(path(QStringLiteral("log/2024-05-10.log"))));
  EXPECT_EQ(read(QStringLiteral("log/2024-05-21.log")),
            QByteArray("(2024-05-21 00:00:01 Tue) Info: c File:() Line:(0)\r\n"));
  EXPECT_TRUE(read(QStringLiteral("log/2024-05-20.log")).endsWith("Info: b File:() Line:(0)\r\n"));
}

// A peer that provokes a warning per frame: 2,000 frames in a second, then one more.
TEST_F(LogFileTest, ABurstOfOneKindKeepsItsFirstLinesAndThenCountsWhatWasLeftOut) {
  LogFile log(mFolder.path());
  const QDateTime start = at("2024-05-20 10:00:00");
  for (int i = 0; i < 2000; ++i) {
    log.write(QtWarningMsg, none,
              QStringLiteral("DataChannel ParseFromString false. qid: none size: %1").arg(i),
              start.addMSecs(i / 2));
  }
  log.write(QtWarningMsg, none,
            QStringLiteral("DataChannel ParseFromString false. qid: none size: 2000"),
            start.addSecs(1));
  const QList<QByteArray> lines = read(QStringLiteral("log/2024-05-20.log")).split('\n');
  ASSERT_EQ(lines.size(), 12) << "ten lines of the burst, one with the count, the end";
  EXPECT_EQ(lines[9],
            "(2024-05-20 10:00:00 Mon) Warning: DataChannel ParseFromString false. qid: none "
            "size: 9 File:() Line:(0)\r");
  EXPECT_EQ(lines[10],
            "(2024-05-20 10:00:01 Mon) Warning: DataChannel ParseFromString false. qid: none "
            "size: 2000 \xE2\x80\xA6 and 1,990 more like it File:() Line:(0)\r");
}

// A burst of one kind fills its allowance; a line of another kind in the same second is
// still written, a line of the same kind is not.
TEST_F(LogFileTest, WhatIsOneKindSeenThroughTheFile) {
  const QString reconnect =
      debugText(QStringLiteral("10:12:21.123"), "QWebSocket onTimeOut to reconnect:", 0);
  const QString bindingLoop = QStringLiteral(
      "qrc:/zud/components/RightSideBar.qml:55:9: QML Column: Binding loop detected for "
      "property \"height\"");
  const struct {
    QtMsgType type;
    const char* category;
    QString burst;
    QString next;
    bool written;
    const char* why;
  } cases[] = {
      {QtWarningMsg, "default", reconnect,
       debugText(QStringLiteral("10:12:21.456"), "QWebSocket refused a frame or message over",
                 67108864, "bytes:", QStringLiteral("")),
       true, "a quoted time of day in front of another call site"},
      {QtWarningMsg, "default", reconnect,
       debugText(QStringLiteral("10:12:21.999"), "QWebSocket onTimeOut to reconnect:", 2), false,
       "the same call site at another time"},
      {QtWarningMsg, "qml", bindingLoop,
       QStringLiteral("qrc:/zud/components/RightSideBar.qml:120: TypeError: Cannot read property "
                      "'width' of null"),
       true, "another fault of the same QML file"},
      {QtWarningMsg, "qml", bindingLoop,
       QStringLiteral("qrc:/zud/components/RightSideBar.qml:61:13: QML Column: Binding loop "
                      "detected for property \"width\""),
       false, "the same fault at another place of the file"},
      {QtWarningMsg, "default",
       debugText("DataProcess parse UA failed.", QStringLiteral("q1"),
                 QStringLiteral("no such \"code\"")),
       debugText("DataProcess parse UA failed.", QStringLiteral("q77"), QStringLiteral("other")),
       false, "quoted texts differ"},
      {QtWarningMsg, "default", QStringLiteral("DataChannel error: ") + QString(5000, 'w') + " one",
       QStringLiteral("DataChannel error: ") + QString(5000, 'w') + " two", false,
       "words past the head of a long message, which the line leaves out"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const QString name = caseFolder(n++);
    LogFile log(path(name));
    const QMessageLogContext context(nullptr, 0, nullptr, c.category);
    const QDateTime second = at("2024-05-20 10:12:21");
    for (int i = 0; i < LogBurstLimit::kBurst + 2; ++i) log.write(c.type, context, c.burst, second);
    log.write(c.type, context, c.next, second.addMSecs(900));
    const QByteArray text = read(name + QStringLiteral("/log/2024-05-20.log"));
    EXPECT_EQ(text.contains(c.next.toLocal8Bit() + " File:"), c.written) << text.constData();
    EXPECT_EQ(text.count('\n'), LogBurstLimit::kBurst + (c.written ? 1 : 0));
  }
}

// A peer's text of megabytes in a message of any level: the line keeps the message's head and
// says how long it was, so no line grows with what a peer sends.
TEST_F(LogFileTest, ALongMessageIsWrittenAsItsHeadAndItsLength) {
  gLogOutputLevel = 4;
  const QString outside = QString::fromUtf8("\xF0\xA0\x80\x80");  // one character, two units
  const QString megabyte = peerText(1 << 20);
  const struct {
    QtMsgType type;
    QString message;
    QString head;  // what the line keeps of the message
    const char* why;
  } cases[] = {
      {QtWarningMsg, QStringLiteral("Statusbar: failed: \"") + megabyte + QLatin1Char('"'),
       (QStringLiteral("Statusbar: failed: \"") + megabyte).left(kLogMessageChars),
       "a megabyte of a peer's text"},
      {QtCriticalMsg, peerText(8 << 20), peerText(8 << 20).left(kLogMessageChars),
       "eight megabytes"},
      {QtInfoMsg, QString(kLogMessageChars - 1, 'a') + outside.repeated(3),
       QString(kLogMessageChars - 1, 'a'), "a character of two units across the cut"},
      {QtDebugMsg, QString(kLogMessageChars + 1, 'd'), QString(kLogMessageChars, 'd'),
       "one character too many"},
      {QtFatalMsg, QString(kLogMessageChars * 3, 'f'), QString(kLogMessageChars, 'f'),
       "a fatal message"},
      {QtWarningMsg, QString(kLogMessageChars, 'w'), QString(kLogMessageChars, 'w'),
       "a message that fits is written whole"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const QString name = caseFolder(n++);
    LogFile log(path(name));
    const QDateTime time = at("2024-05-20 10:00:00");
    log.write(c.type, none, c.message, time);
    const QByteArray text = read(name + QStringLiteral("/log/2024-05-20.log"));
    const QString said = c.head == c.message
                             ? c.message
                             : c.head + QStringLiteral("... (%1 characters)").arg(c.message.size());
    const QByteArray line =
        formatLogLine(time, logLevelOf(c.type).word, none, said).toUtf8() + "\r\n";
    EXPECT_TRUE(text == line) << text.left(100).constData() << " ... "
                              << text.right(100).constData();
    EXPECT_LT(text.size(), 4 * kLogMessageChars);
    EXPECT_TRUE(isWholeUtf8(text));
  }
}

// A gateway that answers every request with a megabyte of error text: the burst's lines are
// cut, and the count of what was left out still follows the cut text.
TEST_F(LogFileTest, ABurstOfLongLinesIsCutAndStillCounted) {
  LogFile log(mFolder.path());
  const QDateTime start = at("2024-05-20 10:00:00");
  const QString text = peerText(1 << 20);
  for (int i = 0; i < 30; ++i) {
    log.write(
        QtWarningMsg, none,
        QStringLiteral("Statusbar: the index subscription failed: \"%1 %2\"").arg(i).arg(text),
        start.addMSecs(i * 10));
  }
  log.close(start.addSecs(1));
  const QByteArray written = read(QStringLiteral("log/2024-05-20.log"));
  EXPECT_EQ(linesAccountedFor(written), 30) << written.left(300).constData();
  const QList<QByteArray> lines = written.split('\n');
  ASSERT_EQ(lines.size(), LogBurstLimit::kBurst + 2);
  for (const QByteArray& line : lines) EXPECT_LT(line.size(), 4 * kLogMessageChars);
  EXPECT_TRUE(lines[LogBurstLimit::kBurst].contains(
      " characters) \xE2\x80\xA6 and 19 more like it File:() Line:(0)\r"));
}

// Every request the channel sends is logged at Debug; more than ten go out in a second at
// every login, and none of their lines may be missing.
TEST_F(LogFileTest, TheProgramsOwnRequestLinesAreAllWritten) {
  gLogOutputLevel = 4;
  LogFile log(mFolder.path());
  const QMessageLogContext request(nullptr, 0, nullptr, lcRequest().categoryName());
  const QDateTime second = at("2024-05-20 10:00:00");
  for (int i = 0; i < 50; ++i) {
    log.write(QtDebugMsg, request,
              debugText(QStringLiteral("10:00:00.%1").arg(i, 3, 10, QLatin1Char('0')),
                        "QWebSocket Send Request:", QStringLiteral("/stkdata?qid=%1").arg(i)),
              second.addMSecs(i * 20));
  }
  const QList<QByteArray> lines = read(QStringLiteral("log/2024-05-20.log")).split('\n');
  ASSERT_EQ(lines.size(), 51);
  for (int i = 0; i < 50; ++i)
    EXPECT_TRUE(lines[i].contains(QStringLiteral("/stkdata?qid=%1\"").arg(i).toLatin1())) << i;
}

// 2,000 warnings of one kind in a second and then nothing: the log's flush, driven as its
// timer drives it, writes the rest within about a second; a normal exit after it adds nothing.
TEST_F(LogFileTest, ABurstFollowedBySilenceIsAccountedForWithinASecond) {
  LogFile log(mFolder.path());
  const QDateTime start = at("2024-05-20 10:00:00");
  for (int i = 0; i < 2000; ++i) {
    log.write(QtWarningMsg, none, QStringLiteral("refused frame %1").arg(i), start.addMSecs(i / 2));
  }
  const QDateTime end = start.addMSecs(999);
  QDateTime now = end;
  int ticks = 0;
  for (qint64 wait = log.flush(now); wait >= 0; wait = log.flush(now)) {
    ASSERT_LT(++ticks, 10) << "the flush keeps asking for more time";
    EXPECT_LE(wait, LogBurstLimit::kPeriodMs);
    now = now.addMSecs(wait);
  }
  EXPECT_LE(end.msecsTo(now), 1000);
  const QByteArray text = read(QStringLiteral("log/2024-05-20.log"));
  EXPECT_EQ(linesAccountedFor(text), 2000) << text.constData();
  EXPECT_TRUE(text.contains("refused frame 1999 \xE2\x80\xA6 and 1,989 more like it File:"));
  log.close(now.addSecs(5));
  EXPECT_EQ(read(QStringLiteral("log/2024-05-20.log")), text);
}

// A normal exit in the middle of bursts of several kinds writes what each held back, and
// lines that come after it are written as they come.
TEST_F(LogFileTest, ANormalExitAccountsForEveryLine) {
  LogFile log(mFolder.path());
  const QDateTime start = at("2024-05-20 10:00:00");
  for (int i = 0; i < 2000; ++i) {
    log.write(QtWarningMsg, none, QStringLiteral("refused frame %1").arg(i), start.addMSecs(i / 2));
    if (i < 300) log.write(QtInfoMsg, none, QStringLiteral("reply %1").arg(i), start.addMSecs(i));
  }
  log.close(start.addMSecs(1000));
  const QByteArray text = read(QStringLiteral("log/2024-05-20.log"));
  EXPECT_EQ(linesAccountedFor(text), 2300) << text.constData();
  EXPECT_TRUE(
      text.endsWith("refused frame 1999 \xE2\x80\xA6 and 1,989 more like it File:() "
                    "Line:(0)\r\n"))
      << "held-back lines go out oldest first";
  for (int i = 0; i < 20; ++i)
    log.write(QtWarningMsg, none, QStringLiteral("late %1").arg(i), start.addMSecs(1001));
  EXPECT_EQ(linesAccountedFor(read(QStringLiteral("log/2024-05-20.log"))), 2320);
}

// The log's own timer, on the real clock: the end of a burst is written with nothing after it.
TEST_F(LogFileTest, TheFlushTimerWritesTheEndOfABurstOnItsOwn) {
  LogFile log(mFolder.path());
  log.startFlushTimer();
  const QDateTime start = QDateTime::currentDateTime();
  for (int i = 0; i < 20; ++i)
    log.write(QtWarningMsg, none, QStringLiteral("refused frame %1").arg(i), start);
  // The flush may come after midnight, into the next day's file.
  auto logs = [&] {
    QByteArray text;
    for (const QString& name : QDir(path(QStringLiteral("log"))).entryList({"*.log"}, QDir::Files))
      text += read(QStringLiteral("log/") + name);
    return text;
  };
  // Generous: the timer waits a second; a busy machine may take longer to run it.
  auto waitForCount = [&](const char* count) {
    for (int i = 0; i < 3000 && !logs().contains(count); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  };
  waitForCount("frame 19 \xE2\x80\xA6 and 9 more like it");
  EXPECT_EQ(linesAccountedFor(logs()), 20) << logs().constData();
  // The timer went back to sleep with nothing held back; the next burst wakes it again.
  for (int i = 0; i < 15; ++i)
    log.write(QtWarningMsg, none, QStringLiteral("dropped link %1").arg(i),
              QDateTime::currentDateTime());
  waitForCount("link 14 \xE2\x80\xA6 and 4 more like it");
  EXPECT_EQ(linesAccountedFor(logs()), 35) << logs().constData();
}

// A program in short: its application object, a burst through the file handler and a normal
// exit.
[[noreturn]] void burstThenNormalExit(const QString& folder) {
  int argc = 1;
  char name[] = "core_tests";
  char* argv[] = {name, nullptr};
  {
    QCoreApplication app(argc, argv);
    ConfigureSetting::instance()->useApplicationFolder(folder);
    gLogOutputLevel = 3;
    const QMessageLogContext none;
    for (int i = 0; i < 2000; ++i)
      fileMessageHandler(QtWarningMsg, none, QStringLiteral("refused frame %1").arg(i));
  }
  std::exit(0);
}

// The program's normal exit through the file handler: the end of the application object writes
// what the burst limit still held back. Run in a child process, which owns its application.
TEST_F(LogFileTest, TheApplicationsEndWritesWhatTheFileHandlerHeldBack) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child runs this test again from its start, with a temporary folder of its own: the
  // parent's is handed down in the environment.
  const char* kFolder = "ZUD_TEST_LOG_EXIT_FOLDER";
  if (!qEnvironmentVariableIsSet(kFolder)) qputenv(kFolder, mFolder.path().toLocal8Bit());
  EXPECT_EXIT(burstThenNormalExit(qEnvironmentVariable(kFolder)), ::testing::ExitedWithCode(0), "");
  qunsetenv(kFolder);
  QByteArray text;
  for (const QString& name : QDir(path(QStringLiteral("log"))).entryList({"*.log"}, QDir::Files))
    text += read(QStringLiteral("log/") + name);
  EXPECT_EQ(linesAccountedFor(text), 2000) << text.constData();
}

// The two handlers as a child process uses them: the console handler's standard output goes to
// a file in its folder.
struct Handler {
  const char* name;
  QtMessageHandler handler;
  bool console;
};
const Handler kHandlers[] = {{"file", fileMessageHandler, false},
                             {"console", consoleMessageHandler, true}};

// What the handler wrote in a child process run with `folder`.
QByteArray loggedIn(const QString& folder, const Handler& handler) {
  if (handler.console) {
    QFile file(folder + QStringLiteral("/stdout.txt"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  QByteArray text;
  const QDir log(folder + QStringLiteral("/log"));
  for (const QString& name : log.entryList({"*.log"}, QDir::Files)) {
    QFile file(log.filePath(name));
    if (file.open(QIODevice::ReadOnly)) text += file.readAll();
  }
  return text;
}

// The child's log in `folder` with `handler` installed as the data channel installs it; standard
// output goes to a file there.
void installInAChild(const QString& folder, const Handler& handler) {
  ConfigureSetting::instance()->useApplicationFolder(folder);
  gLogOutputLevel = 3;
  if (handler.console &&
      !std::freopen(QFile::encodeName(folder + QStringLiteral("/stdout.txt")).constData(), "w",
                    stdout))
    std::exit(3);
  qInstallMessageHandler(handler.handler);
}

// A program in short, in a child process: its application object and `handler` installed as
// the data channel installs it, then `logging`, then a normal exit.
[[noreturn]] void logInAChild(const QString& folder, const Handler& handler,
                              const std::function<void()>& logging) {
  int argc = 1;
  char name[] = "core_tests";
  char* argv[] = {name, nullptr};
  {
    QCoreApplication app(argc, argv);
    installInAChild(folder, handler);
    logging();
  }
  std::exit(0);
}

// The child runs the test again from its start, with a temporary folder of its own: the
// parent's is handed down in the environment. Returns the folder for `handler`.
QString childFolder(const QString& parent, const Handler& handler) {
  const char* kFolder = "ZUD_TEST_LOG_CHILD_FOLDER";
  if (!qEnvironmentVariableIsSet(kFolder)) qputenv(kFolder, parent.toLocal8Bit());
  const QString folder = qEnvironmentVariable(kFolder) + QLatin1Char('/') + handler.name;
  QDir().mkpath(folder);
  return folder;
}

// What the status bar and a native call site write of a gateway's error reply of 1 and 8 MB,
// through the real handlers: each line is cut, keeps its head and says the message's length.
TEST_F(LogFileTest, APeersLongErrorTextMakesBoundedLinesThroughTheHandlers) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const QString site = QStringLiteral("Statusbar: the index subscription failed:");
  const QString native = QStringLiteral("DataChannel the gateway's error text:");
  for (const Handler& handler : kHandlers) {
    SCOPED_TRACE(handler.name);
    const QString folder = childFolder(mFolder.path(), handler);
    EXPECT_EXIT(logInAChild(folder, handler,
                            [&] {
                              QJSEngine engine;
                              engine.installExtensions(QJSEngine::ConsoleExtension);
                              for (int bytes : {1 << 20, 8 << 20}) {
                                const QString text = peerText(bytes);
                                // As DataChannel.qml makes an error of the reply's Data.
                                engine.globalObject().setProperty(QStringLiteral("data"), text);
                                engine.evaluate(
                                    QStringLiteral("var error = new Error(JSON.stringify(data));"
                                                   "console.warn('%1', error.message)")
                                        .arg(site));
                                qWarning() << native.toUtf8().constData() << text;
                              }
                            }),
                ::testing::ExitedWithCode(0), "");
    const QByteArray text = loggedIn(folder, handler);
    const QList<QByteArray> lines = text.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 4) << text.left(300).constData();
    static const QRegularExpression said(QStringLiteral("\\.\\.\\. \\((\\d+) characters\\) File:"));
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      const QString line = QString::fromUtf8(lines[i]);
      const int size = peerText(i < 2 ? 1 << 20 : 8 << 20).size();
      EXPECT_LT(lines[i].size(), 4 * kLogMessageChars) << line.left(200).toStdString();
      EXPECT_TRUE(isWholeUtf8(lines[i]));
      EXPECT_TRUE(line.contains(i % 2 == 0 ? site : native)) << "the error is named";
      EXPECT_TRUE(line.contains(peerText(0) + peerText(600).mid(peerText(0).size())))
          << "the head of the peer's text is kept";
      const QRegularExpressionMatch m = said.match(line);
      ASSERT_TRUE(m.hasMatch()) << line.right(200).toStdString();
      EXPECT_GE(m.captured(1).toInt(), size + 2);
      EXPECT_LE(m.captured(1).toInt(), size + 2 + native.size() + site.size());
    }
  }
  qunsetenv("ZUD_TEST_LOG_CHILD_FOLDER");
}

// A burst and then qFatal, through the real handlers in a child process that Qt aborts: the
// lines held back are written with their counts before the fatal line.
TEST_F(LogFileTest, AFatalMessageWritesWhatWasHeldBackFirst) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const Handler& handler : kHandlers) {
    SCOPED_TRACE(handler.name);
    const QString folder = childFolder(mFolder.path(), handler);
    EXPECT_DEATH(logInAChild(folder, handler,
                             [] {
                               // No core file of the abort Qt makes of it.
                               const rlimit none{0, 0};
                               setrlimit(RLIMIT_CORE, &none);
                               for (int i = 0; i < 30; ++i) qWarning("refused frame %d", i);
                               qInfo("dropped link");
                               qFatal("out of memory");
                             }),
                 "");
    const QByteArray text = loggedIn(folder, handler);
    EXPECT_EQ(linesAccountedFor(text), 32) << text.constData();
    EXPECT_TRUE(text.contains("refused frame 29 \xE2\x80\xA6 and 19 more like it File:"))
        << text.constData();
    EXPECT_TRUE(text.trimmed().endsWith("Fatal: out of memory File:() Line:(0)"))
        << text.constData();
  }
  qunsetenv("ZUD_TEST_LOG_CHILD_FOLDER");
}

// A program whose display goes: Qt calls exit() from inside the event loop, so the application
// object never goes and the log's end does not come with it. `logging` runs with `handler`
// installed as the data channel installs it; then exit(1).
[[noreturn]] void logThenExitWithTheApplication(const QString& folder, const Handler& handler,
                                                const std::function<void()>& logging) {
  static int argc = 1;
  static char name[] = "core_tests";
  static char* argv[] = {name, nullptr};
  new QCoreApplication(argc, argv);
  installInAChild(folder, handler);
  logging();
  std::exit(1);
}

// Fills today's file of the log in `folder` up to the reserve below its bound, as an earlier
// run of the day left it: the next line makes the day full.
void fillTodaysFile(const QString& folder) {
  QDir(folder).mkpath(QStringLiteral("log"));
  QFile file(folder + QStringLiteral("/log/") +
             QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log"));
  if (!file.open(QIODevice::WriteOnly)) std::exit(3);
  const QByteArray line = QByteArray(1022, 'e') + "\r\n";
  for (qint64 size = 0; size + line.size() <= LogDayBound::kDayBytes - LogDayBound::kDayReserve;
       size += line.size())
    file.write(line);
}

// An exit that the application object does not see (the display's end) still writes what the
// burst limit held back and the count of what a full day left out, as the normal exit does.
TEST_F(LogFileTest, AnExitWithoutTheApplicationsEndWritesWhatWasHeldBackAndTheDaysCount) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const Handler& handler;
    bool fullDay;
    const char* name;
  } kCases[] = {{kHandlers[0], false, "file"},
                {kHandlers[1], false, "console"},
                {kHandlers[0], true, "file of a full day"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const QString folder = childFolder(mFolder.path(), c.handler) +
                           (c.fullDay ? QStringLiteral("/full") : QStringLiteral("/room"));
    QDir().mkpath(folder);
    EXPECT_EXIT(logThenExitWithTheApplication(folder, c.handler,
                                              [&] {
                                                if (c.fullDay) fillTodaysFile(folder);
                                                for (int i = 0; i < 30; ++i)
                                                  qWarning("refused frame %d", i);
                                                qInfo("dropped link");
                                              }),
                ::testing::ExitedWithCode(1), "");
    const QByteArray text = loggedIn(folder, c.handler);
    if (c.fullDay) {
      if (QDir(folder + QStringLiteral("/log")).entryList({"*.log"}, QDir::Files).size() > 1) {
        std::cout << "the run crossed midnight, into a day of its own\n";
        continue;
      }
      const QList<QByteArray> lines = linesOf(text);
      EXPECT_LE(text.size(), LogDayBound::kDayBytes);
      const QByteArray last = lines.value(lines.size() - 1);
      const QByteArray full = lines.value(lines.size() - 2);
      EXPECT_TRUE(full.contains(") Warning: The log of ") && full.contains(" is full (64 MiB)"))
          << full.constData();
      // The burst's ten, the last held back (which carries the count of the other nineteen) and
      // the link's.
      EXPECT_TRUE(last.contains(" left out 12 lines (") &&
                  last.endsWith(" past its 64 MiB. File:() Line:(0)"))
          << last.constData();
      continue;
    }
    EXPECT_EQ(linesAccountedFor(text), 31) << text.constData();
    EXPECT_TRUE(text.contains("refused frame 29 \xE2\x80\xA6 and 19 more like it File:"))
        << text.constData();
  }
  qunsetenv("ZUD_TEST_LOG_CHILD_FOLDER");
}

// The handler of the child that logs last: it runs after the exit has destroyed Qt's statics,
// as a thread that still logs then does.
const Handler* gLastHandler = nullptr;
void logAfterQtsStatics() {
  gLastHandler->handler(QtWarningMsg, QMessageLogContext(), QStringLiteral("after Qt's statics"));
}

// A line logged while the exit destroys Qt's statics keeps its time, as every other line does.
TEST_F(LogFileTest, ALineLoggedAfterQtsStaticsAtTheExitKeepsItsTime) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  static const QRegularExpression stamped(
      QStringLiteral("^\\(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d \\S+\\) "));
  for (const Handler& handler : kHandlers) {
    SCOPED_TRACE(handler.name);
    const QString folder = childFolder(mFolder.path(), handler) + QStringLiteral("/late");
    QDir().mkpath(folder);
    EXPECT_EXIT(
        {
          // Registered before Qt makes anything of its own, so it runs after all of that goes.
          gLastHandler = &handler;
          std::atexit(logAfterQtsStatics);
          logThenExitWithTheApplication(folder, handler, [] { qInfo("before the exit"); });
        },
        ::testing::ExitedWithCode(1), "");
    const QList<QByteArray> lines = linesOf(loggedIn(folder, handler));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].contains(" Warning: after Qt's statics File:")) << lines[1].constData();
    for (const QByteArray& line : lines)
      EXPECT_TRUE(stamped.match(QString::fromUtf8(line)).hasMatch()) << line.constData();
  }
  qunsetenv("ZUD_TEST_LOG_CHILD_FOLDER");
}

// The time of a line is the system locale's, day name included, for every day of a week.
TEST(LogLine, TheTimeIsTheSystemLocalesForEveryDayOfTheWeek) {
  const QLocale system = QLocale::system();
  for (int day = 0; day < 7; ++day) {
    const QDateTime time = at("2024-05-20 23:59:58").addDays(day).addSecs(day);
    EXPECT_TRUE(formatLogLine(time, "Info:", QMessageLogContext(), QStringLiteral("x"))
                    .startsWith(QLatin1Char('(') +
                                system.toString(time, QStringLiteral("yyyy-MM-dd hh:mm:ss ddd")) +
                                QLatin1String(") Info: x")))
        << day;
  }
}

// Standard output a pipe whose reader stalled: the log's end at such an exit gives up on it
// rather than hold the exit.
TEST_F(LogFileTest, AnExitWithoutTheApplicationsEndDoesNotWaitForAStalledStandardOutput) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const Handler& console = kHandlers[1];
  const QString folder = childFolder(mFolder.path(), console);
  // The console handler, with standard output left the pipe.
  const Handler toThePipe = {console.name, console.handler, false};
  EXPECT_EXIT(
      {
        // Should the exit hang, the child ends with a code of its own, long after any bound.
        std::thread([] {
          std::this_thread::sleep_for(std::chrono::seconds(120));
          std::_Exit(9);
        }).detach();
        int pipe[2];
        if (::pipe(pipe) != 0) std::exit(3);
        std::fflush(stdout);
        if (::dup2(pipe[1], STDOUT_FILENO) < 0) std::exit(3);
        logThenExitWithTheApplication(folder, toThePipe, [&] {
          for (int i = 0; i < 30; ++i) qWarning("refused frame %d", i);
          // Then the reader stalls: nothing more fits.
          const int flags = ::fcntl(pipe[1], F_GETFL);
          ::fcntl(pipe[1], F_SETFL, flags | O_NONBLOCK);
          const QByteArray block(4096, 'x');
          while (::write(pipe[1], block.constData(), size_t(block.size())) > 0) {
          }
          ::fcntl(pipe[1], F_SETFL, flags);
        });
      },
      ::testing::ExitedWithCode(1), "");
  qunsetenv("ZUD_TEST_LOG_CHILD_FOLDER");
}

// A gateway whose error texts fill the day: past the day's bound the file says once that it is
// full and keeps nothing more; what it left out is counted in it when the day changes and at
// the normal exit.
TEST_F(LogFileTest, ADaysFileStopsAtItsBoundAndCountsWhatItLeftOut) {
  const struct {
    qint64 bound;
    int chars;     // of each line's message
    QChar filler;  // of three bytes for the real bound, so that fewer lines fill it
    const char* why;
  } cases[] = {{64 << 10, 1000, QLatin1Char('x'), "a small bound"},
               {LogFile::kDayBytes, 4000, QChar(0x884c), "the real bound"}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const QString name = caseFolder(n++);
    LogFile log(path(name), c.bound);
    const int given = fillPast(c.bound, c.chars, c.filler);
    const QDateTime start = at("2024-05-20 00:00:00");
    QDateTime clock = start;
    fill(log, &clock, given, c.chars, c.filler);
    const QString day1 = name + QStringLiteral("/log/2024-05-20.log");
    const QByteArray full = read(day1);
    EXPECT_LE(full.size(), c.bound);
    QList<QByteArray> lines = linesOf(full);
    const int kept = keptFillLines(lines);
    ASSERT_GT(kept, 0);
    ASSERT_LT(kept, given);
    ASSERT_EQ(lines.size(), kept + 1) << "the lines that fit, then one that says the file is full";
    EXPECT_EQ(lines.last(), fullNotice(start.addSecs(kept), "2024-05-20", c.bound));
    const qint64 lineBytes = lines.first().size() + 2;

    // The next day's first line: the count goes into the full day's file, and the new day's
    // file starts with that line.
    const QDateTime next = at("2024-05-21 00:00:01");
    log.write(QtInfoMsg, none, QStringLiteral("next day"), next);
    const QByteArray counted = read(day1);
    EXPECT_LE(counted.size(), c.bound);
    EXPECT_TRUE(counted == full +
                               countNotice(next, "2024-05-20", given - kept,
                                           (given - kept) * lineBytes, c.bound) +
                               "\r\n")
        << counted.right(300).constData();
    const QString day2 = name + QStringLiteral("/log/2024-05-21.log");
    EXPECT_EQ(read(day2),
              QByteArray("(2024-05-21 00:00:01 Tue) Info: next day File:() Line:(0)\r\n"));

    // The normal exit counts what the second day left out.
    clock = next.addSecs(1);
    fill(log, &clock, given, c.chars, c.filler);
    const QDateTime exit = clock.addSecs(30);
    log.close(exit);
    const QByteArray second = read(day2);
    EXPECT_LE(second.size(), c.bound);
    lines = linesOf(second);
    ASSERT_GE(lines.size(), 3);
    const int kept2 = keptFillLines(lines.mid(1));
    ASSERT_EQ(lines.size(), 1 + kept2 + 2);
    EXPECT_EQ(lines[lines.size() - 2], fullNotice(next.addSecs(1 + kept2), "2024-05-21", c.bound));
    EXPECT_EQ(lines.last(),
              countNotice(exit, "2024-05-21", given - kept2, (given - kept2) * lineBytes, c.bound));
    EXPECT_TRUE(read(day1) == counted) << "the first day's file is left as it was";
  }
}

// A later run of the same day finds the file as an earlier run left it: full, or at the very
// bound. It writes none of its lines, and nothing past the bound; the count of what it left
// out where there is room for it.
TEST_F(LogFileTest, ALaterRunOfAFullDayWritesNothingPastTheBound) {
  const qint64 bound = 64 << 10;
  const struct {
    qint64 size;  // of the file the earlier run left; -1: as a full run leaves it
    const char* why;
  } cases[] = {{-1, "an earlier run filled it and counted what it left out"},
               {bound, "at the bound"},
               {bound - 1, "a byte below the bound"},
               {bound - 100, "less than a notice below the bound"}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const QString name = caseFolder(n++);
    const QString day = name + QStringLiteral("/log/2024-05-20.log");
    if (c.size < 0) {
      LogFile earlier(path(name), bound);
      QDateTime clock = at("2024-05-20 08:00:00");
      fill(earlier, &clock, fillPast(bound, 1000), 1000);
      earlier.close(clock);
    } else {
      ASSERT_TRUE(QDir(path(name)).mkpath(QStringLiteral("log")));
      QFile file(path(day));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      QByteArray text;
      while (text.size() < c.size) text += "(2024-05-20 08:00:00 Mon) Info: earlier\r\n";
      text.truncate(int(c.size));
      file.write(text);
    }
    const QByteArray before = read(day);
    ASSERT_TRUE(c.size >= 0 || before.contains(") Warning: The log of 2024-05-20 is full ("));
    {
      LogFile later(path(name), bound);
      QDateTime clock = at("2024-05-20 12:00:00");
      for (int i = 0; i < 50; ++i) {
        later.write(QtWarningMsg, none, QStringLiteral("later run %1").arg(i), clock);
        clock = clock.addSecs(1);
      }
      later.close(clock);
    }
    const QByteArray after = read(day);
    EXPECT_LE(after.size(), bound);
    EXPECT_TRUE(after.startsWith(before));
    EXPECT_FALSE(after.contains("later run")) << after.right(300).constData();
    if (c.size >= 0) {
      EXPECT_EQ(after.size(), before.size()) << "no room for a notice";
    } else {
      EXPECT_EQ(after.count(" is full ("), 1) << "the earlier run said it";
      EXPECT_TRUE(after.mid(before.size()).contains(" left out 50 lines ("))
          << after.right(300).constData();
    }
  }
}

// Fifteen days, each filled past its bound: the folder keeps eleven files at most, none past
// the bound.
TEST_F(LogFileTest, TheFolderHoldsElevenDaysAtTheirBoundAtMost) {
  const qint64 bound = 16 << 10;
  LogFile log(mFolder.path(), bound);
  for (int day = 0; day < 15; ++day) {
    SCOPED_TRACE(day);
    QDateTime clock = at("2024-05-01 08:00:00").addDays(day);
    fill(log, &clock, fillPast(bound, 1000), 1000);
    const QFileInfoList files = QDir(path(QStringLiteral("log"))).entryInfoList(QDir::Files);
    qint64 total = 0;
    for (const QFileInfo& file : files) {
      EXPECT_LE(file.size(), bound) << file.fileName().toStdString();
      total += file.size();
    }
    EXPECT_LE(files.size(), 11);
    EXPECT_LE(total, 11 * bound);
  }
}

// The log of a child process on a clock of its own: each message a second after the last.
LogFile* gChildLog = nullptr;
QDateTime gChildClock;

void toChildLog(QtMsgType type, const QMessageLogContext& context, const QString& msg) {
  gChildLog->write(type, context, msg, gChildClock);
  gChildClock = gChildClock.addSecs(1);
}

// A program in short whose day is full when qFatal comes: `given` lines of a fill, then the
// fatal line, after which Qt aborts.
[[noreturn]] void fillThenFatal(const QString& folder, qint64 bound, int given) {
  // No core file of the abort Qt makes of it.
  const rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
  LogFile log(folder, bound);
  gChildLog = &log;
  gChildClock = at("2024-05-20 10:00:00");
  qInstallMessageHandler(toChildLog);
  for (int i = 0; i < given; ++i) qWarning("%s", qPrintable(fillLine(i, 1000)));
  qFatal("out of memory");
}

// qFatal on a full day, in a child process that Qt aborts: the count of what the day left out
// is written first, since nothing runs after it, then the fatal line; the file stays within
// its bound.
TEST_F(LogFileTest, AFatalLineOnAFullDayComesAfterTheCountOfWhatItLeftOut) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child runs this test again from its start, with a temporary folder of its own: the
  // parent's is handed down in the environment.
  const char* kFolder = "ZUD_TEST_LOG_FATAL_FOLDER";
  if (!qEnvironmentVariableIsSet(kFolder)) qputenv(kFolder, mFolder.path().toLocal8Bit());
  const qint64 bound = 16 << 10;
  const int given = fillPast(bound, 1000);
  EXPECT_DEATH(fillThenFatal(qEnvironmentVariable(kFolder), bound, given), "");
  qunsetenv(kFolder);
  const QByteArray text = read(QStringLiteral("log/2024-05-20.log"));
  EXPECT_LE(text.size(), bound);
  const QList<QByteArray> lines = linesOf(text);
  const int kept = keptFillLines(lines);
  ASSERT_GT(kept, 0);
  ASSERT_EQ(lines.size(), kept + 3) << text.right(600).constData();
  const QDateTime start = at("2024-05-20 10:00:00");
  const qint64 lineBytes = lines.first().size() + 2;
  EXPECT_EQ(lines[kept], fullNotice(start.addSecs(kept), "2024-05-20", bound));
  EXPECT_EQ(lines[kept + 1], countNotice(start.addSecs(given), "2024-05-20", given - kept,
                                         (given - kept) * lineBytes, bound));
  EXPECT_EQ(lines[kept + 2], formatLogLine(start.addSecs(given), "Fatal:", QMessageLogContext(),
                                           QStringLiteral("out of memory"))
                                 .toUtf8());
}

// A gateway whose error texts fill standard output, kept in a file that an earlier program
// filled already: a run writes at most a day's bound of its own lines to it each day; past it
// one line says so, and what the day left out is counted at the next day's first line and at
// the normal exit.
TEST_F(LogFileTest, StandardOutputTakesADaysBoundOfARunsLinesEachDay) {
  const qint64 bound = 64 << 10;
  const int chars = 1000;
  const QByteArray earlier = QByteArray(2 * bound, 'e') + '\n';
  const QString name = path(QStringLiteral("stdout.txt"));
  {
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(earlier);
  }
  std::FILE* stream = std::fopen(QFile::encodeName(name).constData(), "a");
  ASSERT_TRUE(stream);
  // What the log wrote since the last call.
  int taken = earlier.size();
  const auto written = [&] {
    const QByteArray all = read(QStringLiteral("stdout.txt"));
    const QByteArray text = all.mid(taken);
    taken = all.size();
    return text;
  };
  {
    ConsoleLog log(bound, stream);
    const int given = fillPast(bound, chars);
    const QDateTime start = at("2024-05-20 00:00:00");
    QDateTime clock = start;
    fill(log, &clock, given, chars);
    const QByteArray first = written();
    EXPECT_LE(first.size(), bound);
    EXPECT_FALSE(first.contains('\r')) << "a line ends with a newline alone";
    QList<QByteArray> lines = linesOf(first);
    const int kept = keptFillLines(lines);
    ASSERT_GT(kept, 0);
    ASSERT_EQ(lines.size(), kept + 1) << "the lines that fit, then one that says it is full";
    EXPECT_EQ(lines.last(), fullNotice(start.addSecs(kept), "2024-05-20", bound, kStandardOutput));
    const qint64 lineBytes = lines.first().size() + 1;

    // The next day's first line comes after the count of what the first day left out, and the
    // new day has a bound of its own.
    const QDateTime next = at("2024-05-21 00:00:01");
    log.write(QtInfoMsg, none, QStringLiteral("next day"), next);
    clock = next.addSecs(1);
    fill(log, &clock, given, chars);
    const QDateTime exit = clock.addSecs(30);
    log.close(exit);
    const QByteArray second = written();
    lines = linesOf(second);
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0], countNotice(next, "2024-05-20", given - kept, (given - kept) * lineBytes,
                                    bound, kStandardOutput));
    EXPECT_LE(first.size() + lines[0].size() + 1, bound);
    EXPECT_EQ(lines[1], "(2024-05-21 00:00:01 Tue) Info: next day File:() Line:(0)");
    EXPECT_LE(second.size() - lines[0].size() - 1, bound);
    const int kept2 = keptFillLines(lines.mid(2));
    ASSERT_GT(kept2, 0);
    ASSERT_EQ(lines.size(), 2 + kept2 + 2) << lines.last().constData();
    EXPECT_EQ(lines[lines.size() - 2],
              fullNotice(next.addSecs(1 + kept2), "2024-05-21", bound, kStandardOutput));
    EXPECT_EQ(lines.last(), countNotice(exit, "2024-05-21", given - kept2,
                                        (given - kept2) * lineBytes, bound, kStandardOutput));
  }
  std::fclose(stream);
  EXPECT_TRUE(read(QStringLiteral("stdout.txt")).startsWith(earlier));
}

// A gateway's error texts fill standard output past a day's bound, through the real console
// handler at its real bound in a child process: the lines that fit, one line that says standard
// output is full, and the count of what it left out at the normal exit, or before a fatal line,
// after which Qt aborts.
TEST_F(LogFileTest, StandardOutputStopsAtADaysBoundThroughTheConsoleHandler) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const Handler& console = kHandlers[1];
  const qint64 bound = LogFile::kDayBytes;
  const int chars = 4000;
  const QChar filler(0x884c);  // three bytes, so that fewer lines fill the bound
  const int given = fillPast(bound, chars, filler);
  // The program's own request lines, which the burst limit never holds back on the real clock.
  const auto fillStandardOutput = [&] {
    for (int i = 0; i < given; ++i) qCWarning(lcRequest).noquote() << fillLine(i, chars, filler);
  };
  for (const bool fatal : {false, true}) {
    SCOPED_TRACE(fatal ? "a fatal line" : "the normal exit");
    const QString folder = childFolder(mFolder.path(), console) +
                           (fatal ? QStringLiteral("/fatal") : QStringLiteral("/exit"));
    QDir().mkpath(folder);
    if (fatal) {
      EXPECT_DEATH(logInAChild(folder, console,
                               [&] {
                                 // No core file of the abort Qt makes of it.
                                 const rlimit none{0, 0};
                                 setrlimit(RLIMIT_CORE, &none);
                                 fillStandardOutput();
                                 qFatal("out of memory");
                               }),
                   "");
    } else {
      EXPECT_EXIT(logInAChild(folder, console, fillStandardOutput), ::testing::ExitedWithCode(0),
                  "");
    }
    const QByteArray text = loggedIn(folder, console);
    EXPECT_LE(text.size(), bound);
    const QList<QByteArray> lines = linesOf(text);
    ASSERT_GE(lines.size(), 2);
    if (lines.first().left(11) != lines.last().left(11))
      GTEST_SKIP() << "the run crossed midnight, into a day of its own";
    const QString day = QString::fromLatin1(lines.first().mid(1, 10));
    const int kept = keptFillLines(lines);
    ASSERT_GT(kept, 0);
    ASSERT_EQ(lines.size(), kept + (fatal ? 3 : 2)) << lines.last().left(300).constData();
    const qint64 lineBytes = lines.first().size() + 1;
    EXPECT_TRUE(lines[kept].endsWith(QStringLiteral(") Warning: Standard output of %1 is full (64 "
                                                    "MiB): later lines of the day are left out "
                                                    "and counted. File:() Line:(0)")
                                         .arg(day)
                                         .toLatin1()))
        << lines[kept].constData();
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_TRUE(lines[kept + 1].endsWith(
        QStringLiteral(") Warning: Standard output of %1 left out %2 lines (%3 bytes) past its "
                       "64 MiB. File:() Line:(0)")
            .arg(day, english.toString(given - kept), english.toString((given - kept) * lineBytes))
            .toLatin1()))
        << lines[kept + 1].constData();
    if (fatal) EXPECT_TRUE(lines.last().endsWith(") Fatal: out of memory File:() Line:(0)"));
  }
  qunsetenv("ZUD_TEST_LOG_CHILD_FOLDER");
}

TEST_F(LogFileTest, WithoutALogFolderTheProgramFolderIsUsed) {
  touch(QStringLiteral("log"));  // a file where the folder should be
  LogFile log(mFolder.path());
  log.write(QtCriticalMsg, none, QStringLiteral("x"), at("2024-05-20 08:00:00"));
  EXPECT_EQ(log.folder(), mFolder.path() + QLatin1Char('/'));
  EXPECT_EQ(read(QStringLiteral("2024-05-20.log")),
            QByteArray("(2024-05-20 08:00:00 Mon) Critical: x File:() Line:(0)\r\n"));
}

}  // namespace
