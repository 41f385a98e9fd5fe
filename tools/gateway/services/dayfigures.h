// Fields of /stkdata rows drawn from an instrument's recent days: the big-order fund flow of
// the day, of the last 5 and 60 trading days and the days DDX stayed positive, and the change
// over the running week, month and year. Plain functions over the market.
#ifndef GATEWAY_SERVICES_DAYFIGURES_H
#define GATEWAY_SERVICES_DAYFIGURES_H

#include "market.h"

namespace services {

enum class DayFigure : uint8_t {
  DDX,  // of the day so far
  DDY,
  DDZ,
  DDX5,  // sums over the last 5 trading days, the day so far included
  DDY5,
  DDX60,
  DDY60,
  RedDays10,       // days of the last 10 with a positive DDX
  RedRun,          // days in a row up to the day with a positive DDX, at most 60
  HugeBuyShare,    // percent of the active buying done in extra-large trades
  HugeSellShare,   // the same of the active selling
  LargeBuyShare,   // percent of the active buying done in large, not extra-large, trades
  LargeSellShare,  // the same of the active selling
  WeekChange,      // percent since the close before the week's first trading day
  MonthChange,
  YearChange,
};

// Returns true iff the instrument has the figure (fund flow: stocks only); value receives it
// and decimals its places.
bool dayFigure(market::Market& m, int i, DayFigure figure, double* value, int* decimals);

}  // namespace services

#endif  // GATEWAY_SERVICES_DAYFIGURES_H
