#include "fundamentals.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "random.h"

namespace services {

namespace {

// A share in [low, high) that stays the same for the instrument and the item.
double share(const market::Instrument& s, const char* item, double low, double high) {
  return low + (high - low) * market::uniform(market::mix(s.key, qHash(QLatin1String(item))));
}

}  // namespace

QHash<QString, ReportFigure> companyReport(const market::Instrument& s) {
  QHash<QString, ReportFigure> r;
  auto set = [&r](const char* name, double value, int decimals) {
    r.insert(QLatin1String(name), ReportFigure{value, decimals});
  };
  const double shares = s.totalShares;
  const double eps = s.eps;
  const double book = s.bookPerShare;

  // Per share, and the totals they make with the share count.
  const double reservePerShare = book * share(s, "MeiGuGongJiJin", 0.1, 0.4);
  const double undistributedPerShare = book * share(s, "MeiGuWeiFenPei", 0.05, 0.35);
  const double cashPerShare = eps * share(s, "MeiGuJingYingXianJin", 0.3, 1.7);
  set("MeiGuShouYi", eps, 3);
  set("MeiGuJingZiChan", book, 3);
  set("TiaoZhengMeiGuJingZi", book, 3);
  set("MeiGuGongJiJin", reservePerShare, 3);
  set("MeiGuWeiFenPei", undistributedPerShare, 3);
  set("MeiGuJingYingXianJin", cashPerShare, 3);
  set("JingZiChanShouYiLv", book > 0 ? eps / book * 100 : 0, 2);

  // Balance sheet: equity is its share of the assets, liabilities the rest.
  const double equity = book * shares;
  const double equityRatio = share(s, "GuDongQuanYiBi", 25, 75);
  const double assets = equity / (equityRatio / 100);
  const double liabilities = assets - equity;
  const double currentLiabilities = liabilities * share(s, "LiuDongFuZhai", 0.5, 0.9);
  set("GuDongQuanYi", equity, 0);
  set("GuDongQuanYiBi", equityRatio, 2);
  set("ZongZiChan", assets, 0);
  set("ZongFuZhai", liabilities, 0);
  set("LiuDongFuZhai", currentLiabilities, 0);
  set("ChangQiFuZhai", liabilities - currentLiabilities, 0);
  set("LiuDongZiChan", assets * share(s, "LiuDongZiChan", 0.3, 0.55) * 1e4, 0);
  set("GuDingZiChan", assets * share(s, "GuDingZiChan", 0.1, 0.35) * 1e4, 0);
  set("WuXingZiChan", assets * share(s, "WuXingZiChan", 0.01, 0.06), 0);
  set("ZiBenGongJiJin", reservePerShare * shares, 0);
  set("WeiFenPeiLiRun", undistributedPerShare * shares, 0);

  // Cash flow: the increase in cash is the sum of the three flows.
  const double operating = cashPerShare * shares;
  const double investing = -operating * share(s, "TouZiXianJinLiuLiang", 0.2, 1.0);
  const double financing = operating * share(s, "ChouZiXianJinLiuLiang", -0.5, 0.5);
  set("JingYingXianJinLiuLiang", operating, 0);
  set("TouZiXianJinLiuLiang", investing, 0);
  set("ChouZiXianJinLiuLiang", financing, 0);
  set("XianJinZengJiaE", operating + investing + financing, 0);

  // Income, from the net profit up: a quarter of the total profit goes in tax, operating
  // profit and the non-operating balance make the total, the main business less its
  // expenses and the investment income make the operating profit, and the gross margin is
  // the main profit's share of the main revenue.
  const double netProfit = eps * shares;
  const double totalProfit = netProfit / 0.75;
  const double nonOperating = totalProfit * share(s, "YingYeWaiShouZhi", -0.03, 0.05);
  const double operatingProfit = totalProfit - nonOperating;
  const double investmentIncome = operatingProfit * share(s, "TouZiShouYi", 0, 0.15);
  const double mainProfit =
      (operatingProfit - investmentIncome) / (1 - share(s, "ZhuYingLiRun", 0.2, 0.6));
  const double margin = share(s, "XiaoShouMaoLiLv", 15, 50);
  set("JingLiRun", netProfit, 0);
  set("LiRunZongE", totalProfit, 0);
  set("YingYeWaiShouZhi", nonOperating, 0);
  set("YingYeLiRun", operatingProfit, 0);
  set("TouZiShouYi", investmentIncome, 0);
  set("ZhuYingLiRun", mainProfit, 0);
  set("ZhuYingShouRu", mainProfit / (margin / 100), 0);
  set("XiaoShouMaoLiLv", margin, 2);
  // No earlier year is kept: the growth rates are figures of their own.
  set("JingLiRunTongBi", share(s, "JingLiRunTongBi", -30, 60), 2);
  set("ZhuYingShouRuTongBi", share(s, "ZhuYingShouRuTongBi", -30, 60), 2);

  // Share capital: the tradable kinds add up to the shares without restriction, the holders
  // of restricted shares to the restricted total.
  const bool bShare = s.kind == market::Kind::BShare;
  const double restricted = shares - s.floatShares;
  set("ZongGuBen", shares, 0);
  set("WuXianShouGuHeJi", s.floatShares, 0);
  set("LiuTongAGu", bShare ? 0 : s.floatShares, 0);
  set("LiuTongBGu", bShare ? s.floatShares : 0, 0);
  set("JingWaiShangShiGu", 0, 0);
  set("QiTaLiuTongGu", 0, 0);
  set("XianShouGuHeJi", restricted, 0);
  static const char* const holders[] = {"GuoJiaChiGu",       "GuoYouFaRenGu",    "JingNeiFaRenGu",
                                        "JingNeiZiRanRenGu", "QiTaFaQiRenGu",    "MuJiFaRenGu",
                                        "JingWaiFaRenGu",    "JingWaiZiRanRenGu"};
  std::array<double, 8> weights{};
  double total = 0;
  for (size_t k = 0; k < weights.size(); ++k)
    total += weights[k] = std::max(0.0, share(s, holders[k], -0.5, 1));
  double left = restricted;
  for (size_t k = 0; k < weights.size(); ++k) {
    const double held = total > 0 ? std::round(restricted * weights[k] / total) : 0;
    const double kept = std::min(left, held);
    set(holders[k], kept, 0);
    left -= kept;
  }
  set("YouXianGuHuoQiTa", left, 0);
  return r;
}

QHash<QString, ReportFigure> fundReport(const market::Instrument& s, double unitValue) {
  QHash<QString, ReportFigure> r;
  auto set = [&r](const char* name, double value, int decimals) {
    r.insert(QLatin1String(name), ReportFigure{value, decimals});
  };
  const double units = s.totalShares;
  const double netAssets = unitValue * units;
  const double stockRatio = share(s, "JJGuPiaoBiLi", 40, 95);
  const double bondRatio = (100 - stockRatio) * share(s, "JJZhaiQuanBiLi", 0, 0.8);
  const double liabilities = netAssets * share(s, "JJZongFuZhai", 0.005, 0.035);
  const double income = netAssets * share(s, "JJShouRuZongJi", 0.01, 0.09);
  const double expenses = income * share(s, "JJFeiYongZongJi", 0.1, 0.4);
  // The third-quarter report that the report period names.
  set("JJBaoGaoLeiBie", 3, 0);
  set("JJQiMoFenEJingZhi", unitValue, 4);
  set("JJQiMoZiChanJingZhi", netAssets, 0);
  set("JJGuPiaoBiLi", stockRatio, 2);
  set("JJGuPiaoShiZhi", netAssets * stockRatio / 100, 0);
  set("JJZhaiQuanBiLi", bondRatio, 2);
  set("JJZhaiQuanShiZhi", netAssets * bondRatio / 100, 0);
  set("JJZongFuZhai", liabilities, 0);
  set("JJZongZiChan", netAssets + liabilities, 0);
  set("JJShouRuZongJi", income, 0);
  set("JJFeiYongZongJi", expenses, 0);
  set("JJTouZiShouYi", income * share(s, "JJTouZiShouYi", 0.5, 0.9), 0);
  // A fund pays no income tax: its net profit is its total profit.
  set("JJLiRunZongE", income - expenses, 0);
  set("JJJingLiRun", income - expenses, 0);
  set("JJJingLiRunTongBi", share(s, "JJJingLiRunTongBi", -30, 60), 2);
  set("JJWeiFenPeiLiRun", netAssets * share(s, "JJWeiFenPeiLiRun", 0.01, 0.1), 0);
  // No subscriptions, redemptions or splits in the period.
  set("JJQiChuZongFenE", units, 0);
  set("JJChaiFenZengJiaFenE", 0, 0);
  set("JJQiMoZongFenE", units, 0);
  return r;
}

}  // namespace services
