/*
 * Computes one figure of an instrument's row from its recent trading days. Price changes multiply
 * daily ratios of close to previous close, while fund-flow figures read the day's Flow or walk
 * back over the last trading days. dayFigure picks the calculation and sets the decimals; the
 * helpers fetch the days and do the sums.
 */
#include "dayfigures.h"

namespace services {

namespace {

using market::Flow;

// The instrument's trading days up to the clock's day, the newest last, at most count.
QVector<QDate> lastDays(market::Market& m, int i, int count) {
  // Weekdays trade: count trading days lie within count * 7 / 5 calendar days and a week.
  const QVector<QDate> days = m.days(i, m.clock().day().addDays(-(count * 7 / 5 + 7)));
  // Drops the oldest of the surplus days; for 60 days the window reaches back 91 calendar days. A
  // shorter history is returned whole.
  return days.mid(std::max(0, int(days.size()) - count));
}

double flowSum(market::Market& m, int i, int count, bool ddx) {
  // floatShares counts in units of 10,000, while ddx takes single shares. Today's float is applied
  // to the earlier days as well.
  const double floatShares = m.universe().at(i).floatShares * 1e4;
  double sum = 0;
  for (const Flow& f : m.fundFlow().days(i, lastDays(m, i, count)))
    sum += ddx ? f.ddx(floatShares) : f.ddy();
  return sum;
}

double share(double part, double whole) { return whole > 0 ? part / whole * 100 : 0; }

// The change from the close before the first trading day on or after since to the latest
// price, through each day's own previous close so that an ex-rights day is no loss.
double changeSince(market::Market& m, int i, const QDate& since) {
  const QDate today = m.clock().day();
  double factor = 1;
  for (const QDate& day : m.days(i, since)) {
    const double close = day == today ? m.prices(i).price : m.dayClose(i, day);
    // Closes of 10 to 11, then 5.5 (adjusted previous close) to 6.05, give 1.1 * 1.1, a gain of 21
    // percent. With no days the change is 0.
    factor *= close / m.prevClose(i, day);
  }
  return (factor - 1) * 100;
}

}  // namespace

// Price changes come first because they apply to instruments of any kind; the rest needs a share.
// On false, value is untouched but decimals has been overwritten.
bool dayFigure(market::Market& m, int i, DayFigure figure, double* value, int* decimals) {
  const market::Instrument& s = m.universe().at(i);
  const QDate today = m.clock().day();
  *decimals = 2;
  switch (figure) {
    // Qt numbers Monday 1, so a Wednesday goes back 1 - 3 = -2 days to Monday.
    case DayFigure::WeekChange:
      *value = changeSince(m, i, today.addDays(1 - today.dayOfWeek()));
      return true;
    case DayFigure::MonthChange:
      *value = changeSince(m, i, QDate(today.year(), today.month(), 1));
      return true;
    case DayFigure::YearChange:
      *value = changeSince(m, i, QDate(today.year(), 1, 1));
      return true;
    default:
      break;
  }
  if (s.kind != market::Kind::AShare && s.kind != market::Kind::BShare) return false;
  const double floatShares = s.floatShares * 1e4;
  const Flow f = m.fundFlow().day(i, today);
  *decimals = 3;
  switch (figure) {
    case DayFigure::DDX:
      *value = f.ddx(floatShares);
      return true;
    case DayFigure::DDY:
      *value = f.ddy();
      return true;
    case DayFigure::DDZ:
      *value = f.ddz();
      return true;
    case DayFigure::DDX5:
      *value = flowSum(m, i, 5, true);
      return true;
    case DayFigure::DDY5:
      *value = flowSum(m, i, 5, false);
      return true;
    case DayFigure::DDX60:
      *value = flowSum(m, i, 60, true);
      return true;
    case DayFigure::DDY60:
      *value = flowSum(m, i, 60, false);
      return true;
    case DayFigure::RedDays10:
    case DayFigure::RedRun: {
      const QVector<QDate> days = lastDays(m, i, figure == DayFigure::RedDays10 ? 10 : 60);
      int red = 0;
      // Newest first, so the run ends at the first day that isn't positive: +, +, -, + gives a
      // RedRun of 2 but 3 RedDays10.
      for (int k = days.size() - 1; k >= 0; --k) {
        const bool positive = m.fundFlow().day(i, days[k]).ddx(floatShares) > 0;
        if (positive)
          ++red;
        else if (figure == DayFigure::RedRun)
          break;
      }
      *value = red;
      *decimals = 0;
      return true;
    }
    // The share cases break instead of returning, to reach the shared exit that sets two decimals.
    case DayFigure::HugeBuyShare:
      *value = share(f.hugeBuy, f.buyVolume);
      break;
    case DayFigure::HugeSellShare:
      *value = share(f.hugeSell, f.sellVolume);
      break;
    // The big volume includes the huge one: big 50, huge 20 of 200 bought gives 15 percent.
    case DayFigure::LargeBuyShare:
      *value = share(f.bigBuy - f.hugeBuy, f.buyVolume);
      break;
    case DayFigure::LargeSellShare:
      *value = share(f.bigSell - f.hugeSell, f.sellVolume);
      break;
    default:
      return false;
  }
  *decimals = 2;
  return true;
}

}  // namespace services
