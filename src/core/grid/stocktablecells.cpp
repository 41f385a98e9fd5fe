/*
 * Moves a formatting pass's data between the script's flat arrays and the row painters, keeping no
 * state between calls. Numbers become a flat list of texts, one per cell, and that list is then
 * cut into equal rows, each passed on with its slice of the marks. A separate check walks a
 * column's type chain to see whether its format function is redefined.
 */
#include "grid/stocktablecells.h"

#include <QMetaMethod>
#include <QMetaObject>
#include <algorithm>
#include <cstring>

#include "grid/stocktablerowpainter.h"
#include "text/labeltext.h"

namespace {

// Element `index` of an array of T held in bytes; false when the bytes end before it.
template <typename T>
bool elementAt(const QByteArray& bytes, int index, T* value) {
  // The product is taken in 64 bits, so a large index cannot wrap past the size check.
  if (index < 0 || (index + 1) * qint64(sizeof(T)) > bytes.size()) return false;
  std::memcpy(value, bytes.constData() + index * sizeof(T), sizeof(T));
  return true;
}

}  // namespace

StockTableCells::StockTableCells(QObject* parent) : QObject(parent) {}

bool StockTableCells::overridesFormat(QObject* column) const {
  if (!column) return false;
  // Every type of the chain that declares format adds its own method; the grid's column type is
  // one of them.
  int declared = 0;
  for (const QMetaObject* type = column->metaObject(); type; type = type->superClass()) {
    // Starting at methodOffset() leaves out inherited methods, which would otherwise count again
    // for every subclass.
    for (int i = type->methodOffset(); i < type->methodCount(); ++i) {
      if (type->method(i).name() == "format") {
        ++declared;
        // Overloads within one type count once.
        break;
      }
    }
  }
  return declared > 1;
}

QStringList StockTableCells::formatTexts(int count, const QByteArray& values,
                                         const QByteArray& decimals, const QByteArray& kinds,
                                         const QStringList& units, const QByteArray& rules) const {
  QStringList texts;
  texts.reserve(std::max(count, 0));
  for (int i = 0; i < count; ++i) {
    double value;
    qint32 places;
    qint32 kind;
    qint32 rule;
    // The kind is checked before it serves as an index into the rules.
    if (!elementAt(values, i, &value) || !elementAt(decimals, i, &places) ||
        !elementAt(kinds, i, &kind) || places < 0 || places > 100 || kind < 0 ||
        kind >= units.size() || !elementAt(rules, kind, &rule) || rule < 0) {
      // The empty text holds the cell's place, so later texts stay aligned with their cells.
      texts.append(QString());
      continue;
    }
    texts.append(stockCellText(value, places, units.at(kind), rule & 1, rule & 2, rule & 4));
  }
  return texts;
}

void StockTableCells::setCells(const QVariantList& painters, const QStringList& texts,
                               const QByteArray& marks) const {
  if (painters.isEmpty()) return;
  const int perRow = texts.size() / painters.size();
  // Two marks per cell: 12 texts for 3 painters give 4 cells and 32 bytes a row, so row 2 starts
  // at byte 64.
  const int markBytes = 2 * perRow * int(sizeof(qint32));
  for (int r = 0; r < painters.size(); ++r) {
    auto* painter = qobject_cast<StockTableRowPainter*>(painters.at(r).value<QObject*>());
    if (!painter) continue;
    const int markStart = r * markBytes;
    // A view without a copy, valid only while `marks` lives; the painter reads it during the call
    // and takes missing marks as 0.
    const QByteArray rowMarks =
        markStart < marks.size()
            ? QByteArray::fromRawData(marks.constData() + markStart,
                                      std::min(markBytes, marks.size() - markStart))
            : QByteArray();
    painter->setCells(texts.mid(r * perRow, perRow), rowMarks);
  }
}
