#ifndef STOCKTABLEROWPAINTER_H
#define STOCKTABLEROWPAINTER_H

#include <QByteArray>
#include <QColor>
#include <QEasingCurve>
#include <QFont>
#include <QQuickPaintedItem>
#include <QRect>
#include <QStaticText>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <memory>

#include "grid/stocktableglyphs.h"

// Draws the default cells of one row of the quote grid: for every laid-out column its flash
// background, its text and the line on its right edge. The grid hands over the columns' places
// and looks in one list (`columns`) and the row's texts, rise/fall marks and highlights in one
// call per formatting pass (setCells), so a pass touches one item per row, not one per cell.
// A highlight that changes to a rise or a fall of a flashing column flashes the cell and fades it
// out in 1000 ms, a step every 62 ms of the grid's shared fade clock along the out-quint curve; the
// end of a fade, also when the cell stops being shown, is reported by fadeEnded. GUI thread only,
// except paint(), which Qt Quick calls while the GUI thread waits.
class StockTableRowPainter : public QQuickPaintedItem {
  Q_OBJECT
  // One map per column position: x, width, laidOut, painted (drawn here rather than by a cell
  // of the screen's own), align, fontFamily, fontSize, fontWeight, textColor, normalColor,
  // upColor, downColor, updownStyle and flashes (the column's highlight policy is "updown").
  Q_PROPERTY(QVariantList columns READ columns WRITE setColumns NOTIFY columnsChanged)
  Q_PROPERTY(QColor lineColor READ lineColor WRITE setLineColor NOTIFY lineColorChanged)
  Q_PROPERTY(int fadingCount READ fadingCount NOTIFY fadingCountChanged)
  // The time between two steps of a fade (62 ms); the steps are the same whatever the time
  // between them. Tests set a long one and step the fades with tick(), so no fade ends before
  // they look.
  Q_PROPERTY(int fadeInterval READ fadeInterval WRITE setFadeInterval NOTIFY fadeIntervalChanged)

 public:
  explicit StockTableRowPainter(QQuickItem* parent = nullptr);
  ~StockTableRowPainter() override;

  QVariantList columns() const { return mColumnMaps; }
  void setColumns(const QVariantList& columns);
  QColor lineColor() const { return mLineColor; }
  void setLineColor(const QColor& color);
  int fadingCount() const;
  int fadeInterval() const;
  void setFadeInterval(int interval);

  // Stores the row's cells by column position: the texts, and in `marks` (the bytes of an
  // Int32Array, two numbers per position) the rise/fall mark (1, -1, 0) and the highlight (0 for
  // none); missing positions count as empty. Paints again only the cells that changed.
  Q_INVOKABLE void setCells(const QStringList& texts, const QByteArray& marks);
  // The text now shown at a column position, "" when none.
  Q_INVOKABLE QString textAt(int position) const;
  // The colour the text at a column position is drawn in, invalid when there is no column.
  Q_INVOKABLE QColor textColorAt(int position) const;
  // The flash background's opacity at a column position, 0 when none.
  Q_INVOKABLE qreal flashOpacityAt(int position) const;
  // The highlight a cell now shows: its last highlight, or 0 once its fade ended.
  Q_INVOKABLE int highlightAt(int position) const;
  // One step of every running fade; the timer calls it, tests may too.
  Q_INVOKABLE void tick();

  void paint(QPainter* painter) override;

 signals:
  void columnsChanged();
  void lineColorChanged();
  void fadingCountChanged();
  void fadeIntervalChanged();
  // The fade of the cell at `position` ended: its highlight is 0 again.
  void fadeEnded(int position);

 protected:
  void itemChange(ItemChange change, const ItemChangeData& value) override;
  void geometryChanged(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void releaseResources() override;

 private:
  struct Column {
    qreal x = 0;
    qreal width = 0;
    bool laidOut = false;
    bool painted = false;
    int align = Qt::AlignRight;
    QFont font;
    std::shared_ptr<const StockTableGlyphs> glyphs;  // of `font`
    qreal ascent = 0;
    qreal descent = 0;
    QColor textColor;
    QColor normalColor;
    QColor upColor;
    QColor downColor;
    bool updownStyle = false;
    bool flashes = false;
  };
  struct Cell {
    QString text;
    // The text laid out in its column's font on its first paint: numbers and names from the
    // column's glyph table, other texts by the shaper.
    QVector<quint32> glyphs;
    QVector<QPointF> positions;
    QStaticText layout;
    bool shaped = false;  // laid out in `layout`
    qreal advance = 0;
    bool laidOut = false;
    int updown = 0;
    int highlight = 0;
    QColor flashColor;
    qreal opacity = 0;     // of the flash background
    qreal progress = 0;    // of the fade, from startValue down to 0
    qreal startValue = 1;  // the opacity the fade began at
    bool running = false;  // fading: shown with an opacity above 0
  };

  static QColor textColorOf(const Column& column, const Cell& cell);
  bool shownAt(int position) const;
  void setHighlight(int position, int highlight);
  // Starts a fade when a cell with a flash comes into view; a fade whose cell goes out of view
  // or reaches opacity 0 ends, unless a new highlight is being set (`switching`).
  void syncRunning(int position, bool switching);
  void syncAll();
  void endFade(int position);
  QRect cellRect(int position) const;
  void updateTimer();
  // Asks for a repaint of `rect`, or of the whole row when it is null. The item keeps one dirty
  // rectangle in which null stands for the whole item, so a cell asked for after the whole row
  // would shrink that repaint to the cell and leave the other cells showing the pixels of an
  // earlier layout, or nothing in a new image: until the whole row is painted, every request asks
  // for the whole row.
  void repaint(const QRect& rect);

  // The glyphs of one face in one colour, drawn in one run after the row's cells.
  struct GlyphBatch {
    const StockTableGlyphs* glyphs = nullptr;
    const QFont* font = nullptr;  // its first column's; the columns of one table have one font
    QColor color;
    QVector<quint32> indexes;
    QVector<QPointF> positions;
  };

  QVariantList mColumnMaps;
  QVector<Column> mColumns;
  QVector<Cell> mCells;
  QColor mLineColor{0xdf, 0xe4, 0xea};
  QEasingCurve mCurve;
  bool mHoldsClock = false;      // some cell fades: the shared fade clock steps this row
  bool mWholePending = false;    // a repaint of the whole row was asked for and has not run
  QVector<GlyphBatch> mBatches;  // paint()'s, kept for their buffers
};

#endif  // STOCKTABLEROWPAINTER_H
