// The quote grid's row painter lays numbers out from a per-font glyph table instead of shaping
// them: the table must place exactly the glyphs the shaper places, and a painted row must be
// pixel for pixel what the shaper's drawing of the same texts gives.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QQuickWindow>
#include <QRawFont>
#include <QSGRendererInterface>
#include <QScreen>
#include <QStaticText>
#include <QTextLayout>
#include <QThread>
#include <QVariantMap>

#include "grid/fadeclock.h"
#include "grid/stocktableglyphs.h"
#include "grid/stocktablerowpainter.h"

namespace {

const QString kWan = QString(QChar(0x4e07));  // 万
const QString kYi = QString(QChar(0x4ebf));   // 亿

QFont makeFont(const QString& family, int pixelSize, int weight) {
  QFont font(family);
  font.setPixelSize(pixelSize);
  font.setWeight(weight);
  return font;
}

// The fonts the grid is drawn in here: the theme's family (a CJK face with kerned Latin
// punctuation), a Latin face without 万, and a monospaced one.
QList<QFont> gridFonts() {
  QList<QFont> fonts;
  for (const QString& family : {QStringLiteral("Microsoft YaHei"), QStringLiteral("DejaVu Sans"),
                                QStringLiteral("DejaVu Sans Mono")})
    for (int size : {12, 14, 16})
      for (int weight : {int(QFont::Normal), int(QFont::Bold)})
        fonts << makeFont(family, size, weight);
  return fonts;
}

struct Shaped {
  QVector<quint32> glyphs;
  QVector<QPointF> positions;
  int runs = 0;
};

Shaped shape(const QString& text, const QFont& font) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  Shaped shaped;
  const QList<QGlyphRun> runs = layout.glyphRuns();
  shaped.runs = runs.size();
  if (runs.size() == 1) {
    shaped.glyphs = runs.first().glyphIndexes();
    shaped.positions = runs.first().positions();
  }
  return shaped;
}

// Texts as the grid's columns format them.
const QStringList& numberTexts() {
  static const QStringList texts = {
      "12.34",       "-0.56%",   "+3.21%", "1.23" + kWan,        "--",    "0",   "1000",
      "-12.3" + kYi, "9,876.54", "10:30",  "2025/09/30",         "(3.5)", "1/2", "*ST",
      "-",           "%",        kWan,     "98765" + kWan + kYi, "0.00",  "111",
  };
  return texts;
}

// Lays `text` out from the table as the shaper does, or leaves it to the shaper (false); the
// table's advance of the text goes to `advance`.
bool laidOutAsShaped(const StockTableGlyphs& table, const QFont& font, const QString& text,
                     qreal* advance = nullptr) {
  QVector<quint32> glyphs;
  QVector<QPointF> positions;
  const qreal width = table.layOut(text, &glyphs, &positions);
  if (advance) *advance = width;
  if (width < 0) return false;
  const Shaped shaped = shape(text, font);
  EXPECT_EQ(shaped.runs, 1);
  EXPECT_EQ(glyphs, shaped.glyphs);
  EXPECT_EQ(positions, shaped.positions);
  QStaticText staticText(text);
  staticText.prepare(QTransform(), font);
  EXPECT_EQ(width, staticText.size().width());
  return true;
}

TEST(StockTableGlyphsTest, NumbersAreLaidOutAsTheShaperLaysThemOut) {
  for (const QFont& font : gridFonts()) {
    const StockTableGlyphs table(font, StockTableGlyphs::numberCharacters());
    const QFontMetricsF metrics(font);
    for (const QString& text : numberTexts()) {
      SCOPED_TRACE(qPrintable(font.key() + " / " + text));
      bool covered = true;
      for (QChar c : text) covered = covered && table.characters().contains(c);
      qreal advance = -1;
      ASSERT_EQ(laidOutAsShaped(table, font, text, &advance), covered)
          << "a text is laid out iff all its characters are kept";
      if (!covered) continue;
      // Past the last glyph's advance only by its ink, if at all.
      EXPECT_GE(advance, metrics.horizontalAdvance(text));
      EXPECT_LT(advance, metrics.horizontalAdvance(text) + metrics.maxWidth());
    }
  }
}

// Names as the grid shows them: ideographs with the table's characters around and between them.
const QStringList& nameTexts() {
  static const QStringList texts = {
      QString::fromUtf8("浦发银行"), QString::fromUtf8("甲12"),      QString::fromUtf8("乙39"),
      QString::fromUtf8("中国平安"), QString::fromUtf8("1.23万股"),  QString::fromUtf8("万科"),
      QString::fromUtf8("亿纬锂能"), QString::fromUtf8("工商银行①"), QString::fromUtf8("*国华"),
      QString::fromUtf8("银"),       QString::fromUtf8("(银行)"),    QString::fromUtf8("中证500"),
      QString::fromUtf8("行行行"),   QString::fromUtf8("-3.5%涨"),   QString::fromUtf8("〇一二"),
  };
  return texts;
}

TEST(StockTableGlyphsTest, NamesAreLaidOutAsTheShaperLaysThemOut) {
  for (const QFont& font : gridFonts()) {
    const StockTableGlyphs table(font, StockTableGlyphs::numberCharacters());
    const bool ideographs = QRawFont::fromFont(font).supportsCharacter(QChar(0x94f6));  // 银
    // Twice: measured on the first layout of a character or pair, kept for the second.
    for (int round = 0; round < 2; ++round) {
      for (const QString& text : nameTexts()) {
        SCOPED_TRACE(qPrintable(font.key() + " / " + text));
        EXPECT_EQ(laidOutAsShaped(table, font, text), ideographs)
            << "names are laid out from the table iff the font's own face has their ideographs";
      }
      // An ideograph no face here has: wherever it is laid out, it is where the shaper puts it.
      for (const QString& text : {QString::fromUtf8("银") + QChar(0x9ffc) + "1",
                                  QString(QChar(0x9ffc)) + QChar(0x9ffc)}) {
        SCOPED_TRACE(qPrintable(font.key() + " / " + text));
        laidOutAsShaped(table, font, text);
      }
    }
  }
}

TEST(StockTableGlyphsTest, IdeographsMeasuredFromSeveralThreadsAgree) {
  // Painters of several windows lay names out in their render threads from the font's one
  // table; every thread meets characters and pairs the others may be measuring.
  const QFont font = makeFont(QStringLiteral("Microsoft YaHei"), 13, QFont::Normal);
  const auto table = StockTableGlyphs::of(font);
  QStringList texts;
  for (int i = 0; i < 300; ++i)
    texts << QString(QChar(0x5000 + i % 97)) + QChar(0x5100 + i % 89) + QString::number(i);
  struct Layout {
    qreal advance = 0;
    QVector<quint32> glyphs;
    QVector<QPointF> positions;
  };
  QVector<QVector<Layout>> byThread(4, QVector<Layout>(texts.size()));
  QVector<QThread*> threads;
  for (int t = 0; t < byThread.size(); ++t) {
    threads << QThread::create([&, t] {
      for (int i = 0; i < texts.size(); ++i) {
        Layout& layout = byThread[t][(i + 75 * t) % texts.size()];
        const QString& text = texts[(i + 75 * t) % texts.size()];
        layout.advance = table->layOut(text, &layout.glyphs, &layout.positions);
      }
    });
    threads.last()->start();
  }
  for (QThread* thread : threads) {
    thread->wait();
    delete thread;
  }
  for (int i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(qPrintable(texts[i]));
    const Shaped shaped = shape(texts[i], font);
    for (const QVector<Layout>& layouts : byThread) {
      ASSERT_GE(layouts[i].advance, 0);
      EXPECT_EQ(layouts[i].glyphs, shaped.glyphs);
      EXPECT_EQ(layouts[i].positions, shaped.positions);
    }
  }
}

TEST(StockTableGlyphsTest, PairsPastTheBoundGoToTheShaper) {
  // A font's measured pairs are bounded: once they are full, texts with a new pair are left to
  // the shaper, and texts of pairs measured before keep coming from the table.
  const QFont font = makeFont(QStringLiteral("Microsoft YaHei"), 15, QFont::Normal);
  const StockTableGlyphs table(font, StockTableGlyphs::numberCharacters());
  QVector<quint32> glyphs;
  QVector<QPointF> positions;
  const QString early = QString::fromUtf8("浦发银行");
  ASSERT_GE(table.layOut(early, &glyphs, &positions), 0);
  // Every pair of 363 ideographs, 363 at a time: 131,769 pairs, past the bound of 131,072.
  constexpr int kIdeographs = 363;
  for (int first = 0; first < kIdeographs; ++first) {
    QString text;
    for (int next = 0; next < kIdeographs; ++next)
      text += QString(QChar(0x6000 + first)) + QChar(0x6000 + next);
    table.layOut(text, &glyphs, &positions);
  }
  const QString late = QString::fromUtf8("龙虎");
  EXPECT_LT(table.layOut(late, &glyphs, &positions), 0);
  EXPECT_TRUE(laidOutAsShaped(table, font, early));
  EXPECT_TRUE(laidOutAsShaped(table, font, QString::fromUtf8("龙")))
      << "a single ideograph has no pair";
}

TEST(StockTableGlyphsTest, KeepsTheNumberCharactersOfTheGridsFonts) {
  // Without these the grid's numbers would all go through the shaper again.
  const QString digits = QStringLiteral("0123456789.-+%");
  for (const QFont& font : gridFonts()) {
    SCOPED_TRACE(qPrintable(font.key()));
    const QString kept = StockTableGlyphs::of(font)->characters();
    for (QChar c : digits) EXPECT_TRUE(kept.contains(c)) << QString(c).toStdString();
    const bool hasWan = QRawFont::fromFont(font).supportsCharacter(kWan.at(0));
    EXPECT_EQ(kept.contains(kWan), hasWan) << "万 only from a face that has it";
  }
}

TEST(StockTableGlyphsTest, WidthCountsTheLastGlyphsOverhangAsTheShaperDoes) {
  // The shaper's line is as wide as the ink of a last '/' or '%' that reaches past its advance,
  // which is the width the grid aligns and elides by; the font metrics' advance is narrower.
  struct Case {
    int weight;
    QString text;
  };
  for (const Case& c :
       {Case{QFont::Normal, QStringLiteral("1/")}, Case{QFont::Bold, QStringLiteral("-0.56%")}}) {
    SCOPED_TRACE(c.text.toStdString());
    const QFont font = makeFont(QStringLiteral("Microsoft YaHei"), 14, c.weight);
    QStaticText staticText(c.text);
    staticText.prepare(QTransform(), font);
    ASSERT_GT(staticText.size().width(), QFontMetricsF(font).horizontalAdvance(c.text));
    QVector<quint32> glyphs;
    QVector<QPointF> positions;
    EXPECT_EQ(StockTableGlyphs(font, StockTableGlyphs::numberCharacters())
                  .layOut(c.text, &glyphs, &positions),
              staticText.size().width());
  }
}

TEST(StockTableGlyphsTest, OtherTextsAreLeftToTheShaper) {
  const StockTableGlyphs table(makeFont(QStringLiteral("Microsoft YaHei"), 14, QFont::Normal),
                               StockTableGlyphs::numberCharacters());
  struct Case {
    QString text;
    const char* why;
  };
  const Case cases[] = {
      {QString::fromUtf8("万科A"), "a letter in a name"},
      {QStringLiteral("SH600000"), "letters make the text Latin, which changes the digits' glyphs"},
      {QStringLiteral("1 2"), "a space"},
      {QString::fromUtf8("12.3€"), "one character outside the table that is no ideograph"},
      {QString::fromUtf8("1.2\U0001F600"), "a character outside the BMP"},
      {QString::fromUtf8("汉字\U00020000"), "an ideograph outside the BMP"},
      {QString::fromUtf8("漢") + QChar(0xfe00), "a variation selector picks the ideograph's glyph"},
      {QString::fromUtf8("平安·银行"), "a middle dot"},
  };
  for (const Case& c : cases) {
    QVector<quint32> glyphs;
    QVector<QPointF> positions;
    EXPECT_LT(table.layOut(c.text, &glyphs, &positions), 0) << c.why;
  }
  // A face without ideographs leaves names to the shaper, which takes another face for them.
  QVector<quint32> glyphs;
  QVector<QPointF> positions;
  EXPECT_LT(StockTableGlyphs(makeFont(QStringLiteral("DejaVu Sans"), 14, QFont::Normal),
                             StockTableGlyphs::numberCharacters())
                .layOut(QString::fromUtf8("浦发银行"), &glyphs, &positions),
            0);
  // Letters are never taken, whatever is asked for.
  EXPECT_EQ(StockTableGlyphs(makeFont(QStringLiteral("DejaVu Sans"), 14, QFont::Normal),
                             QStringLiteral("AV12"))
                .characters(),
            QStringLiteral("12"));
}

TEST(StockTableGlyphsTest, OneTablePerFont) {
  const QFont font = makeFont(QStringLiteral("DejaVu Sans"), 13, QFont::Normal);
  const auto table = StockTableGlyphs::of(font);
  EXPECT_EQ(StockTableGlyphs::of(makeFont(QStringLiteral("DejaVu Sans"), 13, QFont::Normal)),
            table);
  EXPECT_NE(StockTableGlyphs::of(makeFont(QStringLiteral("DejaVu Sans"), 15, QFont::Normal)),
            table);
  EXPECT_NE(StockTableGlyphs::of(makeFont(QStringLiteral("DejaVu Sans"), 13, QFont::Bold)), table);
}

// A row of the grid painted by the painter, next to the same texts drawn by the shaper at the
// places the grid gives them: 4 pixels inside the cell by the column's alignment, centred
// vertically, elided with "…" when wider than the cell.
struct PaintColumn {
  qreal x;
  qreal width;
  int align;
  QFont font;
};

constexpr int kRowHeight = 30;
const QColor kText(0x33, 0x33, 0x33);
const QColor kUp(0xe6, 0x00, 0x12);
const QColor kDown(0x00, 0x99, 0x33);
const QColor kLine(0xdf, 0xe4, 0xea);

QVariantList columnMaps(const QVector<PaintColumn>& columns, bool flashes = false) {
  QVariantList maps;
  for (const PaintColumn& column : columns) {
    maps << QVariantMap{{"x", column.x},
                        {"width", column.width},
                        {"laidOut", true},
                        {"painted", true},
                        {"align", column.align},
                        {"fontFamily", column.font.family()},
                        {"fontSize", column.font.pixelSize()},
                        {"fontWeight", column.font.weight()},
                        {"textColor", kText},
                        {"normalColor", kText},
                        {"upColor", kUp},
                        {"downColor", kDown},
                        {"updownStyle", true},
                        {"flashes", flashes}};
  }
  return maps;
}

// `highlights`, when given, flash the cells (every column flashes then).
QImage painted(const QVector<PaintColumn>& columns, const QStringList& texts,
               const QVector<qint32>& updowns, const QTransform& transform = QTransform(),
               const QVector<qint32>& highlights = {}) {
  StockTableRowPainter painter;
  painter.setSize(QSizeF(1000, kRowHeight));
  painter.setColumns(columnMaps(columns, !highlights.isEmpty()));
  QVector<qint32> marks;
  for (int i = 0; i < updowns.size(); ++i)
    marks << updowns[i] << (i < highlights.size() ? highlights[i] : 0);
  painter.setCells(texts, QByteArray(reinterpret_cast<const char*>(marks.constData()),
                                     int(marks.size() * sizeof(qint32))));
  // The second paint of the same texts reuses what the first laid out.
  QImage image;
  for (int paint = 0; paint < 2; ++paint) {
    image = QImage(1000, kRowHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setTransform(transform);
    painter.paint(&p);
  }
  return image;
}

// A cell that flashes shows the rise or fall colour behind its text, at full opacity first.
QImage drawnByShaper(const QVector<PaintColumn>& columns, const QStringList& texts,
                     const QVector<qint32>& updowns, const QTransform& transform = QTransform(),
                     const QVector<qint32>& highlights = {}) {
  QImage image(1000, kRowHeight, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setTransform(transform);
  for (int i = 0; i < columns.size(); ++i) {
    const PaintColumn& column = columns[i];
    const int highlight = i < highlights.size() ? highlights[i] : 0;
    if (highlight != 0)
      p.fillRect(QRectF(column.x, 0, column.width, kRowHeight),
                 highlight > 0 ? QColor(0xff, 0xce, 0xce) : QColor(0xb1, 0xf7, 0xa8));
    const QFontMetricsF metrics(column.font);
    const qreal available = column.width - 8;
    p.setFont(column.font);
    QStaticText staticText(texts[i]);
    staticText.setTextFormat(Qt::PlainText);
    staticText.prepare(QTransform(), p.font());
    qreal width = staticText.size().width();
    const bool elided = width > available;
    const QString shown =
        elided ? metrics.elidedText(texts[i], Qt::ElideRight, available) : texts[i];
    if (elided) width = metrics.horizontalAdvance(shown);
    qreal x = column.x + 4;
    if (column.align & Qt::AlignRight)
      x += available - width;
    else if (column.align & Qt::AlignHCenter)
      x += (available - width) / 2;
    const qreal top = (kRowHeight - (metrics.ascent() + metrics.descent())) / 2;
    p.setPen(updowns[i] > 0 ? kUp : updowns[i] < 0 ? kDown : kText);
    if (elided) {
      p.save();
      p.setClipRect(QRectF(column.x + 4, 0, available, kRowHeight));
      p.drawText(QPointF(x, top + metrics.ascent()), shown);
      p.restore();
    } else {
      p.drawStaticText(QPointF(x, top), staticText);
    }
    p.fillRect(QRectF(column.x + column.width - 1, 0, 1, kRowHeight), kLine);
  }
  return image;
}

TEST(StockTableRowPainterTest, PaintsTextsAsTheShaperDrawsThem) {
  // Cells at fractional places, as a stretched table lays them out, in every alignment.
  const QStringList texts = {
      "12.34",    "-0.56%", "1.23" + kWan, "--",    QString::fromUtf8("浦发银行"),
      "SH600000", "1/2",    "-12.3" + kYi, "10:30", "9,876.54",
  };
  const QVector<qint32> updowns = {1, -1, 0, 0, 0, 0, 1, -1, 1, 0};
  for (const QFont& font : gridFonts()) {
    SCOPED_TRACE(qPrintable(font.key()));
    QVector<PaintColumn> columns;
    qreal x = 0;
    for (int i = 0; i < texts.size(); ++i) {
      const int align = i % 3 == 0 ? Qt::AlignRight : i % 3 == 1 ? Qt::AlignLeft : Qt::AlignHCenter;
      const qreal width = 90.37 + i * 0.29;
      columns << PaintColumn{x, width, align, font};
      x += width;
    }
    EXPECT_EQ(painted(columns, texts, updowns), drawnByShaper(columns, texts, updowns));
    // A painter moved by a fraction of a pixel, and one that scales, where the shaper lays the
    // texts out for the device.
    for (const QTransform& transform :
         {QTransform::fromTranslate(0.37, 0.61), QTransform::fromScale(1.5, 1.5)}) {
      EXPECT_EQ(painted(columns, texts, updowns, transform),
                drawnByShaper(columns, texts, updowns, transform));
    }
  }
}

TEST(StockTableRowPainterTest, FlashingCellsAsTheShaperDrawsThem) {
  // Flashes next to texts of every kind and colour: a cell's background never covers the texts
  // of the cells beside it, whatever order the row draws them in.
  const QStringList texts = {
      "12.34",       QString::fromUtf8("浦发银行"),
      "-0.56%",      "SH600000",
      "1.23" + kWan, "-1234567890.12%",
      "10:30",       QString::fromUtf8("甲12"),
  };
  const QVector<qint32> updowns = {1, 0, -1, 0, 1, -1, 0, 1};
  struct Case {
    QVector<qint32> highlights;
    const char* what;
  };
  const Case cases[] = {
      {{1, -1, 1, -1, 1, -1, 1, -1}, "every cell"},
      {{0, 1, 0, -1, 0, 1, 0, -1}, "every other cell"},
      {{-1, 0, 0, 0, 0, 0, 0, 1}, "the first and the last"},
  };
  const QFont font = makeFont(QStringLiteral("Microsoft YaHei"), 14, QFont::Normal);
  QVector<PaintColumn> columns;
  for (int i = 0; i < texts.size(); ++i)
    columns << PaintColumn{i * 88.61, 88.61, i % 2 ? Qt::AlignLeft : Qt::AlignRight, font};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(painted(columns, texts, updowns, QTransform(), c.highlights),
              drawnByShaper(columns, texts, updowns, QTransform(), c.highlights));
  }
}

TEST(StockTableRowPainterTest, ElidesNumbersWiderThanTheirCell) {
  // The cell's room is its width less 4 pixels on each side; a text exactly as wide still fits.
  const QFont font = makeFont(QStringLiteral("Microsoft YaHei"), 14, QFont::Normal);
  const QString text = QStringLiteral("-1234567.89%");
  QStaticText staticText(text);
  staticText.prepare(QTransform(), font);
  const qreal advance = staticText.size().width();
  struct Case {
    qreal width;
    bool elided;
  };
  for (const Case& c : {Case{advance + 8, false}, Case{advance + 7.5, true}, Case{40, true}}) {
    SCOPED_TRACE(c.width);
    const QVector<PaintColumn> columns = {{10.5, c.width, Qt::AlignRight, font}};
    ASSERT_EQ(advance > c.width - 8, c.elided) << "the case sits on the side it names";
    const QImage image = painted(columns, {text}, {1});
    EXPECT_EQ(image, drawnByShaper(columns, {text}, {1}));
    // Elided or not, the text keeps inside the cell's room.
    EXPECT_EQ(image.copy(0, 0, 14, kRowHeight),
              drawnByShaper({}, {}, {}).copy(0, 0, 14, kRowHeight));
  }
}

QByteArray marksOf(const QVector<qint32>& updowns, const QVector<qint32>& highlights) {
  QVector<qint32> marks;
  for (int i = 0; i < updowns.size(); ++i) marks << updowns[i] << highlights[i];
  return QByteArray(reinterpret_cast<const char*>(marks.constData()),
                    int(marks.size() * sizeof(qint32)));
}

// The window rendered now, as the screen shows it. Rendering is asked for directly, so the
// painter's fade timer never runs in between: the test steps the fades itself.
QImage frame(QQuickWindow* window) {
  QEvent request(QEvent::UpdateRequest);
  QCoreApplication::sendEvent(window, &request);
  return window->screen()->grabWindow(window->winId()).toImage();
}

TEST(StockTableRowPainterTest, RepaintingChangedCellsLeavesWhatAFullRepaintDraws) {
  // In a window a change repaints only its cells' rectangles and keeps the other pixels, so
  // after every step a repaint of the whole row must find nothing to change.
  QQuickWindow window;
  window.resize(1000, kRowHeight);
  StockTableRowPainter painter(window.contentItem());
  painter.setSize(QSizeF(1000, kRowHeight));
  const QFont font = makeFont(QStringLiteral("Microsoft YaHei"), 14, QFont::Normal);
  QVector<PaintColumn> columns;
  for (int i = 0; i < 8; ++i) columns << PaintColumn{i * 97.3, 97.3, Qt::AlignRight, font};
  painter.setColumns(columnMaps(columns, true));
  window.show();
  QElapsedTimer waited;
  waited.start();
  while (!window.isExposed() && waited.elapsed() < 5000) QCoreApplication::processEvents();

  struct Step {
    QStringList texts;
    QVector<qint32> updowns;
    QVector<qint32> highlights;
    int ticks;
    const char* what;
    // Before the cells: the columns laid out from this x on (a sideways scroll), and the row's
    // width (a scroll bar that came or went); 0 leaves them.
    qreal firstX = 0;
    qreal width = 0;
    bool hidden = false;  // hidden for a frame first
  };
  const QString name = QString::fromUtf8("浦发银行");
  // Wider than its cell: drawn clipped, next to cells that change.
  const QString elided = QStringLiteral("-1234567890.12%");
  const Step steps[] = {
      {{"1.00", "2.00", "3.00", "4.00", name, "6.00", elided, "8.00"},
       {0, 0, 0, 0, 0, 0, 0, 0},
       {0, 0, 0, 0, 0, 0, 0, 0},
       0,
       "first texts"},
      {{"1.00", "-2.01", "3.00", "4.00", name, "6.00", elided, "8.88"},
       {0, -1, 0, 0, 0, 0, 0, 1},
       {0, 0, 0, 0, 0, 0, 0, 0},
       0,
       "two numbers and their colours"},
      {{"1.00", "-2.01", "3.00", "4.00", QString::fromUtf8("浦发银行XD"), "6.00", elided, "8.88"},
       {0, -1, 0, 1, 0, 0, 0, 1},
       {0, 0, 0, 0, 0, 0, 0, 0},
       0,
       "a name, a colour alone"},
      {{"1.00", "-2.01", "3.01", "4.00", name, "6.00", elided, "8.88"},
       {0, -1, 1, 1, 0, 0, 0, 1},
       {0, 0, 1, 0, 0, -1, 0, 0},
       0,
       "a rise and a fall flash"},
      {{"1.00", "-2.01", "3.01", "4.00", name, "6.00", elided, "8.88"},
       {0, -1, 1, 1, 0, 0, 0, 1},
       {0, 0, 1, 0, 0, -1, 0, 0},
       10,
       "fading"},
      {{"1.00", "-2.01", "3.01", "4.00", name, "6.00", elided, "8.88"},
       {0, -1, 1, 1, 0, 0, 0, 1},
       {0, 0, 1, 0, 0, -1, 0, 0},
       20,
       "faded out"},
      {{"1.00", "-2.02", "3.01", "4.00", name, "6.00", elided, "8.88"},
       {0, -1, 1, 1, 0, 0, 0, 1},
       {0, 0, 0, 0, 0, 0, 0, 0},
       0,
       "columns moved left, one cell changed",
       -97.3},
      {{"1.00", "-2.02", "3.02", "4.00", name, "6.00", elided, "8.88"},
       {0, -1, 1, 1, 0, 0, 0, 1},
       {0, 0, 0, 0, 0, 0, 0, 0},
       0,
       "narrower, one cell changed",
       -97.3,
       980},
      {{"1.00", "-2.02", "3.03", "4.00", name, "6.00", elided, "8.88"},
       {0, -1, 1, 1, 0, 0, 0, 1},
       {0, 0, 0, 0, 0, 0, 0, 0},
       0,
       "hidden, shown again with one cell changed",
       -97.3,
       980,
       true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.firstX != 0) {
      QVector<PaintColumn> moved;
      for (int i = 0; i < 8; ++i)
        moved << PaintColumn{step.firstX + i * 97.3, 97.3, Qt::AlignRight, font};
      painter.setColumns(columnMaps(moved, true));
    }
    if (step.width != 0) painter.setWidth(step.width);
    if (step.hidden) {
      painter.setVisible(false);
      frame(&window);
      painter.setVisible(true);
    }
    painter.setCells(step.texts, marksOf(step.updowns, step.highlights));
    for (int t = 0; t < step.ticks; ++t) {
      frame(&window);
      painter.tick();
    }
    const QImage partly = frame(&window);
    ASSERT_FALSE(partly.isNull());
    painter.update();
    EXPECT_EQ(partly, frame(&window));
  }
  EXPECT_EQ(painter.fadingCount(), 0);
}

// Rows that start to fade at different moments step together on one clock, so the window draws
// one frame per step, not one per row; the clock stops once the last fade has ended.
TEST(StockTableRowPainterTest, FadesOfSeveralRowsStepOnOneClock) {
  const QFont font = makeFont(QStringLiteral("Microsoft YaHei"), 14, QFont::Normal);
  const QVector<PaintColumn> columns = {{0, 80, Qt::AlignRight, font}};
  const QVector<qint32> rise = {1, 1};  // updown, highlight
  const QByteArray marks(reinterpret_cast<const char*>(rise.constData()),
                         int(rise.size() * sizeof(qint32)));
  StockTableRowPainter first;
  StockTableRowPainter second;
  for (StockTableRowPainter* row : {&first, &second}) {
    row->setSize(QSizeF(80, kRowHeight));
    row->setColumns(columnMaps(columns, true));
  }
  FadeClock* clock = FadeClock::instance();
  EXPECT_FALSE(clock->isRunning());
  first.setCells({"1.00"}, marks);
  emit clock->tick();
  const qreal firstAfterOne = first.flashOpacityAt(0);
  ASSERT_GT(firstAfterOne, 0);
  ASSERT_LT(firstAfterOne, 1);
  second.setCells({"2.00"}, marks);
  EXPECT_TRUE(clock->isRunning());
  emit clock->tick();
  EXPECT_LT(first.flashOpacityAt(0), firstAfterOne) << "one tick steps every fading row";
  EXPECT_EQ(second.flashOpacityAt(0), firstAfterOne) << "and the newer row from its start";
  for (int t = 0; t < 20; ++t) emit clock->tick();
  EXPECT_EQ(first.fadingCount() + second.fadingCount(), 0);
  EXPECT_FALSE(clock->isRunning());
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
