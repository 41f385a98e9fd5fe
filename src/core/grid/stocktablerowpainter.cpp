#include "grid/stocktablerowpainter.h"

#include "grid/fadeclock.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPointF>
#include <QRawFont>
#include <QTransform>
#include <QVariantMap>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The fade of a flash: 16 steps a second over 1000 ms, as the grid's other fades.
constexpr int kFadeInterval = FadeClock::kInterval;
constexpr qreal kFadeDuration = 1000;
constexpr qreal kTextMargin = 4;
const QColor kRiseFlash(0xff, 0xce, 0xce);
const QColor kFallFlash(0xb1, 0xf7, 0xa8);

QColor colorOf(const QVariant& value) {
  return value.canConvert<QColor>() ? value.value<QColor>() : QColor(value.toString());
}

}  // namespace

StockTableRowPainter::StockTableRowPainter(QQuickItem* parent) : QQuickPaintedItem(parent) {
  mCurve.setType(QEasingCurve::BezierSpline);
  mCurve.addCubicBezierSegment(QPointF(0.230, 1.000), QPointF(0.320, 1.000), QPointF(1, 1));
}

StockTableRowPainter::~StockTableRowPainter() {
  if (mHoldsClock) FadeClock::instance()->release(this);
}

int StockTableRowPainter::fadeInterval() const { return FadeClock::instance()->interval(); }

// The clock is shared: every painter's fades follow the new interval.
void StockTableRowPainter::setFadeInterval(int interval) {
  if (interval < 1 || interval == fadeInterval()) return;
  FadeClock::instance()->setInterval(interval);
  emit fadeIntervalChanged();
}

void StockTableRowPainter::setColumns(const QVariantList& columns) {
  mColumnMaps = columns;
  mColumns.resize(columns.size());
  for (int i = 0; i < columns.size(); ++i) {
    const QVariantMap map = columns.at(i).toMap();
    Column& column = mColumns[i];
    column.x = map.value(QStringLiteral("x")).toReal();
    column.width = map.value(QStringLiteral("width")).toReal();
    column.laidOut = map.value(QStringLiteral("laidOut")).toBool();
    column.painted = map.value(QStringLiteral("painted")).toBool();
    column.align = map.value(QStringLiteral("align"), int(Qt::AlignRight)).toInt();
    QFont font(map.value(QStringLiteral("fontFamily")).toString());
    font.setPixelSize(std::max(1, map.value(QStringLiteral("fontSize"), 14).toInt()));
    font.setWeight(map.value(QStringLiteral("fontWeight"), int(QFont::Normal)).toInt());
    // Rows share their columns' fonts: the previous column's table is the likely one.
    column.glyphs =
        i > 0 && mColumns[i - 1].font == font ? mColumns[i - 1].glyphs : StockTableGlyphs::of(font);
    column.font = font;
    const QFontMetricsF metrics(font);
    column.ascent = metrics.ascent();
    column.descent = metrics.descent();
    column.textColor = colorOf(map.value(QStringLiteral("textColor")));
    column.normalColor = colorOf(map.value(QStringLiteral("normalColor")));
    column.upColor = colorOf(map.value(QStringLiteral("upColor")));
    column.downColor = colorOf(map.value(QStringLiteral("downColor")));
    column.updownStyle = map.value(QStringLiteral("updownStyle")).toBool();
    column.flashes = map.value(QStringLiteral("flashes")).toBool();
  }
  if (mCells.size() < mColumns.size()) mCells.resize(mColumns.size());
  // Fonts may have changed: texts are laid out again on the next paint.
  for (Cell& cell : mCells) cell.laidOut = false;
  syncAll();
  repaint(QRect());
  emit columnsChanged();
}

void StockTableRowPainter::setLineColor(const QColor& color) {
  if (color == mLineColor) return;
  mLineColor = color;
  repaint(QRect());
  emit lineColorChanged();
}

int StockTableRowPainter::fadingCount() const {
  return int(
      std::count_if(mCells.begin(), mCells.end(), [](const Cell& cell) { return cell.running; }));
}

void StockTableRowPainter::setCells(const QStringList& texts, const QByteArray& marks) {
  const int markCount = marks.size() / int(2 * sizeof(qint32));
  const int count = std::max({texts.size(), markCount, mColumns.size()});
  if (mCells.size() < count) mCells.resize(count);
  const auto markAt = [&marks, markCount](int position, int which) {
    if (position >= markCount) return 0;
    qint32 value;
    std::memcpy(&value, marks.constData() + (2 * position + which) * sizeof(qint32), sizeof(value));
    return int(value);
  };
  QRect dirty;
  for (int i = 0; i < mCells.size(); ++i) {
    Cell& cell = mCells[i];
    bool changed = false;
    const QString text = i < texts.size() ? texts.at(i) : QString();
    if (cell.text != text) {
      cell.text = text;
      cell.laidOut = false;
      changed = true;
    }
    const int updown = markAt(i, 0);
    if (cell.updown != updown) {
      cell.updown = updown;
      changed = true;
    }
    const int highlight = markAt(i, 1);
    if (highlight != cell.highlight) {
      setHighlight(i, highlight);
      changed = true;
    }
    if (changed) dirty |= cellRect(i);
  }
  if (!dirty.isEmpty()) repaint(dirty);
}

bool StockTableRowPainter::shownAt(int position) const {
  return isVisible() && position < mColumns.size() && mColumns[position].laidOut;
}

// As the default cell does on every change of its highlight: the background is cleared, and a
// rise or a fall of a flashing column shows its colour at full opacity, which then fades.
void StockTableRowPainter::setHighlight(int position, int highlight) {
  Cell& cell = mCells[position];
  cell.highlight = highlight;
  cell.opacity = 0;
  cell.flashColor = QColor();
  syncRunning(position, true);
  if (highlight != 0 && position < mColumns.size() && mColumns[position].flashes) {
    cell.flashColor = highlight > 0 ? kRiseFlash : kFallFlash;
    cell.opacity = 1;
    syncRunning(position, false);
  }
}

void StockTableRowPainter::syncRunning(int position, bool switching) {
  Cell& cell = mCells[position];
  const bool running = shownAt(position) && cell.opacity > 0;
  if (running == cell.running) return;
  cell.running = running;
  if (running) {
    cell.progress = cell.opacity;
    cell.startValue = cell.opacity;
  } else if (!switching) {
    endFade(position);
  }
  updateTimer();
  emit fadingCountChanged();
}

void StockTableRowPainter::syncAll() {
  for (int i = 0; i < mCells.size(); ++i) syncRunning(i, false);
}

QString StockTableRowPainter::textAt(int position) const {
  return position >= 0 && position < mCells.size() ? mCells[position].text : QString();
}

qreal StockTableRowPainter::flashOpacityAt(int position) const {
  return position >= 0 && position < mCells.size() ? mCells[position].opacity : 0;
}

QColor StockTableRowPainter::textColorAt(int position) const {
  return position >= 0 && position < std::min(mCells.size(), mColumns.size())
             ? textColorOf(mColumns[position], mCells[position])
             : QColor();
}

QColor StockTableRowPainter::textColorOf(const Column& column, const Cell& cell) {
  if (!column.updownStyle) return column.textColor;
  return cell.updown > 0 ? column.upColor
                         : (cell.updown < 0 ? column.downColor : column.normalColor);
}

int StockTableRowPainter::highlightAt(int position) const {
  return position >= 0 && position < mCells.size() ? mCells[position].highlight : 0;
}

void StockTableRowPainter::tick() {
  QRect dirty;
  for (int i = 0; i < mCells.size(); ++i) {
    Cell& cell = mCells[i];
    if (!cell.running) continue;
    cell.progress -= cell.startValue * kFadeInterval / kFadeDuration;
    // Rounding of the repeated steps must not leave a last invisible step.
    if (cell.progress < 1e-9) cell.progress = 0;
    cell.opacity = cell.progress > 0
                       ? std::min(1.0, std::max(0.0, mCurve.valueForProgress(cell.progress)))
                       : 0;
    dirty |= cellRect(i);
    syncRunning(i, false);
  }
  if (!dirty.isEmpty()) repaint(dirty);
}

void StockTableRowPainter::endFade(int position) {
  Cell& cell = mCells[position];
  cell.opacity = 0;
  cell.highlight = 0;
  cell.flashColor = QColor();
  const QRect dirty = cellRect(position);
  if (!dirty.isEmpty()) repaint(dirty);
  emit fadeEnded(position);
}

// A change repaints only its cells: every cell draws inside its own rectangle.
QRect StockTableRowPainter::cellRect(int position) const {
  if (position >= mColumns.size()) return QRect();
  const Column& column = mColumns[position];
  if (!column.laidOut || column.width <= 0) return QRect();
  return QRectF(column.x, 0, column.width, height()).toAlignedRect();
}

void StockTableRowPainter::updateTimer() {
  const bool fading =
      std::any_of(mCells.begin(), mCells.end(), [](const Cell& cell) { return cell.running; });
  if (fading == mHoldsClock) return;
  mHoldsClock = fading;
  // Every painter steps on the shared clock, so fades of many rows share their frames.
  FadeClock* clock = FadeClock::instance();
  if (fading) {
    connect(clock, &FadeClock::tick, this, &StockTableRowPainter::tick, Qt::UniqueConnection);
    clock->hold(this);
  } else {
    disconnect(clock, &FadeClock::tick, this, &StockTableRowPainter::tick);
    clock->release(this);
  }
}

void StockTableRowPainter::repaint(const QRect& rect) {
  if (rect.isNull()) mWholePending = true;
  if (mWholePending)
    update();
  else
    update(rect);
}

void StockTableRowPainter::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickPaintedItem::itemChange(change, value);
  if (change == ItemVisibleHasChanged) syncAll();
  // Shown again or in another window, the row may get a new, empty image.
  if (change == ItemVisibleHasChanged || change == ItemSceneChange) repaint(QRect());
}

// A new size gives the row a new, empty image: every cell must be drawn into it.
void StockTableRowPainter::geometryChanged(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickPaintedItem::geometryChanged(newGeometry, oldGeometry);
  if (newGeometry.size() != oldGeometry.size()) repaint(QRect());
}

void StockTableRowPainter::releaseResources() {
  QQuickPaintedItem::releaseResources();
  repaint(QRect());
}

void StockTableRowPainter::paint(QPainter* painter) {
  const qreal rowHeight = height();
  const int count = std::min(mColumns.size(), mCells.size());
  // Glyphs are placed in the painter's coordinates as the shaper would place them; under a
  // scale or rotation the shaper lays texts out for the device, so it draws them all.
  const bool tablesApply = painter->transform().type() <= QTransform::TxTranslate;
  // A partial repaint clips to the cells that changed; the others keep their pixels.
  const QRectF clip = painter->hasClipping() ? painter->clipBoundingRect() : QRectF();
  if (clip.isNull() || clip.contains(QRectF(0, 0, width(), rowHeight))) mWholePending = false;
  // Texts from the glyph tables are gathered by face and colour and drawn after the cells'
  // backgrounds and lines, in a few runs instead of one per cell: every text keeps inside its
  // cell's room, so no cell draws over another's text.
  int batches = 0;
  // The painter's font and pen are set only when they change.
  const QFont* painterFont = nullptr;
  bool penSet = false;
  QColor penColor;  // when penSet
  const auto useFont = [&](const QFont& font) {
    if (painterFont != &font) painter->setFont(font);
    painterFont = &font;
  };
  const auto usePen = [&](const QColor& color) {
    if (!penSet || penColor != color) painter->setPen(color);
    penSet = true;
    penColor = color;
  };
  for (int i = 0; i < count; ++i) {
    const Column& column = mColumns[i];
    if (!column.laidOut || column.width <= 0) continue;
    if (!clip.isNull() && !clip.intersects(QRectF(column.x, 0, column.width, rowHeight))) continue;
    Cell& cell = mCells[i];
    if (column.painted) {
      if (cell.opacity > 0 && cell.flashColor.isValid()) {
        QColor flash = cell.flashColor;
        flash.setAlphaF(cell.opacity);
        painter->fillRect(QRectF(column.x, 0, column.width, rowHeight), flash);
      }
      const qreal available = column.width - 2 * kTextMargin;
      if (!cell.text.isEmpty() && available > 0) {
        // Shaping is the dear part of drawing a text: once per text, not once per paint, and
        // not at all for numbers and names.
        if (!cell.laidOut || (!cell.shaped && !tablesApply)) {
          cell.advance =
              tablesApply ? column.glyphs->layOut(cell.text, &cell.glyphs, &cell.positions) : -1;
          cell.shaped = cell.advance < 0;
          if (cell.shaped) {
            // Laid out in the painter's own font, or drawing it would lay it out again.
            useFont(column.font);
            cell.layout.setTextFormat(Qt::PlainText);
            cell.layout.setText(cell.text);
            cell.layout.prepare(QTransform(), painter->font());
            cell.advance = cell.layout.size().width();
          }
          cell.laidOut = true;
        }
        const bool elided = cell.advance > available;
        QString shown;
        qreal width = cell.advance;
        if (elided) {
          const QFontMetricsF metrics(column.font);
          shown = metrics.elidedText(cell.text, Qt::ElideRight, available);
          width = metrics.horizontalAdvance(shown);
        }
        qreal x = column.x + kTextMargin;
        if (column.align & Qt::AlignRight)
          x += available - width;
        else if (column.align & Qt::AlignHCenter)
          x += (available - width) / 2;
        const qreal top = (rowHeight - (column.ascent + column.descent)) / 2;
        const QColor color = textColorOf(column, cell);
        if (elided || cell.shaped) {
          usePen(color);
          useFont(column.font);
        }
        if (elided) {
          painter->save();
          // Within the repaint's own clip: drawn again outside it, the text would darken.
          painter->setClipRect(QRectF(column.x + kTextMargin, 0, available, rowHeight),
                               Qt::IntersectClip);
          painter->drawText(QPointF(x, top + column.ascent), shown);
          painter->restore();
        } else if (cell.shaped) {
          painter->drawStaticText(QPointF(x, top), cell.layout);
        } else {
          int b = 0;
          while (b < batches &&
                 (mBatches[b].glyphs != column.glyphs.get() || mBatches[b].color != color))
            ++b;
          if (b == batches) {
            if (mBatches.size() == batches) mBatches.resize(batches + 1);
            GlyphBatch& batch = mBatches[batches++];
            batch.glyphs = column.glyphs.get();
            batch.font = &column.font;
            batch.color = color;
            batch.indexes.clear();
            batch.positions.clear();
          }
          GlyphBatch& batch = mBatches[b];
          batch.indexes += cell.glyphs;
          // As drawing the cell's own run at (x, top) would place them.
          const QPointF origin(x, top);
          for (const QPointF& position : qAsConst(cell.positions))
            batch.positions.append(origin + position);
        }
      }
    }
    painter->fillRect(QRectF(column.x + column.width - 1, 0, 1, rowHeight), mLineColor);
  }
  QGlyphRun run;
  const StockTableGlyphs* runTable = nullptr;
  for (int b = 0; b < batches; ++b) {
    const GlyphBatch& batch = mBatches[b];
    if (runTable != batch.glyphs) {
      // The face the table was measured in, as this thread's font cache holds it.
      run.setRawFont(QRawFont::fromFont(*batch.font));
      runTable = batch.glyphs;
    }
    usePen(batch.color);
    run.setRawData(batch.indexes.constData(), batch.positions.constData(), batch.indexes.size());
    painter->drawGlyphRun(QPointF(), run);
  }
}
