// The trading sessions of an instrument's day in exchange time (UTC+8): the stock day of
// 09:30-11:30 and 13:00-15:00, or a futures day that opens with a night session on the evening
// of the trading day before (21:00-02:30) and goes on 09:00-10:15, 10:30-11:30, 13:30-15:00.
// The minutes of a day are numbered from 0 across its sessions; minute k ends a minute after
// it starts, so the stock day's minute 0 ends at 09:31. Immutable; const methods may be called
// from several threads.
#ifndef GATEWAY_MARKET_SESSIONS_H
#define GATEWAY_MARKET_SESSIONS_H

#include <QDate>
#include <QVector>
#include <cstdint>

namespace market {

class SessionTable {
 public:
  struct Session {
    bool evening;  // on the evening of the trading day before, running past midnight
    int start;     // hhmm
    int end;       // hhmm
  };

  static const SessionTable& stock();
  static const SessionTable& night();

  bool isStock() const { return this == &stock(); }
  const QVector<Session>& sessions() const { return mSessions; }
  // Minutes of a whole day and call-auction minutes ahead of its first session.
  int minutes() const { return mMinutes; }
  int auctionMinutes() const { return mAuctionMinutes; }
  // The auction minute whose end matches the opening orders (09:25 of the stock day's 09:15 ..
  // 09:29); the minutes after it take no orders.
  int auctionMatch() const { return mAuctionMatch; }
  // Unix seconds of the start and the end of session s of a trading day.
  int64_t sessionStart(const QDate& day, int s) const;
  int64_t sessionEnd(const QDate& day, int s) const;
  // Unix seconds of the end of minute k (0 .. minutes() - 1) of a trading day.
  int64_t minuteTime(const QDate& day, int k) const;
  // Trades of 3 s done on a trading day by the instant now: 0 before its first session, every
  // one after its last.
  int stepsAt(const QDate& day, int64_t now) const;

 private:
  SessionTable(QVector<Session> sessions, int auctionMinutes, int auctionMatch);

  QVector<Session> mSessions;
  QVector<int> mFirstMinute;  // of each session
  int mMinutes = 0;
  int mAuctionMinutes = 0;
  int mAuctionMatch = 0;
};

}  // namespace market

#endif  // GATEWAY_MARKET_SESSIONS_H
