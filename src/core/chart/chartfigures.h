#ifndef CHARTFIGURES_H
#define CHARTFIGURES_H

#include <QBrush>
#include <QFont>
#include <QHash>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <vector>

class QPainter;

// A recorded list of 2-D drawing commands, as the chart scripts encode them: one flat array of
// doubles (an operation code followed by its operands) and a table of the strings the
// operations refer to by index. Decoding resolves colours, patterns and fonts once, so painting
// a kept list again costs only the QPainter calls. Not thread-safe; a list is immutable after
// decoding and may be painted from any one thread at a time.
class ChartFigureList {
 public:
  // Operation codes of the encoded array; the operands follow each code.
  enum Op {
    OpLineWidth = 1,    // width (0 and less keep the current one)
    OpStrokeStyle = 2,  // string
    OpFillStyle = 3,    // string
    OpFont = 4,         // string
    OpTextAlign = 5,    // 0 left, 1 center, 2 right
    OpLineJoin = 6,     // 0 miter, 1 round, 2 bevel
    OpBeginPath = 7,
    OpMoveTo = 8,  // x y
    OpLineTo = 9,  // x y
    OpRect = 10,   // x y w h
    OpArc = 11,    // x y r start end anticlockwise
    OpClosePath = 12,
    OpFill = 13,
    OpStroke = 14,
    OpFillRect = 15,    // x y w h
    OpStrokeRect = 16,  // x y w h
    OpFillText = 17,    // string x y
    OpSave = 18,
    OpRestore = 19,
    OpPolyline = 20,     // n x0 y0 ... : move to the first point, lines to the others
    OpTextFigure = 21,   // string x y align left right top bottom (NaN: side not bounded)
    OpGlobalAlpha = 22,  // alpha
    OpClearRect = 23,    // x y w h
    // Whole figures added natively (addLine ...), never decoded; their operands are the
    // figure's own values.
    FigLine = 101,  // x1 y1 x2 y2 width
    FigRect = 102,  // x y w h width
    FigPath = 103,  // width, then the points
    FigText = 104,  // x y align text
  };

  // Decodes `count` doubles of `data` with `strings`; returns false (and keeps the commands
  // decoded so far) when an operation is unknown, truncated or names a missing string.
  bool decode(const double* data, int count, const QStringList& strings);

  // Paints the commands onto `painter` in order, continuing the drawing state in `state`.
  struct State;
  void paint(QPainter* painter, State* state) const;

  int commandCount() const { return mCommands.size(); }

  // Figures built natively paint as the chart scripts' figure routines would: with the
  // coordinates moved to pixel centres and rectangle sizes rounded down when `aligned` (a
  // device pixel ratio of 1), and the drawing state left as the routines leave it.
  void setPixelAligned(bool aligned) { mAligned = aligned; }
  // Returns the index of the colour or pattern string `text` for the figures below.
  int style(const QString& text);
  // Returns the index of the CSS font string `text` for addText().
  int font(const QString& text);
  // A Line figure; a width of 0 or less keeps the current one.
  void addLine(double x1, double y1, double x2, double y2, double width, int stroke);
  // A Rect figure, filled first unless `fill` is -1.
  void addRect(double x, double y, double w, double h, double width, int stroke, int fill);
  // A Path figure through `count` points of `xy` (x0, y0, x1, y1 ...), without fill.
  void addPath(const double* xy, int count, double width, int stroke);
  // A Text figure at baseline (x, y), aligned 0 left, 1 center, 2 right.
  void addText(const QString& text, double x, double y, int align, int font, int fill);
  // The figures added natively, in order.
  int figureCount() const { return mFigureCount; }
  // The figures added natively as the records the chart scripts keep ("name", coordinates,
  // "lineWidth", style strings; a Path's "points" as [x, y] pairs).
  QVariantList figureRecords() const;

  // The 2-D context state a list continues from the one painted before it.
  struct State {
    qreal lineWidth = 1.0;
    QBrush stroke = QBrush(Qt::black);
    QBrush fill = QBrush(Qt::black);
    QFont font;
    int textAlign = 0;
    Qt::PenJoinStyle join = Qt::MiterJoin;
    qreal alpha = 1.0;
    QPainterPath path;
    // While `simple`, the current path is only open polylines (path stays empty): their points
    // in order, and where each polyline starts. A thin stroke of them draws each polyline
    // directly, without building a path, which is most of the cost of the many short lines of
    // a chart. Anything else moves them into path.
    QVector<QPointF> points;
    QVector<int> starts;
    bool simple = true;
    // The pen of the stroke state, made again only when that changes.
    QPen pen;
    bool penStale = true;
    std::vector<State> saved;
  };

  // Parses a CSS colour ("#rgb", "#rrggbb", "#aarrggbb", names, "rgb()", "rgba()") or a
  // pattern string ("pattern:<Qt brush style>:<colour>") into a brush; false when invalid.
  static bool parseStyle(const QString& text, QBrush* brush);
  // A font of the pixel size and family of a CSS font string such as `13px "Family"`.
  static QFont parseFont(const QString& text);

 private:
  struct Command {
    int op;
    int first;     // index into mNumbers
    int count;     // operands in mNumbers
    int resource;  // index into mBrushes, mFonts or mTexts, -1 when none; a figure's style
    int extra = -1;  // a figure's fill style, font or polygon
  };
  // A style or font string of the figures added natively, resolved once.
  struct NamedStyle {
    QString name;
    QBrush brush;
    bool valid;
  };
  struct NamedFont {
    QString name;
    QFont font;
  };
  double aligned(double v) const;
  double alignedSize(double v) const;
  // The pen of the last figure, reused while the next one strokes alike.
  struct PenCache {
    QPen pen;
    QBrush brush;
    qreal width = -1;
    Qt::PenJoinStyle join = Qt::MiterJoin;
    const QPen& get(const State& state);
  };
  void paintFigure(QPainter* painter, State* state, PenCache* pens, const Command& c,
                   const double* n) const;

  QVector<Command> mCommands;
  QVector<double> mNumbers;
  QVector<QBrush> mBrushes;
  QVector<QFont> mFonts;
  QVector<QString> mTexts;
  QVector<NamedStyle> mStyles;
  QHash<QString, int> mStyleIndex;
  QVector<NamedFont> mFontStyles;
  QHash<QString, int> mFontIndex;
  QVector<QPolygonF> mPolygons;
  int mFigureCount = 0;
  bool mAligned = false;
};

#endif  // CHARTFIGURES_H
