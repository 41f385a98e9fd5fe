// /dxspirit and /selectstock: the short-line alerts of a list's instruments and the results
// of the indicator stock picks.
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "MSG.pb.h"
#include "random.h"
#include "replyhelpers.h"
#include "services.h"
#include "stkfields.h"

namespace services {

namespace {

using market::Bar;

const char* const kAlertKinds[] = {"HJFS", "KSFT", "GTTS",   "JSXD",   "DBMR",   "DBMC",
                                   "FZTB", "FDTB", "DKZT",   "DKDT",   "YDMCP",  "YDMRP",
                                   "LSZS", "DYZS", "JGMRGD", "JGMCGD", "FDMRGD", "FDMCGD",
                                   "MRCD", "MCCD", "MRXD",   "MCXD"};

struct Alert {
  int64_t time;
  int instrument;
  const char* kind;
  double data;
};

// The alerts of one instrument in one finished minute: from its move, its trades and its book.
// A sharp move is one well beyond the instrument's usual minute (its volatility spread over
// the day's minutes) and counts from the opening price, not across the overnight gap; heavy
// trading is a minute well above the ten before whose active side holds most of it. So alerts
// come all day long, as a real feed's do.
void minuteAlerts(const market::Instrument& s, int i, const QVector<Bar>& minutes, int k,
                  double prevClose, double limitUp, double limitDown, QVector<Alert>* out) {
  const Bar& b = minutes[k];
  const double open = minutes[0].open;
  const double before = k == 0 ? open : minutes[k - 1].close;
  const double move = (b.close - before) / prevClose * 100;
  const double earlier = k < 5 ? open : minutes[k - 5].close;
  const double move5 = (b.close - earlier) / prevClose * 100;
  const double usual = s.volatility * 1.2 / std::sqrt(double(minutes.size())) * 100;
  double averageVolume = 0;
  for (int j = std::max(0, k - 10); j < k; ++j) averageVolume += minutes[j].volume;
  averageVolume = k > 0 ? averageVolume / std::min(k, 10) : b.volume;
  auto add = [&](const char* kind, double data) { *out << Alert{b.time, i, kind, data}; };
  if (move >= 2.5 * usual) add(move5 >= 4 * usual ? "HJFS" : "KSFT", move);
  if (move <= -2.5 * usual) add(move5 <= -4 * usual ? "GTTS" : "JSXD", move);
  if (limitUp > 0 && b.close >= limitUp && before < limitUp) add("FZTB", b.close);
  if (limitDown > 0 && b.close <= limitDown && before > limitDown) add("FDTB", b.close);
  if (limitUp > 0 && before >= limitUp && b.close < limitUp) add("DKZT", b.close);
  if (limitDown > 0 && before <= limitDown && b.close > limitDown) add("DKDT", b.close);
  const double buyShare = b.volume > 0 ? b.buyVolume / b.volume : 0.5;
  if (b.volume > averageVolume * 1.45 && (buyShare >= 0.8 || buyShare <= 0.2))
    add(buyShare >= 0.8 ? "DBMR" : "DBMC", b.volume);
  // Book events: a few minutes of each instrument, chosen from the seed.
  const uint64_t key = market::mix(s.key, uint64_t(b.time));
  if (market::uniform(key) < 0.04) {
    static const char* const bookKinds[] = {"YDMCP",  "YDMRP",  "JGMRGD", "JGMCGD",
                                            "FDMRGD", "FDMCGD", "MRCD",   "MCCD",
                                            "MRXD",   "MCXD",   "LSZS",   "DYZS"};
    add(bookKinds[market::mix(key) % 12], std::round(b.volume / 100));
  }
}

}  // namespace

ServiceReply dxSpirit(ServiceContext& ctx, const ServiceRequest& r, PushState* state) {
  QVector<int> picked;
  QString problem;
  if (!selectInstruments(ctx.market, r, &picked, &problem)) return errorReply(1, problem);
  QStringList kinds = r.value(QStringLiteral("notice")).split(QLatin1Char(','), Qt::SkipEmptyParts);
  for (const QString& k : kinds) {
    if (std::none_of(std::begin(kAlertKinds), std::end(kAlertKinds),
                     [&k](const char* known) { return k == QLatin1String(known); }))
      return errorReply(1, QStringLiteral("unknown alert kind: ") + k);
  }
  bool startOk = true, countOk = true;
  const int start = r.integer(QStringLiteral("start"), 0, &startOk);
  const int count = r.integer(QStringLiteral("count"), 0, &countOk);
  if (!startOk || !countOk)
    return errorReply(1, QStringLiteral("start and count must be integers"));
  market::Market& m = ctx.market;
  const QDate today = m.clock().day();
  const int finished = m.stepsNow() / market::kStepsPerMinute;
  QVector<Alert> alerts;
  for (int i : picked) {
    const market::Instrument& s = m.universe().at(i);
    if (s.kind != market::Kind::AShare) continue;
    const market::Snapshot& q = m.snapshot(i);
    const QVector<Bar> minutes = m.dayMinutes(i, today);
    for (int k = 0; k < std::min(finished, market::kMinutesPerDay); ++k)
      minuteAlerts(s, i, minutes, k, q.prevClose, q.limitUp, q.limitDown, &alerts);
  }
  if (!kinds.isEmpty()) {
    alerts.erase(
        std::remove_if(alerts.begin(), alerts.end(),
                       [&kinds](const Alert& a) { return !kinds.contains(QLatin1String(a.kind)); }),
        alerts.end());
  }
  std::stable_sort(alerts.begin(), alerts.end(),
                   [](const Alert& a, const Alert& b) { return a.time < b.time; });
  const int total = alerts.size();
  int first = start < 0 ? std::max(0, total + start) : std::min(start, total);
  int end = count > 0 ? std::min(total, first + count) : total;
  const bool newDay = state && state->answered && state->day != today;
  if (state && state->answered) {
    // Later answers: only alerts after the ones sent (the day's list only grows).
    first = newDay ? 0 : std::min(total, int(state->lastId));
    end = total;
  }
  ReplyMessage message;
  zuzavu::MSG& msg = message.msg;
  msg.set_id(zuzavu::IDDXSpirit);
  for (int k = first; k < end; ++k) {
    const Alert& a = alerts[k];
    zuzavu::DXSpirit* row = msg.add_repdatadxspirit();
    row->set_shijian(market::packInteger(a.time));
    row->set_obj(m.universe().at(a.instrument).objUtf8);
    row->set_tongzhi(a.kind);
    row->set_shuju(market::packDecimal(a.data, 2));
  }
  msg.set_objcount(total);
  if (state) {
    state->nothingNew = state->answered && !newDay && first >= end;
    state->day = today;
    state->lastId = total;
  }
  return msgReply(msg);
}

ServiceReply selectStock(ServiceContext& ctx, const ServiceRequest& r, PushState*) {
  const QString type = r.value(QStringLiteral("type"));
  const QString submod = r.value(QStringLiteral("submod"));
  if (type != QLatin1String("tt") && type != QLatin1String("ts"))
    return errorReply(1, QStringLiteral("unknown type: ") + type);
  if (type == QLatin1String("tt") && submod != QLatin1String("1") && submod != QLatin1String("2"))
    return errorReply(1, QStringLiteral("unknown submod: ") + submod);
  market::Market& m = ctx.market;
  QVector<int> shares;
  m.universe().list(QStringLiteral("市场/沪深市场/沪深A股"), &shares);
  ReplyMessage message;
  zuzavu::MSG& msg = message.msg;
  msg.set_id(zuzavu::IDZBXuanGu);
  const int wanted = submod.toInt();
  const int64_t today = market::MarketClock::epochOf(m.clock().day(), 0);
  for (int i : shares) {
    const bool nine = type == QLatin1String("ts");
    QVector<Signal> found = nine ? nineTurnSignals(m, i) : breakoutSignals(m, i);
    if (!nine) {
      found.erase(std::remove_if(found.begin(), found.end(),
                                 [wanted](const Signal& s) { return s.kind != wanted; }),
                  found.end());
    } else {
      // Nine-turn picks: signals of the last five trading days.
      const int64_t since = market::MarketClock::epochOf(m.clock().day().addDays(-7), 0);
      found.erase(std::remove_if(found.begin(), found.end(),
                                 [since](const Signal& s) { return s.time < since; }),
                  found.end());
    }
    if (found.isEmpty()) continue;
    zuzavu::ZBXuanGu* pick = msg.add_repdatazbxuangu();
    pick->set_daima(m.universe().at(i).objUtf8);
    // Newest first: the first record tells whether the instrument gave its signal today.
    for (auto it = found.crbegin(); it != found.crend(); ++it) {
      const Signal& s = *it;
      zuzavu::ZBXuanGuShuJu* row = pick->add_shuju();
      row->set_xinhaoshijian(market::packInteger(s.time));
      row->set_xinhaojiage(market::packDecimal(s.price, m.universe().at(i).decimals));
      // -1 today, else 1 an earlier day.
      row->set_shijianleixing(market::packInteger(s.time >= today ? -1 : 1));
      // Nine-turn: 1 red nine, -1 green nine; breakouts: 1.
      row->set_xinhaoleixing(market::packInteger(nine ? s.kind : 1));
    }
  }
  return msgReply(msg);
}

}  // namespace services
