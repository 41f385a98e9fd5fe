// The fields of /stkdata rows: what each StkData field holds for an instrument at the
// market's instant, as a packed decimal or a text.
#ifndef GATEWAY_SERVICES_STKFIELDS_H
#define GATEWAY_SERVICES_STKFIELDS_H

#include <QHash>
#include <QString>
#include <QVector>

#include "market.h"
#include "servicerequest.h"

namespace zuzavu {
class StkData;
}

namespace services {

struct StkValue {
  bool valid = false;
  bool isText = false;
  double number = 0;
  int decimals = 2;
  QString text;
};

// Negative, 0 or positive as a sorts before, with or after b; values without one go last.
int compareStkValues(const StkValue& a, const StkValue& b);

// True iff name is a StkData field (or "ZhangDiePing", the three rise/flat/fall counts).
bool isStkField(const QString& name);

// Computes the fields of rows at the market's instant, from the snapshots the market keeps
// for it; lives no longer than that instant.
class StkRowContext {
 public:
  explicit StkRowContext(market::Market& market) : mMarket(market) {}
  StkValue value(int i, const QString& field);
  // Sets the field on row; a field without a value stays unset.
  void fill(int i, const QString& field, zuzavu::StkData* row);
  const market::Snapshot& snapshot(int i);

 private:
  // Counts of members that rose, stayed flat and fell.
  void risesAndFalls(int i, int* up, int* flat, int* down);
  int leader(int i);  // the member that rose most, or -1

  market::Market& mMarket;
};

// Bad rows of one selection: false with the problem named.
bool selectInstruments(market::Market& m, const ServiceRequest& r, QVector<int>* out,
                       QString* problem);

}  // namespace services

#endif  // GATEWAY_SERVICES_STKFIELDS_H
