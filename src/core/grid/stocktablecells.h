#ifndef STOCKTABLECELLS_H
#define STOCKTABLECELLS_H

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QVariantList>

// The quote grid's native side of a formatting pass: it writes the number texts of all changed
// cells in one call, hands every row painter its cells in one call for all rows on screen, and
// tells which columns compute their cell text themselves, so the grid's script reads the
// formatted entries of the other columns directly instead of calling each column's format
// function per cell. GUI thread only.
class StockTableCells : public QObject {
  Q_OBJECT

 public:
  explicit StockTableCells(QObject* parent = nullptr);

  // True when the column's type redefines the format function of the grid's column type; such a
  // column's cell text must come from calling it.
  Q_INVOKABLE bool overridesFormat(QObject* column) const;

  // The texts of `count` number cells as stockCellText writes them. Cell i takes the value at i
  // of `values` (the bytes of a Float64Array), and the decimals (0 to 100) and the kind at i of
  // `decimals` and `kinds` (bytes of Int32Arrays); kind k is the unit at k of `units` with the
  // rules at k of `rules` (an Int32Array's bytes; bits: 1 useDefault, 2 isAutoPrec, 4 isAbs). A
  // cell whose inputs are missing or out of range gives "".
  Q_INVOKABLE QStringList formatTexts(int count, const QByteArray& values,
                                      const QByteArray& decimals, const QByteArray& kinds,
                                      const QStringList& units, const QByteArray& rules) const;

  // Hands painter r (a StockTableRowPainter) the texts from r * n on and the marks from 2 * r * n
  // on, with n the number of texts divided by the number of painters: the same cells as
  // painter.setCells with each row's part. Entries that are no painter are skipped.
  Q_INVOKABLE void setCells(const QVariantList& painters, const QStringList& texts,
                            const QByteArray& marks) const;
};

#endif  // STOCKTABLECELLS_H
