// /stkdata: rows of instruments picked by code list and/or block selector, with the fields
// asked for, sorted and cut into a page.
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "MSG.pb.h"
#include "packeddecimal.h"
#include "services.h"
#include "stkfields.h"

namespace services {

namespace {

struct Row {
  int instrument;
  StkValue sortKey;
};

}  // namespace

bool selectInstruments(market::Market& m, const ServiceRequest& r, QVector<int>* out,
                       QString* problem) {
  const QString gql = r.value(QStringLiteral("gql"));
  QVector<int> fromBlock;
  bool haveBlock = false;
  if (!gql.isEmpty()) {
    if (!gql.startsWith(QLatin1String("block="))) {
      *problem = QStringLiteral("gql must be block=<path>: ") + gql;
      return false;
    }
    const QString path = gql.mid(6);
    if (!m.universe().list(path, &fromBlock)) {
      *problem = QStringLiteral("unknown block path: ") + path;
      return false;
    }
    haveBlock = true;
  }
  // Each instrument once: the block's members first, then the codes asked for.
  std::vector<bool> taken(size_t(m.universe().all().size()), false);
  out->clear();
  auto take = [&](int i) {
    if (taken[size_t(i)]) return;
    taken[size_t(i)] = true;
    *out << i;
  };
  for (int i : fromBlock) take(i);
  const QString objs = r.value(QStringLiteral("obj"));
  for (const QString& obj : objs.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const int i = m.universe().find(obj.trimmed());
    if (i >= 0) take(i);  // unknown codes are left out
  }
  if (!haveBlock && objs.isEmpty()) {
    *problem = QStringLiteral("obj or gql is required");
    return false;
  }
  return true;
}

ServiceReply stkData(ServiceContext& ctx, const ServiceRequest& r, PushState*) {
  QVector<int> picked;
  QString problem;
  if (!selectInstruments(ctx.market, r, &picked, &problem)) return errorReply(1, problem);

  QString orderBy = r.value(QStringLiteral("orderBy"));
  if (orderBy.isEmpty()) orderBy = r.value(QStringLiteral("orderby"));
  QStringList fields = r.value(QStringLiteral("field")).split(QLatin1Char(','), Qt::SkipEmptyParts);
  for (QString& f : fields) f = f.trimmed();
  for (const QString& f : fields) {
    if (!isStkField(f)) return errorReply(1, QStringLiteral("unknown field: ") + f);
  }
  if (!orderBy.isEmpty() && !isStkField(orderBy))
    return errorReply(1, QStringLiteral("unknown orderBy field: ") + orderBy);
  if (fields.isEmpty() && !orderBy.isEmpty()) fields << orderBy;

  StkRowContext rowContext(ctx.market);
  QVector<Row> rows;
  rows.reserve(picked.size());
  for (int i : picked)
    rows << Row{i, orderBy.isEmpty() ? StkValue() : rowContext.value(i, orderBy)};
  if (!orderBy.isEmpty()) {
    const bool desc = r.value(QStringLiteral("desc")) == QLatin1String("true") ||
                      r.value(QStringLiteral("desc")) == QLatin1String("1");
    const QVector<market::Instrument>& all = ctx.market.universe().all();
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
      const int c = compareStkValues(a.sortKey, b.sortKey);
      if (c != 0) return desc ? c > 0 : c < 0;
      return all[a.instrument].obj < all[b.instrument].obj;
    });
  }
  const int total = rows.size();
  bool startOk = true, countOk = true;
  int start = r.integer(QStringLiteral("start"), 0, &startOk);
  const int count = r.integer(QStringLiteral("count"), total, &countOk);
  if (!startOk || !countOk)
    return errorReply(1, QStringLiteral("start and count must be integers"));
  if (start < 0) start = std::max(0, total + start);
  const int end = std::min(total, start + std::max(0, count));

  zuzavu::MSG msg;
  msg.set_id(zuzavu::IDStkData);
  msg.set_objcount(total);
  for (int k = start; k < end; ++k) {
    zuzavu::StkData* row = msg.add_repdatastkdata();
    row->set_obj(ctx.market.universe().at(rows[k].instrument).obj.toStdString());
    for (const QString& f : fields) rowContext.fill(rows[k].instrument, f, row);
  }
  return ServiceReply{0, QByteArray::fromStdString(msg.SerializeAsString())};
}

}  // namespace services
