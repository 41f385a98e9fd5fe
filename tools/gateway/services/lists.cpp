// /blockstat and /kbspirit: statistics of a block and the keyboard search.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

#include "MSG.pb.h"
#include "random.h"
#include "replyhelpers.h"
#include "services.h"
#include "stkfields.h"

namespace services {

using market::packDecimal;
using market::packInteger;

// Gathers sums, counts and the leading member in one pass over the block, then fills a single
// record. The push state is ignored, so the answer depends only on the request and the market.
ServiceReply blockStat(ServiceContext& ctx, const ServiceRequest& r, PushState*) {
  const QString gql = r.value(QStringLiteral("gql"));
  QVector<int> members;
  // The 6 is the length of the prefix "block="; the rest is the path looked up in the universe.
  if (!gql.startsWith(QLatin1String("block=")) || !ctx.market.universe().list(gql.mid(6), &members))
    return errorReply(1, QStringLiteral("unknown block path: ") + gql.mid(6));
  StkRowContext rows(ctx.market);
  double amount = 0, floatValue = 0, totalValue = 0, earnings = 0, flow = 0;
  int up = 0, flat = 0, down = 0, limitUp = 0, limitDown = 0;
  int leader = -1;
  double best = 0;
  for (int m : members) {
    const market::Instrument& s = ctx.market.universe().at(m);
    const market::Snapshot& q = rows.prices(m);
    // A fraction of the previous close: 10.50 after 10.00 gives 0.05, which is sent as 5 percent
    // further down.
    const double rise = (q.price - q.prevClose) / q.prevClose;
    if (rise > 0)
      ++up;
    else if (rise < 0)
      ++down;
    else
      ++flat;
    // A limit of 0 means there is none. Without this test such a member would count as being at
    // its upper limit, since its price is above 0.
    if (q.limitUp > 0 && q.price >= q.limitUp) ++limitUp;
    if (q.limitDown > 0 && q.price <= q.limitDown) ++limitDown;
    // The first member is taken whatever its rise, so a block in which all prices fall still has a
    // leader. On equal rises the earlier member stays.
    if (leader < 0 || rise > best) {
      leader = m;
      best = rise;
    }
    amount += q.today.amount;
    // Share counts are held in units of 10,000. With 5,000 units at a price of 10 the value is
    // 500,000,000, which travels as 50,000.
    floatValue += q.price * s.floatShares * 1e4;
    totalValue += q.price * s.totalShares * 1e4;
    earnings += s.eps * s.totalShares * 1e4;
    // The surplus of bought over sold volume is valued at the current price, not at the prices
    // traded; it is negative when selling prevails.
    flow += (q.buyVolume - q.sellVolume) * q.price;
  }
  ReplyMessage message;
  zuzavu::MSG& msg = message.msg;
  msg.set_id(zuzavu::IDTongJiApp);
  zuzavu::TongJiApp* stat = msg.add_repdatatongjiapp();
  stat->set_chengjiaoe(packDecimal(amount, 0));
  // Market values travel in units of 10000 yuan.
  stat->set_liutongshizhi(packDecimal(floatValue / 10000, 2));
  stat->set_zongshizhi(packDecimal(totalValue / 10000, 2));
  stat->mutable_zhangdieping()->set_shangzhangjiashu(packInteger(up));
  stat->mutable_zhangdieping()->set_xiadiejiashu(packInteger(down));
  stat->mutable_zhangdieping()->set_pingpanjiashu(packInteger(flat));
  // A block without members has no leader, and the field then stays unset.
  if (leader >= 0) {
    const market::Snapshot& q = rows.prices(leader);
    const market::Instrument& s = ctx.market.universe().at(leader);
    zuzavu::TongJiApp::LingZhangGuShuJu* lead = stat->mutable_lingzhanggu();
    lead->set_obj(s.objUtf8);
    lead->set_zhongwenjiancheng(s.nameUtf8);
    lead->set_zuixinjia(packDecimal(q.price, s.decimals));
    lead->set_zhangfu(packDecimal(best * 100, 2));
  }
  stat->set_tingpaijiashu(packInteger(0));
  stat->mutable_zhangtingdieting()->set_zhangtingjiashu(packInteger(limitUp));
  stat->mutable_zhangtingdieting()->set_dietingjiashu(packInteger(limitDown));
  stat->set_gupiaogeshu(packInteger(members.size()));
  // The ratio of the sums, not the mean of the members' ratios: values of 100 and 300 with
  // earnings of 20 and 10 give 400 / 30 = 13.33, not 17.5. Losses lower the sum, and a sum of zero
  // or less is sent as 0.
  stat->set_pingjunjingtaishiyinglv(packDecimal(earnings > 0 ? totalValue / earnings : 0, 2));
  stat->set_zijinjinge(packDecimal(flow, 0));
  return msgReply(msg);
}

namespace {

// Rows of a search: code, name and kind of each instrument found.
void addItem(const market::Instrument& s, zuzavu::JPBShuChu* group) {
  zuzavu::JPBShuJu* item = group->add_shuju();
  item->set_daima(s.objUtf8);
  item->set_mingcheng(s.nameUtf8);
  const char* kind = s.kind == market::Kind::Index   ? "指数"
                     : s.kind == market::Kind::Block ? "板块"
                     : s.kind == market::Kind::Fund  ? "基金"
                                                     : "股票";
  item->set_shuxing(kind);
}

}  // namespace

// Works in two ways: types 7 and 8 look up one instrument and list the funds and blocks holding
// it, and other requests search codes, initials and names. The count is checked for both but
// limits only the search.
ServiceReply kbSpirit(ServiceContext& ctx, const ServiceRequest& r, PushState*) {
  const QString input = r.value(QStringLiteral("input")).trimmed();
  const QStringList types =
      r.value(QStringLiteral("type")).split(QLatin1Char(','), Qt::SkipEmptyParts);
  bool countOk = true;
  const int count = r.integer(QStringLiteral("count"), 50, &countOk);
  if (!countOk || count < 0) return errorReply(1, QStringLiteral("count must be a number"));
  const market::Universe& u = ctx.market.universe();
  ReplyMessage message;
  zuzavu::MSG& msg = message.msg;
  msg.set_id(zuzavu::IDJianPanBaoShuChu);
  zuzavu::JianPanBaoShuChu* out = msg.add_repdatajianpanbaoshuchu();
  out->set_guanjianzi(input.toStdString());
  // The input has to name one instrument here. This branch returns on its own, so further types in
  // the list have no effect; with both types the blocks come before the funds.
  if (types.contains(QLatin1String("7")) || types.contains(QLatin1String("8"))) {
    const int i = u.find(input);
    if (i < 0) return errorReply(1, QStringLiteral("unknown code: ") + input);
    if (types.contains(QLatin1String("8"))) {
      zuzavu::JPBShuChu* blocks = out->add_jieguo();
      blocks->set_leixing(zuzavu::TYPE_OBJATBLOCK);
      for (int b : u.blocksHolding(i)) addItem(u.at(b), blocks);
    }
    if (types.contains(QLatin1String("7"))) {
      zuzavu::JPBShuChu* funds = out->add_jieguo();
      funds->set_leixing(zuzavu::TYPE_OBJATFUND);
      for (int f : u.fundsHolding(i)) {
        addItem(u.at(f), funds);
        if (r.value(QStringLiteral("kuozhan")) == QLatin1String("1")) {
          // Shares held (10,000 shares) and their part of the fund's net value (percent).
          const uint64_t key = market::mix(u.at(f).key, uint64_t(i));
          const double held = std::round(10 + market::uniform(key) * 2000);
          const double part = std::round(market::uniform(key + 1) * 900) / 100;
          // One row under the head. The row goes in as a QJsonValue: a braced list holding a
          // single QJsonArray is a copy of it to clang, a list of one to gcc.
          const QJsonObject extra{
              {QStringLiteral("head"), QJsonArray{QStringLiteral("Cgl"), QStringLiteral("Zjzb")}},
              {QStringLiteral("data"), QJsonArray{QJsonValue(QJsonArray{held, part})}}};
          // addItem has just appended this fund's row, so the last one is the one to extend.
          funds->mutable_shuju(funds->shuju_size() - 1)
              ->set_kuozhan(QJsonDocument(extra).toJson(QJsonDocument::Compact).toStdString());
        }
      }
    }
    return msgReply(msg);
  }
  QStringList markets =
      r.value(QStringLiteral("market")).split(QLatin1Char(','), Qt::SkipEmptyParts);
  zuzavu::JPBShuChu* found = out->add_jieguo();
  found->set_leixing(zuzavu::TYPE_OBJ);
  // Each string starts with an empty one, so without this return an empty input would match all
  // codes. The answer keeps its empty group.
  if (input.isEmpty()) return msgReply(msg);
  // Codes and initials are compared in upper case, names with the input as typed.
  const QString upper = input.toUpper();
  // Codes first, then initials, then names; each instrument once.
  QVector<int> byCode, byInitials, byName;
  for (int i = 0; i < u.all().size(); ++i) {
    const market::Instrument& s = u.at(i);
    // Markets are prefixes of obj, and one match is enough; an empty list lets all instruments
    // through.
    if (!markets.isEmpty() && std::none_of(markets.begin(), markets.end(),
                                           [&s](const QString& m) { return s.obj.startsWith(m); }))
      continue;
    if (s.code.startsWith(upper) || s.obj.startsWith(upper))
      byCode << i;
    else if (s.initials.startsWith(upper))
      byInitials << i;
    else if (s.name.contains(input))
      byName << i;
  }
  for (const QVector<int>* list : {&byCode, &byInitials, &byName}) {
    for (int i : *list) {
      // The limit covers the three lists together. The break leaves only the inner loop, but once
      // the group is full the following lists stop at their first entry.
      if (found->shuju_size() >= count) break;
      addItem(u.at(i), found);
    }
  }
  return msgReply(msg);
}

}  // namespace services
