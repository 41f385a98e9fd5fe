#ifndef CHARTFIGURES_H
#define CHARTFIGURES_H

#include <QBrush>
#include <QFont>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QString>
#include <QStringList>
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
  };

  // Decodes `count` doubles of `data` with `strings`; returns false (and keeps the commands
  // decoded so far) when an operation is unknown, truncated or names a missing string.
  bool decode(const double* data, int count, const QStringList& strings);

  // Paints the commands onto `painter` in order, continuing the drawing state in `state`.
  struct State;
  void paint(QPainter* painter, State* state) const;

  int commandCount() const { return mCommands.size(); }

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
    int resource;  // index into mBrushes, mFonts or mTexts, -1 when none
  };
  QVector<Command> mCommands;
  QVector<double> mNumbers;
  QVector<QBrush> mBrushes;
  QVector<QFont> mFonts;
  QVector<QString> mTexts;
};

#endif  // CHARTFIGURES_H
