#include "stkfields.h"

#include <QRegularExpression>
#include <cmath>

#include "MSG.pb.h"
#include "packeddecimal.h"
#include "random.h"

namespace services {

namespace {

using market::Kind;

StkValue number(double v, int decimals) {
  StkValue s;
  s.valid = std::isfinite(v);
  s.number = v;
  s.decimals = decimals;
  return s;
}

StkValue text(const QString& t) {
  StkValue s;
  s.valid = true;
  s.isText = true;
  s.text = t;
  return s;
}

// A fundamentals item of the latest report: a share of the company's size that stays the
// same for a seed, so the fields agree with each other and with the price scale.
double profileShare(const market::Instrument& s, const char* name, double low, double high) {
  return low + (high - low) * market::uniform(market::mix(s.key, qHash(QLatin1String(name))));
}

}  // namespace

int compareStkValues(const StkValue& a, const StkValue& b) {
  if (a.valid != b.valid) return a.valid ? -1 : 1;
  if (!a.valid) return 0;
  if (a.isText || b.isText) return QString::compare(a.text, b.text);
  return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
}

bool isStkField(const QString& name) {
  if (name == QLatin1String("ZhangDiePing")) return true;
  return zuzavu::StkData::descriptor()->FindFieldByName(name.toStdString()) != nullptr;
}

const market::Snapshot& StkRowContext::snapshot(int i) { return mMarket.snapshot(i); }

void StkRowContext::risesAndFalls(int i, int* up, int* flat, int* down) {
  *up = *flat = *down = 0;
  for (int m : mMarket.universe().at(i).members) {
    const market::Snapshot& s = snapshot(m);
    if (s.price > s.prevClose)
      ++*up;
    else if (s.price < s.prevClose)
      ++*down;
    else
      ++*flat;
  }
}

int StkRowContext::leader(int i) {
  int best = -1;
  double bestRise = 0;
  for (int m : mMarket.universe().at(i).members) {
    const market::Snapshot& s = snapshot(m);
    const double rise = (s.price - s.prevClose) / s.prevClose;
    if (best < 0 || rise > bestRise) {
      best = m;
      bestRise = rise;
    }
  }
  return best;
}

StkValue StkRowContext::value(int i, const QString& f) {
  const market::Instrument& s = mMarket.universe().at(i);
  const market::Snapshot& q = snapshot(i);
  const int d = s.decimals;
  const double price = q.price;
  const double change = price - q.prevClose;
  const bool stock = s.kind == Kind::AShare || s.kind == Kind::BShare;
  const double totalShares = s.totalShares * 1e4;
  const double floatShares = s.floatShares * 1e4;
  const double eps = s.eps;
  const double minutes =
      std::max(1, (mMarket.stepsNow() + market::kStepsPerMinute - 1) / market::kStepsPerMinute);

  if (f == QLatin1String("JiaoYiDaiMa")) return text(s.code);
  if (f == QLatin1String("ZhongWenJianCheng")) return text(s.name);
  if (f == QLatin1String("LeiXing")) return number(s.leiXing, 0);
  if (f == QLatin1String("RongZiRongQuanBiaoJi")) return number(s.margin ? 1 : 0, 0);
  if (f == QLatin1String("ChengJiaoLiangDanWei"))
    return number(stock || s.kind == Kind::Fund ? 100 : 1, 0);
  if (f == QLatin1String("XiaoShuWei")) return number(d, 0);
  if (f == QLatin1String("LiuTongAGu"))
    return number(s.kind == Kind::AShare ? s.floatShares : 0, 0);
  if (f == QLatin1String("LiuTongBGu"))
    return number(s.kind == Kind::BShare ? s.floatShares : 0, 0);
  if (f == QLatin1String("ZongGuBen")) return number(s.totalShares, 0);
  if (f == QLatin1String("ZuoShou")) return number(q.prevClose, d);
  if (f == QLatin1String("ZuiXinJia")) return number(price, d);
  if (f == QLatin1String("KaiPanJia")) return q.today.trades ? number(q.today.open, d) : StkValue();
  if (f == QLatin1String("ZuiGaoJia")) return q.today.trades ? number(q.today.high, d) : StkValue();
  if (f == QLatin1String("ZuiDiJia")) return q.today.trades ? number(q.today.low, d) : StkValue();
  if (f == QLatin1String("JunJia"))
    return number(q.today.volume > 0 ? q.today.amount / q.today.volume : price, d + 1);
  if (f == QLatin1String("ZhangDie")) return number(change, d);
  if (f == QLatin1String("ZhangFu")) return number(change / q.prevClose * 100, 2);
  if (f == QLatin1String("ZhenFu"))
    return number(q.today.trades ? (q.today.high - q.today.low) / q.prevClose * 100 : 0, 2);
  if (f == QLatin1String("ChengJiaoLiang")) return number(q.today.volume, 0);
  if (f == QLatin1String("XianShou")) return number(q.lastVolume, 0);
  if (f == QLatin1String("ChengJiaoE")) return number(q.today.amount, 0);
  if (f == QLatin1String("ZongChengJiaoBiShu")) return number(q.today.trades, 0);
  if (f == QLatin1String("MeiBiChengJiaoGuShu"))
    return number(q.today.trades ? q.today.volume / q.today.trades : 0, 0);
  if (f == QLatin1String("HuanShou"))
    return number(floatShares > 0 ? q.today.volume / floatShares * 100 : 0, 2);
  if (f == QLatin1String("LiangBi")) {
    const QDate yesterday = market::MarketClock::previousTradingDay(q.day);
    double past = 0;
    int days = 0;
    for (QDate day = yesterday; days < 5 && day >= s.listed;
         day = market::MarketClock::previousTradingDay(day), ++days)
      past += mMarket.dayBar(i, day).volume;
    const double perMinute = days ? past / (days * market::kMinutesPerDay) : 0;
    return number(perMinute > 0 ? q.today.volume / minutes / perMinute : 0, 2);
  }
  if (f == QLatin1String("NeiPan")) return number(q.sellVolume, 0);
  if (f == QLatin1String("WaiPan")) return number(q.buyVolume, 0);
  double bidTotal = 0, askTotal = 0, bidWeighted = 0, askWeighted = 0;
  for (int l = 0; l < market::kBookLevels; ++l) {
    bidTotal += q.book.bidVolume[size_t(l)];
    askTotal += q.book.askVolume[size_t(l)];
    bidWeighted += q.book.bidVolume[size_t(l)] * q.book.bid[size_t(l)];
    askWeighted += q.book.askVolume[size_t(l)] * q.book.ask[size_t(l)];
  }
  if (f == QLatin1String("ZongMaiRu") || f == QLatin1String("WeiTuoMaiRuZongLiang"))
    return number(bidTotal, 0);
  if (f == QLatin1String("ZongMaiChu") || f == QLatin1String("WeiTuoMaiChuZongLiang"))
    return number(askTotal, 0);
  if (f == QLatin1String("ZongMaiRuJunJia") || f == QLatin1String("JiaQuanPingJunWeiTuoMaiRuJia"))
    return number(bidTotal > 0 ? bidWeighted / bidTotal : 0, d);
  if (f == QLatin1String("ZongMaiChuJunJia") || f == QLatin1String("JiaQuanPingJunWeiTuoMaiChuJia"))
    return number(askTotal > 0 ? askWeighted / askTotal : 0, d);
  if (f == QLatin1String("WeiBi"))
    return number(bidTotal + askTotal > 0 ? (bidTotal - askTotal) / (bidTotal + askTotal) * 100 : 0,
                  2);
  if (f == QLatin1String("WeiCha")) return number(bidTotal - askTotal, 0);
  static const QRegularExpression bookField(
      QStringLiteral("^(WeiTuo|KuoZhan)(MaiRu|MaiChu)(Jia|Liang)([1-5])$"));
  const QRegularExpressionMatch bm = bookField.match(f);
  if (bm.hasMatch()) {
    const int level =
        bm.captured(4).toInt() - 1 + (bm.captured(1) == QLatin1String("KuoZhan") ? 5 : 0);
    const bool bid = bm.captured(2) == QLatin1String("MaiRu");
    const bool priceField = bm.captured(3) == QLatin1String("Jia");
    const double v = bid ? (priceField ? q.book.bid : q.book.bidVolume)[size_t(level)]
                         : (priceField ? q.book.ask : q.book.askVolume)[size_t(level)];
    return number(v, priceField ? d : 0);
  }
  if (f == QLatin1String("ZhangTing")) return q.limitUp > 0 ? number(q.limitUp, d) : StkValue();
  if (f == QLatin1String("DieTing")) return q.limitDown > 0 ? number(q.limitDown, d) : StkValue();
  if (f.startsWith(QLatin1String("FenZhongZhangFu"))) return number(q.change5, 2);
  if (f == QLatin1String("ShiYingLv") || f == QLatin1String("JingTaiShiYingLv"))
    return stock && eps > 0 ? number(price / eps, 2) : StkValue();
  if (f == QLatin1String("ShiJingLv"))
    return stock && s.bookPerShare > 0 ? number(price / s.bookPerShare, 2) : StkValue();
  // Market values travel in units of 10000 yuan.
  if (f == QLatin1String("ZongShiZhi") || f == QLatin1String("JingNeiZongShiZhi"))
    return number(price * totalShares / 10000, 2);
  if (f == QLatin1String("LiuTongShiZhi")) return number(price * floatShares / 10000, 2);
  if (f == QLatin1String("ShiJian")) return number(double(q.time), 0);
  if (f == QLatin1String("ShiFouTingPai")) return number(0, 0);
  if (f == QLatin1String("ZiJinJingE"))
    return number(q.buyVolume * price - q.sellVolume * price, 0);
  if (f == QLatin1String("ShangZhangJiaShu") || f == QLatin1String("XiaDieJiaShu") ||
      f == QLatin1String("PingPanJiaShu")) {
    if (s.members.isEmpty()) return StkValue();
    int up, flat, down;
    risesAndFalls(i, &up, &flat, &down);
    return number(f == QLatin1String("ShangZhangJiaShu") ? up
                  : f == QLatin1String("XiaDieJiaShu")   ? down
                                                         : flat,
                  0);
  }
  // The latest report and the fundamentals profile behind it.
  if (f == QLatin1String("BaoGaoQi") || f == QLatin1String("JJBaoGaoQi"))
    return text(QString::number(q.day.year() - (q.day.month() < 11 ? 1 : 0)) +
                QStringLiteral("0930000000"));  // YYYYMMDDhhmmss, as report periods travel
  if (f == QLatin1String("ShangShiRiQi") || f == QLatin1String("JJShangShiRiQi"))
    return text(s.listed.toString(QStringLiteral("yyyyMMdd")));
  if (f == QLatin1String("JJJiaoYiNeiMa") || f == QLatin1String("JJJiJinDaiMa"))
    return text(s.code);
  if (f == QLatin1String("MeiGuShouYi")) return number(eps, 3);
  if (f == QLatin1String("MeiGuJingZiChan")) return number(s.bookPerShare, 3);
  if (f == QLatin1String("TiaoZhengMeiGuJingZi")) return number(s.bookPerShare, 3);
  if (f == QLatin1String("JingZiChanShouYiLv"))
    return number(s.bookPerShare > 0 ? eps / s.bookPerShare * 100 : 0, 2);
  if (f == QLatin1String("JingLiRun")) return number(eps * totalShares, 0);
  if (f == QLatin1String("GuDongQuanYi")) return number(s.bookPerShare * totalShares, 0);
  if (f == QLatin1String("WuXianShouGuHeJi")) return number(s.floatShares, 0);
  if (f == QLatin1String("XianShouGuHeJi")) return number(s.totalShares - s.floatShares, 0);
  if (f == QLatin1String("JJQiMoFenEJingZhi")) return number(q.prevClose, 4);
  if (f == QLatin1String("JJQiMoZongFenE") || f == QLatin1String("JJQiChuZongFenE"))
    return number(totalShares, 0);
  if (f == QLatin1String("JJQiMoZiChanJingZhi")) return number(q.prevClose * totalShares, 0);
  const std::string name = f.toStdString();
  const google::protobuf::FieldDescriptor* fd =
      zuzavu::StkData::descriptor()->FindFieldByName(name);
  if (!fd) return StkValue();
  const int tag = fd->number();
  const bool finance = tag >= 604 && tag <= 651;
  const bool fund = tag >= 1202 && tag <= 1224;
  if ((finance && stock) || (fund && s.kind == Kind::Fund)) {
    if (fd->cpp_type() == google::protobuf::FieldDescriptor::CPPTYPE_STRING) return text(QString());
    // Ratios in percent, amounts a share of the equity, share counts of the total.
    const bool ratio = f.endsWith(QLatin1String("Lv")) || f.endsWith(QLatin1String("TongBi")) ||
                       f.endsWith(QLatin1String("BiLi")) || f.endsWith(QLatin1String("Bi"));
    if (ratio) return number(profileShare(s, name.c_str(), -30, 60), 2);
    if (f.endsWith(QLatin1String("Gu")))
      return number(s.totalShares * profileShare(s, name.c_str(), 0, 0.2), 0);
    if (f.startsWith(QLatin1String("MeiGu")))
      return number(s.bookPerShare * profileShare(s, name.c_str(), 0.02, 0.6), 3);
    return number(s.bookPerShare * totalShares * profileShare(s, name.c_str(), -0.2, 1.5), 0);
  }
  return StkValue();
}

void StkRowContext::fill(int i, const QString& f, zuzavu::StkData* row) {
  if (f == QLatin1String("ZhangDiePing")) {
    for (const char* name : {"ShangZhangJiaShu", "PingPanJiaShu", "XiaDieJiaShu"})
      fill(i, QLatin1String(name), row);
    return;
  }
  const google::protobuf::FieldDescriptor* fd =
      zuzavu::StkData::descriptor()->FindFieldByName(f.toStdString());
  if (!fd || fd->is_repeated()) return;
  const google::protobuf::Reflection* refl = row->GetReflection();
  if (f == QLatin1String("LingZhangGu")) {
    const int top = leader(i);
    if (top < 0) return;
    const market::Snapshot& q = snapshot(top);
    zuzavu::LingZhangGuShuJu* lead = row->mutable_lingzhanggu();
    lead->set_obj(mMarket.universe().at(top).obj.toStdString());
    lead->set_zhongwenjiancheng(mMarket.universe().at(top).name.toStdString());
    lead->set_zuixinjia(market::packDecimal(q.price, mMarket.universe().at(top).decimals));
    lead->set_zhangfu(market::packDecimal((q.price - q.prevClose) / q.prevClose * 100, 2));
    return;
  }
  const StkValue v = value(i, f);
  if (!v.valid) return;
  switch (fd->cpp_type()) {
    case google::protobuf::FieldDescriptor::CPPTYPE_INT64:
      refl->SetInt64(row, fd, market::packDecimal(v.number, v.decimals));
      break;
    case google::protobuf::FieldDescriptor::CPPTYPE_STRING:
      refl->SetString(row, fd, (v.isText ? v.text : QString::number(v.number)).toStdString());
      break;
    default:
      break;
  }
}

}  // namespace services
