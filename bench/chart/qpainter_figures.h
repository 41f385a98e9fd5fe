// Raw QPainter painting of a chart screen's figure list (the records its Drawables keep), the
// baseline the chart benchmarks measure the host and native surface against.
#ifndef BENCH_CHART_QPAINTER_FIGURES_H
#define BENCH_CHART_QPAINTER_FIGURES_H

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QVariantList>
#include <cmath>
#include <vector>

namespace zud_bench {

// One figure of the screen's list, ready for QPainter.
struct Figure {
  // Has no default, so convert() sets it in each branch that reaches push_back. It decides which
  // fields count: `a` is a line's start, a text's baseline point or a circle's centre, while `b`
  // is read for lines alone.
  enum Kind { Line, Rect, Text, Path, Circle } kind;
  QPointF a, b;
  QRectF rect;
  QPolygonF points;
  QPen pen;
  QBrush fill;
  // Read for Rect and Path; a Circle is painted with `fill` regardless.
  bool filled = false;
  QFont font;
  QString text;
  // 0 starts the text at `a`, 1 centres it there, 2 ends it there.
  int align = 0;
  qreal radius = 0;
};

// Moves a coordinate to the middle of its pixel, so an antialiased 1 px line fills one pixel row
// instead of smearing over two: 10.7 becomes 10.5, covering 10 to 11.
inline qreal aligned(qreal v) { return std::floor(v) + 0.5; }

// The pattern may match anywhere in the string, so a leading weight is skipped and not applied.
// The family must stand in double quotes; without a match the default font is returned.
inline QFont fontOf(const QString& css) {
  QFont font;
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("(\\d+)px \"([^\"]*)\"")).match(css);
  if (m.hasMatch()) {
    font.setPixelSize(m.captured(1).toInt());
    font.setFamily(m.captured(2));
  }
  return font;
}

// Keeps the list's order, since later figures paint over earlier ones. Records with an unknown
// name are dropped, so the result can be shorter than the list.
inline std::vector<Figure> convert(const QVariantList& list) {
  std::vector<Figure> out;
  for (const QVariant& v : list) {
    const QVariantMap m = v.toMap();
    const QString name = m.value(QStringLiteral("name")).toString();
    // A missing key reads as 0.
    const auto num = [&m](const char* key) { return m.value(QLatin1String(key)).toDouble(); };
    const auto colour = [&m](const char* key) {
      return QColor(m.value(QLatin1String(key)).toString());
    };
    Figure f;
    const qreal width = m.contains(QStringLiteral("lineWidth")) ? num("lineWidth") : 1;
    if (name == QLatin1String("Line")) {
      f.kind = Figure::Line;
      f.a = QPointF(aligned(num("x1")), aligned(num("y1")));
      f.b = QPointF(aligned(num("x2")), aligned(num("y2")));
      f.pen = QPen(colour("style"), width, Qt::SolidLine, Qt::FlatCap);
    } else if (name == QLatin1String("Rect")) {
      f.kind = Figure::Rect;
      // A negative size is legal here: y 100.3 with height -20 gives top 100.5, which normalized()
      // turns into top 80.5 and height 20.
      f.rect = QRectF(aligned(num("x")), aligned(num("y")), std::floor(num("width")),
                      std::floor(num("height")))
                   .normalized();
      f.pen = QPen(colour("strokeStyle"), width);
      // The key's presence decides, whatever colour it holds.
      f.filled = m.contains(QStringLiteral("fillStyle"));
      f.fill = QBrush(colour("fillStyle"));
    } else if (name == QLatin1String("Text")) {
      f.kind = Figure::Text;
      f.a = QPointF(num("x"), num("y"));
      f.text = m.value(QStringLiteral("text")).toString();
      f.font = fontOf(m.value(QStringLiteral("fontStyle")).toString());
      // QPainter draws text with the pen, so the text's fill colour goes there.
      f.pen = QPen(colour("fillStyle"));
      const QString align = m.value(QStringLiteral("align")).toString();
      f.align = align == QLatin1String("center") ? 1 : align == QLatin1String("right") ? 2 : 0;
    } else if (name == QLatin1String("Path")) {
      f.kind = Figure::Path;
      const QVariantList flat = m.value(QStringLiteral("points")).toList();
      // Coordinates come as flat x, y pairs; an odd last number is ignored, so five numbers give
      // two points.
      for (int k = 0; k + 1 < flat.size(); k += 2)
        f.points.append(QPointF(aligned(flat[k].toDouble()), aligned(flat[k + 1].toDouble())));
      f.pen = QPen(colour("strokeStyle"), width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
      f.filled = m.contains(QStringLiteral("fillStyle"));
      f.fill = QBrush(colour("fillStyle"));
    } else if (name == QLatin1String("Circle")) {
      f.kind = Figure::Circle;
      f.a = QPointF(num("x"), num("y"));
      f.radius = num("radius");
      f.pen = QPen(colour("strokeStyle"), width);
      f.fill = QBrush(colour("fillStyle"));
    } else {
      continue;
    }
    out.push_back(f);
  }
  return out;
}

struct Baseline {
  Baseline(int width, int height) : image(width, height, QImage::Format_ARGB32_Premultiplied) {}

  QImage image;
  std::vector<Figure> figures;

  // Clears the image first, so repeated calls don't build up on each other.
  void paint() {
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (const Figure& f : figures) {
      switch (f.kind) {
        case Figure::Line:
          p.setPen(f.pen);
          p.drawLine(f.a, f.b);
          break;
        case Figure::Rect:
          // Filled before the outline, which would otherwise be partly covered; the brush is then
          // switched off so drawRect only strokes.
          if (f.filled) p.fillRect(f.rect, f.fill);
          p.setPen(f.pen);
          p.setBrush(Qt::NoBrush);
          p.drawRect(f.rect);
          break;
        case Figure::Text: {
          p.setFont(f.font);
          p.setPen(f.pen);
          qreal x = f.a.x();
          if (f.align != 0) {
            // Measures with the painter's current font, so setFont must come first. A 40 px wide
            // text at x 100 starts at 80 when centred and at 60 when right-aligned.
            const qreal w = p.fontMetrics().horizontalAdvance(f.text);
            x -= f.align == 1 ? w / 2 : w;
          }
          p.drawText(QPointF(x, f.a.y()), f.text);
          break;
        }
        case Figure::Path: {
          p.setPen(f.pen);
          // Strokes the open line without joining its ends; the fill below closes the shape
          // implicitly and lands on top of the stroke.
          p.drawPolyline(f.points);
          if (f.filled) {
            QPainterPath path;
            path.addPolygon(f.points);
            p.fillPath(path, f.fill);
          }
          break;
        }
        case Figure::Circle:
          p.setPen(f.pen);
          p.setBrush(f.fill);
          p.drawEllipse(f.a, f.radius, f.radius);
          p.setBrush(Qt::NoBrush);
          break;
      }
    }
  }
};

}  // namespace zud_bench

#endif  // BENCH_CHART_QPAINTER_FIGURES_H
