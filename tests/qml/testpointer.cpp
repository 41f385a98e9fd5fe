/*
 * Turns an item's point into a global one and blocks while xdotool clicks there.
 */
#include "testpointer.h"

#include <QPointF>
#include <QProcess>
#include <QQuickItem>

bool TestPointer::click(QQuickItem* item, qreal x, qreal y) const {
  if (!item) return false;
  const QPoint at = item->mapToGlobal(QPointF(x, y)).toPoint();
  // --sync holds the click back until the pointer has moved; an xdotool that cannot start gives
  // -2, thus false.
  return QProcess::execute(
             QStringLiteral("xdotool"),
             {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
              QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")}) == 0;
}
