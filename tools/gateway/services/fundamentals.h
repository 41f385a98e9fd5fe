// The latest report behind the finance fields of /stkdata: a company's balance sheet, income,
// cash flow and share capital, or a fund's report, made from the instrument's seed. The
// figures hold together as the accounts do (assets are liabilities plus equity, per-share
// figures times the share count are the totals, the parts of the share capital add up) and
// agree with the price scale through earnings and book value per share. Amounts are in units
// of 10,000 yuan and share counts in units of 10,000, as the finance panel's titles name them,
// except the two asset figures whose titles name yuan. Plain functions.
#ifndef GATEWAY_SERVICES_FUNDAMENTALS_H
#define GATEWAY_SERVICES_FUNDAMENTALS_H

#include <QHash>
#include <QString>

#include "instruments.h"

namespace services {

struct ReportFigure {
  double value = 0;
  int decimals = 0;
};

// The company's report, by StkData field name.
QHash<QString, ReportFigure> companyReport(const market::Instrument& s);
// The fund's report at a net value per unit, by StkData field name.
QHash<QString, ReportFigure> fundReport(const market::Instrument& s, double unitValue);

}  // namespace services

#endif  // GATEWAY_SERVICES_FUNDAMENTALS_H
