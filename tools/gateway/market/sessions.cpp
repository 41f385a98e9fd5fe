/*
 * Maps a trading day's numbered minutes to Unix seconds, and an instant to the steps done by then.
 * The constructor lays the sessions end to end and notes the minute each begins at; the lookups
 * combine that with the session's start. Both tables are built on first use and shared.
 */
#include "sessions.h"

#include "market.h"

namespace market {

namespace {

int secondsOf(int hhmm) { return hhmm / 100 * 3600 + hhmm % 100 * 60; }

int lengthOf(const SessionTable::Session& s) {
  int seconds = secondsOf(s.end) - secondsOf(s.start);
  // An end not after the start lies on the next day: 21:00 to 02:30 gives -66600 s, plus 86400 is
  // 19800 s, or 330 minutes.
  if (seconds <= 0) seconds += 86400;
  return seconds / 60;
}

}  // namespace

SessionTable::SessionTable(QVector<Session> sessions, int auctionMinutes, int auctionMatch)
    : mSessions(std::move(sessions)), mAuctionMinutes(auctionMinutes), mAuctionMatch(auctionMatch) {
  for (const Session& s : mSessions) {
    // Stored before this session is added: 0, 330, 405, 465 for the night table.
    mFirstMinute << mMinutes;
    mMinutes += lengthOf(s);
  }
}

const SessionTable& SessionTable::stock() {
  static const SessionTable table({{false, 930, 1130}, {false, 1300, 1500}}, 15, 10);
  return table;
}

const SessionTable& SessionTable::night() {
  // Five auction minutes ahead of the night session, as the futures exchanges hold them.
  static const SessionTable table(
      {{true, 2100, 230}, {false, 900, 1015}, {false, 1030, 1130}, {false, 1330, 1500}}, 5, 4);
  return table;
}

int64_t SessionTable::sessionStart(const QDate& day, int s) const {
  const Session& session = mSessions[s];
  const QDate base = session.evening ? MarketClock::previousTradingDay(day) : day;
  return MarketClock::midnight(base) + secondsOf(session.start);
}

int64_t SessionTable::sessionEnd(const QDate& day, int s) const {
  return sessionStart(day, s) + 60 * lengthOf(mSessions[s]);
}

int64_t SessionTable::minuteTime(const QDate& day, int k) const {
  if (isStock()) return MarketClock::minuteTime(day, k);
  // Searches from the last session back: night minute 330 falls in session 1 and ends at 09:01.
  int s = mSessions.size() - 1;
  while (s > 0 && k < mFirstMinute[s]) --s;
  return sessionStart(day, s) + 60 * int64_t(k - mFirstMinute[s] + 1);
}

int SessionTable::stepsAt(const QDate& day, int64_t now) const {
  for (int s = 0; s < mSessions.size(); ++s) {
    const int64_t start = sessionStart(day, s);
    // Breaks end here too: at 10:20 the night table gives the 405 minutes already traded.
    if (now <= start) return mFirstMinute[s] * kStepsPerMinute;
    if (now < sessionEnd(day, s))
      return mFirstMinute[s] * kStepsPerMinute + int((now - start) / kStepSeconds);
  }
  return mMinutes * kStepsPerMinute;
}

}  // namespace market
