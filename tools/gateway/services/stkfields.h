// The fields of /stkdata rows: what each StkData field holds for an instrument at the
// market's instant, as a packed decimal or a text. Field names are looked up once in a table
// built from the schema; rows are then filled by the field's number, not its name.
#ifndef GATEWAY_SERVICES_STKFIELDS_H
#define GATEWAY_SERVICES_STKFIELDS_H

#include <QHash>
#include <QString>
#include <QVector>

#include "fundamentals.h"
#include "market.h"
#include "servicerequest.h"

namespace google {
namespace protobuf {
class FieldDescriptor;
}
}  // namespace google

namespace services {

class WireWriter;

struct StkValue {
  bool valid = false;
  bool isText = false;
  double number = 0;
  int decimals = 2;
  QString text;
};

// Negative, 0 or positive as a sorts before, with or after b; values without one go last.
int compareStkValues(const StkValue& a, const StkValue& b);

// What a field holds; the latest report covers the finance and fund fields that have no rule
// of their own.
enum class StkFieldKind : uint8_t;

struct StkField {
  StkFieldKind kind;
  int level = 0;                                                  // book fields: 0..9
  const google::protobuf::FieldDescriptor* descriptor = nullptr;  // null for "ZhangDiePing"
  QString name;
  bool fund = false;  // a field of the fund report, not of the company's
};

// Returns the field of a name, or null when name is no StkData field nor "ZhangDiePing" (the
// three rise/flat/fall counts). The table lives as long as the program.
const StkField* stkField(const QString& name);
// True iff name is a StkData field (or "ZhangDiePing").
inline bool isStkField(const QString& name) { return stkField(name) != nullptr; }
// The fields a row carries for the fields asked: "ZhangDiePing" as its three counts, each
// field once, in the order of their numbers, as the row's bytes hold them.
QVector<const StkField*> rowFields(const QVector<const StkField*>& asked);

// Computes the fields of rows at the market's instant, from the snapshots the market keeps
// for it; lives no longer than that instant.
class StkRowContext {
 public:
  explicit StkRowContext(market::Market& market) : mMarket(market) {}
  StkValue value(int i, const StkField& field);
  StkValue value(int i, const QString& field);
  // Appends the field to the bytes of a StkData row; a field without a value is left out.
  // Fields come from rowFields, in its order.
  void write(int i, const StkField& field, WireWriter* row);
  // The instrument's snapshot without its book.
  const market::Snapshot& prices(int i) { return mMarket.prices(i); }

 private:
  // Counts of members that rose, stayed flat and fell.
  void risesAndFalls(int i, int* up, int* flat, int* down);
  int leader(int i);  // the member that rose most, or -1

  // The latest report of the instrument, kept for the rows of one instrument in a row.
  const QHash<QString, ReportFigure>& report(int i, bool fund, double unitValue);

  market::Market& mMarket;
  int mReportOf = -1;
  QHash<QString, ReportFigure> mReport;
};

// Bad rows of one selection: false with the problem named.
bool selectInstruments(market::Market& m, const ServiceRequest& r, QVector<int>* out,
                       QString* problem);

}  // namespace services

#endif  // GATEWAY_SERVICES_STKFIELDS_H
