#ifndef CHARTFIGUREDATA_H
#define CHARTFIGUREDATA_H

#include <QJSValue>
#include <QObject>
#include <QVariantList>
#include <memory>
#include <vector>

class ChartFigureList;
class ChartSurface;

// The figures a chart or axis computed at its last recompute, as the script records its
// `figureData` holds: a script array the chart fills itself, followed by lists its surface built
// natively, which become records only when they are first read, so a repaint never pays for
// records nobody reads. GUI thread only.
class ChartFigureData : public QObject {
  Q_OBJECT
  Q_PROPERTY(QJSValue records READ records WRITE setRecords NOTIFY recordsChanged)
  // Counts the changes of `records`, so a drawable can tell its kept lists are still current.
  Q_PROPERTY(int serial READ serial NOTIFY recordsChanged)

 public:
  explicit ChartFigureData(QObject* parent = nullptr);

  // The records; an empty script array until something is set.
  QJSValue records();
  // Stores `records` (a script array the caller keeps filling) as the figures.
  void setRecords(const QJSValue& records);
  int serial() const { return mSerial; }

  // Appends the figures of the kept lists `ids` of `surface`, in order, after those already
  // there; unknown ids add none.
  Q_INVOKABLE void appendLists(ChartSurface* surface, const QVariantList& ids);

 signals:
  void recordsChanged();

 private:
  QJSValue mRecords;
  // Lists whose records are not made yet; kept alive here even when the surface lets them go.
  std::vector<std::shared_ptr<const ChartFigureList>> mPending;
  int mSerial = 0;
};

#endif  // CHARTFIGUREDATA_H
