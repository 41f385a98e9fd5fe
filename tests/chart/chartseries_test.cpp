/*
 * Checks the chart figures that C++ code builds from rows of numbers: candles, volume bars, lines
 * and sign-coloured bars. ChartSeries turns the rows and an options struct into figures in a
 * ChartFigureList, and the tests read these back as records or paint them and compare images.
 * ChartSurface stands in front of it: it takes raw bytes and option maps, refuses malformed ones,
 * and keeps each finished list under an id above 0. Missing numbers are NaN throughout, and
 * several tests pin down what a NaN does to a group, a line or a range.
 */
#include "chart/chartseries.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <limits>
#include <vector>

#include "chart/chartfigures.h"
#include "chart/chartsurface.h"

namespace {

using Op = ChartFigureList;
// Marks a missing price, value or slot in the input rows.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Paints a list that is already built, on white and with a new State. Given an empty list it
// returns the blank image that the ink checks compare against.
QImage render(const ChartFigureList& list, int w = 120, int h = 120) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  ChartFigureList::State state;
  list.paint(&painter, &state);
  return image;
}

// The index must be in range, so the tests first check the number or the names of the figures.
QVariantMap record(const ChartFigureList& list, int i) {
  return list.figureRecords().at(i).toMap();
}

// Names come in the order in which the figures were added, so a test can check the drawing order
// as well as the counts.
QStringList names(const ChartFigureList& list) {
  QStringList out;
  for (const QVariant& r : list.figureRecords()) out << r.toMap().value("name").toString();
  return out;
}

// Takes the maximum before the minimum. The maximum lies at the top and the minimum at top plus
// height: on axis(100, 0) the value 30 is at y 70, and on axis(1, -1) zero is at y 50.
ChartSeries::ValueAxis axis(double max, double min, double height = 100, double top = 0) {
  ChartSeries::ValueAxis a;
  a.max = max;
  a.min = min;
  a.height = height;
  a.top = top;
  return a;
}

// A row of the candle input: open, high, low, close, previous close, up.
void candle(std::vector<double>* rows, double open, double high, double low, double close,
            double lastClose) {
  // A candle that closes where it opened takes its direction from the previous close, and equal to
  // that too it counts as falling. So 10 to 10 is rising after a 9 but falling after a 10.
  const bool up = open != close ? close > open : close > lastClose;
  rows->insert(rows->end(), {open, high, low, close, lastClose, up ? 1.0 : 0.0});
}

// Slots are 10 wide and start at x 10, so row 0 is centred at 15 and row 4 at 55. On this axis one
// unit of price is 5 pixels. The price limits of 1000 and -1000 match no candle in the tests, so
// no marks appear unless a test sets its own limits.
ChartSeries::CandleOptions candleOptions(int k, double width) {
  ChartSeries::CandleOptions o;
  o.axis = axis(20, 0);
  o.left = 10;
  o.per = 10;
  o.width = width;
  o.k = k;
  o.up = "#ee2c2c";
  o.down = "#1ca049";
  o.maxPrice = 1000;
  o.minPrice = -1000;
  o.font = "13px \"Sans\"";
  o.textColor = "#333333";
  o.fontSize = 13;
  o.markSplit = 50;
  return o;
}

// Natively added figures paint exactly as the chart scripts' routines record them.
TEST(ChartSeriesPaint, NativeFiguresPaintAsTheRecordedRoutines) {
  struct Case {
    const char* why;
    std::vector<double> ops;  // what the script routine records, at pixel ratio 1
    void (*add)(ChartFigureList*);
    bool inks = true;
  };
  // Native coordinates are moved to the centre of their pixel: 20.3 becomes 20.5, 10.9 becomes
  // 10.5 and a whole 70 becomes 70.5. Rectangle sizes are rounded down, so 16.6 becomes 16 and
  // -30.5 becomes -31. The very short upright line, 0.3 long, becomes a rectangle outline 0 wide
  // and 1 high with a line width of 1, although 3 was asked for.
  const Case cases[] = {
      {"a line",
       {Op::OpBeginPath, Op::OpLineWidth, 1, Op::OpStrokeStyle, 0, Op::OpMoveTo, 20.5, 10.5,
        Op::OpLineTo, 20.5, 90.5, Op::OpStroke},
       [](ChartFigureList* l) { l->addLine(20.3, 10.9, 20.3, 90.2, 1, l->style("#ee2c2c")); }},
      {"an upright line shorter than half a pixel: a point",
       {Op::OpLineWidth, 1, Op::OpStrokeStyle, 0, Op::OpStrokeRect, 30.5, 40.5, 0, 1},
       [](ChartFigureList* l) { l->addLine(30.7, 40.1, 30.7, 40.4, 3, l->style("#ee2c2c")); }},
      {"a line 0.53 long inside one pixel row: no length once aligned, so no ink",
       {Op::OpBeginPath, Op::OpLineWidth, 1, Op::OpStrokeStyle, 0, Op::OpMoveTo, 30.5, 40.5,
        Op::OpLineTo, 30.5, 40.5, Op::OpStroke},
       [](ChartFigureList* l) { l->addLine(30.7, 40.4, 30.7, 40.93, 1, l->style("#ee2c2c")); },
       false},
      {"a filled rectangle of negative height",
       {Op::OpLineWidth, 1, Op::OpFillStyle, 1, Op::OpFillRect, 10.5, 80.5, 16, -31,
        Op::OpStrokeStyle, 0, Op::OpStrokeRect, 10.5, 80.5, 16, -31},
       [](ChartFigureList* l) {
         l->addRect(10.2, 80.9, 16.6, -30.5, 1, l->style("#ee2c2c"), l->style("#1ca049"));
       }},
      {"a path",
       {Op::OpBeginPath, Op::OpPolyline, 3, 10.5, 10.5, 60.5, 70.5, 100.5, 20.5, Op::OpLineJoin, 1,
        Op::OpLineWidth, 2, Op::OpStrokeStyle, 0, Op::OpStroke, Op::OpClosePath},
       [](ChartFigureList* l) {
         // Three points as x, y pairs; the count passed along is of points, not of doubles.
         const double xy[] = {10.1, 10.9, 60.4, 70, 100.8, 20.2};
         l->addPath(xy, 3, 2, l->style("#ee2c2c"));
       }},
  };
  for (const Case& c : cases) {
    ChartFigureList recorded;
    ASSERT_TRUE(
        recorded.decode(c.ops.data(), static_cast<int>(c.ops.size()), {"#ee2c2c", "#1ca049"}))
        << c.why;
    ChartFigureList native;
    // Only the native list aligns. The recorded ops already hold aligned coordinates, as the
    // script routine would have written them.
    native.setPixelAligned(true);
    c.add(&native);
    const QImage expected = render(recorded);
    EXPECT_EQ(render(native), expected) << c.why;
    // Two blank images would also be equal, so the result is compared with an empty list to show
    // that the figure leaves ink, or none where the case says so.
    EXPECT_EQ(expected != render(ChartFigureList()), c.inks) << c.why << ": ink or none";
  }
}

TEST(ChartSeriesPaint, LeavesTheDrawingStateAsTheRoutinesDo) {
  ChartFigureList native;
  native.setPixelAligned(true);
  const double xy[] = {0, 0, 10, 10};
  // The rectangle comes first, so its line width of 3 and its blue stroke must be replaced by the
  // path's. Its green fill must stay, since the path sets no fill.
  native.addRect(5, 5, 10, 10, 3, native.style("#0000ff"), native.style("#00ff00"));
  native.addPath(xy, 2, 2, native.style("#ff0000"));
  // Left unfilled because the test looks at the State and never at the pixels.
  QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  ChartFigureList::State state;
  native.paint(&painter, &state);
  EXPECT_EQ(state.lineWidth, 2);
  EXPECT_EQ(state.stroke.color(), QColor("#ff0000"));
  EXPECT_EQ(state.fill.color(), QColor("#00ff00"));
  EXPECT_EQ(state.join, Qt::RoundJoin);
}

TEST(ChartSeriesRecords, KeepTheFiguresOwnValues) {
  ChartFigureList list;
  // Alignment is on, yet the records must give back the values as passed in, such as 1.2 and not
  // 1.5: aligning belongs to painting.
  list.setPixelAligned(true);
  const double xy[] = {1.25, 2.5, 3.75, 4};
  list.addLine(1.2, 2.7, 1.2, 9.9, 0.5, list.style("#ee2c2c"));
  list.addRect(1, 2, 3, -4, 1, list.style("#ee2c2c"), list.style("#ffffff"));
  // A fill style of -1 means that the rectangle is not filled.
  list.addRect(1, 2, 3, 4, 1, list.style("#1ca049"), -1);
  list.addPath(xy, 2, 1, list.style("#ff8802"));
  list.addText("←9.00", 7, 8, 0, list.font("13px \"Sans\""), list.style("#333333"));
  ASSERT_EQ(list.figureCount(), 5);
  // Compares the whole map, so a missing, extra or renamed key fails as well as a wrong value.
  EXPECT_EQ(record(list, 0), (QVariantMap{{"name", "Line"},
                                          {"x1", 1.2},
                                          {"y1", 2.7},
                                          {"x2", 1.2},
                                          {"y2", 9.9},
                                          {"lineWidth", 0.5},
                                          {"style", "#ee2c2c"}}));
  EXPECT_EQ(record(list, 1).value("fillStyle"), "#ffffff");
  EXPECT_EQ(record(list, 1).value("height"), -4.0);
  EXPECT_FALSE(record(list, 2).contains("fillStyle")) << "no fill, no fill style";
  const QVariantList points = record(list, 3).value("points").toList();
  ASSERT_EQ(points.size(), 2) << "[x, y] pairs, unaligned";
  EXPECT_EQ(points[1].toList(), (QVariantList{3.75, 4.0}));
  EXPECT_EQ(record(list, 4), (QVariantMap{{"name", "Text"},
                                          {"text", "←9.00"},
                                          {"x", 7.0},
                                          {"y", 8.0},
                                          {"align", "left"},
                                          {"fontStyle", "13px \"Sans\""},
                                          {"fillStyle", "#333333"}}));
}

TEST(ChartSeriesCandles, MergeKRowsIntoOneCandle) {
  std::vector<double> rows;
  // Eight rows; the groups of four span highs 14 and 18, lows 2 and 6.
  const double highs[] = {11, 14, 12, 13, 15, 18, 16, 17};
  const double lows[] = {5, 2, 4, 3, 7, 6, 9, 8};
  // The first four rows open and close at 10, the last four rise from 10 to 11. The previous close
  // is 9 for them all.
  for (int i = 0; i < 8; ++i) candle(&rows, 10, highs[i], lows[i], i < 4 ? 10 : 11, 9);
  struct Case {
    int k;
    int candles;
  };
  for (const Case& c : {Case{1, 8}, Case{2, 4}, Case{4, 2}}) {
    ChartFigureList list;
    // At a width of 0.5 a candle gets no body, so the number of figures is the number of candles:
    // 8 / k.
    const ChartSeries::CandleOptions o = candleOptions(c.k, 0.5);
    ChartSeries::addCandles(&list, rows.data(), 8, o);
    ASSERT_EQ(list.figureCount(), c.candles) << "k " << c.k << ": wicks only, bodies too narrow";
    if (c.k != 4) continue;
    const QVariantMap second = record(list, 1);
    // The wick runs from the group's highest high down to its lowest low. For rows 4 to 7 these
    // are 18 and 6, which this axis puts at y 10 and 70.
    EXPECT_DOUBLE_EQ(second.value("y1").toDouble(), o.axis.y(18));
    EXPECT_DOUBLE_EQ(second.value("y2").toDouble(), o.axis.y(6));
    EXPECT_DOUBLE_EQ(second.value("x1").toDouble(), 10 + 4.5 * 10) << "at its first row's slot";
    // Group one opens and closes at 10 over a previous close of 9: a rising doji.
    EXPECT_EQ(record(list, 0).value("style"), "#ee2c2c");
  }
}

TEST(ChartSeriesCandles, BodiesAndColours) {
  std::vector<double> rows;
  candle(&rows, 10, 12, 8, 11, 9);   // rising: hollow
  candle(&rows, 11, 12, 8, 9, 11);   // falling: filled
  candle(&rows, 10, 11, 9, 10, 10);  // doji at the previous close: falling, 1 high
  ChartFigureList list;
  ChartSeries::addCandles(&list, rows.data(), 3, candleOptions(1, 7));
  // The wick is added before the body. The order matters for hollow candles, whose white body has
  // to cover the wick behind it.
  ASSERT_EQ(names(list), (QStringList{"Line", "Rect", "Line", "Rect", "Line", "Rect"}));
  EXPECT_EQ(record(list, 1).value("fillStyle"), "#ffffff");
  EXPECT_EQ(record(list, 1).value("strokeStyle"), "#ee2c2c");
  EXPECT_EQ(record(list, 3).value("fillStyle"), "#1ca049");
  // Open and close are equal, so the body would have no height; it is given 1 to stay visible.
  EXPECT_EQ(record(list, 5).value("height"), 1.0);
  EXPECT_EQ(record(list, 5).value("strokeStyle"), "#1ca049");
  // A slot centre in the left half of its pixel widens the body by half a pixel.
  EXPECT_EQ(record(list, 1).value("width"), 7.5);
  // The left edge still comes from the width asked for: half of 7 left of the centre at 15, not
  // half of the widened 7.5.
  EXPECT_EQ(record(list, 1).value("x"), 15 - 3.5);
}

TEST(ChartSeriesCandles, MarkTheFirstHighestAndLowest) {
  std::vector<double> rows;
  candle(&rows, 10, 12, 8, 11, 9);
  candle(&rows, 10, 15, 8, 11, 9);  // the high, left of the split
  candle(&rows, 10, 15, 8, 11, 9);  // the same high again: not marked
  candle(&rows, 10, 12, 8, 11, 9);
  candle(&rows, 10, 12, 5, 11, 9);  // the low, right of the split
  // The split lies at x 50. The high in row 1 is centred at 25, so its text stands to the right of
  // the candle with the arrow in front; the low in row 4 is centred at 55, so its text ends at the
  // left with the arrow behind.
  ChartSeries::CandleOptions o = candleOptions(1, 0.5);
  o.maxPrice = 15;
  o.minPrice = 5;
  o.maxText = "15.00";
  o.minText = "5.00";
  ChartFigureList list;
  const ChartSeries::Marks marks = ChartSeries::addCandles(&list, rows.data(), 5, o);
  EXPECT_TRUE(marks.max && marks.min);
  const QStringList kinds = names(list);
  ASSERT_EQ(kinds.count("Text"), 2);
  // The high comes in an earlier candle than the low, so its text is the first one in the list and
  // the low's the last.
  const QVariantMap high = record(list, kinds.indexOf("Text"));
  EXPECT_EQ(high.value("text"), "←15.00");
  EXPECT_EQ(high.value("align"), "left");
  // The price 15 is at y 25, and half the font size less 2 puts the baseline at 29.5, which
  // centres the text roughly on the price.
  EXPECT_DOUBLE_EQ(high.value("y").toDouble(), o.axis.y(15) + 13 / 2.0 - 2);
  const QVariantMap low = record(list, kinds.lastIndexOf("Text"));
  EXPECT_EQ(low.value("text"), "5.00→");
  EXPECT_EQ(low.value("align"), "right");
  // One price everywhere: one mark stands for both.
  std::vector<double> flat;
  for (int i = 0; i < 3; ++i) candle(&flat, 20, 20, 20, 20, 20);
  o.maxPrice = o.minPrice = 20;
  ChartFigureList single;
  // Both results are true although one text was added, so a caller must not take them as a count
  // of texts.
  const ChartSeries::Marks both = ChartSeries::addCandles(&single, flat.data(), 3, o);
  EXPECT_TRUE(both.max && both.min);
  EXPECT_EQ(names(single).count("Text"), 1);
}

TEST(ChartSeriesCandles, AMissingPriceInAGroupLeavesNoNumber) {
  std::vector<double> rows;
  candle(&rows, 10, 12, 8, 11, 9);
  candle(&rows, 10, kNaN, 8, 11, 9);
  ChartFigureList list;
  ChartSeries::addCandles(&list, rows.data(), 2, candleOptions(2, 0.5));
  ASSERT_EQ(list.figureCount(), 1);
  // The candle is still added, with NaN as its top. std::max would not do here, since its result
  // with a NaN depends on the order of the arguments.
  EXPECT_TRUE(std::isnan(record(list, 0).value("y1").toDouble())) << "as Math.max with NaN";
}

TEST(ChartSeriesVolume, BarsLinesAndMerging) {
  // volume, up, slot
  const std::vector<double> rows = {50, 1, 0, 80, 0, 1, 20, 1, 2, 0, 1, 3, 60, 0, kNaN, 30, 1, 5};
  ChartSeries::VolumeOptions o;
  o.axis = axis(100, 0, 100, 0);
  o.left = 0;
  o.per = 10;
  o.bottom = 100;
  o.up = "#ee2c2c";
  o.down = "#1ca049";
  o.width = 6;
  ChartFigureList bars;
  // Rows 0, 1, 2 and 5 give the four bars. A bar starts at the bottom, y 100, and has a negative
  // height: volume 50 gives -50.
  ChartSeries::addVolume(&bars, rows.data(), 6, o);
  ASSERT_EQ(names(bars), (QStringList{"Rect", "Rect", "Rect", "Rect"}))
      << "none for volume 0 nor for a row without a slot";
  EXPECT_EQ(record(bars, 0).value("y"), 100.0);
  EXPECT_EQ(record(bars, 0).value("height"), -50.0);
  EXPECT_EQ(record(bars, 0).value("fillStyle"), "#ffffff");
  EXPECT_EQ(record(bars, 1).value("fillStyle"), "#1ca049");
  // The position follows the slot stored in the row and not the order of the bars: the fourth bar
  // has slot 5, centred at 55, less half its width of 6.
  EXPECT_EQ(record(bars, 3).value("x"), 55.0 - 3);
  o.width = 4;
  o.k = 2;
  ChartFigureList lines;
  // The pairs have largest volumes of 80, 20 and 60. The first takes slot and colour from the row
  // with 80, so it stands at x 15, reaches up to y 20 and is falling. The 60 has no slot, and the
  // 30 beside it does not take its place.
  ChartSeries::addVolume(&lines, rows.data(), 6, o);
  ASSERT_EQ(names(lines), (QStringList{"Line", "Line"}))
      << "the group's largest; the last group's largest has no slot";
  EXPECT_EQ(record(lines, 0).value("x1"), 15.0);
  EXPECT_EQ(record(lines, 0).value("y1"), 20.0);
  EXPECT_EQ(record(lines, 0).value("style"), "#1ca049");
}

TEST(ChartSeriesVolume, BarEndingInTheLowerHalfOfAPixelGrowsByOne) {
  // y 50.5 and height 49.5 end in a lower half; y 50.5 and height 49 do not.
  const std::vector<double> rows = {49.5, 1, 0};
  ChartSeries::VolumeOptions o;
  o.axis = axis(100, 0, 100, 0);
  o.per = 10;
  o.width = 6;
  o.bottom = 100;
  ChartFigureList grown;
  // Volume 49.5 reaches y 50.5, which is 49.5 above the bottom at 100, and the bar grows to 50.5.
  ChartSeries::addVolume(&grown, rows.data(), 1, o);
  EXPECT_EQ(record(grown, 0).value("height").toDouble(), -50.5);
  // Raising the bottom by half a pixel makes the height 49, which is kept as it is.
  o.bottom = 99.5;
  ChartFigureList kept;
  ChartSeries::addVolume(&kept, rows.data(), 1, o);
  EXPECT_EQ(record(kept, 0).value("height").toDouble(), -49.0);
}

TEST(ChartSeriesLines, OnePathPerColumnBrokenAtMissingValues) {
  const double xs[] = {1, 2, 3, 4, 5};
  // Two columns; the first lacks its third value, the second has none.
  const double values[] = {10, kNaN, 20, kNaN, kNaN, kNaN, 30, kNaN, 40, kNaN};
  ChartFigureList list;
  // Values are stored row by row, one per colour, so the first column reads 10, 20, missing, 30,
  // 40. It gives one path for the first two points and another for the last two.
  ChartSeries::addLines(&list, xs, values, 5, {"#ff0000", "#00ff00"}, 1, axis(100, 0));
  ASSERT_EQ(names(list), (QStringList{"Path", "Path"}));
  EXPECT_EQ(record(list, 0).value("points").toList().size(), 2);
  const QVariantList after = record(list, 1).value("points").toList();
  ASSERT_EQ(after.size(), 2);
  EXPECT_EQ(after[0].toList(), (QVariantList{4.0, 70.0}));
  // The second path is a later part of the same column, so it keeps the first colour; the second
  // column, with no values, adds no path.
  EXPECT_EQ(record(list, 1).value("strokeStyle"), "#ff0000");
}

TEST(ChartSeriesBars, FromZeroColouredBySign) {
  const double xs[] = {1, 2, 3, 4};
  const double values[] = {0.5, -0.5, kNaN, 0};
  ChartFigureList list;
  ChartSeries::addBars(&list, xs, values, 4, "#ee2c2c", "#1ca049", 1, axis(1, -1));
  // Zero does add a figure, though a line of no length, so it is record 2 right after the two
  // signed values.
  ASSERT_EQ(list.figureCount(), 3) << "a missing value draws nothing";
  EXPECT_EQ(record(list, 0).value("y1"), 50.0);
  EXPECT_EQ(record(list, 0).value("y2"), 25.0);
  EXPECT_EQ(record(list, 0).value("style"), "#ee2c2c");
  EXPECT_EQ(record(list, 1).value("style"), "#1ca049");
  EXPECT_EQ(record(list, 2).value("style"), "#1ca049") << "0 is not above 0";
}

// Indicator ranges over a table of row values: what each listed column, an absent value and a
// slot past the list contribute.
TEST(ChartSeriesRange, MaxMinAndAbsMaxOfTheListedColumns) {
  // These two equal Number.MIN_VALUE and Number.MAX_VALUE in JavaScript. As starting values they
  // come back unchanged when nothing was read.
  const double tiny = std::numeric_limits<double>::denorm_min();
  const double big = std::numeric_limits<double>::max();
  struct Case {
    const char* why;
    std::vector<double> table;  // rows of three values
    std::vector<int> fields;
    // How many slots are read from a row. With more slots than listed fields, the extra ones count
    // as 0 in the plain range: three fields and 6 slots turn a minimum of 5 into 0. With fewer
    // slots, the later fields are not read.
    int perRow;
    bool absolute;
    double max, min;
  };
  const std::vector<Case> cases = {
      {"no rows keep the starting values", {}, {0, 1, 2}, 6, false, tiny, big},
      {"every listed column, and 0 for the slots past the list",
       {5, 7, 6, 8, 9, 10},
       {0, 1, 2},
       6,
       false,
       10,
       0},
      {"only the slots past the list give 0", {5, 7, 6, 8, 9, 10}, {0, 1, 2}, 3, false, 10, 5},
      {"an absent value counts as 0", {5, kNaN, 6}, {0, 1, 2}, 3, false, 6, 0},
      {"a column not listed is not read", {5, -40, 6}, {0, 2}, 2, false, 6, 5},
      {"negatives set the minimum", {-3, 2, -7}, {0, 1, 2}, 3, false, 2, -7},
      {"abs-max is symmetric around 0", {0.5, -2, 1}, {0, 1, 2}, 4, true, 2, -2},
      {"abs-max skips absent values", {kNaN, kNaN, kNaN}, {0, 1, 2}, 4, true, tiny, -tiny},
      {"abs-max reads only the slots asked for", {1, 2, -9}, {0, 1, 2}, 2, true, 2, -2},
  };
  for (const Case& c : cases) {
    // The number of rows is the size divided by 3, so the tables above must hold whole rows.
    const ChartSeries::Range range = ChartSeries::tableRange(
        c.table.data(), static_cast<int>(c.table.size() / 3), 3, c.fields, c.perRow, c.absolute);
    // The comparison has to be exact. The smallest double is one step from 0, and a check that
    // allows a few steps of rounding would take one for the other.
    EXPECT_EQ(range.max, c.max) << c.why;
    EXPECT_EQ(range.min, c.min) << c.why;
  }
}

// Copies the raw doubles, so the bytes stay valid after the vector, often a temporary, is gone.
QByteArray bytesOf(const std::vector<double>& values) {
  return QByteArray(reinterpret_cast<const char*>(values.data()),
                    static_cast<int>(values.size() * sizeof(double)));
}

// What crosses from script is checked before a series is built from it.
TEST(ChartSurfaceSeries, RefusesMalformedValuesAndBoundsTheMergeCount) {
  ChartSurface surface;
  std::vector<double> rows;
  candle(&rows, 10, 12, 8, 11, 9);
  candle(&rows, 10, 13, 7, 9, 11);
  const QByteArray twoRows = bytesOf(rows);
  // Two candle rows are 12 doubles or 96 bytes. Cutting 8 leaves 11 whole doubles and cutting 3
  // leaves a broken one; an id of 0 reports the refusal.
  EXPECT_EQ(surface.storeCandles(twoRows.left(twoRows.size() - 8), {}).value("id"), 0)
      << "not whole rows";
  EXPECT_EQ(surface.storeCandles(twoRows.left(twoRows.size() - 3), {}).value("id"), 0)
      << "not whole doubles";
  // A volume row is three doubles, so two are not a row.
  EXPECT_EQ(surface.storeVolume(bytesOf({1, 1}), {}), 0);
  const QVariantMap lines{{"colors", QStringList{"#ff0000", "#00ff00"}}};
  EXPECT_EQ(surface.storeLines(bytesOf({1, 2}), bytesOf({1, 2, 3}), lines), 0)
      << "two rows of two columns need four values";
  EXPECT_EQ(surface.storeLines(bytesOf({1}), bytesOf({1}), {}), 0) << "no columns";
  EXPECT_EQ(surface.storeBars(bytesOf({1, 2}), bytesOf({1}), {}), 0);
  // A refused call must not leave a list behind.
  EXPECT_EQ(surface.keptListCount(), 0);
  // NaN, zero and negative counts have to act as 1 and give two candles, while 1e300 merges both
  // rows into one. Converting NaN or 1e300 straight to an int is undefined in C++, so the bound
  // must be applied while the count is still a double.
  for (const double k : {kNaN, 1e300, -5.0, 0.0}) {
    const QVariantMap built = surface.storeCandles(twoRows, {{"k", k}, {"per", 10}});
    const int id = built.value("id").toInt();
    // Stops the test before the id is used, as a refused call has no list to look up.
    ASSERT_GT(id, 0) << k;
    const int candles = surface.keptList(id)->figureCount();
    EXPECT_EQ(candles, k > 1 ? 1 : 2) << "k " << k;
  }
  EXPECT_GT(surface.storeVolume(bytesOf({5, 1, 0, 6, 0, 1}), {{"k", 1e300}, {"width", 2}}), 0);
}

// Lines and bars over chosen cells of a table are the ones built from those cells alone, and an
// index or column outside the table builds nothing.
TEST(ChartSurfaceSeries, TableCellsBuildTheSameFiguresAsTheirValues) {
  ChartSurface surface;
  // Four rows of three columns; rows 0, 2 and 3 drawn.
  const QByteArray table = bytesOf({1, 2, 3, 4, 5, 6, 7, kNaN, 9, 10, 11, -12});
  const QByteArray rows = bytesOf({0, 2, 3});
  const QByteArray xs = bytesOf({5, 15, 25});
  const QVariantMap axisOptions{{"max", 20}, {"min", -20}, {"height", 100}, {"top", 0}};
  QVariantMap lines = axisOptions;
  lines.insert("colors", QStringList{"#ff0000", "#00ff00"});
  // The expected values written out by hand: column 2, then column 1, of rows 0, 2 and 3. The
  // missing value in row 2 is kept, so gaps are compared too.
  const int plain = surface.storeLines(xs, bytesOf({3, 2, 9, kNaN, -12, 11}), lines);
  QVariantMap tableLines = lines;
  tableLines.insert("width", 3);
  // The order matters: the first column listed gets the first colour, so column 2 is red. There is
  // one x for each drawn row, not for each table row.
  tableLines.insert("columns", QVariantList{2, 1});
  const int fromTable = surface.storeTableLines(xs, table, rows, tableLines);
  ASSERT_GT(plain, 0);
  ASSERT_GT(fromTable, 0);
  EXPECT_EQ(surface.keptList(fromTable)->figureRecords(), surface.keptList(plain)->figureRecords());

  QVariantMap bars = axisOptions;
  bars.insert("up", "#ee2c2c");
  bars.insert("down", "#1ca049");
  const int plainBars = surface.storeBars(xs, bytesOf({3, 9, -12}), bars);
  // The table options are added after the plain bars are built, so both calls share the same axis
  // and colours.
  bars.insert("width", 3);
  bars.insert("columns", QVariantList{2});
  const int tableBars = surface.storeTableBars(xs, table, rows, bars);
  ASSERT_GT(tableBars, 0);
  EXPECT_EQ(surface.keptList(tableBars)->figureRecords(),
            surface.keptList(plainBars)->figureRecords());

  // Counted before the refused calls, so that the check after them shows none of them kept a list.
  const int kept = surface.keptListCount();
  struct Bad {
    const char* why;
    QByteArray values, rows;
    QVariant width, columns;
  };
  // Each entry breaks one rule and leaves the rest valid. Row numbers arrive as doubles, so 1.5 is
  // possible and must be refused, not rounded. With four rows of three columns, row 4 and column 3
  // are the first ones outside.
  const std::vector<Bad> bad = {
      {"a row past the table", table, bytesOf({0, 4, 3}), 3, QVariantList{2, 1}},
      {"a negative row", table, bytesOf({-1, 2, 3}), 3, QVariantList{2, 1}},
      {"a row between two", table, bytesOf({0, 1.5, 3}), 3, QVariantList{2, 1}},
      {"a column past the width", table, rows, 3, QVariantList{3, 1}},
      {"not whole rows", table.left(table.size() - 8), rows, 3, QVariantList{2, 1}},
      {"no width", table, rows, 0, QVariantList{2, 1}},
      {"rows and xs of different counts", table, bytesOf({0, 2}), 3, QVariantList{2, 1}},
  };
  for (const Bad& b : bad) {
    QVariantMap options = lines;
    options.insert("width", b.width);
    options.insert("columns", b.columns);
    EXPECT_EQ(surface.storeTableLines(xs, b.values, b.rows, options), 0) << b.why;
  }
  bars.insert("columns", QVariantList{0, 1});
  EXPECT_EQ(surface.storeTableBars(xs, table, rows, bars), 0) << "bars take one column";
  EXPECT_EQ(surface.keptListCount(), kept);

  // The result is the maximum followed by the minimum. The largest absolute value in the table is
  // the 12 of -12, which gives 12 and -12.
  const QVariantList range = surface.tableRange(
      table, {{"width", 3}, {"fields", QVariantList{0, 1, 2}}, {"perRow", 4}, {"absolute", true}});
  EXPECT_EQ(range, (QVariantList{12.0, -12.0}));
  // Bad options give an empty list, which a caller can tell apart from a real range. The twelve
  // doubles also do not divide into rows of five.
  EXPECT_TRUE(surface.tableRange(table, {{"width", 3}, {"fields", QVariantList{5}}}).isEmpty())
      << "a field past the width";
  EXPECT_TRUE(surface.tableRange(table, {{"width", 5}, {"fields", QVariantList{0}}}).isEmpty())
      << "not whole rows";
}

}  // namespace

int main(int argc, char** argv) {
  // The platform plugin is chosen when the application object is built, so the default has to be
  // in place first. A platform given from outside wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Text needs the fonts that come with the application object, so it is created before the tests
  // run.
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
