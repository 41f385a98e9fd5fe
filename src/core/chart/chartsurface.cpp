/*
 * Turns byte arrays and option maps from script into figure lists, keeps them by id and replays
 * the ones named for the current frame. The store functions validate and copy their input, then
 * build a list either by decoding recorded operations or through ChartSeries, and put it in
 * mLists; malformed input gives a warning and a failure value. requestPaint() leads through
 * polish() to updatePolish(), which empties mFrame and emits drawFrame(). Handlers fill mFrame
 * through paintFigures() and paintOnce(), and paint() then runs those lists in that order.
 */
#include "chart/chartsurface.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "chart/chartseries.h"

namespace {

// The doubles of a Float64Array's bytes, copied into aligned storage; false when the byte count
// is not a whole number of doubles or `multiple` does not divide the count.
bool doublesOf(const QByteArray& data, int multiple, std::vector<double>* out) {
  if (data.size() % static_cast<int>(sizeof(double)) != 0) return false;
  out->resize(data.size() / sizeof(double));
  // `multiple` must not be 0 here, as the remainder would divide by zero, so callers with a
  // variable count test it first. An empty array passes; 7 doubles with a multiple of 6 fail,
  // leaving `out` resized but not filled.
  if (out->size() % multiple != 0) return false;
  if (!out->empty()) memcpy(out->data(), data.constData(), data.size());
  return true;
}

// A missing key gives an invalid QVariant, whose conversion fails, so it takes the fallback just
// as a non-numeric string does. A NaN held as a double converts successfully and is passed on;
// mergeCount(), widthOf() and tableRange() therefore test their ranges themselves.
double number(const QVariantMap& options, const char* key, double fallback = 0) {
  const QVariant value = options.value(QLatin1String(key));
  bool ok = false;
  const double d = value.toDouble(&ok);
  return ok ? d : fallback;
}

// A merge count: whole, at least 1, NaN and huge values taken as 1 and a bound.
int mergeCount(const QVariantMap& options) {
  const double k = number(options, "k", 1);
  // The negated test also catches NaN, which `k < 1` would let through to the cast. A k of 2.9
  // becomes 2; the upper bound is there because converting a double outside the range of int is
  // undefined.
  if (!(k >= 1)) return 1;
  return k > (1 << 30) ? (1 << 30) : static_cast<int>(k);
}

QString text(const QVariantMap& options, const char* key) {
  return options.value(QLatin1String(key)).toString();
}

// With max 20, min 10, height 100 and top 5, the value 15 lands at y = 100 * 5 / 10 + 5 = 55. The
// mapping divides by max - min, so the two have to differ.
ChartSeries::ValueAxis axisOf(const QVariantMap& options) {
  ChartSeries::ValueAxis axis;
  axis.max = number(options, "max");
  axis.min = number(options, "min");
  axis.height = number(options, "height");
  axis.top = number(options, "top");
  return axis;
}

// The whole numbers of a script list, all of them in [0, bound); false otherwise.
bool indicesOf(const QVariant& list, int bound, std::vector<int>* out) {
  const QVariantList items = list.toList();
  out->clear();
  for (const QVariant& item : items) {
    bool ok = false;
    const double d = item.toDouble(&ok);
    // The range test comes before the cast and rejects NaN as well. With a bound of 0, which
    // widthOf() gives for an unusable width, no item passes, but an empty list still does, so
    // callers check the number of entries or the width too.
    if (!ok || !(d >= 0 && d < bound) || d != std::floor(d)) return false;
    out->push_back(static_cast<int>(d));
  }
  return true;
}

// The table's cells of `columns` at the rows listed in `rows`, row by row; false when the
// table is not whole rows of `width` or an index falls outside it.
bool cellsOf(const QByteArray& values, const QByteArray& rows, int width,
             const std::vector<int>& columns, std::vector<double>* out) {
  std::vector<double> table;
  std::vector<double> at;
  // The width is tested first because doublesOf() takes a remainder by it.
  if (width < 1 || !doublesOf(values, width, &table) || !doublesOf(rows, 1, &at)) return false;
  const double count = static_cast<double>(table.size() / width);
  out->clear();
  out->reserve(at.size() * columns.size());
  for (const double row : at) {
    // For 12 doubles and a width of 4, count is 3 and the indices 0 to 2 pass. Indices may repeat
    // or come in any order.
    if (!(row >= 0 && row < count) || row != std::floor(row)) return false;
    // Row 2 of width 4 starts at table[8], so columns {3, 1} append table[11] and then table[9].
    // The columns are not checked here: they must already have passed indicesOf() with the same
    // width.
    const double* cells = table.data() + static_cast<size_t>(row) * width;
    for (const int column : columns) out->push_back(cells[column]);
  }
  return true;
}

// Returns 0 for a missing, NaN or out-of-range width, which the callers turn into a rejection. A
// fraction is cut off, so 5.7 gives 5.
int widthOf(const QVariantMap& options) {
  const double width = number(options, "width");
  return width >= 1 && width <= 4096 ? static_cast<int>(width) : 0;
}

}  // namespace

ChartSurface::ChartSurface(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
}

void ChartSurface::requestPaint() {
  mPaintPending = true;
  polish();
}

std::shared_ptr<ChartFigureList> ChartSurface::decode(const QByteArray& data,
                                                      const QStringList& strings) {
  if (data.size() % static_cast<int>(sizeof(double)) != 0) return nullptr;
  // The bytes come from a script array buffer; copy them into aligned storage.
  QVector<double> numbers(data.size() / static_cast<int>(sizeof(double)));
  if (!numbers.isEmpty()) memcpy(numbers.data(), data.constData(), data.size());
  auto list = std::make_shared<ChartFigureList>();
  // A failed decode can leave a partly filled list, which is dropped here so that callers get a
  // whole list or null.
  if (!list->decode(numbers.constData(), numbers.size(), strings)) return nullptr;
  return list;
}

int ChartSurface::storeFigures(int id, const QByteArray& data, const QStringList& strings) {
  std::shared_ptr<ChartFigureList> list = decode(data, strings);
  if (!list) {
    qWarning("ChartSurface: malformed figure list ignored");
    // The list previously kept under this id goes too, so later frames paint nothing for it rather
    // than outdated figures.
    if (id > 0) mLists.remove(id);
    return 0;
  }
  // Scripts must go on with the returned id: one that was released is not revived but replaced by
  // a new number. Ids start at 1, which leaves 0 free to mean failure.
  if (id <= 0 || !mLists.contains(id)) id = mNextId++;
  mLists.insert(id, list);
  return id;
}

void ChartSurface::paintFigures(int id) {
  const auto it = mLists.constFind(id);
  // Copies the shared pointer, so releasing or replacing the id later in the same handler does not
  // change what this frame paints. A list named twice is painted twice.
  if (it != mLists.constEnd()) mFrame.append(*it);
}

bool ChartSurface::paintOnce(const QByteArray& data, const QStringList& strings) {
  std::shared_ptr<ChartFigureList> list = decode(data, strings);
  if (!list) {
    qWarning("ChartSurface: malformed figure list ignored");
    return false;
  }
  // From here mFrame is the sole owner, so the list lives until updatePolish() clears the frame.
  mFrame.append(list);
  return true;
}

void ChartSurface::releaseFigures(int id) { mLists.remove(id); }

std::shared_ptr<ChartFigureList> ChartSurface::newSeriesList(const QVariantMap& options) const {
  auto list = std::make_shared<ChartFigureList>();
  // A missing ratio counts as 1. Exactly 1 turns pixel alignment on; 1.25 or 2 turns it off.
  list->setPixelAligned(number(options, "ratio", 1) == 1);
  return list;
}

// Unlike storeFigures(), this takes a new id on each call, so a script that rebuilds a series has
// to release the earlier id or its list stays in mLists.
int ChartSurface::keep(std::shared_ptr<ChartFigureList> list) {
  const int id = mNextId++;
  mLists.insert(id, std::move(list));
  return id;
}

QVariantMap ChartSurface::storeCandles(const QByteArray& rows, const QVariantMap& options) {
  std::vector<double> values;
  if (!doublesOf(rows, 6, &values)) {
    qWarning("ChartSurface: malformed candle rows ignored");
    // The failure map has no maxMarked or minMarked, so scripts should look at the id first.
    return {{QStringLiteral("id"), 0}};
  }
  ChartSeries::CandleOptions o;
  o.axis = axisOf(options);
  o.left = number(options, "left");
  o.per = number(options, "per");
  o.width = number(options, "width");
  // These assignments overwrite the defaults of CandleOptions, so the fallback of 1 is repeated
  // for both line widths.
  o.wickWidth = number(options, "wickWidth", 1);
  o.lineWidth = number(options, "lineWidth", 1);
  o.k = mergeCount(options);
  o.up = text(options, "up");
  o.down = text(options, "down");
  o.maxPrice = number(options, "maxPrice");
  o.minPrice = number(options, "minPrice");
  o.maxText = text(options, "maxText");
  o.minText = text(options, "minText");
  o.markSplit = number(options, "markSplit");
  o.font = text(options, "font");
  o.textColor = text(options, "textColor");
  o.fontSize = number(options, "fontSize");
  auto list = newSeriesList(options);
  // The list is filled before keep(), since mLists holds it as const. Twelve doubles make a count
  // of 2 rows.
  const ChartSeries::Marks marks =
      ChartSeries::addCandles(list.get(), values.data(), static_cast<int>(values.size() / 6), o);
  return {{QStringLiteral("id"), keep(std::move(list))},
          {QStringLiteral("maxMarked"), marks.max},
          {QStringLiteral("minMarked"), marks.min}};
}

int ChartSurface::storeVolume(const QByteArray& rows, const QVariantMap& options) {
  std::vector<double> values;
  // An empty array is valid and yields a kept list built from 0 rows.
  if (!doublesOf(rows, 3, &values)) {
    qWarning("ChartSurface: malformed volume rows ignored");
    return 0;
  }
  ChartSeries::VolumeOptions o;
  o.axis = axisOf(options);
  o.left = number(options, "left");
  o.per = number(options, "per");
  o.width = number(options, "width");
  o.k = mergeCount(options);
  o.lineWidth = number(options, "lineWidth", 1);
  o.bottom = number(options, "bottom");
  o.up = text(options, "up");
  o.down = text(options, "down");
  auto list = newSeriesList(options);
  ChartSeries::addVolume(list.get(), values.data(), static_cast<int>(values.size() / 3), o);
  return keep(std::move(list));
}

int ChartSurface::storeLines(const QByteArray& xs, const QByteArray& values,
                             const QVariantMap& options) {
  const QStringList colors = options.value(QStringLiteral("colors")).toStringList();
  std::vector<double> x;
  std::vector<double> v;
  // Empty colours are ruled out first because their number is the divisor in doublesOf(). The last
  // test ties rows to xs: 4 xs and 2 colours need 8 values, and 6 values, though divisible by 2,
  // are rejected.
  if (colors.isEmpty() || !doublesOf(xs, 1, &x) || !doublesOf(values, colors.size(), &v) ||
      v.size() != x.size() * colors.size()) {
    qWarning("ChartSurface: malformed line values ignored");
    return 0;
  }
  auto list = newSeriesList(options);
  ChartSeries::addLines(list.get(), x.data(), v.data(), static_cast<int>(x.size()), colors,
                        number(options, "lineWidth", 1), axisOf(options));
  return keep(std::move(list));
}

int ChartSurface::storeBars(const QByteArray& xs, const QByteArray& values,
                            const QVariantMap& options) {
  std::vector<double> x;
  std::vector<double> v;
  // addBars() gets one count for both arrays, so they must be equally long.
  if (!doublesOf(xs, 1, &x) || !doublesOf(values, 1, &v) || v.size() != x.size()) {
    qWarning("ChartSurface: malformed bar values ignored");
    return 0;
  }
  auto list = newSeriesList(options);
  ChartSeries::addBars(list.get(), x.data(), v.data(), static_cast<int>(x.size()),
                       text(options, "up"), text(options, "down"), number(options, "lineWidth", 1),
                       axisOf(options));
  return keep(std::move(list));
}

int ChartSurface::storeTableLines(const QByteArray& xs, const QByteArray& values,
                                  const QByteArray& rows, const QVariantMap& options) {
  const QStringList colors = options.value(QStringLiteral("colors")).toStringList();
  const int width = widthOf(options);
  std::vector<int> columns;
  std::vector<double> x;
  std::vector<double> cells;
  // addLines() takes its column count from the colours, so there must be one colour per column.
  // The final comparison makes `rows` as long as `xs`: 3 xs and 2 columns need 6 cells.
  if (colors.isEmpty() || !indicesOf(options.value(QStringLiteral("columns")), width, &columns) ||
      static_cast<int>(columns.size()) != colors.size() || !doublesOf(xs, 1, &x) ||
      !cellsOf(values, rows, width, columns, &cells) || cells.size() != x.size() * columns.size()) {
    qWarning("ChartSurface: malformed table lines ignored");
    return 0;
  }
  auto list = newSeriesList(options);
  ChartSeries::addLines(list.get(), x.data(), cells.data(), static_cast<int>(x.size()), colors,
                        number(options, "lineWidth", 1), axisOf(options));
  return keep(std::move(list));
}

int ChartSurface::storeTableBars(const QByteArray& xs, const QByteArray& values,
                                 const QByteArray& rows, const QVariantMap& options) {
  const int width = widthOf(options);
  std::vector<int> columns;
  std::vector<double> x;
  std::vector<double> cells;
  // With exactly one column, cellsOf() yields one value per listed row, the same layout
  // storeBars() passes on.
  if (!indicesOf(options.value(QStringLiteral("columns")), width, &columns) ||
      columns.size() != 1 || !doublesOf(xs, 1, &x) ||
      !cellsOf(values, rows, width, columns, &cells) || cells.size() != x.size()) {
    qWarning("ChartSurface: malformed table bars ignored");
    return 0;
  }
  auto list = newSeriesList(options);
  ChartSeries::addBars(list.get(), x.data(), cells.data(), static_cast<int>(x.size()),
                       text(options, "up"), text(options, "down"), number(options, "lineWidth", 1),
                       axisOf(options));
  return keep(std::move(list));
}

QVariantList ChartSurface::tableRange(const QByteArray& values, const QVariantMap& options) {
  const int width = widthOf(options);
  std::vector<int> fields;
  std::vector<double> table;
  const double perRow = number(options, "perRow");
  // The width needs its own test, as an empty field list passes indicesOf() even with a bound of 0
  // and doublesOf() would then divide by it. The negated perRow test rejects NaN before the cast.
  if (width < 1 || !indicesOf(options.value(QStringLiteral("fields")), width, &fields) ||
      !doublesOf(values, width, &table) || !(perRow >= 0 && perRow <= 64)) {
    qWarning("ChartSurface: malformed table range ignored");
    return {};
  }
  const ChartSeries::Range range = ChartSeries::tableRange(
      table.data(), static_cast<int>(table.size() / width), width, fields, static_cast<int>(perRow),
      options.value(QStringLiteral("absolute")).toBool());
  return {range.max, range.min};
}

qreal ChartSurface::measureText(const QString& font, const QString& text) const {
  return QFontMetricsF(ChartFigureList::parseFont(font)).horizontalAdvance(text);
}

int ChartSurface::fontPixelSize(const QString& font) const {
  return ChartFigureList::parseFont(font).pixelSize();
}

void ChartSurface::updatePolish() {
  if (!mPaintPending) return;
  // Cleared before the signal, so a requestPaint() made inside a handler stays pending instead of
  // being lost.
  mPaintPending = false;
  mFrame.clear();
  // A hidden item ends up with an empty frame; itemChange() requests a new one when it is shown
  // again.
  if (isVisible()) emit drawFrame();
  update();
}

void ChartSurface::paint(QPainter* painter) {
  painter->setRenderHint(QPainter::Antialiasing, true);
  painter->setRenderHint(QPainter::TextAntialiasing, true);
  // One state runs through the whole frame, so colours or line widths set by one list carry over
  // to the next and the order of lists matters. It starts afresh on each call, and mFrame is left
  // filled so the same frame can be painted again.
  ChartFigureList::State state;
  for (const auto& list : qAsConst(mFrame)) list->paint(painter, &state);
  ++mFramesPainted;
  // Qt Quick may call paint() on its render thread; the notification belongs to the GUI thread.
  QMetaObject::invokeMethod(this, &ChartSurface::framesPaintedChanged, Qt::QueuedConnection);
}

void ChartSurface::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickPaintedItem::itemChange(change, value);
  if (change == ItemVisibleHasChanged || change == ItemSceneChange) requestPaint();
}

void ChartSurface::geometryChanged(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickPaintedItem::geometryChanged(newGeometry, oldGeometry);
  // A mere move leaves the painted content valid, so only a change of size asks for a new frame.
  if (newGeometry.size() != oldGeometry.size()) requestPaint();
}
