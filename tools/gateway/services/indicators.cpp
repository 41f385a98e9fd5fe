// /indicator/calc: technical indicators over an instrument's candles or today's minutes, and
// the nine-turn and breakout signals they rest on.
#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "MSG.pb.h"
#include "replyhelpers.h"
#include "services.h"

namespace services {

namespace {

using market::Bar;
using Rows = QVector<QVector<double>>;

// "P1=5,P2=10" into its numbers; keys not given keep their defaults.
QHash<QString, int> parameters(const QString& text, QHash<QString, int> defaults) {
  for (const QString& pair : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const int eq = pair.indexOf(QLatin1Char('='));
    if (eq <= 0) continue;
    bool ok = false;
    const int v = pair.mid(eq + 1).trimmed().toInt(&ok);
    if (ok && v > 0) defaults.insert(pair.left(eq).trimmed(), v);
  }
  return defaults;
}

// The mean of the last n values up to k, over the values there are while fewer than n.
double mean(const QVector<double>& v, int k, int n) {
  const int first = std::max(0, k - n + 1);
  double sum = 0;
  for (int j = first; j <= k; ++j) sum += v[j];
  return sum / (k - first + 1);
}

QVector<double> closes(const QVector<Bar>& bars) {
  QVector<double> c;
  c.reserve(bars.size());
  for (const Bar& b : bars) c << b.close;
  return c;
}

Rows movingAverages(const QVector<Bar>& bars, const QHash<QString, int>& p) {
  const QVector<double> c = closes(bars);
  Rows rows(bars.size());
  for (int k = 0; k < bars.size(); ++k)
    for (const char* key : {"P1", "P2", "P3", "P4", "P5", "P6"})
      rows[k] << mean(c, k, p.value(QLatin1String(key)));
  return rows;
}

Rows macd(const QVector<Bar>& bars, const QHash<QString, int>& p) {
  const double shortAlpha = 2.0 / (p.value(QStringLiteral("SHORT")) + 1);
  const double longAlpha = 2.0 / (p.value(QStringLiteral("LONG")) + 1);
  const double deaAlpha = 2.0 / (p.value(QStringLiteral("M")) + 1);
  Rows rows(bars.size());
  double emaShort = 0, emaLong = 0, dea = 0;
  for (int k = 0; k < bars.size(); ++k) {
    const double c = bars[k].close;
    emaShort = k == 0 ? c : emaShort + shortAlpha * (c - emaShort);
    emaLong = k == 0 ? c : emaLong + longAlpha * (c - emaLong);
    const double diff = emaShort - emaLong;
    dea = k == 0 ? diff : dea + deaAlpha * (diff - dea);
    rows[k] << diff << dea << 2 * (diff - dea);
  }
  return rows;
}

Rows kdj(const QVector<Bar>& bars, const QHash<QString, int>& p) {
  const int n = p.value(QStringLiteral("N"));
  const int m1 = p.value(QStringLiteral("M1"));
  const int m2 = p.value(QStringLiteral("M2"));
  Rows rows(bars.size());
  double k = 50, d = 50;
  for (int i = 0; i < bars.size(); ++i) {
    double high = bars[i].high, low = bars[i].low;
    for (int j = std::max(0, i - n + 1); j <= i; ++j) {
      high = std::max(high, bars[j].high);
      low = std::min(low, bars[j].low);
    }
    const double rsv = high > low ? (bars[i].close - low) / (high - low) * 100 : 50;
    k = ((m1 - 1) * k + rsv) / m1;
    d = ((m2 - 1) * d + k) / m2;
    rows[i] << k << d << 3 * k - 2 * d;
  }
  return rows;
}

Rows rsi(const QVector<Bar>& bars, const QHash<QString, int>& p) {
  Rows rows(bars.size());
  const int windows[3] = {p.value(QStringLiteral("N1")), p.value(QStringLiteral("N2")),
                          p.value(QStringLiteral("N3"))};
  double gain[3] = {0, 0, 0}, move[3] = {0, 0, 0};
  for (int k = 0; k < bars.size(); ++k) {
    const double change = k == 0 ? 0 : bars[k].close - bars[k - 1].close;
    for (int w = 0; w < 3; ++w) {
      // Wilder's smoothing, a plain average over the changes there are until n of them.
      const int n = std::min(windows[w], std::max(1, k));
      if (k > 0) {
        gain[w] += (std::max(change, 0.0) - gain[w]) / n;
        move[w] += (std::fabs(change) - move[w]) / n;
      }
      rows[k] << (move[w] > 0 ? gain[w] / move[w] * 100 : 50);
    }
  }
  return rows;
}

// DDX, DDY or DDZ of each day bar from the big orders among the day's trades, the values the
// quote table shows for the day, with their averages over 5, 10 and 20 days (DDZ: the
// 5-day average's size as the band's width).
Rows dde(market::Market& m, int i, const QString& name, const QVector<Bar>& bars) {
  const double floatShares = m.universe().at(i).floatShares * 1e4;
  QVector<double> value(bars.size());
  for (int k = 0; k < bars.size(); ++k) {
    const market::Flow f = m.fundFlow().day(i, market::MarketClock::dateOf(bars[k].time));
    value[k] = name == QLatin1String("DDX")   ? f.ddx(floatShares)
               : name == QLatin1String("DDY") ? f.ddy()
                                              : f.ddz();
  }
  Rows rows(bars.size());
  for (int k = 0; k < bars.size(); ++k) {
    if (name == QLatin1String("DDZ"))
      rows[k] << value[k] << std::fabs(mean(value, k, 5));
    else
      rows[k] << value[k] << mean(value, k, 5) << mean(value, k, 10) << mean(value, k, 20);
  }
  return rows;
}

// Nine-turn counts: a bar closing above the close four bars before continues a rising
// count, below it a falling one; a count of nine is a signal.
Rows nineTurn(const QVector<Bar>& bars) {
  Rows rows(bars.size());
  int count = 0;
  double pressure = 0, resistance = 0;
  for (int k = 0; k < bars.size(); ++k) {
    int signal = 0;  // 1 sell (a rising count of nine), -1 buy
    if (k >= 4 && bars[k].close > bars[k - 4].close)
      count = count > 0 ? count + 1 : 1;
    else if (k >= 4 && bars[k].close < bars[k - 4].close)
      count = count < 0 ? count - 1 : -1;
    else
      count = 0;
    if (count == 9) {
      signal = 1;
      pressure = bars[k].high;
    } else if (count == -9) {
      signal = -1;
      resistance = bars[k].low;
    }
    rows[k] << 0 << count << pressure << resistance << signal;
    if (std::abs(count) >= 9) count = 0;
  }
  return rows;
}

// Breakouts of the day: the first close above the high of the first half hour, then, after a
// close back below that level, the next close above the day's high.
Rows breakouts(const QVector<Bar>& minutes) {
  Rows rows(minutes.size());
  double range = 0, dayHigh = 0;
  int stage = 0;  // 0 waiting, 1 broken out once, 2 pulled back, 3 done
  for (int k = 0; k < minutes.size(); ++k) {
    const Bar& b = minutes[k];
    double first = 0, second = 0, price = 0;
    if (k < 30) {
      range = std::max(range, b.high);
    } else if (stage == 0 && b.close > range) {
      stage = 1;
      first = 1;
      price = b.close;
    } else if (stage == 1 && b.close < range) {
      stage = 2;
    } else if (stage == 2 && b.close > dayHigh) {
      stage = 3;
      second = 1;
      price = b.close;
    }
    dayHigh = std::max(dayHigh, b.high);
    rows[k] << first << second << price;
  }
  return rows;
}

}  // namespace

bool indicatorRows(market::Market& m, int i, const QString& name, const QString& parameter,
                   const QVector<Bar>& bars, Rows* rows) {
  const double floatShares = m.universe().at(i).floatShares * 1e4;
  if (name == QLatin1String("MA"))
    *rows = movingAverages(bars, parameters(parameter, {{QStringLiteral("P1"), 5},
                                                        {QStringLiteral("P2"), 10},
                                                        {QStringLiteral("P3"), 20},
                                                        {QStringLiteral("P4"), 30},
                                                        {QStringLiteral("P5"), 60},
                                                        {QStringLiteral("P6"), 120}}));
  else if (name == QLatin1String("MACD"))
    *rows = macd(bars, parameters(parameter, {{QStringLiteral("SHORT"), 12},
                                              {QStringLiteral("LONG"), 26},
                                              {QStringLiteral("M"), 9}}));
  else if (name == QLatin1String("KDJ"))
    *rows = kdj(bars, parameters(parameter, {{QStringLiteral("N"), 9},
                                             {QStringLiteral("M1"), 3},
                                             {QStringLiteral("M2"), 3}}));
  else if (name == QLatin1String("RSI"))
    *rows = rsi(bars, parameters(parameter, {{QStringLiteral("N1"), 6},
                                             {QStringLiteral("N2"), 12},
                                             {QStringLiteral("N3"), 24}}));
  else if (name == QLatin1String("DDX") || name == QLatin1String("DDY") ||
           name == QLatin1String("DDZ"))
    *rows = dde(m, i, name, bars);
  else if (name == QLatin1String("TS"))
    *rows = nineTurn(bars);
  else if (name == QLatin1String("TT"))
    *rows = breakouts(bars);
  else if (name == QLatin1String("DDXMIN")) {
    // The clock's day: each minute's big orders, their running total the day's DDX so far.
    const QVector<market::Flow> flows = m.fundFlow().minutesNow(i);
    Rows out(bars.size());
    double total = 0;
    for (int k = 0; k < bars.size(); ++k) {
      const double ddx = k < flows.size() ? flows[k].ddx(floatShares) : 0;
      total += ddx;
      out[k] << ddx << total;
    }
    *rows = out;
  } else {
    return false;
  }
  return true;
}

QVector<Signal> nineTurnSignals(market::Market& m, int i) {
  // A quarter of a year of days: the counts of the last weeks start well inside it.
  QVector<Bar> bars;
  candles(m, i, QStringLiteral("1day"), true, m.clock().day().addDays(-120), &bars);
  const Rows rows = nineTurn(bars);
  QVector<Signal> out;
  for (int k = 0; k < rows.size(); ++k)
    if (rows[k][4] != 0) out << Signal{bars[k].time, bars[k].close, rows[k][4] > 0 ? 1 : -1};
  return out;
}

QVector<Signal> breakoutSignals(market::Market& m, int i) {
  const QVector<Bar> minutes = m.minutesNow(i);
  const Rows rows = breakouts(minutes);
  QVector<Signal> out;
  for (int k = 0; k < rows.size(); ++k) {
    if (rows[k][0] != 0) out << Signal{minutes[k].time, rows[k][2], 1};
    if (rows[k][1] != 0) out << Signal{minutes[k].time, rows[k][2], 2};
  }
  return out;
}

ServiceReply indicatorCalc(ServiceContext& ctx, const ServiceRequest& r, PushState* state) {
  ServiceReply error;
  const int i = oneInstrument(ctx.market, r, &error);
  if (i < 0) return error;
  const QString name = r.value(QStringLiteral("name"));
  static const QStringList dailyOnly = {QStringLiteral("DDX"), QStringLiteral("DDY"),
                                        QStringLiteral("DDZ"), QStringLiteral("TS")};
  static const QStringList minuteOnly = {QStringLiteral("TT"), QStringLiteral("DDXMIN")};
  static const QStringList any = {QStringLiteral("MA"), QStringLiteral("MACD"),
                                  QStringLiteral("KDJ"), QStringLiteral("RSI")};
  if (!dailyOnly.contains(name) && !minuteOnly.contains(name) && !any.contains(name))
    return errorReply(1, QStringLiteral("unknown indicator: ") + name);
  const QString period = r.value(QStringLiteral("period"));
  const bool intraday = period == QLatin1String("min");
  if ((dailyOnly.contains(name) && period != QLatin1String("1day")) ||
      (minuteOnly.contains(name) && !intraday))
    return errorReply(1, QStringLiteral("indicator %1 has no period %2").arg(name, period));
  const bool adjusted = r.value(QStringLiteral("split")) == QLatin1String("1");
  QVector<Bar> bars;
  if (intraday)
    bars = ctx.market.minutesNow(i);
  else if (!candles(ctx.market, i, period, adjusted, QDate(), &bars))
    return errorReply(1, QStringLiteral("unknown period: ") + period);
  const int64_t begin = beginTime(r);
  if (begin < 0)
    return errorReply(
        1, QStringLiteral("malformed begin_time: ") + r.value(QStringLiteral("begin_time")));
  bool startOk = true, countOk = true;
  const int start = r.integer(QStringLiteral("start"), 0, &startOk);
  const int count = r.integer(QStringLiteral("count"), bars.size(), &countOk);
  if (!startOk || !countOk)
    return errorReply(1, QStringLiteral("start and count must be integers"));
  auto firstAt = [&bars](int64_t t) {
    return int(std::lower_bound(bars.begin(), bars.end(), t,
                                [](const Bar& b, int64_t v) { return b.time < v; }) -
               bars.begin());
  };
  int first = 0, end = bars.size();
  if (state && state->answered)
    first = firstAt(state->lastTime);
  else if (begin > 0)
    first = firstAt(begin);
  else {
    first = start < 0 ? std::max(0, int(bars.size()) + start) : std::min(start, int(bars.size()));
    end = std::min(int(bars.size()), first + std::max(0, count));
  }
  // A day's big orders replay its trades: DDX, DDY and DDZ are made for the bars answered and
  // the 19 before them that their longest average reads, not for the whole history.
  const bool replays = name != QLatin1String("TS") && dailyOnly.contains(name);
  const int from = replays ? std::max(0, first - 19) : 0;
  Rows rows(from);
  Rows made;
  indicatorRows(ctx.market, i, name, r.value(QStringLiteral("parameter")),
                replays ? bars.mid(from, end - from) : bars, &made);
  rows += made;
  ReplyMessage message;
  zuzavu::MSG& msg = message.msg;
  msg.set_id(zuzavu::IDZhiBiaoShuChu);
  zuzavu::ZhiBiaoShuChu* out = msg.add_repdatazhibiaoshuchu();
  out->set_obj(ctx.market.universe().at(i).objUtf8);
  for (int k = first; k < end; ++k) {
    zuzavu::ZhiBiaoShuChu::ZBShuJu* row = out->add_shuju();
    row->set_shijian(market::packInteger(bars[k].time));
    for (double v : rows[k]) row->add_jieguo(market::packDecimal(v, 4));
  }
  out->set_totalcount(market::packInteger(bars.size()));
  if (state && !bars.isEmpty()) state->lastTime = bars.last().time;
  return msgReply(msg);
}

}  // namespace services
