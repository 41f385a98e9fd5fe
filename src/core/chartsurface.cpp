/*
 * Keeps decoded figure lists by id and paints a chosen sequence of them whenever a frame is
 * requested. Scripts send a list once through storeFigures() and name it again with paintFigures()
 * while drawFrame() is being handled, or pass a throwaway list to paintOnce(). updatePolish()
 * collects these into mFrame, and paint() replays them without going back to script.
 */
#include "chartsurface.h"

#include <QFontMetricsF>
#include <QPainter>

ChartSurface::ChartSurface(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
}

void ChartSurface::requestPaint() {
  mPaintPending = true;
  polish();
}

std::shared_ptr<ChartFigureList> ChartSurface::decode(const QByteArray& data,
                                                      const QStringList& strings) {
  // The byte count must be a multiple of 8: 20 bytes are refused, while 0 bytes go on to decode an
  // empty list.
  if (data.size() % static_cast<int>(sizeof(double)) != 0) return nullptr;
  // The bytes come from a script array buffer; copy them into aligned storage.
  QVector<double> numbers(data.size() / static_cast<int>(sizeof(double)));
  if (!numbers.isEmpty()) memcpy(numbers.data(), data.constData(), data.size());
  auto list = std::make_shared<ChartFigureList>();
  if (!list->decode(numbers.constData(), numbers.size(), strings)) return nullptr;
  return list;
}

int ChartSurface::storeFigures(int id, const QByteArray& data, const QStringList& strings) {
  std::shared_ptr<ChartFigureList> list = decode(data, strings);
  if (!list) {
    qWarning("ChartSurface: malformed figure list ignored");
    if (id > 0) mLists.remove(id);
    return 0;
  }
  // Reusing a kept id swaps the list under it, while frames that already hold the old list keep it
  // alive.
  if (id <= 0 || !mLists.contains(id)) id = mNextId++;
  mLists.insert(id, list);
  return id;
}

void ChartSurface::paintFigures(int id) {
  const auto it = mLists.constFind(id);
  if (it != mLists.constEnd()) mFrame.append(*it);
}

bool ChartSurface::paintOnce(const QByteArray& data, const QStringList& strings) {
  std::shared_ptr<ChartFigureList> list = decode(data, strings);
  if (!list) {
    qWarning("ChartSurface: malformed figure list ignored");
    return false;
  }
  mFrame.append(list);
  return true;
}

void ChartSurface::releaseFigures(int id) { mLists.remove(id); }

qreal ChartSurface::measureText(const QString& font, const QString& text) const {
  return QFontMetricsF(ChartFigureList::parseFont(font)).horizontalAdvance(text);
}

int ChartSurface::fontPixelSize(const QString& font) const {
  return ChartFigureList::parseFont(font).pixelSize();
}

void ChartSurface::updatePolish() {
  // Polishing that requestPaint() did not ask for leaves the collected frame untouched.
  if (!mPaintPending) return;
  mPaintPending = false;
  // Must come before the signal, or the new lists would be added after those of the previous
  // frame.
  mFrame.clear();
  if (isVisible()) emit drawFrame();
  update();
}

void ChartSurface::paint(QPainter* painter) {
  painter->setRenderHint(QPainter::Antialiasing, true);
  painter->setRenderHint(QPainter::TextAntialiasing, true);
  ChartFigureList::State state;
  for (const auto& list : qAsConst(mFrame)) list->paint(painter, &state);
  // Atomic because the GUI thread may read the counter while painting happens on another thread.
  ++mFramesPainted;
  // Qt Quick may call paint() on its render thread; the notification belongs to the GUI thread.
  QMetaObject::invokeMethod(this, &ChartSurface::framesPaintedChanged, Qt::QueuedConnection);
}

void ChartSurface::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickPaintedItem::itemChange(change, value);
  // Hiding also triggers a request, which empties mFrame and lets go of lists held by it alone.
  if (change == ItemVisibleHasChanged || change == ItemSceneChange) requestPaint();
}

void ChartSurface::geometryChanged(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickPaintedItem::geometryChanged(newGeometry, oldGeometry);
  if (newGeometry.size() != oldGeometry.size()) requestPaint();
}
