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
       "default", "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJ two", true,
       "they differ only after 32 characters"},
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

TEST(LogBurstLimit, FatalLinesAndAClockSetBack) {
  LogBurstLimit limit;
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(limit.take(QtFatalMsg, kNone, QStringLiteral("fatal"), at(0)).size(), 1)
        << "a fatal line is the last word of the process";
    limit.take(QtWarningMsg, kNone, QStringLiteral("burst"), at(0));
  }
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
