// The accounts of the market: logins with their tokens, the kick-off notice and the portfolio
// kept per user.
#include <QJsonDocument>
#include <QJsonObject>

#include "MSG.pb.h"
#include "random.h"
#include "replyhelpers.h"
#include "services.h"

namespace services {

QString Accounts::login(const QString& userName, QString* ended) {
  QString earlier;
  for (auto it = mUsers.begin(); it != mUsers.end(); ++it) {
    if (it.value() == userName) {
      earlier = it.key();
      mUsers.erase(it);
      mKickedOff.insert(earlier);
      break;
    }
  }
  if (ended) *ended = earlier;
  const uint64_t n = ++mIssued;
  const QString token = QStringLiteral("%1%2")
                            .arg(market::mix(mSeed, n, 0x70CEull), 16, 16, QLatin1Char('0'))
                            .arg(market::mix(n, mSeed), 16, 16, QLatin1Char('0'));
  mUsers.insert(token, userName);
  return token;
}

ServiceReply kickOffNotice() {
  ReplyMessage message;
  zuzavu::MSG& msg = message.msg;
  msg.set_id(zuzavu::IDXiTongXiaoXi);
  zuzavu::XiTongXiaoXi* notice = msg.add_repdataxitongxiaoxi();
  notice->set_leixing("kickoff");
  notice->set_shuju(QJsonDocument(QJsonObject{{QStringLiteral("result"), 1}})
                        .toJson(QJsonDocument::Compact)
                        .toStdString());
  return msgReply(msg);
}

ServiceReply sysMsgKickOff(ServiceContext&, const ServiceRequest&, PushState*) {
  // Nothing to tell yet: the notice comes as a push when another login ends this one.
  ReplyMessage message;
  zuzavu::MSG& msg = message.msg;
  msg.set_id(zuzavu::IDXiTongXiaoXi);
  return msgReply(msg);
}

ServiceReply selfStockSync(ServiceContext& ctx, const ServiceRequest& r, PushState*) {
  const QString user = ctx.accounts.userOf(r.value(QStringLiteral("yoxtoken")));
  const QString named = r.value(QStringLiteral("username"));
  if (named.isEmpty()) return errorReply(1, QStringLiteral("username is required"));
  if (named != user) return errorReply(1, QStringLiteral("username is not the user of the token"));
  const QString type = r.value(QStringLiteral("type"));
  ReplyMessage message;
  zuzavu::MSG& msg = message.msg;
  msg.set_id(zuzavu::IDPcZiXuanGuShuJu);
  zuzavu::PcZiXuanGuShuJu* result = msg.add_repdatapczixuangushuju();
  result->mutable_yonghuxinxi()->set_yonghumingcheng(user.toStdString());
  if (type == QLatin1String("106")) {
    for (const QString& obj : ctx.accounts.portfolio(user))
      result->add_zixuanguliebiao()->set_obj(obj.toStdString());
    result->set_caozuojieguo(market::packInteger(0));
    return msgReply(msg);
  }
  if (type == QLatin1String("105")) {
    // The list is the user's, kept as uploaded: a code the market does not list comes back too,
    // and the screens show it without a quote.
    QStringList objs;
    for (const QString& obj :
         r.value(QStringLiteral("objs")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
      const QString code = obj.trimmed();
      if (!code.isEmpty()) objs << code;
    }
    ctx.accounts.setPortfolio(user, objs);
    result->set_caozuojieguo(market::packInteger(0));
    return msgReply(msg);
  }
  return errorReply(1, QStringLiteral("unknown type: ") + type);
}

}  // namespace services
