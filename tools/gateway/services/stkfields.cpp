/*
 * Turns a field name into a rule, and a rule plus an instrument into a value or the bytes of a
 * row. On first use each field of the StkData schema is sorted into a kind; from then on callers
 * hold pointers into that table and figures are computed by kind. rowFields brings the asked
 * fields into writing order, and StkRowContext::write encodes them one at a time, mostly through
 * value, which also serves sorting. A figure that cannot be had is an invalid StkValue: write
 * leaves it out and compareStkValues puts it last.
 */
#include "stkfields.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "MSG.pb.h"
#include "dayfigures.h"
#include "packeddecimal.h"
#include "random.h"
#include "wirewriter.h"

namespace services {

// The order matters in one stretch: value() takes the kinds from BidTotal through AskVolume as
// those that need the order book, by comparing enumerators. A new book kind belongs inside that
// stretch and other kinds outside it, or they would be computed from the wrong snapshot.
enum class StkFieldKind : uint8_t {
  None,  // a field the market leaves unset
  ZhangDiePing,
  LingZhangGu,
  JiaoYiDaiMa,
  ZhongWenJianCheng,
  LeiXing,
  RongZiRongQuanBiaoJi,
  ChengJiaoLiangDanWei,
  XiaoShuWei,
  LiuTongAGu,
  LiuTongBGu,
  ZongGuBen,
  ZuoShou,
  ZuiXinJia,
  KaiPanJia,
  ZuiGaoJia,
  ZuiDiJia,
  JunJia,
  ZhangDie,
  ZhangFu,
  ZhenFu,
  ChengJiaoLiang,
  XianShou,
  ChengJiaoE,
  ZongChengJiaoBiShu,
  MeiBiChengJiaoGuShu,
  HuanShou,
  LiangBi,
  NeiPan,
  WaiPan,
  BidTotal,
  AskTotal,
  BidAverage,
  AskAverage,
  WeiBi,
  WeiCha,
  BidPrice,
  BidVolume,
  AskPrice,
  AskVolume,
  ZhangTing,
  DieTing,
  FenZhongZhangFu,
  ShiYingLv,
  ShiJingLv,
  ShiXiaoLv,
  ZongShiZhi,
  LiuTongShiZhi,
  ShiJian,
  ShiFouTingPai,
  ZiJinJingE,
  ShangZhangJiaShu,
  XiaDieJiaShu,
  PingPanJiaShu,
  BaoGaoQi,
  ShangShiRiQi,
  Code,
  MeiGuShouYi,
  MeiGuJingZiChan,
  JingZiChanShouYiLv,
  JingLiRun,
  GuDongQuanYi,
  WuXianShouGuHeJi,
  XianShouGuHeJi,
  FundUnitValue,
  FundShares,
  FundNetAssets,
  HangYe,
  DayFigure,  // fund flow and period changes; level holds the figure
  Report,
};

namespace {

using K = StkFieldKind;
using market::Kind;

// A result that is infinite or not a number becomes an absent value here, so the formulas in
// value() may divide without a check of their own: a change over a previous close of 0 is left out
// of the row instead of being packed.
StkValue number(double v, int decimals) {
  StkValue s;
  s.valid = std::isfinite(v);
  s.number = v;
  s.decimals = decimals;
  return s;
}

// A text is valid even when it is empty; a caller that wants an empty text left out has to test
// for it first, as the HangYe case does.
StkValue text(const QString& t) {
  StkValue s;
  s.valid = true;
  s.isText = true;
  s.text = t;
  return s;
}

// Finds the rule for one schema field, from the most specific test to the most general: the exact
// names, the day figures, the book pattern, a prefix, and last the ranges of field numbers. The
// first match wins, so a name listed in a table keeps its own rule even if its number lies in a
// report range. What matches nothing stays None and is dropped by rowFields.
StkField classify(const google::protobuf::FieldDescriptor* fd) {
  const QString f = QString::fromStdString(fd->name());
  StkField field{K::None, 0, fd, f, false};
  // Several names may share a kind, as ZongMaiRu and WeiTuoMaiRuZongLiang both give BidTotal; each
  // still has its own descriptor and so is written under its own number.
  static const QHash<QString, K> named = {
      {QStringLiteral("LingZhangGu"), K::LingZhangGu},
      {QStringLiteral("JiaoYiDaiMa"), K::JiaoYiDaiMa},
      {QStringLiteral("ZhongWenJianCheng"), K::ZhongWenJianCheng},
      {QStringLiteral("LeiXing"), K::LeiXing},
      {QStringLiteral("RongZiRongQuanBiaoJi"), K::RongZiRongQuanBiaoJi},
      {QStringLiteral("ChengJiaoLiangDanWei"), K::ChengJiaoLiangDanWei},
      {QStringLiteral("XiaoShuWei"), K::XiaoShuWei},
      {QStringLiteral("LiuTongAGu"), K::LiuTongAGu},
      {QStringLiteral("LiuTongBGu"), K::LiuTongBGu},
      {QStringLiteral("ZongGuBen"), K::ZongGuBen},
      {QStringLiteral("ZuoShou"), K::ZuoShou},
      {QStringLiteral("ZuiXinJia"), K::ZuiXinJia},
      {QStringLiteral("KaiPanJia"), K::KaiPanJia},
      {QStringLiteral("ZuiGaoJia"), K::ZuiGaoJia},
      {QStringLiteral("ZuiDiJia"), K::ZuiDiJia},
      {QStringLiteral("JunJia"), K::JunJia},
      {QStringLiteral("ZhangDie"), K::ZhangDie},
      {QStringLiteral("ZhangFu"), K::ZhangFu},
      {QStringLiteral("ZhenFu"), K::ZhenFu},
      {QStringLiteral("ChengJiaoLiang"), K::ChengJiaoLiang},
      {QStringLiteral("XianShou"), K::XianShou},
      {QStringLiteral("ChengJiaoE"), K::ChengJiaoE},
      {QStringLiteral("ZongChengJiaoBiShu"), K::ZongChengJiaoBiShu},
      {QStringLiteral("MeiBiChengJiaoGuShu"), K::MeiBiChengJiaoGuShu},
      {QStringLiteral("HuanShou"), K::HuanShou},
      {QStringLiteral("LiangBi"), K::LiangBi},
      {QStringLiteral("NeiPan"), K::NeiPan},
      {QStringLiteral("WaiPan"), K::WaiPan},
      {QStringLiteral("ZongMaiRu"), K::BidTotal},
      {QStringLiteral("WeiTuoMaiRuZongLiang"), K::BidTotal},
      {QStringLiteral("ZongMaiChu"), K::AskTotal},
      {QStringLiteral("WeiTuoMaiChuZongLiang"), K::AskTotal},
      {QStringLiteral("ZongMaiRuJunJia"), K::BidAverage},
      {QStringLiteral("JiaQuanPingJunWeiTuoMaiRuJia"), K::BidAverage},
      {QStringLiteral("ZongMaiChuJunJia"), K::AskAverage},
      {QStringLiteral("JiaQuanPingJunWeiTuoMaiChuJia"), K::AskAverage},
      {QStringLiteral("WeiBi"), K::WeiBi},
      {QStringLiteral("WeiCha"), K::WeiCha},
      {QStringLiteral("ZhangTing"), K::ZhangTing},
      {QStringLiteral("DieTing"), K::DieTing},
      {QStringLiteral("ShiYingLv"), K::ShiYingLv},
      {QStringLiteral("JingTaiShiYingLv"), K::ShiYingLv},
      {QStringLiteral("ShiJingLv"), K::ShiJingLv},
      {QStringLiteral("ShiXiaoLv"), K::ShiXiaoLv},
      {QStringLiteral("ZongShiZhi"), K::ZongShiZhi},
      {QStringLiteral("JingNeiZongShiZhi"), K::ZongShiZhi},
      {QStringLiteral("LiuTongShiZhi"), K::LiuTongShiZhi},
      {QStringLiteral("ShiJian"), K::ShiJian},
      {QStringLiteral("ShiFouTingPai"), K::ShiFouTingPai},
      {QStringLiteral("ZiJinJingE"), K::ZiJinJingE},
      {QStringLiteral("ShangZhangJiaShu"), K::ShangZhangJiaShu},
      {QStringLiteral("XiaDieJiaShu"), K::XiaDieJiaShu},
      {QStringLiteral("PingPanJiaShu"), K::PingPanJiaShu},
      {QStringLiteral("BaoGaoQi"), K::BaoGaoQi},
      {QStringLiteral("JJBaoGaoQi"), K::BaoGaoQi},
      {QStringLiteral("ShangShiRiQi"), K::ShangShiRiQi},
      {QStringLiteral("JJShangShiRiQi"), K::ShangShiRiQi},
      {QStringLiteral("JJJiaoYiNeiMa"), K::Code},
      {QStringLiteral("JJJiJinDaiMa"), K::Code},
      {QStringLiteral("MeiGuShouYi"), K::MeiGuShouYi},
      {QStringLiteral("MeiGuJingZiChan"), K::MeiGuJingZiChan},
      {QStringLiteral("TiaoZhengMeiGuJingZi"), K::MeiGuJingZiChan},
      {QStringLiteral("JingZiChanShouYiLv"), K::JingZiChanShouYiLv},
      {QStringLiteral("JingLiRun"), K::JingLiRun},
      {QStringLiteral("GuDongQuanYi"), K::GuDongQuanYi},
      {QStringLiteral("WuXianShouGuHeJi"), K::WuXianShouGuHeJi},
      {QStringLiteral("XianShouGuHeJi"), K::XianShouGuHeJi},
      {QStringLiteral("JJQiMoFenEJingZhi"), K::FundUnitValue},
      {QStringLiteral("JJQiMoZongFenE"), K::FundShares},
      {QStringLiteral("JJQiChuZongFenE"), K::FundShares},
      {QStringLiteral("JJQiMoZiChanJingZhi"), K::FundNetAssets},
  };
  const auto it = named.constFind(f);
  if (it != named.constEnd()) {
    field.kind = it.value();
    return field;
  }
  // These share the one kind DayFigure and differ by level, which holds the DayFigure enumerator
  // as an int; value() casts it back before it calls dayFigure.
  static const QHash<QString, DayFigure> figures = {
      {QStringLiteral("DDXJinRi"), DayFigure::DDX},
      {QStringLiteral("DDYJinRi"), DayFigure::DDY},
      {QStringLiteral("DDZJinRi"), DayFigure::DDZ},
      {QStringLiteral("DDX5Ri"), DayFigure::DDX5},
      {QStringLiteral("DDY5Ri"), DayFigure::DDY5},
      {QStringLiteral("DDX60Ri"), DayFigure::DDX60},
      {QStringLiteral("DDY60Ri"), DayFigure::DDY60},
      {QStringLiteral("DDXPiaoHongTianShu10"), DayFigure::RedDays10},
      {QStringLiteral("DDXLianXuPiaoHongTianShu"), DayFigure::RedRun},
      {QStringLiteral("MaiRuTeDaDanBiLi"), DayFigure::HugeBuyShare},
      {QStringLiteral("MaiChuTeDaDanBiLi"), DayFigure::HugeSellShare},
      {QStringLiteral("MaiRuDaDanBiLi"), DayFigure::LargeBuyShare},
      {QStringLiteral("MaiChuDaDanBiLi"), DayFigure::LargeSellShare},
      {QStringLiteral("DangZhouZhangFu"), DayFigure::WeekChange},
      {QStringLiteral("DangYueZhangFu"), DayFigure::MonthChange},
      {QStringLiteral("DangNianZhangFu"), DayFigure::YearChange},
  };
  const auto figure = figures.constFind(f);
  if (figure != figures.constEnd()) {
    field.kind = K::DayFigure;
    field.level = int(figure.value());
    return field;
  }
  if (f == QLatin1String("HangYe")) {
    field.kind = K::HangYe;
    return field;
  }
  // The anchors make the whole name match, so a name that merely contains such a part is not taken
  // for a book level.
  static const QRegularExpression bookField(
      QStringLiteral("^(WeiTuo|KuoZhan)(MaiRu|MaiChu)(Jia|Liang)([1-5])$"));
  const QRegularExpressionMatch bm = bookField.match(f);
  if (bm.hasMatch()) {
    // WeiTuo names cover levels 0 to 4 and KuoZhan names 5 to 9: WeiTuoMaiRuJia1 gives 1 - 1 + 0 =
    // 0, and KuoZhanMaiChuLiang3 gives 3 - 1 + 5 = 7. The level indexes the book arrays directly.
    field.level = bm.captured(4).toInt() - 1 + (bm.captured(1) == QLatin1String("KuoZhan") ? 5 : 0);
    const bool bid = bm.captured(2) == QLatin1String("MaiRu");
    const bool price = bm.captured(3) == QLatin1String("Jia");
    field.kind = bid ? (price ? K::BidPrice : K::BidVolume) : (price ? K::AskPrice : K::AskVolume);
    return field;
  }
  // Whatever follows the prefix is ignored: all such names get one kind, and value() answers them
  // with the same change5.
  if (f.startsWith(QLatin1String("FenZhongZhangFu"))) {
    field.kind = K::FenZhongZhangFu;
    return field;
  }
  // Fields without a rule so far are told apart by schema number, so renumbering the schema means
  // changing these ranges too. The fund flag picks which report value() looks in; it has a use
  // only with the kind Report.
  const int tag = fd->number();
  const bool finance = tag >= 604 && tag <= 651;
  field.fund = tag >= 1202 && tag <= 1224;
  // Report figures are numbers, so a text field in these ranges keeps the kind None and is never
  // sent.
  if ((finance || field.fund) &&
      fd->cpp_type() != google::protobuf::FieldDescriptor::CPPTYPE_STRING)
    field.kind = K::Report;
  return field;
}

// Built once, at the first call, and constant afterwards. That is what lets stkField hand out
// addresses of its entries: an insertion later on could move them.
const QHash<QString, StkField>& fieldTable() {
  static const QHash<QString, StkField> table = [] {
    QHash<QString, StkField> t;
    const google::protobuf::Descriptor* d = zuzavu::StkData::descriptor();
    for (int k = 0; k < d->field_count(); ++k)
      t.insert(QString::fromStdString(d->field(k)->name()), classify(d->field(k)));
    // The schema loop cannot supply this entry's null descriptor. The name stands for three
    // counts, and rowFields has to replace it before anything reads the descriptor.
    t.insert(QStringLiteral("ZhangDiePing"),
             StkField{K::ZhangDiePing, 0, nullptr, QStringLiteral("ZhangDiePing"), false});
    return t;
  }();
  return table;
}

}  // namespace

// The same name gives the same pointer each time, which rowFields relies on to drop duplicates by
// comparing pointers.
const StkField* stkField(const QString& name) {
  const QHash<QString, StkField>& table = fieldTable();
  const auto it = table.constFind(name);
  return it == table.constEnd() ? nullptr : &it.value();
}

// A valid value sorts before an invalid one and two invalid ones are equal, which leaves the tie
// to the caller. Numbers need no care for NaN, as number() has marked it invalid. The order is the
// ascending one; a caller that sorts descending turns the sign round, and so gets the rows without
// a value first.
int compareStkValues(const StkValue& a, const StkValue& b) {
  if (a.valid != b.valid) return a.valid ? -1 : 1;
  if (!a.valid) return 0;
  if (a.isText || b.isText) return QString::compare(a.text, b.text);
  return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
}

// Compares the latest price with the previous close, so a member that has not moved counts as flat
// and the three counts add up to the number of members.
void StkRowContext::risesAndFalls(int i, int* up, int* flat, int* down) {
  *up = *flat = *down = 0;
  for (int m : mMarket.universe().at(i).members) {
    const market::Snapshot& s = prices(m);
    if (s.price > s.prevClose)
      ++*up;
    else if (s.price < s.prevClose)
      ++*down;
    else
      ++*flat;
  }
}

// The first member is taken whatever its change, so when all have fallen the one that fell least
// is returned. On a tie the earlier member stays, because only a greater rise replaces it. The
// result is -1 just when there are no members.
int StkRowContext::leader(int i) {
  int best = -1;
  double bestRise = 0;
  for (int m : mMarket.universe().at(i).members) {
    const market::Snapshot& s = prices(m);
    const double rise = (s.price - s.prevClose) / s.prevClose;
    if (best < 0 || rise > bestRise) {
      best = m;
      bestRise = rise;
    }
  }
  return best;
}

// An unknown name gives the same invalid value as a known field with nothing to show; callers that
// must tell them apart ask stkField first.
StkValue StkRowContext::value(int i, const QString& field) {
  const StkField* f = stkField(field);
  return f ? value(i, *f) : StkValue();
}

// Computes one field in three steps: pick the snapshot, prepare shares, market values and book
// totals as far as the kind needs them, then choose the formula by kind. An invalid result means
// the field does not apply or has no figure yet, whereas 0 is a real answer and is written.
StkValue StkRowContext::value(int i, const StkField& f) {
  const market::Instrument& s = mMarket.universe().at(i);
  const bool bookField = f.kind >= K::BidTotal && f.kind <= K::AskVolume;
  // The snapshot with its book is asked for only when the kind reads the book; the other kinds
  // make do with the prices.
  const market::Snapshot& q = bookField ? mMarket.snapshot(i) : prices(i);
  const int d = s.decimals;
  const double price = q.price;
  const double change = price - q.prevClose;
  const bool stock = s.kind == Kind::AShare || s.kind == Kind::BShare;
  // Indexes and blocks have no shares or book of their own: their market values and turnover
  // are their members', and what only an instrument that trades has they leave out.
  const bool aggregate = s.kind == Kind::Index || s.kind == Kind::Block;
  if (aggregate && (bookField || f.kind == K::LiuTongAGu || f.kind == K::LiuTongBGu ||
                    f.kind == K::ZongGuBen || f.kind == K::WuXianShouGuHeJi ||
                    f.kind == K::XianShouGuHeJi || f.kind == K::RongZiRongQuanBiaoJi))
    return StkValue();
  // Instruments hold shares in units of 10,000. With 5,000 units at a price of 10 this gives
  // 50,000,000 shares and a value of 500,000,000 yuan, which is sent as 50,000 after the division
  // by 10,000 below.
  double totalShares = s.totalShares * 1e4;
  double floatShares = s.floatShares * 1e4;
  double totalValue = price * totalShares, floatValue = price * floatShares;
  // Only these three kinds need the sums over the members, so the walk is spared for the rest.
  if (aggregate &&
      (f.kind == K::HuanShou || f.kind == K::ZongShiZhi || f.kind == K::LiuTongShiZhi)) {
    if (s.members.isEmpty()) return StkValue();
    totalShares = floatShares = totalValue = floatValue = 0;
    for (int m : s.members) {
      const market::Instrument& member = mMarket.universe().at(m);
      // A member listed after the snapshot's day does not count yet. If that leaves none, the sums
      // stay 0 and the checks for a positive value below turn the field into an absent one.
      if (member.listed > q.day) continue;
      const double memberPrice = prices(m).price;
      floatShares += member.floatShares * 1e4;
      totalValue += memberPrice * member.totalShares * 1e4;
      floatValue += memberPrice * member.floatShares * 1e4;
    }
  }
  const double eps = s.eps;

  // Volumes and price times volume are summed over the whole book, for the totals and the averages
  // alike. Bids of 200 at 10.00 and 300 at 9.90 give a total of 500 and a weighted sum of 4,970,
  // hence an average of 9.94. Levels that hold no volume add nothing.
  double bidTotal = 0, askTotal = 0, bidWeighted = 0, askWeighted = 0;
  if (bookField) {
    for (int l = 0; l < market::kBookLevels; ++l) {
      bidTotal += q.book.bidVolume[size_t(l)];
      askTotal += q.book.askVolume[size_t(l)];
      bidWeighted += q.book.bidVolume[size_t(l)] * q.book.bid[size_t(l)];
      askWeighted += q.book.askVolume[size_t(l)] * q.book.ask[size_t(l)];
    }
  }
  switch (f.kind) {
    // These have no single value. LingZhangGu is a nested message that write() builds itself, and
    // ZhangDiePing is split up by rowFields. Sorting by one of them makes all rows tie, so stkData
    // then orders them by obj.
    case K::None:
    case K::ZhangDiePing:
    case K::LingZhangGu:
      return StkValue();
    case K::JiaoYiDaiMa:
    case K::Code:
      return text(s.code);
    case K::ZhongWenJianCheng:
      return text(s.name);
    case K::LeiXing:
      return number(s.leiXing, 0);
    case K::RongZiRongQuanBiaoJi:
      return number(s.margin ? 1 : 0, 0);
    case K::ChengJiaoLiangDanWei:
      return number(stock || s.kind == Kind::Fund ? 100 : 1, 0);
    case K::XiaoShuWei:
      return number(d, 0);
    case K::LiuTongAGu:
      return s.kind == Kind::AShare ? number(s.floatShares, 0) : StkValue();
    case K::LiuTongBGu:
      return s.kind == Kind::BShare ? number(s.floatShares, 0) : StkValue();
    case K::ZongGuBen:
      return number(s.totalShares, 0);
    case K::ZuoShou:
      return number(q.prevClose, d);
    case K::ZuiXinJia:
      return number(price, d);
    case K::KaiPanJia:
      // Before the first trade of the day there is no open, high or low, so the field is left out
      // instead of showing a price of 0.
      return q.today.trades ? number(q.today.open, d) : StkValue();
    case K::ZuiGaoJia:
      return q.today.trades ? number(q.today.high, d) : StkValue();
    case K::ZuiDiJia:
      return q.today.trades ? number(q.today.low, d) : StkValue();
    case K::JunJia:
      // One decimal more than the price has, since an average falls between ticks: a priceVolume
      // of 4,002 over a volume of 400 is 10.005, which two decimals could not hold. Without volume
      // the price itself stands in.
      return number(q.today.volume > 0 ? q.today.priceVolume / q.today.volume : price, d + 1);
    case K::ZhangDie:
      return number(change, d);
    case K::ZhangFu:
      return number(change / q.prevClose * 100, 2);
    case K::ZhenFu:
      // Unlike the open, high and low, the day's range has a sensible value before the first
      // trade: 0.
      return number(q.today.trades ? (q.today.high - q.today.low) / q.prevClose * 100 : 0, 2);
    case K::ChengJiaoLiang:
      return number(q.today.volume, 0);
    case K::XianShou:
      return number(q.lastVolume, 0);
    case K::ChengJiaoE:
      return number(q.today.amount, 0);
    case K::ZongChengJiaoBiShu:
      return number(q.today.trades, 0);
    case K::MeiBiChengJiaoGuShu:
      return number(q.today.trades ? q.today.volume / q.today.trades : 0, 0);
    case K::HuanShou:
      // For an index or block this is its own volume over the tradable shares of its members, as
      // summed above.
      return floatShares > 0 ? number(q.today.volume / floatShares * 100, 2) : StkValue();
    case K::LiangBi: {
      // The volume per minute so far against that of the five days before, from the
      // instrument's own history (an index's: its own daily volumes).
      const double minutes = std::max(
          1, (mMarket.stepsNow(i) + market::kStepsPerMinute - 1) / market::kStepsPerMinute);
      // The walk starts the day before, so today's unfinished volume stays out of the average. It
      // stops after five trading days or at the listing day, and days counts those really added:
      // an instrument with three earlier days is averaged over three.
      const QDate yesterday = market::MarketClock::previousTradingDay(q.day);
      double past = 0;
      int days = 0;
      for (QDate day = yesterday; days < 5 && day >= s.listed;
           day = market::MarketClock::previousTradingDay(day), ++days)
        past += mMarket.dayBar(i, day).volume;
      // With 1,200,000 traded in five days of 240 minutes this is 1,000 a minute; 90,000 in the
      // first 60 minutes of today is 1,500 a minute, so the ratio is 1.50. An instrument with no
      // earlier day gets 0 here and therefore no value.
      const double perMinute = days ? past / (days * mMarket.minutesPerDay(i)) : 0;
      return perMinute > 0 ? number(q.today.volume / minutes / perMinute, 2) : StkValue();
    }
    case K::NeiPan:
      return number(q.sellVolume, 0);
    case K::WaiPan:
      return number(q.buyVolume, 0);
    case K::BidTotal:
      return number(bidTotal, 0);
    case K::AskTotal:
      return number(askTotal, 0);
    case K::BidAverage:
      return number(bidTotal > 0 ? bidWeighted / bidTotal : 0, d);
    case K::AskAverage:
      return number(askTotal > 0 ? askWeighted / askTotal : 0, d);
    case K::WeiBi:
      // Runs from -100, only asks, to 100, only bids: totals of 300 and 100 give 50. An empty book
      // counts as balanced and gives 0.
      return number(
          bidTotal + askTotal > 0 ? (bidTotal - askTotal) / (bidTotal + askTotal) * 100 : 0, 2);
    case K::WeiCha:
      return number(bidTotal - askTotal, 0);
    // A level the book does not have (beyond a price limit) is absent, not a price of 0.
    case K::BidPrice:
      return q.book.bid[size_t(f.level)] > 0 ? number(q.book.bid[size_t(f.level)], d) : StkValue();
    // The price decides whether the level exists, not the volume, so price and volume of a level
    // are sent or left out together.
    case K::BidVolume:
      return q.book.bid[size_t(f.level)] > 0 ? number(q.book.bidVolume[size_t(f.level)], 0)
                                             : StkValue();
    case K::AskPrice:
      return q.book.ask[size_t(f.level)] > 0 ? number(q.book.ask[size_t(f.level)], d) : StkValue();
    case K::AskVolume:
      return q.book.ask[size_t(f.level)] > 0 ? number(q.book.askVolume[size_t(f.level)], 0)
                                             : StkValue();
    case K::ZhangTing:
      // A limit that is not above 0 means there is none, and the field is left out.
      return q.limitUp > 0 ? number(q.limitUp, d) : StkValue();
    case K::DieTing:
      return q.limitDown > 0 ? number(q.limitDown, d) : StkValue();
    case K::FenZhongZhangFu:
      return number(q.change5, 2);
    case K::ShiYingLv:
      // A loss or a zero profit per share has no meaningful ratio, so it is left out and sorts
      // with the absent values.
      return stock && eps > 0 ? number(price / eps, 2) : StkValue();
    case K::ShiJingLv:
      return stock && s.bookPerShare > 0 ? number(price / s.bookPerShare, 2) : StkValue();
    case K::ShiXiaoLv: {
      // The market value over the main revenue of the latest report, both in 10,000 yuan.
      if (!stock) return StkValue();
      const QHash<QString, ReportFigure>& figures = report(i, false, q.prevClose);
      const auto revenue = figures.constFind(QStringLiteral("ZhuYingShouRu"));
      return revenue != figures.constEnd() && revenue->value > 0
                 ? number(totalValue / 10000 / revenue->value, 2)
                 : StkValue();
    }
    // Market values travel in units of 10000 yuan.
    case K::ZongShiZhi:
      return totalValue > 0 ? number(totalValue / 10000, 2) : StkValue();
    case K::LiuTongShiZhi:
      return floatValue > 0 ? number(floatValue / 10000, 2) : StkValue();
    case K::ShiJian:
      return number(double(q.time), 0);
    case K::ShiFouTingPai:
      return number(0, 0);
    case K::ZiJinJingE:
      // The net volume is valued at the latest price, not at the prices of the single trades, so
      // the figure moves with the price even when nothing is traded.
      return number(q.buyVolume * price - q.sellVolume * price, 0);
    case K::ShangZhangJiaShu:
    case K::XiaDieJiaShu:
    case K::PingPanJiaShu: {
      // Without members the counts are absent; with members a count of 0 is a true answer and is
      // sent.
      if (s.members.isEmpty()) return StkValue();
      int up, flat, down;
      risesAndFalls(i, &up, &flat, &down);
      return number(f.kind == K::ShangZhangJiaShu ? up
                    : f.kind == K::XiaDieJiaShu   ? down
                                                  : flat,
                    0);
    }
    // The latest report.
    case K::BaoGaoQi:
      // The report of the third quarter counts as the latest from November on. In October of a
      // year Y the text is therefore Y - 1 followed by 0930000000, and in November it is Y
      // followed by the same digits.
      return text(QString::number(q.day.year() - (q.day.month() < 11 ? 1 : 0)) +
                  QLatin1String("0930000000"));
    case K::ShangShiRiQi:
      // Year first and a fixed width, so sorting these as texts sorts them by date.
      return text(s.listed.toString(QStringLiteral("yyyyMMdd")));
    case K::MeiGuShouYi:
      return stock ? number(eps, 3) : StkValue();
    case K::MeiGuJingZiChan:
      return stock ? number(s.bookPerShare, 3) : StkValue();
    case K::JingZiChanShouYiLv:
      return stock && s.bookPerShare > 0 ? number(eps / s.bookPerShare * 100, 2) : StkValue();
    case K::JingLiRun:
      // Shares are in units of 10,000, so the product is in 10,000 yuan without a further
      // division: 0.5 a share on 20,000 units is 10,000, that is 100 million yuan.
      return stock ? number(eps * s.totalShares, 0) : StkValue();
    case K::GuDongQuanYi:
      return stock ? number(s.bookPerShare * s.totalShares, 0) : StkValue();
    case K::WuXianShouGuHeJi:
      return number(s.floatShares, 0);
    case K::XianShouGuHeJi:
      return number(s.totalShares - s.floatShares, 0);
    case K::FundUnitValue:
      // The previous close serves as the unit value. The net assets below and the fund report are
      // worked out from the same number, so the three agree within a row.
      return number(q.prevClose, 4);
    case K::FundShares:
      return number(s.totalShares, 0);
    case K::FundNetAssets:
      return number(q.prevClose * s.totalShares, 0);
    case K::HangYe:
      return s.industry.isEmpty() ? StkValue() : text(s.industry);
    case K::DayFigure: {
      double v = 0;
      int decimals = 2;
      return dayFigure(mMarket, i, DayFigure(f.level), &v, &decimals) ? number(v, decimals)
                                                                      : StkValue();
    }
    case K::Report: {
      // Fund fields are answered for funds and finance fields for A and B shares, nothing else.
      // report() depends on this split, as its cache does not record which of the two reports it
      // holds.
      if (f.fund ? s.kind != Kind::Fund : !stock) return StkValue();
      const QHash<QString, ReportFigure>& figures = report(i, f.fund, q.prevClose);
      const auto it = figures.constFind(f.name);
      return it == figures.constEnd() ? StkValue() : number(it->value, it->decimals);
    }
  }
  // Each kind returns inside the switch. It has no default on purpose of its effect: compilers can
  // warn when a new kind lacks a case.
  return StkValue();
}

// Keeps the report of the last instrument asked for, so a row with many report fields builds it
// once. The key is the instrument alone, which is enough because value() asks for just one sort of
// report per instrument and the context lives for one instant. The reference is good until the
// next call for another instrument, which replaces the contents.
const QHash<QString, ReportFigure>& StkRowContext::report(int i, bool fund, double unitValue) {
  if (mReportOf != i) {
    const market::Instrument& s = mMarket.universe().at(i);
    mReport = fund ? fundReport(s, unitValue) : companyReport(s);
    mReportOf = i;
  }
  return mReport;
}

QVector<const StkField*> rowFields(const QVector<const StkField*>& asked) {
  // Looked up at the first call and kept, as the table's addresses do not change. The three names
  // must stay in the schema, since the entries are used without a null check.
  static const StkField* const counts[] = {stkField(QStringLiteral("ShangZhangJiaShu")),
                                           stkField(QStringLiteral("PingPanJiaShu")),
                                           stkField(QStringLiteral("XiaDieJiaShu"))};
  QVector<const StkField*> out;
  for (const StkField* f : asked) {
    // This test has to come first: the entry has no descriptor, so the branch below would drop it
    // without adding its counts.
    if (f->kind == K::ZhangDiePing)
      out << counts[0] << counts[1] << counts[2];
    else if (f->descriptor && !f->descriptor->is_repeated() && f->kind != K::None)
      out << f;
  }
  // Every field left has a descriptor, so the comparison may read it. Sorting also brings equal
  // pointers together, which std::unique needs: asking for ZhangDiePing and XiaDieJiaShu yields
  // the three counts once each.
  std::sort(out.begin(), out.end(), [](const StkField* a, const StkField* b) {
    return a->descriptor->number() < b->descriptor->number();
  });
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// The field must have a descriptor, which holds for all that rowFields returns. The leader and the
// short name are written here directly; the rest goes through value() and is encoded by its schema
// type.
void StkRowContext::write(int i, const StkField& f, WireWriter* row) {
  const int number = f.descriptor->number();
  const market::Instrument& s = mMarket.universe().at(i);
  if (f.kind == K::LingZhangGu) {
    // An instrument without members has no leader, so nothing is written, not even an empty
    // message.
    const int top = leader(i);
    if (top < 0) return;
    const market::Snapshot& q = prices(top);
    const market::Instrument& t = mMarket.universe().at(top);
    WireWriter lead;
    lead.bytesField(zuzavu::LingZhangGuShuJu::kObjFieldNumber, t.objUtf8);
    lead.bytesField(zuzavu::LingZhangGuShuJu::kZhongWenJianChengFieldNumber, t.nameUtf8);
    lead.intField(zuzavu::LingZhangGuShuJu::kZuiXinJiaFieldNumber,
                  market::packDecimal(q.price, t.decimals));
    lead.intField(zuzavu::LingZhangGuShuJu::kZhangFuFieldNumber,
                  market::packDecimal((q.price - q.prevClose) / q.prevClose * 100, 2));
    row->bytesField(number, lead);
    return;
  }
  if (f.kind == K::ZhongWenJianCheng) {
    // Uses the UTF-8 form the instrument already holds instead of converting the QString that
    // value() would return for sorting.
    row->bytesField(number, s.nameUtf8);
    return;
  }
  const StkValue v = value(i, f);
  if (!v.valid) return;
  // The schema type decides the encoding: 64-bit integers carry a decimal packed with its number
  // of places, strings their text. A field of another type adds no bytes.
  switch (f.descriptor->cpp_type()) {
    case google::protobuf::FieldDescriptor::CPPTYPE_INT64:
      row->intField(number, market::packDecimal(v.number, v.decimals));
      break;
    case google::protobuf::FieldDescriptor::CPPTYPE_STRING:
      row->bytesField(number, (v.isText ? v.text : QString::number(v.number)).toStdString());
      break;
    default:
      break;
  }
}

}  // namespace services
