#ifndef STOCKTABLEGLYPHS_H
#define STOCKTABLEGLYPHS_H

#include <QFont>
#include <QHash>
#include <QMutex>
#include <QPointF>
#include <QString>
#include <QVector>
#include <memory>
#include <utility>
#include <vector>

// The glyphs and advances, in one font, of the characters the quote grid's numbers are written
// with ("12.34", "-0.56%", "1.23万", "--"), exactly as the text shaper places them: a text of
// only these characters is laid out from the table, with no shaping. The shaper picks glyphs by
// the script of the whole text (a text holding 万 is shaped as Han, digits included) and kerns
// pairs, so the table keeps glyphs and pair advances for both scripts. Characters the font's
// first face lacks, whose glyph changes with its neighbours, or that the shaper joins, are left
// out, and texts holding them keep the full shaping path. Han ideographs (the names of the
// grid) are measured the first time a text holds them: a character whose glyph the shaper
// keeps next to its neighbours, and each pair of neighbours the shaper places alike, are
// kept too, so a name is shaped once per new pair of characters, not once per text. A table
// holds glyph numbers and advances only, no font engine, so one table serves every thread; the
// measured characters are behind a lock, and of() and layOut() may be called from several
// threads.
class StockTableGlyphs {
 public:
  // The characters numbers are written with, tried for every font.
  static const QString& numberCharacters();
  // The table of `font` over numberCharacters(), made on the first call for the font.
  static std::shared_ptr<const StockTableGlyphs> of(const QFont& font);

  // Measures `font` over `characters`; characters outside the BMP, and those that would give
  // the text a script other than Common or Han (letters), are not taken.
  StockTableGlyphs(const QFont& font, const QString& characters);

  // The characters kept, in the order given.
  QString characters() const { return mCharacters; }
  // Distance from the top of the text's line to its baseline.
  qreal baseline() const { return mBaseline; }

  // Stores the glyphs of `text` and their pen positions from x 0 on the baseline, and returns
  // the text's advance; returns a negative number, leaving the outputs unspecified, when a
  // character of `text` is neither in the table nor a Han ideograph of the font's first face
  // that the shaper places as the table does.
  qreal layOut(const QString& text, QVector<quint32>* glyphs, QVector<QPointF>* positions) const;

 private:
  // What the shaper does with the kept characters in texts of one script.
  struct Script {
    std::vector<quint32> glyphs;      // by slot
    std::vector<qreal> endAdvances;   // by slot: the advance of the text's last character
    std::vector<qreal> pairAdvances;  // by slot * count + next slot: the advance before `next`
  };

  // A Han ideograph measured on demand; `glyph` is kNoGlyph when the shaper does not give it
  // one glyph of the first face at the baseline.
  struct Ideograph {
    quint32 glyph = 0;
    qreal endAdvance = 0;
  };
  struct Measuring;

  int slotOf(QChar c) const;
  // The ideograph `c` in `found`, measured on the first call; false when it is not laid out
  // from the table. Called with mIdeographLock held, as pairAdvance.
  bool ideograph(QChar c, Measuring* measuring, Ideograph* found) const;
  // The glyph and end advance of `c` in a Han text: from the table's `slot`, or, for -1, the
  // ideograph measured; false when it is not laid out from the table. With mIdeographLock held.
  bool hanGlyph(QChar c, int slot, Measuring* measuring, quint32* glyph, qreal* endAdvance) const;
  // The advance before `next` of `c` in a Han text, measured on the first call for the pair;
  // NaN when the shaper does not place the pair as the table would.
  qreal pairAdvance(QChar c, QChar next, Measuring* measuring) const;
  // Lays out a text holding at least one ideograph not in the table (`places` -1 there).
  qreal layOutHan(const QString& text, const int* places, QVector<quint32>* glyphs,
                  QVector<QPointF>* positions) const;
  // Shapes `sample` (every character kept) in the script it starts with and records what each
  // character and pair gets; characters whose glyph or pair advance differs between places go
  // to `bad`. False when the sample does not map one glyph of the first face to each character.
  bool record(const QFont& font, const QString& sample, Script* script, QString* bad);

  QString mCharacters;
  std::vector<signed char> mLatin1Slots;  // by character code below 256, -1 when not kept
  std::vector<bool> mHanSlots;            // a Han character makes the whole text Han
  Script mCommon;
  Script mHanText;
  qreal mBaseline = 0;
  // The font as text, to measure ideographs in a font of the measuring thread's own; empty
  // when no texts with Han characters were measured, and then no ideograph is taken.
  QString mFontDescription;
  mutable QMutex mIdeographLock;
  mutable QHash<ushort, Ideograph> mIdeographs;   // by character
  mutable QHash<quint32, qreal> mIdeographPairs;  // by character << 16 | next character
};

#endif  // STOCKTABLEGLYPHS_H
