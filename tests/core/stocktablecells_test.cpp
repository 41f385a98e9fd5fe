// The quote grid's native pass helpers on their own: number texts of a pass, inputs that are
// short or out of range.
#include "grid/stocktablecells.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>
#include <vector>

namespace {

// The returned array owns a deep copy of the elements in host byte order, so it may be built from
// a temporary vector, and its length is the element count times the element size.
template <typename T>
QByteArray bytesOf(const std::vector<T>& values) {
  return QByteArray(reinterpret_cast<const char*>(values.data()), int(values.size() * sizeof(T)));
}

TEST(StockTableCellsTexts, OneTextPerCellByItsKind) {
  const StockTableCells cells;
  const QStringList units = {QString(), QStringLiteral("万/亿"), QStringLiteral("%")};
  // useDefault; useDefault + isAutoPrec; isAbs without useDefault
  const std::vector<qint32> rules = {1, 3, 4};
  const std::vector<double> values = {10.456, 1234567, -0.05, 2.5, 5000};
  const std::vector<qint32> decimals = {2, 2, 1, 0, 3};
  const std::vector<qint32> kinds = {0, 1, 2, 0, 1};
  // The kind indexes both units and rules. 1234567 of kind 1 becomes 123.4567 and reads "123.46万",
  // while 5000 of the same kind gets neither unit nor its three decimals. -0.05 loses its sign and
  // is scaled by 100 to "5.0%". 2.5 at no decimals gives "3", so a half is not rounded to even.
  EXPECT_EQ(cells.formatTexts(5, bytesOf(values), bytesOf(decimals), bytesOf(kinds), units,
                              bytesOf(rules)),
            QStringList({"10.46", "123.46万", "5.0%", "3", "5000"}));
}

TEST(StockTableCellsTexts, CellsWithoutUsableInputsAreEmpty) {
  const StockTableCells cells;
  const QStringList units = {QString()};
  const std::vector<qint32> rules = {1};
  struct Case {
    const char* why;
    int count;
    std::vector<double> values;
    std::vector<qint32> decimals;
    std::vector<qint32> kinds;
    QStringList texts;
  };
  // An unusable cell keeps its place as an empty text, so the list stays as long as the count. A
  // count of zero or less gives an empty list. Kind 1 is the first index past the single rule.
  const Case cases[] = {
      {"more cells than values", 2, {1}, {2, 2}, {0, 0}, {"1.00", ""}},
      {"decimals beyond 100", 2, {1, 1}, {101, 100}, {0, 0}, {"", "1." + QString(100, '0')}},
      {"negative decimals", 1, {1}, {-1}, {0}, {""}},
      {"unknown kind", 2, {1, 1}, {2, 2}, {1, -1}, {"", ""}},
      {"no cells", 0, {}, {}, {}, {}},
      {"a negative count", -3, {1}, {2}, {0}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cells.formatTexts(c.count, bytesOf(c.values), bytesOf(c.decimals), bytesOf(c.kinds),
                                units, bytesOf(rules)),
              c.texts)
        << c.why;
  }
  EXPECT_EQ(cells.formatTexts(1, bytesOf(std::vector<double>{1}), bytesOf(std::vector<qint32>{2}),
                              bytesOf(std::vector<qint32>{0}), units, QByteArray()),
            QStringList({""}))
      << "a kind without rules";
}

}  // namespace
