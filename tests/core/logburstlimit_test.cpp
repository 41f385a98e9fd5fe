// The burst limit of the client log: what makes a kind of line, the first lines of a burst,
// one line a second with the count of what was left out, and the bounds on what it keeps.
#include "settings/logburstlimit.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

const QMessageLogContext kNone;

// `ms` milliseconds after 2024-05-20 10:00:00.
QDateTime at(qint64 ms) {
  static const qint64 start = QDateTime::fromString(QStringLiteral("2024-05-20 10:00:00"),
                                                    QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                                  .toMSecsSinceEpoch();
  return QDateTime::fromMSecsSinceEpoch(start + ms);
}

QString ellipsis() { return QString(QChar(0x2026)); }

TEST(LogBurstLimit, WhatMakesAKindOfLine) {
  const struct {
    QtMsgType typeA;
    const char* categoryA;
    const char* a;
    QtMsgType typeB;
    const char* categoryB;
    const char* b;
    bool same;
    const char* why;
  } cases[] = {
      {QtWarningMsg, "default", "DataChannel ParseFromString false. qid: none size: 20",
       QtWarningMsg, "default", "DataChannel ParseFromString false. qid: none size: 7731", true,
       "numbers differ"},
      {QtWarningMsg, "default", "DataProcess parse UA failed. \"q1\" \"text\"", QtWarningMsg,
       "default", "DataProcess parse UA failed. \"zz\" \"other words\"", true,
       "quoted texts differ"},
      {QtWarningMsg, "default", "ChartSurface: malformed figure list ignored", QtWarningMsg,
       "default", "ChartSurface: malformed candle rows ignored", false, "the words differ"},
      {QtWarningMsg, "default", "x", QtInfoMsg, "default", "x", false, "the levels differ"},
      {QtWarningMsg, "qml", "x", QtWarningMsg, "default", "x", false, "the categories differ"},
      {QtWarningMsg, "default", "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJ one", QtWarningMsg,
       "default", "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJ two", false,
       "the words differ, however late in the line"},
      {QtWarningMsg, "default", "\"10:12:21.123\" QWebSocket onTimeOut to reconnect: 0",
       QtWarningMsg, "default",
       "\"10:12:21.456\" QWebSocket refused a frame or message over 67108864 bytes: \"\"", false,
       "the same quoted time of day in front of two call sites"},
      {QtWarningMsg, "default", "\"10:12:21.123\" QWebSocket onTimeOut to reconnect: 0",
       QtWarningMsg, "default", "\"23:59:01.999\" QWebSocket onTimeOut to reconnect: 2", true,
       "one call site at another time"},
      {QtWarningMsg, "qml",
       "qrc:/zud/components/RightSideBar.qml:55:9: QML Column: Binding loop detected for "
       "property \"height\"",
       QtWarningMsg, "qml",
       "qrc:/zud/components/RightSideBar.qml:120: TypeError: Cannot read property 'width' of "
       "null",
       false, "one QML file, two faults"},
      {QtWarningMsg, "qml",
       "qrc:/zud/components/RightSideBar.qml:55:9: QML Column: Binding loop detected for "
       "property \"height\"",
       QtWarningMsg, "qml",
       "qrc:/zud/components/RightSideBar.qml:61:13: QML Column: Binding loop detected for "
       "property \"width\"",
       true, "one fault at other lines of the file"},
      {QtWarningMsg, "default", "DataProcess parse UA failed. \"a\\\"b\" \"x\" tail", QtWarningMsg,
       "default", "DataProcess parse UA failed. \"c\" \"y\\\\\" tail", true,
       "quotes and backslashes escaped inside quoted texts"},
      {QtWarningMsg, "default", "QQuickItem(0x55d5c0a0ff10) destroyed", QtWarningMsg, "default",
       "QQuickItem(0x7f1eab00) destroyed", true, "addresses are numbers"},
      {QtWarningMsg, "default", "DataChannel ParseFromString false. qid: \"Q-abc\" size: 9",
       QtWarningMsg, "default", "DataChannel ParseFromString false. qid: \"zz\" size: 70", true,
       "a peer's qid"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LogBurstLimit::kindOf(c.typeA, c.categoryA, QString::fromUtf8(c.a)) ==
                  LogBurstLimit::kindOf(c.typeB, c.categoryB, QString::fromUtf8(c.b)),
              c.same)
        << c.why;
  }
}

// 2,000 lines a second for three seconds: the first ten, then one a second with the count.
TEST(LogBurstLimit, ABurstKeepsItsFirstLinesThenOneASecondWithTheCount) {
  LogBurstLimit limit;
  QVector<LogBurstLimit::Line> written;
  for (int i = 0; i < 6000; ++i) {
    written +=
        limit.take(QtWarningMsg, kNone, QStringLiteral("refused frame %1").arg(i), at(i / 2));
  }
  ASSERT_EQ(written.size(), LogBurstLimit::kBurst + 2);
  for (int i = 0; i < LogBurstLimit::kBurst; ++i)
    EXPECT_EQ(written[i].message, QStringLiteral("refused frame %1").arg(i));
  EXPECT_EQ(written[10].message, QStringLiteral("refused frame 2000 ") + ellipsis() +
                                     QStringLiteral(" and 1,990 more like it"));
  EXPECT_EQ(written[10].time, at(1000));
  EXPECT_EQ(written[11].message, QStringLiteral("refused frame 4000 ") + ellipsis() +
                                     QStringLiteral(" and 1,999 more like it"));
  EXPECT_EQ(written[11].type, QtWarningMsg);
}

TEST(LogBurstLimit, LinesOnceASecondOrRarerAreNeverHeldBack) {
  LogBurstLimit limit;
  for (int i = 0; i < 100; ++i) {
    const auto lines = limit.take(QtInfoMsg, kNone, QStringLiteral("tick"), at(i * 1000));
    ASSERT_EQ(lines.size(), 1) << i;
    EXPECT_EQ(lines[0].message, QStringLiteral("tick"));
  }
}

// The last line held back at the end of a burst goes out, at its own time, with the next line
// of any kind once its second has come.
TEST(LogBurstLimit, TheEndOfABurstIsCountedWithTheNextLineOfAnyKind) {
  LogBurstLimit limit;
  const QMessageLogContext source("channel.cpp", 12, "f", "default");
  for (int i = 0; i < 15; ++i)
    limit.take(QtWarningMsg, source, QStringLiteral("bad %1").arg(i), at(i));
  EXPECT_TRUE(limit.take(QtInfoMsg, kNone, QStringLiteral("other"), at(500)).size() == 1)
      << "the burst's second has not come yet";
  const auto lines = limit.take(QtInfoMsg, kNone, QStringLiteral("later"), at(1500));
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0].message,
            QStringLiteral("bad 14 ") + ellipsis() + QStringLiteral(" and 4 more like it"));
  EXPECT_EQ(lines[0].time, at(14));
  EXPECT_EQ(lines[0].type, QtWarningMsg);
  EXPECT_EQ(lines[0].file, QByteArray("channel.cpp"));
  EXPECT_EQ(lines[0].line, 12);
  EXPECT_EQ(lines[1].message, QStringLiteral("later"));
  EXPECT_TRUE(limit.take(QtInfoMsg, kNone, QStringLiteral("again"), at(1600)).size() == 1)
      << "nothing is counted twice";
}

// With no later line, `due` gives out the end of the burst once its second has come, and
// `msUntilDue` says when that is.
TEST(LogBurstLimit, TheEndOfABurstIsDueASecondLaterWithoutAnotherLine) {
  LogBurstLimit limit;
  EXPECT_EQ(limit.msUntilDue(at(0)), -1);
  for (int i = 0; i < 15; ++i)
    limit.take(QtWarningMsg, kNone, QStringLiteral("bad %1").arg(i), at(i));
  EXPECT_TRUE(limit.holdsBack());
  EXPECT_EQ(limit.msUntilDue(at(14)), 986);
  EXPECT_TRUE(limit.due(at(999)).isEmpty());
  EXPECT_EQ(limit.msUntilDue(at(999)), 1);
  const auto lines = limit.due(at(1000));
  ASSERT_EQ(lines.size(), 1);
  EXPECT_EQ(lines[0].message,
            QStringLiteral("bad 14 ") + ellipsis() + QStringLiteral(" and 4 more like it"));
  EXPECT_EQ(lines[0].time, at(14));
  EXPECT_FALSE(limit.holdsBack());
  EXPECT_EQ(limit.msUntilDue(at(1000)), -1);
  EXPECT_TRUE(limit.due(at(5000)).isEmpty()) << "nothing is counted twice";
}

// At the end everything held back goes out with its count, whatever the allowances, so the
// lines given and the lines written plus their counts agree.
TEST(LogBurstLimit, DrainAccountsForEveryLineGiven) {
  LogBurstLimit limit;
  const struct {
    const char* kind;
    int lines;
  } bursts[] = {{"alpha", 2000}, {"bravo", 11}, {"charlie", 10}, {"delta", 37}};
  int given = 0;
  qint64 accounted = 0;
  auto account = [&](const QVector<LogBurstLimit::Line>& lines) {
    for (const LogBurstLimit::Line& line : lines) {
      ++accounted;
      const int more = line.message.indexOf(QStringLiteral(" and "));
      if (more >= 0)
        accounted += line.message.mid(more + 5)
                         .section(QLatin1Char(' '), 0, 0)
                         .remove(QLatin1Char(','))
                         .toLongLong();
    }
  };
  for (int i = 0; i < 2000; ++i) {
    for (const auto& b : bursts) {
      if (i >= b.lines) continue;
      ++given;
      account(limit.take(QtWarningMsg, kNone, QString::fromLatin1(b.kind), at(i / 4)));
    }
  }
  const auto rest = limit.drain();
  ASSERT_EQ(rest.size(), 3) << "alpha, bravo and delta were held back";
  for (int i = 1; i < rest.size(); ++i) EXPECT_LE(rest[i - 1].time, rest[i].time);
  account(rest);
  EXPECT_EQ(accounted, given);
  EXPECT_FALSE(limit.holdsBack());
  EXPECT_TRUE(limit.drain().isEmpty());
}

// The channel logs each request it sends; at login more than ten go out in a second.
TEST(LogBurstLimit, TheProgramsOwnRequestLinesAreNeverHeldBack) {
  LogBurstLimit limit;
  const QMessageLogContext request(nullptr, 0, nullptr, lcRequest().categoryName());
  for (int i = 0; i < 50; ++i) {
    const auto lines =
        limit.take(QtDebugMsg, request,
                   QStringLiteral("\"10:00:00.%1\" QWebSocket Send Request: \"/stkdata?qid=%2\"")
                       .arg(i)
                       .arg(i),
                   at(i));
    ASSERT_EQ(lines.size(), 1) << i;
  }
  EXPECT_FALSE(limit.holdsBack());
}

TEST(LogBurstLimit, HeldBackLinesGoOutOldestFirst) {
  LogBurstLimit limit;
  const QStringList names = {QStringLiteral("alpha"),   QStringLiteral("bravo"),
                             QStringLiteral("charlie"), QStringLiteral("delta"),
                             QStringLiteral("echo"),    QStringLiteral("foxtrot")};
  // Each kind is held back once, the later kinds earlier.
  for (int k = 0; k < names.size(); ++k) {
    for (int i = 0; i <= LogBurstLimit::kBurst; ++i)
      limit.take(QtWarningMsg, kNone, names[k], at(100 - 10 * k));
  }
  const auto lines = limit.take(QtInfoMsg, kNone, QStringLiteral("later"), at(2000));
  ASSERT_EQ(lines.size(), names.size() + 1);
  for (int i = 0; i < names.size(); ++i)
    EXPECT_EQ(lines[i].message, names[names.size() - 1 - i]) << "nothing more was left out";
  EXPECT_EQ(lines.last().message, QStringLiteral("later"));
}

// Qt aborts after a fatal line, before any flush or exit path runs: what is held back goes out
// first, with its count, whatever the allowances.
TEST(LogBurstLimit, AFatalLineComesAfterEverythingHeldBack) {
  LogBurstLimit limit;
  int written = 0;
  for (int i = 0; i < 30; ++i) {
    written += limit.take(QtWarningMsg, kNone, QStringLiteral("refused frame %1").arg(i), at(2 * i))
                   .size();
    written += limit.take(QtCriticalMsg, kNone, QStringLiteral("bad table"), at(2 * i + 1)).size();
  }
  EXPECT_EQ(written, 2 * LogBurstLimit::kBurst);
  const auto lines = limit.take(QtFatalMsg, kNone, QStringLiteral("out of memory"), at(100));
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0].message, QStringLiteral("refused frame 29 ") + ellipsis() +
                                  QStringLiteral(" and 19 more like it"));
  EXPECT_EQ(lines[1].message,
            QStringLiteral("bad table ") + ellipsis() + QStringLiteral(" and 19 more like it"));
  EXPECT_EQ(lines[2].message, QStringLiteral("out of memory"));
  EXPECT_EQ(lines[2].type, QtFatalMsg);
  EXPECT_FALSE(limit.holdsBack());
  EXPECT_EQ(limit.take(QtFatalMsg, kNone, QStringLiteral("again"), at(101)).size(), 1)
      << "a fatal line on its own";
}

TEST(LogBurstLimit, AClockSetBack) {
  LogBurstLimit limit;
  for (int i = 0; i < 20; ++i) limit.take(QtWarningMsg, kNone, QStringLiteral("burst"), at(0));
  // An hour back: the kind's next line is due a second after that, not an hour later.
  EXPECT_TRUE(limit.take(QtWarningMsg, kNone, QStringLiteral("burst"), at(-3600000)).isEmpty());
  const auto lines = limit.take(QtWarningMsg, kNone, QStringLiteral("burst"), at(-3599000));
  ASSERT_EQ(lines.size(), 1);
  EXPECT_EQ(lines[0].message,
            QStringLiteral("burst ") + ellipsis() + QStringLiteral(" and 11 more like it"));
}

// Messages whose beginnings all differ never grow what the limit keeps beyond kMaxKinds:
// new kinds share one allowance while every kind is busy, and kinds back at rest make room.
TEST(LogBurstLimit, KindsBeyondTheTableShareOneAllowance) {
  LogBurstLimit limit;
  auto name = [](int i) { return QStringLiteral("kind %1").arg(QChar(0x4E00 + i)); };
  for (int k = 0; k < LogBurstLimit::kMaxKinds; ++k) {
    for (int i = 0; i < LogBurstLimit::kBurst; ++i)
      ASSERT_EQ(limit.take(QtWarningMsg, kNone, name(k), at(0)).size(), 1);
  }
  int written = 0;
  for (int k = LogBurstLimit::kMaxKinds; k < LogBurstLimit::kMaxKinds + 100; ++k)
    written += limit.take(QtWarningMsg, kNone, name(k), at(0)).size();
  EXPECT_EQ(written, LogBurstLimit::kBurst);
  // Ten seconds on every allowance is whole again: a new kind has its own.
  for (int i = 0; i < LogBurstLimit::kBurst; ++i) {
    const auto lines = limit.take(QtWarningMsg, kNone, QStringLiteral("new"), at(10000));
    ASSERT_FALSE(lines.isEmpty()) << i;
    EXPECT_EQ(lines.last().message, QStringLiteral("new"));
  }
}

}  // namespace
