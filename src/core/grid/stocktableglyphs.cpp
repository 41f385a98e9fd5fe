#include "grid/stocktableglyphs.h"

#include <QGlyphRun>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRawFont>
#include <QTextLayout>
#include <QTextOption>
#include <QVarLengthArray>
#include <cmath>
#include <limits>

namespace {

constexpr quint32 kNoGlyph = std::numeric_limits<quint32>::max();
constexpr qreal kNoAdvance = std::numeric_limits<qreal>::quiet_NaN();
// Pairs of a font kept at most (some megabytes); pairs past them are left to the shaper.
constexpr int kMaxIdeographPairs = 1 << 17;

struct Shaped {
  QVector<quint32> glyphs;
  QVector<QPointF> positions;
  qreal width = 0;
  bool oneFace = false;  // all glyphs come from `face`, one per character
};

// The text as the grid's full path lays it out: one line, no wrapping, from the top left.
Shaped shape(const QFont& font, const QRawFont& face, const QString& text) {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  Shaped shaped;
  if (!line.isValid()) return shaped;
  shaped.width = line.naturalTextWidth();
  const QList<QGlyphRun> runs = layout.glyphRuns();
  if (runs.size() != 1 || runs.first().rawFont() != face) return shaped;
  shaped.glyphs = runs.first().glyphIndexes();
  shaped.positions = runs.first().positions();
  shaped.oneFace = shaped.glyphs.size() == text.size() && shaped.positions.size() == text.size();
  return shaped;
}

void addOnce(QString* set, QChar c) {
  if (!set->contains(c)) *set += c;
}

}  // namespace

// The table's font in the measuring thread: fonts keep engines per thread, so the table's own
// font, made in another thread, is not used. Made on the first measurement of a call.
struct StockTableGlyphs::Measuring {
  const QString& description;
  QFont font;
  QRawFont face;
  bool ready = false;

  Shaped shape(const QString& text) {
    if (!ready) {
      font.fromString(description);
      face = QRawFont::fromFont(font);
      ready = true;
    }
    return ::shape(font, face, text);
  }
};

const QString& StockTableGlyphs::numberCharacters() {
  // ① to ④ mark the quarter of a report date after a ratio.
  static const QString& characters =
      *new QString(QStringLiteral("0123456789.,+-%:/()*") + QChar(0x4e07) + QChar(0x4ebf) +
                   QChar(0x2460) + QChar(0x2461) + QChar(0x2462) + QChar(0x2463));  // 万 亿 ① ② ③ ④
  return characters;
}

std::shared_ptr<const StockTableGlyphs> StockTableGlyphs::of(const QFont& font) {
  // Never destroyed, as any thread may ask, at an exit as well.
  static QMutex& mutex = *new QMutex;
  static auto& tables = *new QHash<QString, std::shared_ptr<const StockTableGlyphs>>;
  const QString key = font.key();
  QMutexLocker lock(&mutex);
  auto found = tables.constFind(key);
  if (found != tables.constEnd()) return found.value();
  auto table = std::make_shared<const StockTableGlyphs>(font, numberCharacters());
  tables.insert(key, table);
  return table;
}

StockTableGlyphs::StockTableGlyphs(const QFont& font, const QString& characters)
    : mLatin1Slots(256, -1) {
  const QRawFont face = QRawFont::fromFont(font);
  if (!face.isValid()) return;
  QString kept;
  for (QChar c : characters) {
    const bool script = c.script() == QChar::Script_Common || c.script() == QChar::Script_Han;
    if (script && !c.isSurrogate() && !c.isSpace() && face.supportsCharacter(c)) addOnce(&kept, c);
  }
  // Every character is shaped at the end of a text and before every other one, in both scripts;
  // whatever is not the same everywhere is dropped, and the rest measured again without it.
  // Slots are kept in a signed char.
  while (!kept.isEmpty() && kept.size() <= 127) {
    mCharacters = kept;
    std::fill(mLatin1Slots.begin(), mLatin1Slots.end(), -1);
    mHanSlots.assign(kept.size(), false);
    QChar han;
    QString common;
    for (int slot = 0; slot < kept.size(); ++slot) {
      const QChar c = kept.at(slot);
      if (c.unicode() < 256) mLatin1Slots[c.unicode()] = static_cast<signed char>(slot);
      mHanSlots[slot] = c.script() == QChar::Script_Han;
      if (mHanSlots[slot] && han.isNull()) han = c;
      if (!mHanSlots[slot]) common += c;
    }
    const int count = kept.size();
    for (Script* script : {&mCommon, &mHanText}) {
      script->glyphs.assign(count, kNoGlyph);
      script->endAdvances.assign(count, kNoAdvance);
      script->pairAdvances.assign(count * count, kNoAdvance);
    }
    mBaseline = kNoAdvance;
    QString bad;
    bool readable = true;
    QString commonPairs;
    for (QChar a : common) {
      readable = readable && record(font, QString(a), &mCommon, &bad);
      for (QChar b : common) commonPairs += QString(a) + b;
    }
    readable = readable && record(font, commonPairs, &mCommon, &bad);
    if (!han.isNull()) {
      // Texts holding a Han character are shaped as Han from their first character on.
      QString hanPairs(han);
      for (QChar a : kept) {
        readable = readable && record(font, QString(han) + a, &mHanText, &bad);
        for (QChar b : kept) hanPairs += QString(a) + b;
      }
      readable = readable && record(font, hanPairs, &mHanText, &bad);
    }
    if (!readable) break;
    if (bad.isEmpty()) {
      // Ideographs are measured in Han texts, against the Han forms of the table's characters.
      QFont same;
      if (!han.isNull() && same.fromString(font.toString()) && same.key() == font.key())
        mFontDescription = font.toString();
      return;
    }
    QString rest;
    for (QChar c : kept)
      if (!bad.contains(c)) rest += c;
    kept = rest;
  }
  mCharacters.clear();
  std::fill(mLatin1Slots.begin(), mLatin1Slots.end(), -1);
  mHanSlots.clear();
}

bool StockTableGlyphs::record(const QFont& font, const QString& sample, Script* script,
                              QString* bad) {
  const Shaped shaped = shape(font, QRawFont::fromFont(font), sample);
  if (!shaped.oneFace || shaped.positions.first().x() != 0) return false;
  const int count = mCharacters.size();
  for (int i = 0; i < sample.size(); ++i) {
    const QChar c = sample.at(i);
    const int slot = slotOf(c);
    const QPointF position = shaped.positions.at(i);
    if (std::isnan(mBaseline)) mBaseline = position.y();
    if (position.y() != mBaseline) addOnce(bad, c);
    quint32& glyph = script->glyphs[slot];
    if (glyph == kNoGlyph) glyph = shaped.glyphs.at(i);
    if (glyph != shaped.glyphs.at(i)) addOnce(bad, c);
    const bool last = i + 1 == sample.size();
    const qreal advance = (last ? shaped.width : shaped.positions.at(i + 1).x()) - position.x();
    qreal& known = last ? script->endAdvances[slot]
                        : script->pairAdvances[slot * count + slotOf(sample[i + 1])];
    if (std::isnan(known)) known = advance;
    if (known != advance) {
      addOnce(bad, c);
      if (!last) addOnce(bad, sample.at(i + 1));
    }
  }
  return true;
}

int StockTableGlyphs::slotOf(QChar c) const {
  if (c.unicode() < 256) return mLatin1Slots[c.unicode()];
  return mCharacters.indexOf(c);
}

qreal StockTableGlyphs::layOut(const QString& text, QVector<quint32>* glyphs,
                               QVector<QPointF>* positions) const {
  const int count = text.size();
  QVarLengthArray<int, 32> places(count);
  bool han = false;
  bool ideographs = false;
  for (int i = 0; i < count; ++i) {
    places[i] = slotOf(text.at(i));
    if (places[i] < 0) {
      if (mFontDescription.isEmpty() || text.at(i).script() != QChar::Script_Han) return -1;
      ideographs = true;
    } else {
      han = han || mHanSlots[places[i]];
    }
  }
  if (ideographs) return layOutHan(text, places.constData(), glyphs, positions);
  const Script& script = han ? mHanText : mCommon;
  const int slotCount = mCharacters.size();
  glyphs->resize(count);
  positions->resize(count);
  qreal x = 0;
  for (int i = 0; i < count; ++i) {
    const int slot = places[i];
    (*glyphs)[i] = script.glyphs[slot];
    (*positions)[i] = QPointF(x, mBaseline);
    x += i + 1 < count ? script.pairAdvances[slot * slotCount + places[i + 1]]
                       : script.endAdvances[slot];
  }
  return x;
}

bool StockTableGlyphs::ideograph(QChar c, Measuring* measuring, Ideograph* found) const {
  auto known = mIdeographs.constFind(c.unicode());
  if (known == mIdeographs.constEnd()) {
    Ideograph measured{kNoGlyph, 0};
    const Shaped shaped = measuring->shape(QString(c));
    if (shaped.oneFace && shaped.positions.first() == QPointF(0, mBaseline)) {
      measured.glyph = shaped.glyphs.first();
      measured.endAdvance = shaped.width;
    }
    known = mIdeographs.insert(c.unicode(), measured);
  }
  *found = known.value();
  return found->glyph != kNoGlyph;
}

bool StockTableGlyphs::hanGlyph(QChar c, int slot, Measuring* measuring, quint32* glyph,
                                qreal* endAdvance) const {
  if (slot >= 0) {
    *glyph = mHanText.glyphs[slot];
    *endAdvance = mHanText.endAdvances[slot];
    return true;
  }
  Ideograph found;
  if (!ideograph(c, measuring, &found)) return false;
  *glyph = found.glyph;
  *endAdvance = found.endAdvance;
  return true;
}

qreal StockTableGlyphs::pairAdvance(QChar c, QChar next, Measuring* measuring) const {
  const quint32 key = quint32(c.unicode()) << 16 | next.unicode();
  auto known = mIdeographPairs.constFind(key);
  if (known != mIdeographPairs.constEnd()) return known.value();
  if (mIdeographPairs.size() >= kMaxIdeographPairs) return kNoAdvance;
  // Both characters as the table has them, and the pair's advance and the text's width as the
  // table would give them.
  quint32 glyphs[2];
  qreal endAdvances[2];
  if (!hanGlyph(c, slotOf(c), measuring, &glyphs[0], &endAdvances[0]) ||
      !hanGlyph(next, slotOf(next), measuring, &glyphs[1], &endAdvances[1]))
    return kNoAdvance;
  const Shaped shaped = measuring->shape(QString(c) + next);
  qreal advance = kNoAdvance;
  if (shaped.oneFace && shaped.positions.at(0) == QPointF(0, mBaseline) &&
      shaped.positions.at(1).y() == mBaseline && shaped.glyphs.at(0) == glyphs[0] &&
      shaped.glyphs.at(1) == glyphs[1] &&
      shaped.width == shaped.positions.at(1).x() + endAdvances[1])
    advance = shaped.positions.at(1).x();
  mIdeographPairs.insert(key, advance);
  return advance;
}

qreal StockTableGlyphs::layOutHan(const QString& text, const int* places, QVector<quint32>* glyphs,
                                  QVector<QPointF>* positions) const {
  const int count = text.size();
  const int slotCount = mCharacters.size();
  QVarLengthArray<quint32, 32> glyphOf(count);
  QVarLengthArray<qreal, 32> advances(count);  // the last: the text's last end advance
  {
    QMutexLocker lock(&mIdeographLock);
    Measuring measuring{mFontDescription};
    qreal lastEndAdvance = 0;
    for (int i = 0; i < count; ++i)
      if (!hanGlyph(text.at(i), places[i], &measuring, &glyphOf[i], &lastEndAdvance)) return -1;
    for (int i = 0; i + 1 < count; ++i) {
      advances[i] = places[i] >= 0 && places[i + 1] >= 0
                        ? mHanText.pairAdvances[places[i] * slotCount + places[i + 1]]
                        : pairAdvance(text.at(i), text.at(i + 1), &measuring);
      if (std::isnan(advances[i])) return -1;
    }
    advances[count - 1] = lastEndAdvance;
  }
  glyphs->resize(count);
  positions->resize(count);
  qreal x = 0;
  for (int i = 0; i < count; ++i) {
    (*glyphs)[i] = glyphOf[i];
    (*positions)[i] = QPointF(x, mBaseline);
    x += advances[i];
  }
  return x;
}
