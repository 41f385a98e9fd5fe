/*
 * Builds lists of drawing commands and replays them on a QPainter. A list is filled by decode(),
 * which turns a flat array of doubles into commands, or by style(), font() and the add methods,
 * which append whole figures. Both kinds share mCommands and mNumbers: a command keeps the index
 * of its first operand, and refers by index to brushes, fonts, texts and polygons in side tables.
 * paint() runs the commands in order and passes figures to paintFigure(). Line width, colours,
 * path and saved states live in the caller's State, so one list can continue where another
 * stopped.
 */
#include "chart/chartfigures.h"

#include <QColor>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <QtMath>
#include <cmath>

namespace {

// Operands each operation takes; -1 for the polyline, whose count is its first operand.
int operandCount(int op) {
  switch (op) {
    case ChartFigureList::OpLineWidth:
    case ChartFigureList::OpStrokeStyle:
    case ChartFigureList::OpFillStyle:
    case ChartFigureList::OpFont:
    case ChartFigureList::OpTextAlign:
    case ChartFigureList::OpLineJoin:
    case ChartFigureList::OpGlobalAlpha:
      return 1;
    case ChartFigureList::OpBeginPath:
    case ChartFigureList::OpClosePath:
    case ChartFigureList::OpFill:
    case ChartFigureList::OpStroke:
    case ChartFigureList::OpSave:
    case ChartFigureList::OpRestore:
      return 0;
    case ChartFigureList::OpMoveTo:
    case ChartFigureList::OpLineTo:
      return 2;
    case ChartFigureList::OpRect:
    case ChartFigureList::OpFillRect:
    case ChartFigureList::OpStrokeRect:
    case ChartFigureList::OpClearRect:
      return 4;
    case ChartFigureList::OpArc:
      return 6;
    case ChartFigureList::OpFillText:
      return 3;
    case ChartFigureList::OpTextFigure:
      return 8;
    case ChartFigureList::OpPolyline:
      return -1;
    default:
      // Unknown codes land here, and so do the figure codes from 101 on, which makes decode()
      // refuse an array that contains one.
      return -2;
  }
}

// Writes `color` only on success, so the caller's value survives an invalid string. Text that
// starts with "rgb" must match the functional form in full; it is not tried as a colour name
// afterwards.
bool parseColor(const QString& text, QColor* color) {
  const QString t = text.trimmed();
  if (t.startsWith(QLatin1String("rgb"), Qt::CaseInsensitive)) {
    static const QRegularExpression re(
        QStringLiteral("^rgba?\\(\\s*([\\d.]+)\\s*,\\s*([\\d.]+)\\s*,\\s*([\\d.]+)\\s*"
                       "(?:,\\s*([\\d.]+)\\s*)?\\)$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(t);
    if (!m.hasMatch()) return false;
    // Channels too large are clamped, not refused: rgb(300, 0, 0) gives a red of 255. The pattern
    // accepts no sign or percent, so such forms fail to match.
    const auto channel = [&](int i) { return qBound(0, qRound(m.captured(i).toDouble()), 255); };
    // The fourth group is empty for the three-part form, which means opaque.
    const qreal alpha = m.captured(4).isEmpty() ? 1.0 : qBound(0.0, m.captured(4).toDouble(), 1.0);
    *color = QColor(channel(1), channel(2), channel(3));
    color->setAlphaF(alpha);
    return true;
  }
  if (t.compare(QLatin1String("transparent"), Qt::CaseInsensitive) == 0) {
    *color = QColor(Qt::transparent);
    return true;
  }
  const QColor parsed(t);
  if (!parsed.isValid()) return false;
  *color = parsed;
  return true;
}

// Flat caps and a miter limit of 10 are the defaults of the HTML canvas; a QPen left alone would
// use square caps and a limit of 2.
QPen strokePen(const ChartFigureList::State& state) {
  QPen pen(state.stroke, state.lineWidth, Qt::SolidLine, Qt::FlatCap, state.join);
  pen.setMiterLimit(10);
  return pen;
}

// The distance to subtract from x so that text drawn from its left edge ends up aligned: for a
// width of 100, 50 when centred and 100 when right-aligned.
qreal textShift(int align, qreal width) {
  if (align == 1) return width / 2;
  if (align == 2) return width;
  return 0;
}

// Adds an arc with the canvas rules for angles in radians. The sweep is brought into one turn in
// the requested direction: clockwise from 0 to -π/2 gives -π/2 + 2π = 3π/2, and anticlockwise from
// 0 to π/2 gives π/2 - 2π = -3π/2. A negative radius adds nothing.
void addArc(QPainterPath* path, qreal x, qreal y, qreal r, qreal start, qreal end,
            bool anticlockwise) {
  if (r < 0) return;
  qreal sweep = end - start;
  if (!anticlockwise) {
    // A sweep of a full turn or more is cut to exactly one turn before the other case is looked
    // at, since fmod() would reduce it to its remainder.
    if (sweep >= 2 * M_PI)
      sweep = 2 * M_PI;
    else if (sweep < 0)
      sweep = std::fmod(sweep, 2 * M_PI) + 2 * M_PI;
  } else {
    if (sweep <= -2 * M_PI)
      sweep = -2 * M_PI;
    else if (sweep > 0)
      sweep = std::fmod(sweep, 2 * M_PI) - 2 * M_PI;
  }
  const QPointF begin(x + r * std::cos(start), y + r * std::sin(start));
  // An empty path must be started explicitly, because arcTo() would otherwise draw a line from (0,
  // 0). A path that already has a position is joined to the arc by a line, as on the canvas.
  if (path->elementCount() == 0)
    path->moveTo(begin);
  else
    path->lineTo(begin);
  // Screen angles grow clockwise, QPainterPath's anticlockwise.
  path->arcTo(QRectF(x - r, y - r, 2 * r, 2 * r), -qRadiansToDegrees(start),
              -qRadiansToDegrees(sweep));
}

// Moves the pending polylines of a simple path into its QPainterPath, in order.
void materialize(ChartFigureList::State* state) {
  // Once the points are in the path there is nothing left to move, so callers may call this before
  // every path operation.
  if (!state->simple) return;
  const int runs = state->starts.size();
  for (int r = 0; r < runs; ++r) {
    // A run ends where the next one starts, and the last ends with the points: starts {0, 3} with
    // 5 points give the runs 0 to 2 and 3 to 4. Each run holds at least one point, which the
    // moveTo() below relies on.
    const int end = r + 1 < runs ? state->starts.at(r + 1) : state->points.size();
    int k = state->starts.at(r);
    state->path.moveTo(state->points.at(k));
    for (++k; k < end; ++k) state->path.lineTo(state->points.at(k));
  }
  state->points.clear();
  state->starts.clear();
  // From here on, path operations go straight to the QPainterPath until the next OpBeginPath.
  state->simple = false;
}

// Code that changes the stroke brush, width or join on the command path sets penStale; the pen is
// then rebuilt here at the next stroke, so several changes in a row cost one pen.
const QPen& currentPen(ChartFigureList::State* state) {
  if (state->penStale) {
    state->pen = strokePen(*state);
    state->penStale = false;
  }
  return state->pen;
}

// True when the raster engine strokes `width` with its cosmetic stroker, for which drawing a
// polyline gives the same pixels as stroking the path: at most one device pixel wide, under
// no more than a translation.
bool thinStroke(const QPainter* painter, qreal width) {
  return width <= 1 && painter->deviceTransform().type() <= QTransform::TxTranslate;
}

}  // namespace

// Leaves `brush` untouched when it returns false. "pattern:14:#ff0000", for example, splits at the
// second colon into style 14, a diagonal cross, and the colour red.
bool ChartFigureList::parseStyle(const QString& text, QBrush* brush) {
  if (text.startsWith(QLatin1String("pattern:"))) {
    // The search starts at 8, the length of "pattern:", to find the colon that ends the style
    // number.
    const int colon = text.indexOf(QLatin1Char(':'), 8);
    if (colon < 0) return false;
    bool ok = false;
    const int style = text.mid(8, colon - 8).toInt(&ok);
    QColor color;
    // The range stops at the last hatch pattern because the gradient and texture styles beyond it
    // need more than a colour.
    if (!ok || style < Qt::NoBrush || style > Qt::DiagCrossPattern ||
        !parseColor(text.mid(colon + 1), &color))
      return false;
    *brush = QBrush(color, static_cast<Qt::BrushStyle>(style));
    return true;
  }
  QColor color;
  if (!parseColor(text, &color)) return false;
  *brush = QBrush(color);
  return true;
}

// Never fails: whatever cannot be found in the string keeps a default. `bold 13px "Family"` gives
// 13 pixels, bold, and the name between the quotes.
QFont ChartFigureList::parseFont(const QString& text) {
  static const QRegularExpression sizeRe(QStringLiteral("(\\d+(?:\\.\\d+)?)px"));
  static const QRegularExpression familyRe(
      QStringLiteral("px\\s+(?:\"([^\"]*)\"|'([^']*)'|(.+))$"));
  QFont font;
  const QRegularExpressionMatch size = sizeRe.match(text);
  // Sizes are rounded to whole pixels and kept at 1 or more, since setPixelSize() needs a positive
  // value. Without a size the canvas default of 10 applies.
  font.setPixelSize(size.hasMatch() ? qMax(1, qRound(size.captured(1).toDouble())) : 10);
  const QRegularExpressionMatch family = familyRe.match(text.trimmed());
  if (family.hasMatch()) {
    // One of the three groups matched, depending on double quotes, single quotes or none; the
    // other two are empty.
    QString name = family.captured(1);
    if (name.isEmpty()) name = family.captured(2);
    if (name.isEmpty()) name = family.captured(3).trimmed();
    if (!name.isEmpty()) font.setFamily(name);
  }
  // Only the part before the size is searched for bold and italic, so a family whose name contains
  // either word does not switch it on.
  const QString head = size.hasMatch() ? text.left(size.capturedStart()) : QString();
  if (head.contains(QLatin1String("bold"))) font.setBold(true);
  if (head.contains(QLatin1String("italic"))) font.setItalic(true);
  return font;
}

// Each operation is checked completely before its command is appended, so after a failure the list
// still holds whole commands only. Calls append to what is already there.
bool ChartFigureList::decode(const double* data, int count, const QStringList& strings) {
  // Map an index in `strings` to its slot in mBrushes or mFonts, so a string used by many
  // operations is parsed once. They are local because the indices mean something only for this
  // call's table.
  QHash<int, int> brushOf;
  QHash<int, int> fontOf;
  int i = 0;
  while (i < count) {
    const double code = data[i];
    // A code that is not finite becomes 0, which no operation uses, so it is refused below instead
    // of being cast to int, which would be undefined.
    const int op = std::isfinite(code) ? static_cast<int>(code) : 0;
    int operands = operandCount(op);
    if (operands == -2) return false;
    int first = i + 1;
    if (operands == -1) {
      // The negated comparison also catches NaN. Comparing with half the remaining doubles bounds
      // the point count before it is doubled: with 5 doubles after the count, at most 2 points
      // pass.
      if (first >= count || !(data[first] >= 0) || data[first] > (count - first - 1) / 2)
        return false;
      operands = 2 * static_cast<int>(data[first]);
      ++first;
    }
    if (first + operands > count) return false;
    // `first` is the present end of mNumbers, where the operands are appended further down; the
    // two steps must stay in this order.
    Command command{op, mNumbers.size(), operands, -1};
    const auto stringAt = [&](int at, int* index) {
      const double v = data[at];
      // NaN fails the comparison and is refused like a negative index. A fraction is cut off, so
      // 2.7 names string 2.
      if (!(v >= 0) || v >= strings.size()) return false;
      *index = static_cast<int>(v);
      return true;
    };
    int text = 0;
    switch (op) {
      case OpStrokeStyle:
      case OpFillStyle: {
        if (!stringAt(first, &text)) return false;
        auto it = brushOf.find(text);
        if (it == brushOf.end()) {
          // The -1 of an invalid style is remembered as well, so the string is not parsed again.
          QBrush brush;
          // An invalid style is ignored, as by the 2-D context.
          const int slot = parseStyle(strings.at(text), &brush) ? mBrushes.size() : -1;
          if (slot >= 0) mBrushes.append(brush);
          it = brushOf.insert(text, slot);
        }
        command.resource = *it;
        break;
      }
      case OpFont: {
        if (!stringAt(first, &text)) return false;
        auto it = fontOf.find(text);
        if (it == fontOf.end()) {
          mFonts.append(parseFont(strings.at(text)));
          it = fontOf.insert(text, mFonts.size() - 1);
        }
        command.resource = *it;
        break;
      }
      case OpFillText:
      case OpTextFigure:
        if (!stringAt(first, &text)) return false;
        mTexts.append(strings.at(text));
        command.resource = mTexts.size() - 1;
        break;
      default:
        break;
    }
    // All operands are copied, the string index included, so the position of a text is at n[1] and
    // n[2] when painting.
    for (int k = 0; k < operands; ++k) mNumbers.append(data[first + k]);
    mCommands.append(command);
    i = first + operands;
  }
  return true;
}

// The list itself is not changed; everything that varies while painting is in `state` and the pen
// cache, which lasts for one call.
void ChartFigureList::paint(QPainter* painter, State* state) const {
  PenCache pens;
  for (const Command& c : mCommands) {
    const double* n = mNumbers.constData() + c.first;
    switch (c.op) {
      case FigLine:
      case FigRect:
      case FigPath:
      case FigText:
        paintFigure(painter, state, &pens, c, n);
        break;
      case OpLineWidth:
        // A width of 0 (or less, or not a number) keeps the previous one.
        if (n[0] > 0 && std::isfinite(n[0]) && n[0] != state->lineWidth) {
          state->lineWidth = n[0];
          state->penStale = true;
        }
        break;
      case OpStrokeStyle:
        // Setting the same brush again leaves the pen valid, which saves rebuilding it when a list
        // repeats its styles.
        if (c.resource >= 0 && !(state->stroke == mBrushes.at(c.resource))) {
          state->stroke = mBrushes.at(c.resource);
          state->penStale = true;
        }
        break;
      case OpFillStyle:
        if (c.resource >= 0) state->fill = mBrushes.at(c.resource);
        break;
      case OpFont:
        state->font = mFonts.at(c.resource);
        break;
      case OpTextAlign:
        state->textAlign = static_cast<int>(n[0]);
        break;
      case OpLineJoin:
        state->join = n[0] == 1 ? Qt::RoundJoin : n[0] == 2 ? Qt::BevelJoin : Qt::MiterJoin;
        state->penStale = true;
        break;
      case OpGlobalAlpha:
        // NaN fails both comparisons, so it leaves the alpha unchanged just as a value outside 0
        // to 1 does.
        if (n[0] >= 0 && n[0] <= 1) state->alpha = n[0];
        break;
      case OpBeginPath:
        // Setting the fill rule here would start the path at (0, 0), from which a first arc or
        // line would then be drawn; it is set on the copy that is filled.
        if (!state->path.isEmpty()) state->path = QPainterPath();
        state->points.clear();
        state->starts.clear();
        state->simple = true;
        break;
      case OpMoveTo:
        if (state->simple) {
          // The start is noted before the point is appended, so it is the index of that point.
          state->starts.append(state->points.size());
          state->points.append(QPointF(n[0], n[1]));
        } else {
          state->path.moveTo(n[0], n[1]);
        }
        break;
      case OpLineTo:
        if (state->simple) {
          // A line without a current point acts as a move, so it opens the first run. Starts are
          // empty only while points are empty too, hence the 0.
          if (state->starts.isEmpty()) state->starts.append(0);
          state->points.append(QPointF(n[0], n[1]));
        } else if (state->path.elementCount() == 0) {
          // The same rule once the path is materialized; lineTo() on an empty QPainterPath would
          // draw from (0, 0).
          state->path.moveTo(n[0], n[1]);
        } else {
          state->path.lineTo(n[0], n[1]);
        }
        break;
      case OpPolyline:
        // A polyline of no points is skipped, as it would open an empty run and materialize()
        // would read a point that is not there.
        if (c.count >= 2 && state->simple) {
          state->starts.append(state->points.size());
          for (int k = 0; k < c.count; k += 2) state->points.append(QPointF(n[k], n[k + 1]));
        } else if (c.count >= 2) {
          state->path.moveTo(n[0], n[1]);
          for (int k = 2; k < c.count; k += 2) state->path.lineTo(n[k], n[k + 1]);
        }
        break;
      case OpRect:
        // A rectangle, an arc or a closed subpath is not an open polyline, so the points kept so
        // far must go into the path first to preserve the order.
        materialize(state);
        state->path.addRect(QRectF(n[0], n[1], n[2], n[3]));
        break;
      case OpArc:
        materialize(state);
        addArc(&state->path, n[0], n[1], n[2], n[3], n[4], n[5] != 0);
        break;
      case OpClosePath:
        materialize(state);
        if (state->path.elementCount() > 0) state->path.closeSubpath();
        break;
      case OpFill: {
        materialize(state);
        QPainterPath filled = state->path;
        // The canvas fills by the nonzero winding rule unless told otherwise, while a QPainterPath
        // starts out with odd-even, which would leave holes where shapes overlap.
        filled.setFillRule(Qt::WindingFill);
        painter->setOpacity(state->alpha);
        painter->fillPath(filled, state->fill);
        break;
      }
      case OpStroke:
        painter->setOpacity(state->alpha);
        // The points stay in the state after a stroke, so a later OpLineTo or a second stroke goes
        // on with the same path.
        if (state->simple && thinStroke(painter, state->lineWidth)) {
          painter->setPen(currentPen(state));
          // A run of one point, or of points that all coincide, strokes nothing, as a path of
          // no length does (drawLine() and drawPolyline() would set a dot).
          const int runs = state->starts.size();
          for (int r = 0; r < runs; ++r) {
            const int start = state->starts.at(r);
            const int end = r + 1 < runs ? state->starts.at(r + 1) : state->points.size();
            int moved = start + 1;
            while (moved < end && state->points.at(moved) == state->points.at(start)) ++moved;
            if (moved == end) continue;
            if (end - start == 2)
              painter->drawLine(state->points.at(start), state->points.at(start + 1));
            else
              painter->drawPolyline(state->points.constData() + start, end - start);
          }
          break;
        }
        materialize(state);
        painter->strokePath(state->path, currentPen(state));
        break;
      case OpFillRect:
        painter->setOpacity(state->alpha);
        // The canvas allows negative sizes: x 10 with width -5 covers 5 to 10. normalized() turns
        // such a rectangle round.
        painter->fillRect(QRectF(n[0], n[1], n[2], n[3]).normalized(), state->fill);
        break;
      case OpStrokeRect:
        painter->setOpacity(state->alpha);
        painter->setPen(currentPen(state));
        // drawRect() would also fill with whatever brush the painter still has.
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(n[0], n[1], n[2], n[3]).normalized());
        break;
      case OpClearRect: {
        const QPainter::CompositionMode mode = painter->compositionMode();
        painter->setCompositionMode(QPainter::CompositionMode_Clear);
        painter->fillRect(QRectF(n[0], n[1], n[2], n[3]).normalized(), Qt::transparent);
        // Without putting the mode back, everything painted afterwards would clear pixels too.
        painter->setCompositionMode(mode);
        break;
      }
      case OpFillText:
      case OpTextFigure: {
        const QString& text = mTexts.at(c.resource);
        const QFontMetricsF metrics(state->font);
        const qreal width = metrics.horizontalAdvance(text);
        qreal x = n[1];
        qreal y = n[2];
        if (c.op == OpFillText) {
          x -= textShift(state->textAlign, width);
        } else {
          x -= textShift(static_cast<int>(n[3]), width);
          // The font's pixel size stands for the text height.
          const qreal height = state->font.pixelSize();
          // The right bound is applied before the left one, so the left wins when the text is too
          // wide: a width of 60 between 0 and 50 moves x to -10 and then to 0. In the same way the
          // top wins over the bottom. As y is the baseline, the top bound is shifted down by the
          // height. A NaN bound is skipped.
          if (std::isfinite(n[5]) && x + width > n[5]) x = n[5] - width;
          if (std::isfinite(n[4]) && x < n[4]) x = n[4];
          if (std::isfinite(n[7]) && y > n[7]) y = n[7];
          if (std::isfinite(n[6]) && y < n[6] + height) y = n[6] + height;
        }
        painter->setOpacity(state->alpha);
        painter->setFont(state->font);
        // Text takes the fill colour, as on the canvas, but QPainter draws text with its pen, so a
        // pen is made from the fill brush.
        painter->setPen(QPen(state->fill, 0));
        painter->drawText(QPointF(x, y), text);
        break;
      }
      case OpSave: {
        State copy = *state;
        // The copy leaves out the stack, which stays with the current state; otherwise every save
        // would copy all the earlier ones inside it.
        copy.saved.clear();
        state->saved.push_back(copy);
        break;
      }
      case OpRestore:
        // A restore without a matching save is ignored.
        if (!state->saved.empty()) {
          // The stack is moved out first because assigning `top`, whose own stack is empty, would
          // wipe it; it goes back without its last entry.
          std::vector<State> rest = std::move(state->saved);
          State top = rest.back();
          rest.pop_back();
          // The current path is not part of the saved state.
          top.path = state->path;
          top.points = state->points;
          top.starts = state->starts;
          top.simple = state->simple;
          // The pen was made for the state being left.
          top.penStale = true;
          *state = top;
          state->saved = std::move(rest);
        }
        break;
      default:
        break;
    }
  }
}

// Equal strings share one index. An invalid string gets an entry too, marked not valid: painting
// then keeps the current brush, while figureRecords() can still report the name.
int ChartFigureList::style(const QString& text) {
  auto it = mStyleIndex.constFind(text);
  if (it != mStyleIndex.constEnd()) return *it;
  NamedStyle named{text, QBrush(), false};
  named.valid = parseStyle(text, &named.brush);
  mStyles.append(named);
  mStyleIndex.insert(text, mStyles.size() - 1);
  return mStyles.size() - 1;
}

// The index refers to mFontStyles, not to mFonts, which holds the fonts of decoded lists.
int ChartFigureList::font(const QString& text) {
  auto it = mFontIndex.constFind(text);
  if (it != mFontIndex.constEnd()) return *it;
  mFontStyles.append({text, parseFont(text)});
  mFontIndex.insert(text, mFontStyles.size() - 1);
  return mFontStyles.size() - 1;
}

// `stroke` is an index from style(). The command is appended before its numbers, so
// mNumbers.size() is where they begin.
void ChartFigureList::addLine(double x1, double y1, double x2, double y2, double width,
                              int stroke) {
  mCommands.append({FigLine, mNumbers.size(), 5, stroke});
  mNumbers << x1 << y1 << x2 << y2 << width;
  ++mFigureCount;
}

void ChartFigureList::addRect(double x, double y, double w, double h, double width, int stroke,
                              int fill) {
  mCommands.append({FigRect, mNumbers.size(), 5, stroke, fill});
  mNumbers << x << y << w << h << width;
  ++mFigureCount;
}

// The polygon is aligned here, once, whereas lines and rectangles are aligned while painting, so
// setPixelAligned() has to be called before a path is added. The unaligned coordinates are stored
// as well, for figureRecords().
void ChartFigureList::addPath(const double* xy, int count, double width, int stroke) {
  QPolygonF polygon(count);
  for (int i = 0; i < count; ++i) polygon[i] = QPointF(aligned(xy[2 * i]), aligned(xy[2 * i + 1]));
  mPolygons.append(polygon);
  mCommands.append({FigPath, mNumbers.size(), 1 + 2 * count, stroke, mPolygons.size() - 1});
  mNumbers.append(width);
  for (int i = 0; i < 2 * count; ++i) mNumbers.append(xy[i]);
  ++mFigureCount;
}

// A figure's two index fields are taken by the fill style and the font, so the index of the text
// travels as the fourth number.
void ChartFigureList::addText(const QString& text, double x, double y, int align, int font,
                              int fill) {
  mTexts.append(text);
  mCommands.append({FigText, mNumbers.size(), 4, fill, font});
  mNumbers << x << y << align << mTexts.size() - 1;
  ++mFigureCount;
}

// Puts a coordinate in the middle of its pixel: 10.2 and 10.9 both become 10.5.
double ChartFigureList::aligned(double v) const { return mAligned ? std::floor(v) + 0.5 : v; }

// Rounds towards minus infinity, so 5.7 becomes 5 but -5.3 becomes -6.
double ChartFigureList::alignedSize(double v) const { return mAligned ? std::floor(v) : v; }

const QPen& ChartFigureList::PenCache::get(const State& state) {
  // The cached width starts at -1, which no accepted line width equals, so the first call builds a
  // pen.
  if (width != state.lineWidth || join != state.join || brush != state.stroke) {
    width = state.lineWidth;
    join = state.join;
    brush = state.stroke;
    pen = strokePen(state);
  }
  return pen;
}

// Writes the figure's styles into `state` as well, so a width, colour or font that a later figure
// does not set carries over from this one.
void ChartFigureList::paintFigure(QPainter* painter, State* state, PenCache* pens, const Command& c,
                                  const double* n) const {
  const auto useWidth = [state](double width) {
    if (width > 0 && std::isfinite(width)) state->lineWidth = width;
  };
  const auto useStroke = [this, state](int style) {
    if (style >= 0 && mStyles.at(style).valid) state->stroke = mStyles.at(style).brush;
  };
  if (painter->opacity() != state->alpha) painter->setOpacity(state->alpha);
  switch (c.op) {
    case FigLine:
      // As the routine: a segment shorter than half a pixel upright is a point, a stroked
      // rectangle 0.5 wide and 1 high; either way the path is the routine's last one.
      state->path = QPainterPath();
      useStroke(c.resource);
      if (n[0] == n[2] && std::abs(n[1] - n[3]) < 0.5) {
        // The figure's own width is not used for a point; the width left for what follows is 1.
        state->lineWidth = 1;
        painter->setPen(pens->get(*state));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(
            QRectF(aligned(n[0]), aligned(n[1]), alignedSize(0.5), alignedSize(1)).normalized());
      } else {
        useWidth(n[4]);
        const QPointF from(aligned(n[0]), aligned(n[1]));
        const QPointF to(aligned(n[2]), aligned(n[3]));
        // A stroked path of no length leaves no ink, where drawLine() would set a dot.
        if (from == to) break;
        painter->setPen(pens->get(*state));
        painter->drawLine(from, to);
      }
      break;
    case FigRect: {
      useWidth(n[4]);
      const QRectF rect =
          QRectF(aligned(n[0]), aligned(n[1]), alignedSize(n[2]), alignedSize(n[3])).normalized();
      if (c.extra >= 0) {
        // With an invalid fill style the rectangle is still filled, using the fill already in the
        // state. The outline comes after the fill so that it stays visible on top.
        if (mStyles.at(c.extra).valid) state->fill = mStyles.at(c.extra).brush;
        painter->fillRect(rect, state->fill);
      }
      useStroke(c.resource);
      painter->setPen(pens->get(*state));
      painter->setBrush(Qt::NoBrush);
      painter->drawRect(rect);
      break;
    }
    case FigPath:
      state->path = QPainterPath();
      // The join stays round in the state afterwards, so rectangles painted next get round corners
      // too.
      state->join = Qt::RoundJoin;
      useWidth(n[0]);
      useStroke(c.resource);
      painter->setPen(pens->get(*state));
      painter->drawPolyline(mPolygons.at(c.extra));
      break;
    case FigText: {
      state->font = mFontStyles.at(c.extra).font;
      if (c.resource >= 0 && mStyles.at(c.resource).valid)
        state->fill = mStyles.at(c.resource).brush;
      const QString& text = mTexts.at(static_cast<int>(n[3]));
      // The alignment comes from the figure's own operand; the state's textAlign is neither read
      // nor changed.
      const qreal width = QFontMetricsF(state->font).horizontalAdvance(text);
      painter->setFont(state->font);
      painter->setPen(QPen(state->fill, 0));
      // The text pen is not a stroke pen: the next stroke sets its own.
      pens->width = -1;
      painter->drawText(QPointF(n[0] - textShift(static_cast<int>(n[2]), width), n[1]), text);
      break;
    }
    default:
      break;
  }
}

// Reports the values as they were added, without pixel alignment. Decoded operations have no
// record and are skipped.
QVariantList ChartFigureList::figureRecords() const {
  static const QString kAligns[] = {QStringLiteral("left"), QStringLiteral("center"),
                                    QStringLiteral("right")};
  QVariantList records;
  records.reserve(mFigureCount);
  const auto styleName = [this](int index) {
    return index >= 0 ? mStyles.at(index).name : QString();
  };
  for (const Command& c : mCommands) {
    const double* n = mNumbers.constData() + c.first;
    QVariantMap record;
    switch (c.op) {
      case FigLine:
        record = {{"name", "Line"},
                  {"x1", n[0]},
                  {"y1", n[1]},
                  {"x2", n[2]},
                  {"y2", n[3]},
                  {"lineWidth", n[4]},
                  {"style", styleName(c.resource)}};
        break;
      case FigRect:
        record = {{"name", "Rect"},
                  {"x", n[0]},
                  {"y", n[1]},
                  {"width", n[2]},
                  {"height", n[3]},
                  {"lineWidth", n[4]},
                  {"strokeStyle", styleName(c.resource)}};
        // The key is left out for an unfilled rectangle, so its presence tells the two kinds
        // apart.
        if (c.extra >= 0) record.insert(QStringLiteral("fillStyle"), styleName(c.extra));
        break;
      case FigPath: {
        QVariantList points;
        // Number 0 is the line width, so the pairs start at 1: two points make a count of 5 and
        // are read at 1 and 3.
        for (int k = 1; k + 1 < c.count; k += 2)
          points.append(QVariant(QVariantList{n[k], n[k + 1]}));
        record = {{"name", "Path"},
                  {"points", points},
                  {"lineWidth", n[0]},
                  {"strokeStyle", styleName(c.resource)}};
        break;
      }
      case FigText:
        record = {{"name", "Text"},
                  {"text", mTexts.at(static_cast<int>(n[3]))},
                  {"x", n[0]},
                  {"y", n[1]},
                  {"align", kAligns[qBound(0, static_cast<int>(n[2]), 2)]},
                  {"fontStyle", mFontStyles.at(c.extra).name},
                  {"fillStyle", styleName(c.resource)}};
        break;
      default:
        continue;
    }
    records.append(record);
  }
  return records;
}
