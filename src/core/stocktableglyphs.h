#ifndef STOCKTABLEGLYPHS_H
#define STOCKTABLEGLYPHS_H

#include <QFont>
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
// out, and texts holding them keep the full shaping path. A table holds glyph numbers and
// advances only, no font engine, so one table serves every thread; tables are immutable once
// made, and of() may be called from several threads.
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
  // character of `text` is not in the table.
  qreal layOut(const QString& text, QVector<quint32>* glyphs, QVector<QPointF>* positions) const;

 private:
  // What the shaper does with the kept characters in texts of one script.
  struct Script {
    std::vector<quint32> glyphs;      // by slot
    std::vector<qreal> endAdvances;   // by slot: the advance of the text's last character
    std::vector<qreal> pairAdvances;  // by slot * count + next slot: the advance before `next`
  };

  int slotOf(QChar c) const;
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
};

#endif  // STOCKTABLEGLYPHS_H
