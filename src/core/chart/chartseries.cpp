/*
 * Turns tables of series values into line, rectangle, path and text figures on a ChartFigureList.
 * Each add function resolves its colours to style indices first, then walks the rows, maps values
 * to heights through the axis it is given, and appends the figures in painting order. Candles and
 * volumes can merge k neighbouring rows into one mark. tableRange() draws nothing; it finds the
 * extent of selected columns.
 */
#include "chart/chartseries.h"

#include <cmath>
#include <limits>

#include "chart/chartfigures.h"

namespace ChartSeries {

namespace {

const QString kHollow = QStringLiteral("#ffffff");

// A candle that closes where it opened is judged against the previous close, and counts as not up
// when that is equal too.
bool isUp(double open, double close, double lastClose) {
  if (open != close) return close > open;
  return close > lastClose;
}

// Math.max and Math.min of the scripts: NaN wins.
double jsMax(double a, double b) { return std::isnan(a) || std::isnan(b) ? NAN : std::fmax(a, b); }
// std::fmin() alone would drop a NaN and return the other number.
double jsMin(double a, double b) { return std::isnan(a) || std::isnan(b) ? NAN : std::fmin(a, b); }

// A volume bar's height, one more when both its top and height end in the pixel's lower half.
double barHeight(double y, double bottom) {
  // With y 10.6 and bottom 20.2 the height is 9.6; both fractions are at least 0.5, so it becomes
  // 10.6.
  double h = bottom - y;
  if (y - std::floor(y) >= 0.5 && h - std::floor(h) >= 0.5) h += 1;
  return h;
}

}  // namespace

// A row holds six doubles: open, high, low, close, the previous close and a rising flag. The
// result tells which of the two price labels were placed, each at most once.
Marks addCandles(ChartFigureList* list, const double* rows, int count, const CandleOptions& o) {
  Marks marks;
  const int up = list->style(o.up);
  const int down = list->style(o.down);
  const int hollow = list->style(kHollow);
  const int textColor = list->style(o.textColor);
  const int font = list->font(o.font);
  // A step of 0 would keep the loop below from ever advancing.
  const int k = std::max(1, o.k);
  const auto mark = [&](const QString& price, double x, double y) {
    // Right of the split the text ends at x with its arrow last; otherwise it starts at x with the
    // arrow first, so the arrow always touches the candle's side.
    const bool right = x > o.markSplit;
    list->addText(right ? price + QStringLiteral("→") : QStringLiteral("←") + price, x, y,
                  right ? 2 : 0, font, textColor);
  };
  for (int s = 0; s < count; s += k) {
    const double* first = rows + 6 * s;
    // The last group may be shorter: 10 rows with k 4 give rows 0 to 3, 4 to 7 and 8 to 9.
    const int end = std::min(count, s + k);
    double high = first[1];
    double low = first[2];
    for (int i = s + 1; i < end; ++i) {
      high = jsMax(high, rows[6 * i + 1]);
      low = jsMin(low, rows[6 * i + 2]);
    }
    const double open = first[0];
    const double close = rows[6 * (end - 1) + 3];
    // The stored flag describes a single row, so a merged group is judged anew from its first
    // open, its last close and the close before it.
    const bool rising = k == 1 ? first[5] != 0 : isUp(open, close, first[4]);
    const double x = o.left + (s + 0.5) * o.per;
    const int color = rising ? up : down;
    const double yHigh = o.axis.y(high);
    const double yLow = o.axis.y(low);
    list->addLine(x, yHigh, x, yLow, o.wickWidth, color);
    // At a width of 1 or less the wick alone stands for the candle.
    if (o.width > 1) {
      double bodyWidth = o.width;
      if (x - std::floor(x) < 0.5) bodyWidth += 0.5;
      const double yOpen = o.axis.y(open);
      // Equal prices get a height of 1 so the body remains visible. Otherwise the height may be
      // negative, which painting normalizes.
      list->addRect(x - o.width / 2, yOpen, bodyWidth, open == close ? 1 : o.axis.y(close) - yOpen,
                    o.lineWidth, color, rising ? hollow : color);
    }
    // The comparison is exact, so maxPrice must be the very value found in the rows.
    if (!marks.max && high == o.maxPrice) {
      mark(o.maxText, x, yHigh + o.fontSize / 2 - 2);
      marks.max = true;
      // One label is enough when both prices are the same.
      if (o.maxPrice == o.minPrice) marks.min = true;
    }
    if (!marks.min && low == o.minPrice) {
      mark(o.minText, x, yLow + o.fontSize / 2);
      marks.min = true;
    }
  }
  return marks;
}

// A row holds the volume, a rising flag and the slot. A group is shown by its largest volume, the
// first one on a tie, with that row's own colour and slot.
void addVolume(ChartFigureList* list, const double* rows, int count, const VolumeOptions& o) {
  const int up = list->style(o.up);
  const int down = list->style(o.down);
  const int hollow = list->style(kHollow);
  const int k = std::max(1, o.k);
  for (int s = 0; s < count; s += k) {
    int pick = s;
    const int end = std::min(count, s + k);
    for (int j = s + 1; j < end; ++j)
      if (rows[3 * j] > rows[3 * pick]) pick = j;
    const double volume = rows[3 * pick];
    const double slot = rows[3 * pick + 2];
    if (std::isnan(slot)) continue;
    const bool rising = rows[3 * pick + 1] != 0;
    const double x = o.left + (slot + 0.5) * o.per;
    const double y = o.axis.y(volume);
    const double h = barHeight(y, o.bottom);
    // Written as a negation so that a NaN height is skipped too.
    if (!(h > 0)) continue;
    const int color = rising ? up : down;
    if (o.width > 4)
      list->addRect(x - o.width / 2, o.bottom, o.width, -h, o.lineWidth, color,
                    rising ? hollow : color);
    else
      list->addLine(x, y, x, o.bottom, o.lineWidth, color);
  }
}

// `values` holds one row per x with a column for each colour. A NaN breaks the line: 1, 2, NaN, 3
// gives a path of two points and one of a single point.
void addLines(ChartFigureList* list, const double* xs, const double* values, int count,
              const QStringList& colors, double lineWidth, const ValueAxis& axis) {
  const int columns = colors.size();
  std::vector<double> points(2 * static_cast<size_t>(count));
  for (int c = 0; c < columns; ++c) {
    const int color = list->style(colors.at(c));
    int n = 0;
    for (int i = 0; i <= count; ++i) {
      // The extra step at `count` yields a NaN, which flushes the last run.
      const double at = i < count ? axis.y(values[i * columns + c]) : NAN;
      if (std::isnan(at)) {
        if (n > 0) list->addPath(points.data(), n, lineWidth, color);
        n = 0;
        continue;
      }
      points[2 * n] = xs[i];
      points[2 * n + 1] = at;
      ++n;
    }
  }
}

void addBars(ChartFigureList* list, const double* xs, const double* values, int count,
             const QString& up, const QString& down, double lineWidth, const ValueAxis& axis) {
  const int upStyle = list->style(up);
  const int downStyle = list->style(down);
  const double zero = axis.y(0);
  for (int i = 0; i < count; ++i) {
    const double value = values[i];
    if (std::isnan(value)) continue;
    // A value of 0 takes the down colour, and its line of no length is painted as a dot.
    list->addLine(xs[i], zero, xs[i], axis.y(value), lineWidth, value > 0 ? upStyle : downStyle);
  }
}

Range tableRange(const double* values, int count, int width, const std::vector<int>& fields,
                 int perRow, bool absolute) {
  // The scripts' Number.MIN_VALUE and Number.MAX_VALUE.
  const double smallest = std::numeric_limits<double>::denorm_min();
  Range range{smallest, std::numeric_limits<double>::max()};
  for (int i = 0; i < count; ++i) {
    const double* row = values + static_cast<size_t>(i) * width;
    for (int k = 0; k < perRow; ++k) {
      const bool listed = k < static_cast<int>(fields.size());
      // Columns missing from `fields` count as 0, so 0 takes part in the range when perRow exceeds
      // the list.
      const double raw = listed ? row[fields[k]] : 0;
      if (absolute) {
        // NaN compares false and leaves the magnitude as it is.
        const double magnitude = std::fabs(raw);
        if (magnitude > range.max) range.max = magnitude;
        continue;
      }
      // NaN counts as 0 here, so a gap in the data can still pull the range to 0.
      const double value = raw != 0 && !std::isnan(raw) ? raw : 0;
      if (value > range.max) range.max = value;
      if (value < range.min) range.min = value;
    }
  }
  // The range is made symmetric around 0: values 3 and -7 give -7 to 7.
  if (absolute) range.min = -range.max;
  return range;
}

}  // namespace ChartSeries
