#ifndef CHARTSURFACE_H
#define CHARTSURFACE_H

#include <QByteArray>
#include <QHash>
#include <QQuickPaintedItem>
#include <QStringList>
#include <QVariantMap>
#include <QVector>
#include <atomic>
#include <memory>

#include "chart/chartfigures.h"

// The drawing surface of a chart screen: a painted item that keeps figure lists recorded by the
// chart scripts and paints them with QPainter. A paint runs in two steps: requestPaint() asks
// for a frame; before the frame the item emits drawFrame(), in whose handler the scripts name
// the lists to paint, in order (paintFigures, paintOnce); the frame then paints exactly those.
// Lists cross from script as one ArrayBuffer of doubles plus a string table (ChartFigureList)
// and stay here until released, so a repaint names them again without re-sending them. The
// bulk series of the K-line screen are built here from arrays of row values instead, one call
// per series (ChartSeries).
// GUI thread only, except paint(), which Qt Quick calls while the GUI thread waits.
class ChartSurface : public QQuickPaintedItem {
  Q_OBJECT
  Q_PROPERTY(int framesPainted READ framesPainted NOTIFY framesPaintedChanged)

 public:
  explicit ChartSurface(QQuickItem* parent = nullptr);

  int framesPainted() const { return mFramesPainted; }

  // Schedules one frame; several requests before it make one frame.
  Q_INVOKABLE void requestPaint();
  // Decodes `data` (the bytes of a Float64Array) with `strings` and keeps it under `id`, or
  // under a new id when `id` is not a kept list; returns the id, or 0 when the data is malformed.
  Q_INVOKABLE int storeFigures(int id, const QByteArray& data, const QStringList& strings);
  // Appends the kept list `id` to the frame being drawn; an unknown id paints nothing.
  Q_INVOKABLE void paintFigures(int id);
  // Appends a list to the frame being drawn without keeping it; false when it is malformed.
  Q_INVOKABLE bool paintOnce(const QByteArray& data, const QStringList& strings);
  // Forgets the kept list `id`.
  Q_INVOKABLE void releaseFigures(int id);
  // The advance width of `text` in the CSS font string `font`.
  Q_INVOKABLE qreal measureText(const QString& font, const QString& text) const;
  // The pixel size a CSS font string resolves to.
  Q_INVOKABLE int fontPixelSize(const QString& font) const;
  Q_INVOKABLE int keptListCount() const { return mLists.size(); }

  // The bulk series built natively (ChartSeries) from the bytes of Float64Arrays of row values
  // and options given as script objects, each kept as a new list; each returns the list's id, or
  // 0 when the values are malformed. storeCandles() returns {id, maxMarked, minMarked}.
  Q_INVOKABLE QVariantMap storeCandles(const QByteArray& rows, const QVariantMap& options);
  Q_INVOKABLE int storeVolume(const QByteArray& rows, const QVariantMap& options);
  Q_INVOKABLE int storeLines(const QByteArray& xs, const QByteArray& values,
                             const QVariantMap& options);
  Q_INVOKABLE int storeBars(const QByteArray& xs, const QByteArray& values,
                            const QVariantMap& options);
  // The same lines and bars over chosen cells of a table of row values: `values` holds
  // options.width values a row, `rows` the indices (as doubles) of the rows drawn, whose x are
  // in `xs`, and options.columns the columns, one line each or the one of the bars. Each returns
  // the list's id, or 0 when an index or column is outside the table.
  Q_INVOKABLE int storeTableLines(const QByteArray& xs, const QByteArray& values,
                                  const QByteArray& rows, const QVariantMap& options);
  Q_INVOKABLE int storeTableBars(const QByteArray& xs, const QByteArray& values,
                                 const QByteArray& rows, const QVariantMap& options);
  // The max-min (or, with options.absolute, the abs-max) range of a table of row values
  // (ChartSeries::tableRange) as [max, min]; an empty list when the table or its fields are
  // malformed.
  Q_INVOKABLE QVariantList tableRange(const QByteArray& values, const QVariantMap& options);
  // The kept list `id`, or null when there is none.
  std::shared_ptr<const ChartFigureList> keptList(int id) const { return mLists.value(id); }

  void paint(QPainter* painter) override;

 signals:
  // Emitted once per frame before it is painted; handlers name the lists to paint.
  void drawFrame();
  void framesPaintedChanged();

 protected:
  void updatePolish() override;
  void itemChange(ItemChange change, const ItemChangeData& value) override;
  void geometryChanged(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  std::shared_ptr<ChartFigureList> newSeriesList(const QVariantMap& options) const;
  int keep(std::shared_ptr<ChartFigureList> list);
  static std::shared_ptr<ChartFigureList> decode(const QByteArray& data,
                                                 const QStringList& strings);

  QHash<int, std::shared_ptr<const ChartFigureList>> mLists;
  QVector<std::shared_ptr<const ChartFigureList>> mFrame;
  int mNextId = 1;
  std::atomic<int> mFramesPainted{0};
  bool mPaintPending = false;
};

#endif  // CHARTSURFACE_H
