/*
 * Gives a grid two helpers: one tells whether a column type redeclares format, the other deals a
 * flat list of cell texts and a flat byte array of marks out to the row painters. Both rely on
 * equal shares per row.
 */
#include "stocktablecells.h"

#include <QMetaMethod>
#include <QMetaObject>
#include <algorithm>

#include "stocktablerowpainter.h"

StockTableCells::StockTableCells(QObject* parent) : QObject(parent) {}

bool StockTableCells::overridesFormat(QObject* column) const {
  if (!column) return false;
  // Every type of the chain that declares format adds its own method; the grid's column type is
  // one of them.
  int declared = 0;
  for (const QMetaObject* type = column->metaObject(); type; type = type->superClass()) {
    // Starting at methodOffset() skips inherited methods, so each type counts only what it
    // declares itself.
    for (int i = type->methodOffset(); i < type->methodCount(); ++i) {
      if (type->method(i).name() == "format") {
        ++declared;
        break;
      }
    }
  }
  return declared > 1;
}

void StockTableCells::setCells(const QVariantList& painters, const QStringList& texts,
                               const QByteArray& marks) const {
  if (painters.isEmpty()) return;
  // For example, 12 texts over 3 painters give 4 cells a row, and with two qint32 per cell 32
  // bytes of marks.
  const int perRow = texts.size() / painters.size();
  const int markBytes = 2 * perRow * int(sizeof(qint32));
  for (int r = 0; r < painters.size(); ++r) {
    auto* painter = qobject_cast<StockTableRowPainter*>(painters.at(r).value<QObject*>());
    if (!painter) continue;
    const int markStart = r * markBytes;
    const QByteArray rowMarks =
        markStart < marks.size()
            ? QByteArray::fromRawData(marks.constData() + markStart,
                                      std::min(markBytes, marks.size() - markStart))
            : QByteArray();
    painter->setCells(texts.mid(r * perRow, perRow), rowMarks);
  }
}
