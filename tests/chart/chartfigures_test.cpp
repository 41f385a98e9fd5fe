/*
 * Feeds flat lists of doubles to ChartFigureList and checks which it accepts, how it reads CSS
 * style and font strings, and which pixels it paints. An op is followed directly by its operands,
 * and styles, fonts and texts are indices into a string table passed along with the numbers. Most
 * paint tests decode such a list, paint it on a white image and probe a few pixels; the last one
 * compares whole images with strokes made by QPainter itself. Drawing settings live in a State
 * outside the list, so they last from one op, and one list, to the next.
 */
#include "chart/chartfigures.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using Op = ChartFigureList;
// Stands in the lists both for a number that must be refused, as an op or a count, and for a bound
// that a text figure does not have.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Decodes and paints in one go with a new State, so no style leaks in from another test. The
// decode check does not stop the helper: after a failure it still returns an image, and the
// caller's pixel checks run on that.
QImage paint(const std::vector<double>& ops, const QStringList& strings, int w = 120, int h = 120) {
  ChartFigureList list;
  EXPECT_TRUE(list.decode(ops.data(), static_cast<int>(ops.size()), strings));
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  ChartFigureList::State state;
  list.paint(&painter, &state);
  return image;
}

// Compares with opaque white, so a pixel that antialiasing has tinted only slightly counts as ink
// too. Probes for blank pixels therefore keep a little away from edges.
bool inked(const QImage& image, int x, int y) { return image.pixel(x, y) != qRgb(255, 255, 255); }

// Rows between `top` and `bottom` with any ink in columns [left, right].
std::vector<int> inkRows(const QImage& image, int left, int right, int top, int bottom) {
  std::vector<int> rows;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      if (inked(image, x, y)) {
        // One inked pixel is enough, and leaving the inner loop here lists a row once. Rows come
        // out in ascending order, so front() is the top of the ink and back() its bottom.
        rows.push_back(y);
        break;
      }
  return rows;
}

struct Malformed {
  const char* why;
  std::vector<double> ops;
};

TEST(ChartFigureListDecode, RejectsMalformedLists) {
  // The decoder gets a table of one string here, so index 1 is the first one past its end. The
  // polyline of 3 points would need six coordinates but has four.
  const Malformed cases[] = {
      {"unknown operation", {99}},
      {"not a number as operation", {kNaN}},
      {"truncated operands", {Op::OpMoveTo, 1}},
      {"string index past the table", {Op::OpStrokeStyle, 1}},
      {"negative string index", {Op::OpFillText, -1, 0, 0}},
      {"polyline longer than the data", {Op::OpPolyline, 3, 0, 0, 1, 1}},
      {"polyline count not a number", {Op::OpPolyline, kNaN}},
      {"polyline without count", {Op::OpPolyline}},
  };
  for (const Malformed& c : cases) {
    ChartFigureList list;
    EXPECT_FALSE(list.decode(c.ops.data(), static_cast<int>(c.ops.size()), {"#000"})) << c.why;
  }
}

TEST(ChartFigureListDecode, AcceptsAWellFormedList) {
  // These ten doubles hold four commands: the polyline takes its count of 2 and four coordinates,
  // the stroke style takes one index, and the other two take nothing. Counting operands as
  // commands would give a larger number.
  const std::vector<double> ops = {
      Op::OpBeginPath, Op::OpPolyline, 2, 0, 0, 10, 10, Op::OpStrokeStyle, 0, Op::OpStroke};
  ChartFigureList list;
  EXPECT_TRUE(list.decode(ops.data(), static_cast<int>(ops.size()), {"red"}));
  EXPECT_EQ(list.commandCount(), 4);
}

TEST(ChartFigureListStyle, ParsesCssColoursAndPatterns) {
  struct Row {
    const char* text;
    bool valid;
    QColor color;
    Qt::BrushStyle style;
  };
  // The eight-digit form is Qt's, with alpha first, so 80 is an alpha of 128. In rgba() the alpha
  // is a fraction: 0.5 * 255 = 127.5, rounded to 128. The number after "pattern:" matches the
  // value in Qt::BrushStyle, where 6 is Dense5Pattern; 99 lies outside the brush patterns and is
  // refused.
  const Row rows[] = {
      {"#ff0000", true, QColor(255, 0, 0), Qt::SolidPattern},
      {"#80ff0000", true, QColor(255, 0, 0, 128), Qt::SolidPattern},
      {"rgba(0, 128, 255, 0.5)", true, QColor(0, 128, 255, 128), Qt::SolidPattern},
      {"rgb(1,2,3)", true, QColor(1, 2, 3), Qt::SolidPattern},
      {"red", true, QColor(Qt::red), Qt::SolidPattern},
      {"transparent", true, QColor(Qt::transparent), Qt::SolidPattern},
      {"pattern:6:#294683", true, QColor("#294683"), Qt::Dense5Pattern},
      {"pattern:99:#294683", false, {}, Qt::NoBrush},
      {"pattern:6:nonsense", false, {}, Qt::NoBrush},
      {"rgba(1, 2)", false, {}, Qt::NoBrush},
      {"notacolour", false, {}, Qt::NoBrush},
  };
  for (const Row& row : rows) {
    QBrush brush;
    ASSERT_EQ(ChartFigureList::parseStyle(QString::fromLatin1(row.text), &brush), row.valid)
        << row.text;
    // After a refusal just the returned false counts; what the brush then holds is left open.
    if (!row.valid) continue;
    EXPECT_EQ(brush.color().rgba(), row.color.rgba()) << row.text;
    EXPECT_EQ(brush.style(), row.style) << row.text;
  }
}

TEST(ChartFigureListFont, TakesPixelSizeAndFamilyFromACssFontString) {
  QFont font = ChartFigureList::parseFont(QStringLiteral("13px \"Microsoft YaHei\""));
  EXPECT_EQ(font.pixelSize(), 13);
  EXPECT_EQ(font.family(), QStringLiteral("Microsoft YaHei"));
  font = ChartFigureList::parseFont(QStringLiteral("bold 20px sans-serif"));
  EXPECT_EQ(font.pixelSize(), 20);
  EXPECT_TRUE(font.bold());
  // Without a pixel size in the string the font falls back to 10 pixels.
  EXPECT_EQ(ChartFigureList::parseFont(QStringLiteral("\"NoSize\"")).pixelSize(), 10);
}

TEST(ChartFigureListPaint, TextFigureIsClampedIntoItsBound) {
  // A baseline asked at 105 under a top of 100 with a 13 px font comes down to 113, and the
  // text pulled from x -50 to the left bound 0.
  const std::vector<double> ops = {
      Op::OpFont, 0, Op::OpFillStyle, 1, Op::OpTextFigure, 2, -50, 105, 0, 0, kNaN, 100, kNaN};
  // The last four operands of the text figure are its left, right, top and bottom bounds, and NaN
  // leaves a side open. Here left is 0 and top is 100.
  const QImage image = paint(ops, {"13px \"DejaVu Sans\"", "#000000", "HHH"}, 120, 140);
  const std::vector<int> rows = inkRows(image, 0, 119, 0, 139);
  ASSERT_FALSE(rows.empty());
  // Pixel row 112 covers y 112 to 113. The letter H has no part below the baseline, so with the
  // baseline at 113 this is the last row with ink.
  EXPECT_EQ(rows.back(), 112) << "ink ends on the baseline row above 113";
  EXPECT_GE(rows.front(), 100);
  bool leftInk = false;
  // Two columns are tried because a glyph may leave a small gap before its first stem.
  for (int y = 100; y <= 113; ++y) leftInk = leftInk || inked(image, 1, y) || inked(image, 2, y);
  EXPECT_TRUE(leftInk) << "the text starts at the left bound";
}

TEST(ChartFigureListPaint, CentredAndRightAlignedTextStayLeftOfTheRightBound) {
  // The text is asked at x 110, well past its right bound of 80, so it must be moved left; the
  // other three bounds are open.
  const std::vector<double> ops = {
      Op::OpFont, 0, Op::OpFillStyle, 1, Op::OpTextFigure, 2, 110, 50, 2, kNaN, 80, kNaN, kNaN};
  const QImage image = paint(ops, {"13px \"DejaVu Sans\"", "#000000", "HHH"});
  // Columns are scanned from left to right, so this ends as the last inked one. If nothing was
  // painted it stays -1 and the first check below fails.
  int right = -1;
  for (int x = 0; x < 120; ++x)
    for (int y = 30; y <= 50; ++y)
      if (inked(image, x, y)) right = x;
  EXPECT_GT(right, 70);
  EXPECT_LE(right, 80);
}

TEST(ChartFigureListPaint, LineWidthZeroKeepsThePreviousWidth) {
  const std::vector<double> ops = {Op::OpLineWidth,
                                   6,
                                   Op::OpLineWidth,
                                   0,
                                   Op::OpStrokeStyle,
                                   0,
                                   Op::OpBeginPath,
                                   Op::OpMoveTo,
                                   10,
                                   60,
                                   Op::OpLineTo,
                                   110,
                                   60,
                                   Op::OpStroke};
  const QImage image = paint(ops, {"#000000"});
  EXPECT_TRUE(inked(image, 50, 57));
  EXPECT_TRUE(inked(image, 50, 62));
  EXPECT_FALSE(inked(image, 50, 64));
}

TEST(ChartFigureListPaint, SaveAndRestoreKeepStylesButNotThePath) {
  // Red is set before the save and blue after it, so the rectangle filled after the restore has to
  // be red again.
  const std::vector<double> ops = {Op::OpFillStyle,
                                   0,
                                   Op::OpSave,
                                   Op::OpFillStyle,
                                   1,
                                   Op::OpRestore,
                                   Op::OpFillRect,
                                   10,
                                   10,
                                   20,
                                   20};
  const QImage image = paint(ops, {"#ff0000", "#0000ff"});
  EXPECT_EQ(image.pixel(20, 20), qRgb(255, 0, 0));
}

TEST(ChartFigureListPaint, StateCarriesOverBetweenLists) {
  const std::vector<double> first = {Op::OpFillStyle, 0};
  // Has no style of its own and is decoded with an empty string table; its green can come only
  // through the State shared with the first list.
  const std::vector<double> second = {Op::OpFillRect, 10, 10, 20, 20};
  ChartFigureList a;
  ChartFigureList b;
  ASSERT_TRUE(a.decode(first.data(), 2, {"#00ff00"}));
  ASSERT_TRUE(b.decode(second.data(), 5, {}));
  QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  ChartFigureList::State state;
  a.paint(&painter, &state);
  b.paint(&painter, &state);
  // Painting is finished before the pixels are read back.
  painter.end();
  EXPECT_EQ(image.pixel(20, 20), qRgb(0, 255, 0));
}

TEST(ChartFigureListPaint, CircleArcIsFilledAroundItsCentre) {
  const std::vector<double> ops = {
      Op::OpBeginPath, Op::OpArc,       60, 60,        20, 0, 2 * M_PI, 0,
      Op::OpClosePath, Op::OpFillStyle, 0,  Op::OpFill};
  const QImage image = paint(ops, {"#000000"});
  // With a radius of 20 around (60, 60), the point (75, 60) is 15 from the centre and inside,
  // while (60, 85) is 25 away and (35, 35) about 35.
  EXPECT_TRUE(inked(image, 60, 60));
  EXPECT_TRUE(inked(image, 75, 60));
  EXPECT_FALSE(inked(image, 60, 85));
  EXPECT_FALSE(inked(image, 35, 35));
}

// A new path starts where its first arc or line does, not at the origin: two dots stroke
// nothing between them and the corner.
TEST(ChartFigureListPaint, FirstArcOrLineOfAPathStartsNoLineFromTheOrigin) {
  // Three paths in one list: a dot that is stroked, a dot that is filled and stroked, and a line
  // whose first op is a line-to with no move before it.
  const std::vector<double> ops = {Op::OpStrokeStyle,
                                   0,
                                   Op::OpBeginPath,
                                   Op::OpArc,
                                   60,
                                   60,
                                   2,
                                   0,
                                   2 * M_PI,
                                   0,
                                   Op::OpClosePath,
                                   Op::OpStroke,
                                   Op::OpBeginPath,
                                   Op::OpArc,
                                   100,
                                   100,
                                   2,
                                   0,
                                   2 * M_PI,
                                   0,
                                   Op::OpFillStyle,
                                   0,
                                   Op::OpFill,
                                   Op::OpStroke,
                                   Op::OpBeginPath,
                                   Op::OpLineTo,
                                   20,
                                   100,
                                   Op::OpLineTo,
                                   40,
                                   100,
                                   Op::OpStroke};
  const QImage image = paint(ops, {"#000000"});
  // The blank probes lie where a stray line would run: (30, 30) between the corner and the first
  // dot, (80, 80) between the dots, and (10, 50) halfway from the corner to (20, 100), where the
  // last path begins.
  EXPECT_TRUE(inked(image, 62, 60));
  EXPECT_TRUE(inked(image, 100, 100));
  EXPECT_FALSE(inked(image, 30, 30));
  EXPECT_FALSE(inked(image, 80, 80));
  EXPECT_FALSE(inked(image, 10, 50));
  EXPECT_TRUE(inked(image, 30, 100));
}

// Thin strokes of plain lines skip the path stroker; they must give exactly the pixels of
// stroking the same path, also with patterns, lone moves, several runs in one stroke, a path
// closed or filled afterwards, and a scaled painter (which takes the path).
TEST(ChartFigureListPaint, ThinPlainStrokesMatchStrokingThePath) {
  // With close set, the list goes on after its first stroke: it closes the path, fills it and
  // strokes it again. This shows that a stroke leaves the path whole for later ops.
  struct Case {
    const char* why;
    const char* style;
    double width;
    qreal scale;
    bool close;
  };
  const Case cases[] = {
      {"thin solid", "#3e6ac5", 1, 1, false},
      {"thin pattern", "pattern:9:#294683", 1, 1, false},
      {"half width", "#ee2c2c", 0.5, 1, false},
      {"two pixels wide", "#aec1da", 2, 1, false},
      {"scaled painter", "#1ca049", 1, 2, false},
      {"closed and filled", "#ff8800", 1, 1, true},
  };
  // A zigzag at pixel centres and off them, a lone move, runs of no length, then short vertical
  // and slanted runs.
  std::vector<QPolygonF> runs;
  // Forty points from x 4 to 109.3, swinging between about y 30 and 90.
  QPolygonF zigzag;
  for (int k = 0; k < 40; ++k) zigzag << QPointF(4 + 2.7 * k, 60 + 30 * std::sin(k / 3.0));
  runs.push_back(zigzag);
  runs.push_back(QPolygonF(QVector<QPointF>{QPointF(7, 7)}));
  // Runs of no length: two and three coinciding points.
  runs.push_back(QPolygonF(QVector<QPointF>{QPointF(30.5, 20.5), QPointF(30.5, 20.5)}));
  runs.push_back(
      QPolygonF(QVector<QPointF>{QPointF(50.2, 20.7), QPointF(50.2, 20.7), QPointF(50.2, 20.7)}));
  for (int k = 0; k < 12; ++k)
    runs.push_back(
        QPolygonF(QVector<QPointF>{QPointF(10.5 + 8 * k, 110.5), QPointF(10.5 + 8 * k, 90.5 - k)}));
  for (int k = 0; k < 12; ++k)
    runs.push_back(QPolygonF(
        QVector<QPointF>{QPointF(20.3 + 9 * k, 130.7), QPointF(25.9 + 9 * k, 150.2 + k)}));
  for (const Case& c : cases) {
    std::vector<double> ops = {Op::OpLineWidth, c.width, Op::OpStrokeStyle, 0, Op::OpBeginPath};
    QPainterPath path;
    for (size_t r = 0; r < runs.size(); ++r) {
      const QPolygonF& run = runs[r];
      // The first run goes in as one polyline op and the others as a move with lines, so a single
      // stroke covers both ways of building a path. The reference path gets the same points
      // through moveTo and lineTo.
      if (r == 0) {
        ops.insert(ops.end(), {Op::OpPolyline, double(run.size())});
        for (const QPointF& p : run) ops.insert(ops.end(), {p.x(), p.y()});
      } else {
        ops.insert(ops.end(), {Op::OpMoveTo, run[0].x(), run[0].y()});
        // A run of one point adds no line, which leaves the lone move in the list.
        for (int k = 1; k < run.size(); ++k)
          ops.insert(ops.end(), {Op::OpLineTo, run[k].x(), run[k].y()});
      }
      path.moveTo(run[0]);
      for (int k = 1; k < run.size(); ++k) path.lineTo(run[k]);
    }
    ops.push_back(Op::OpStroke);
    // Closing works on a copy, since the reference still needs the open path for its first stroke.
    QPainterPath closed = path;
    if (c.close) {
      ops.insert(ops.end(), {Op::OpClosePath, Op::OpFillStyle, 0, Op::OpFill, Op::OpStroke});
      closed.closeSubpath();
    }
    ChartFigureList list;
    ASSERT_TRUE(list.decode(ops.data(), static_cast<int>(ops.size()), {c.style})) << c.why;
    // Both images have the same size and format, which the comparison at the end relies on;
    // filling them separates the shared pixel data.
    QImage ours(240, 240, QImage::Format_ARGB32_Premultiplied);
    QImage theirs = ours;
    ours.fill(Qt::white);
    theirs.fill(Qt::white);
    {
      // The inner scope ends this painter before the images are compared.
      QPainter painter(&ours);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.scale(c.scale, c.scale);
      ChartFigureList::State state;
      list.paint(&painter, &state);
    }
    {
      QPainter painter(&theirs);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.scale(c.scale, c.scale);
      QBrush brush;
      ASSERT_TRUE(ChartFigureList::parseStyle(c.style, &brush));
      // Flat caps, miter joins and a limit of 10 are the defaults of an HTML canvas. The list sets
      // none of them, so a new State has to start with the same values for the images to agree.
      QPen pen(brush, c.width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
      pen.setMiterLimit(10);
      painter.strokePath(path, pen);
      if (c.close) {
        QPainterPath filled = closed;
        // QPainterPath fills by the odd-even rule unless told otherwise, while a canvas fills by
        // winding. The zigzag and the other runs share one path, so the rule has to match.
        filled.setFillRule(Qt::WindingFill);
        painter.fillPath(filled, brush);
        painter.strokePath(closed, pen);
      }
    }
    // Compares the pixel contents exactly, with no tolerance for small differences in
    // antialiasing.
    EXPECT_TRUE(ours == theirs) << c.why;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Has to come before the application object, which picks its platform plugin when constructed.
  // Offscreen lets the tests run without a display, and a platform already set in the environment
  // is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Must outlive the tests, because fonts and text painting in Qt need an application object.
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
