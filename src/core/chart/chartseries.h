#ifndef CHARTSERIES_H
#define CHARTSERIES_H

#include <QString>
#include <QStringList>
#include <vector>

class ChartFigureList;

// The figures of the K-line screen's bulk series (candles, volume, indicator lines and bars),
// built from arrays of row values in one call per series, as the chart scripts would build them
// figure by figure. Plain functions over plain data; no state of their own.
namespace ChartSeries {

// A value axis: value -> y as the chart scripts' getY.
struct ValueAxis {
  double max = 0;
  double min = 0;
  double height = 0;
  double top = 0;
  double y(double value) const { return height * (max - value) / (max - min) + top; }
};

struct CandleOptions {
  ValueAxis axis;
  double left = 0;       // x of slot 0's left edge
  double per = 0;        // pixels per slot
  double width = 0;      // body width; bodies only when above 1
  double wickWidth = 1;  // line width of the wicks
  double lineWidth = 1;  // line width of the body outlines
  int k = 1;             // rows merged into one candle
  QString up, down;      // colours of rising and falling candles
  double maxPrice = 0;   // the highest high and lowest low of the rows, marked once each
  double minPrice = 0;
  QString maxText, minText;  // the two prices as shown
  double markSplit = 0;      // marks right of this x point left
  QString font;
  QString textColor;
  double fontSize = 0;
};

// Candles over `count` rows of six values each: open, high, low, close, previous close and 1
// when the row is up. Returns which of the two prices got their mark.
struct Marks {
  bool max = false;
  bool min = false;
};
Marks addCandles(ChartFigureList* list, const double* rows, int count,
                 const CandleOptions& options);

struct VolumeOptions {
  ValueAxis axis;
  double left = 0;
  double per = 0;
  double width = 0;  // bars when above 4, lines otherwise
  int k = 1;         // rows merged, the largest volume standing for them
  double lineWidth = 1;
  double bottom = 0;  // y of volume 0
  QString up, down;
};

// Volume bars or lines over `count` rows of three values: volume, 1 when up, and the row's
// slot on the time axis (NaN when it has none).
void addVolume(ChartFigureList* list, const double* rows, int count, const VolumeOptions& options);

// One line per column over `count` rows: x of each row in `xs`, `values` row by row with
// `colors.size()` columns; a line breaks at a NaN value.
void addLines(ChartFigureList* list, const double* xs, const double* values, int count,
              const QStringList& colors, double lineWidth, const ValueAxis& axis);

// Bars from 0 to each value, upright lines coloured by sign; NaN values are skipped.
void addBars(ChartFigureList* list, const double* xs, const double* values, int count,
             const QString& up, const QString& down, double lineWidth, const ValueAxis& axis);

// The range of an indicator over `count` rows of `width` values each (NaN where a row lacks
// one). Each row contributes `perRow` values: the k-th reads column fields[k], and one past
// the list reads 0. Max-min: an absent value counts as 0; returns {max, min}, starting from
// the smallest positive double and the largest double. Abs-max: absent values are skipped;
// returns {m, -m} for the largest magnitude m, at least the smallest positive double.
struct Range {
  double max = 0;
  double min = 0;
};
Range tableRange(const double* values, int count, int width, const std::vector<int>& fields,
                 int perRow, bool absolute);

}  // namespace ChartSeries

#endif  // CHARTSERIES_H
